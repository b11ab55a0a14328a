/*
 * Brings an item's place in its window into the capture region. Changes of region, geometry, scene
 * and pixel ratio, and the signals of the watched window, end in reportRegion, which reads the
 * current window and size afresh, so the order in which they arrive does not matter.
 */
#include "captureregionreporter.h"

#include <QQuickWindow>

SarnCaptureRegionReporter::SarnCaptureRegionReporter(QQuickItem *parent)
    : QQuickItem(parent)
{}

void SarnCaptureRegionReporter::setRegion(SarnCaptureRegion *region)
{
    if (m_region == region)
        return;
    m_region = region;
    Q_EMIT regionChanged();
    reportRegion();
}

void SarnCaptureRegionReporter::reportRegion()
{
    QQuickWindow *const host = window();
    if (!m_region || !host)
        return;
    m_region->report(host, mapRectToScene(QRectF(0, 0, width(), height())),
                     host->effectiveDevicePixelRatio());
}

void SarnCaptureRegionReporter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    reportRegion();
}

void SarnCaptureRegionReporter::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The window is null when the item leaves its scene: the old connections go and no new
        // ones are made.
        watchWindow(value.window);
        reportRegion();
    } else if (change == ItemDevicePixelRatioHasChanged) {
        reportRegion();
    }
}

void SarnCaptureRegionReporter::watchWindow(QQuickWindow *host)
{
    // Without this, a window the item has left would go on triggering reports.
    if (m_watchedWindow)
        disconnect(m_watchedWindow, nullptr, this, nullptr);
    m_watchedWindow = host;
    if (!host)
        return;
    // A window resize lays the canvas out again without always moving this item.
    connect(host, &QWindow::widthChanged, this, &SarnCaptureRegionReporter::reportRegion);
    connect(host, &QWindow::heightChanged, this, &SarnCaptureRegionReporter::reportRegion);
    connect(host, &QWindow::screenChanged, this, &SarnCaptureRegionReporter::reportRegion);
}

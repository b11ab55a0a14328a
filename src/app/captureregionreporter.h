// The item the window's QML puts behind the canvas: whenever it is laid out, moves into a window
// or the window's scale changes, it writes the window, its own rectangle in window coordinates
// and the device pixel ratio into the capture region. Without a region or a window nothing
// changes: the region keeps its last report.
#pragma once

#include <app/capture/captureregion.h>

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class SarnCaptureRegionReporter : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SarnCaptureRegion *region READ region WRITE setRegion NOTIFY regionChanged)

public:
    explicit SarnCaptureRegionReporter(QQuickItem *parent = nullptr);

    SarnCaptureRegion *region() const { return m_region; }
    void setRegion(SarnCaptureRegion *region);
    Q_INVOKABLE void reportRegion();

Q_SIGNALS:
    void regionChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watchWindow(QQuickWindow *window);

    QPointer<SarnCaptureRegion> m_region;
    QPointer<QQuickWindow> m_watchedWindow;
};

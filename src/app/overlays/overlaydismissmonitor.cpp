#include "overlaydismissmonitor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

NativeOverlayTransientDismissMonitor::NativeOverlayTransientDismissMonitor(QObject *parent)
    : QObject(parent)
{}

NativeOverlayTransientDismissMonitor::~NativeOverlayTransientDismissMonitor()
{
    setActive(false);
}

void NativeOverlayTransientDismissMonitor::setActive(bool active)
{
    m_isActive = active;
    updateWatch();
}

void NativeOverlayTransientDismissMonitor::setWindow(QQuickWindow *window)
{
    m_window = window;
    updateWatch();
}

void NativeOverlayTransientDismissMonitor::updateWatch()
{
    const bool watches = m_isActive && m_window && qGuiApp;
    if (watches == m_isWatching)
        return;
    m_isWatching = watches;
    m_dragBelongsToPopup = false;
    m_applicationEvents.attach(watches ? qGuiApp : nullptr);
    if (watches)
        m_applicationState = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                     &NativeOverlayTransientDismissMonitor::handleApplicationState);
    else
        disconnect(m_applicationState);
}

void NativeOverlayTransientDismissMonitor::handleApplicationState(Qt::ApplicationState state)
{
    if (m_isWatching && state != Qt::ApplicationActive)
        Q_EMIT dismissRequested();
}

bool NativeOverlayTransientDismissMonitor::isOnPopup(const QQuickWindow &window,
                                                     const QPointF &scenePosition)
{
    // Popups, menus and pickers are drawn in the window's overlay layer, one item each.
    const auto layers = window.contentItem()->childItems();
    for (const QQuickItem *layer : layers) {
        if (qstrcmp(layer->metaObject()->className(), "QQuickOverlay") != 0)
            continue;
        const auto popups = layer->childItems();
        for (const QQuickItem *popup : popups) {
            if (popup->isVisible() &&
                popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()))
                    .contains(scenePosition))
                return true;
        }
    }
    return false;
}

void NativeOverlayTransientDismissMonitor::requestAt(const QPointF &scenePosition)
{
    if (!isOnPopup(*m_window, scenePosition))
        Q_EMIT dismissRequested();
}

bool NativeOverlayTransientDismissMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // Every event reaches the window first, then the item it is for: one look at each is
    // enough, and nothing is ever held back.
    if (!m_isWatching || watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const QPointF position = static_cast<QMouseEvent *>(event)->scenePosition();
        m_dragBelongsToPopup = isOnPopup(*m_window, position);
        if (!m_dragBelongsToPopup)
            Q_EMIT dismissRequested();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_dragBelongsToPopup = false;
        break;
    case QEvent::MouseMove: {
        // A drag that began on a popup (a slider, a row) stays the popup's wherever it goes.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() != Qt::NoButton && !m_dragBelongsToPopup)
            requestAt(mouse->scenePosition());
        break;
    }
    case QEvent::Wheel:
        requestAt(static_cast<QWheelEvent *>(event)->scenePosition());
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            Q_EMIT dismissRequested();
        break;
    default:
        break;
    }
    return false;
}

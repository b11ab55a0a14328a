#include "overlayoptionspanelmonitor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

NativeOverlayOptionsPanelMonitor::NativeOverlayOptionsPanelMonitor(QObject *parent)
    : QObject(parent)
{}

NativeOverlayOptionsPanelMonitor::~NativeOverlayOptionsPanelMonitor()
{
    setActive(false);
}

void NativeOverlayOptionsPanelMonitor::setActive(bool active)
{
    m_isActive = active;
    updateWatch();
}

void NativeOverlayOptionsPanelMonitor::setWindow(QWindow *window)
{
    m_window = window;
    updateWatch();
}

void NativeOverlayOptionsPanelMonitor::updateWatch()
{
    const bool watches = m_isActive && m_window && qGuiApp;
    if (watches == m_isWatching)
        return;
    m_isWatching = watches;
    m_dragBelongsToPanel = false;
    m_applicationEvents.attach(watches ? qGuiApp : nullptr);
    if (watches)
        m_applicationState = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                     &NativeOverlayOptionsPanelMonitor::handleApplicationState);
    else
        disconnect(m_applicationState);
}

void NativeOverlayOptionsPanelMonitor::handleApplicationState(Qt::ApplicationState state)
{
    if (m_isWatching && state != Qt::ApplicationActive)
        Q_EMIT closeRequested();
}

bool NativeOverlayOptionsPanelMonitor::isInPanel(QObject *watched, const QPointF &position) const
{
    return watched == m_window && m_panelFrame.contains(position);
}

bool NativeOverlayOptionsPanelMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // Every event reaches the window first, then the item it is for: one look at each is enough.
    if (!m_isWatching || !watched->isWindowType())
        return false;
    if (m_hasOpenPopup) {
        m_dragBelongsToPanel = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragBelongsToPanel = isInPanel(watched, mouse->scenePosition());
        if (!m_dragBelongsToPanel)
            Q_EMIT closeRequested();
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_dragBelongsToPanel = false;
        return false;
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::NoButton || m_dragBelongsToPanel ||
            isInPanel(watched, mouse->scenePosition()))
            return false;
        Q_EMIT closeRequested();
        return false;
    }
    case QEvent::Wheel:
        if (!isInPanel(watched, static_cast<QWheelEvent *>(event)->scenePosition()))
            Q_EMIT closeRequested();
        return false;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
            // Modifiers alone are no key press of their own.
            return false;
        case Qt::Key_Escape: {
            const bool consumed = watched == m_window && m_hasKeyFocus;
            Q_EMIT closeRequested();
            return consumed;
        }
        default:
            if (watched != m_window || !m_hasKeyFocus)
                Q_EMIT closeRequested();
            return false;
        }
    }
    default:
        return false;
    }
}

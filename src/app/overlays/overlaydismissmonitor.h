// The input that closes the overlay popovers hanging from the top bar (layers, post effects)
// while one shows. In the window they belong to:
// - a press, a drag or a scroll anywhere but on a popup (the popovers themselves, their menus
//   and pickers, the floating options panel) asks to close them, and still reaches what it was
//   meant for; a drag that began on a popup stays the popup's;
// - Escape asks to close them and still reaches the window; other keys do not;
// - the application losing the user's focus (a click into another application) asks too.
// Releases, plain pointer moves and input in other windows never close anything.
#pragma once

#include <platform/eventfilterattachment.h>

#include <QObject>
#include <QPointF>
#include <QPointer>

class QQuickWindow;

class NativeOverlayTransientDismissMonitor : public QObject
{
    Q_OBJECT

public:
    explicit NativeOverlayTransientDismissMonitor(QObject *parent = nullptr);
    ~NativeOverlayTransientDismissMonitor() override;

    // Nothing is watched without a window.
    void setActive(bool active);
    bool isWatching() const { return m_isWatching; }
    void setWindow(QQuickWindow *window);

    // Whether a point of the window (scene coordinates) lies on a popup shown in it.
    static bool isOnPopup(const QQuickWindow &window, const QPointF &scenePosition);

    // Connected to the application's state while watching: anything but active asks to close.
    void handleApplicationState(Qt::ApplicationState state);

Q_SIGNALS:
    void dismissRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateWatch();
    void requestAt(const QPointF &scenePosition);

    QPointer<QQuickWindow> m_window;
    bool m_isActive = false;
    bool m_isWatching = false;
    bool m_dragBelongsToPopup = false;
    EventFilterAttachment<> m_applicationEvents{*this};
    QMetaObject::Connection m_applicationState;
};

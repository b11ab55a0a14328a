// The input that closes the floating overlay options panel, watched while the panel shows. The
// panel is drawn inside the main window, so "outside" is outside its frame there:
// - a press, a drag or a scroll outside the panel, or in another window of the application,
//   asks to close it and still reaches what it was meant for;
// - Escape asks to close it, and goes no further when the keyboard focus is in the panel; any
//   other key outside the panel asks to close it too;
// - the application losing the user's focus (a click into another application) asks to close it.
// Releases and plain pointer moves never close anything, and a drag that began in the panel
// stays the panel's wherever it goes. While a menu or picker of the panel is open it has the
// input to itself.
#pragma once

#include <platform/eventfilterattachment.h>

#include <QObject>
#include <QPointer>
#include <QRectF>

class QWindow;

class NativeOverlayOptionsPanelMonitor : public QObject
{
    Q_OBJECT

public:
    explicit NativeOverlayOptionsPanelMonitor(QObject *parent = nullptr);
    ~NativeOverlayOptionsPanelMonitor() override;

    // Installs or removes the watch; nothing is watched without a window.
    void setActive(bool active);
    bool isWatching() const { return m_isWatching; }
    void setWindow(QWindow *window);
    // In the window's coordinates.
    void setPanelFrame(const QRectF &frame) { m_panelFrame = frame; }
    void setHasOpenPopup(bool open) { m_hasOpenPopup = open; }
    void setHasKeyFocus(bool focused) { m_hasKeyFocus = focused; }

    // Connected to the application's state while watching: anything but active asks to close.
    void handleApplicationState(Qt::ApplicationState state);

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateWatch();
    bool isInPanel(QObject *watched, const QPointF &position) const;

    QPointer<QWindow> m_window;
    QRectF m_panelFrame;
    bool m_isActive = false;
    bool m_isWatching = false;
    bool m_hasOpenPopup = false;
    bool m_hasKeyFocus = false;
    bool m_dragBelongsToPanel = false;
    EventFilterAttachment<> m_applicationEvents{*this};
    QMetaObject::Connection m_applicationState;
};

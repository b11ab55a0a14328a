// The frame mirror window: a frameless window of its own (FrameMirrorWindow.qml) whose content
// keeps the mirrored frame's ratio, opens at the size the user last gave it, and can be cast to
// another display, where it goes full screen. Made hidden; closed once, from whichever side.
//
// The window system owns the frame: a size the controller asks for arrives later as a resize, so
// a resize is the user's only when it is not the size last asked for. There is no ratio hint the
// desktop honours everywhere, so the window is reshaped to the ratio once the user stops
// resizing it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QScreen>
#include <QSizeF>
#include <QTimer>

#include <optional>

class QQmlEngine;
class SarnFrameMirrorState;
class SarnPreferencesStore;

class FrameMirrorWindowController : public QObject
{
    Q_OBJECT

public:
    // How long a resize is left alone before the window takes the frame's ratio again.
    static constexpr int userResizeSettleMilliseconds = 250;
    // Between putting the window on the cast screen and asking for full screen.
    static constexpr int castFullScreenDelayMilliseconds = 120;

    // parentWindow: the editor window; the mirror is placed over it and closes with it. Fails
    // (isValid false, a warning) when the window's QML cannot be loaded.
    FrameMirrorWindowController(QQmlEngine &engine, SarnFrameMirrorState &state,
                                SarnPreferencesStore &preferences, QQuickWindow *parentWindow,
                                QObject *parent = nullptr);
    ~FrameMirrorWindowController() override;

    bool isValid() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    // The canvas picture has come to the window.
    bool showsPicture() const;

    // Shown as a window at the remembered size; ends a cast without leaving full screen by
    // itself (the window system does).
    void showWindow();
    // Covers the screen and goes full screen on it. Under Wayland, where a client cannot place
    // its windows, the compositor chooses the screen full screen goes to.
    void castTo(QScreen *screen);
    // Closes the window, once.
    void close();

    bool isCasting() const { return m_isCasting; }
    QScreen *castScreen() const { return m_castScreen; }
    bool isClosing() const { return m_isClosing; }
    QSizeF intendedContentSize() const { return m_intendedContentSize; }
    // Whether this desktop lets a client place its windows (not under Wayland).
    static bool canPlaceWindows();

Q_SIGNALS:
    // The window is closing; the owner lets the controller go.
    void closed();
    // The screen being cast to went away; the window is back as a window.
    void castScreenLost();
    // A cast began, moved to another screen or ended (castScreen tells which).
    void castingChanged();
    // The user asked the cast window to stop casting (Escape or the stop key on it).
    void stopCastingRequested();

private:
    std::optional<QRectF> visibleFrame() const;
    QScreen *referenceScreen() const;
    void applyWindowedLimits();
    void applyContentSize(const QSizeF &size);
    void placeOverParent();
    void aspectRatioChanged();
    void windowResized();
    void settleUserResize();
    void windowStateChanged(Qt::WindowState state);
    void screenRemoved(QScreen *screen);
    void markClosed();
    void remember(const QSizeF &size);
    // Tells castingChanged when the cast's screen is not the one last told.
    void noteCasting();

    SarnFrameMirrorState &m_state;
    SarnPreferencesStore &m_preferences;
    QPointer<QQuickWindow> m_parentWindow;
    QPointer<QQuickWindow> m_window;
    QPointer<QScreen> m_castScreen;
    QPointer<QScreen> m_toldCastScreen;
    QSizeF m_intendedContentSize;
    // The size last asked of the window system.
    QSize m_requestedSize;
    QTimer m_settleTimer;
    bool m_tracksUserResizes = false;
    bool m_isCasting = false;
    // The cast's full screen came: leaving it ends the cast.
    bool m_castReachedFullScreen = false;
    bool m_isClosing = false;
    bool m_hasBeenShown = false;
};

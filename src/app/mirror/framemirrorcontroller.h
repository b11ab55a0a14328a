// The main window's frame mirror: the mirror's state and its window while one is open, which
// shows the editor's canvas picture (what the canvas shows, frame for frame, with no page of its
// own drawing the tool a second time). It lists the displays the mirror can be cast to, opens,
// shows, casts and closes the window, and keeps the mirror's title and shape in step with the
// open document. A closed mirror is not kept up to date; without a document the mirror closes.
#pragma once

#include <app/window/framemirrorcasting.h>

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>

#include <memory>

class FrameMirrorWindowController;
class MainWindowSettingsSource;
class MainWindowState;
class SarnErrorNotice;
class SarnFrameMirrorState;
class SarnPreferencesStore;

class FrameMirrorController : public QObject, public FrameMirrorCasting
{
    Q_OBJECT

public:
    // The notice's text when the display chosen is gone.
    static QString displayUnavailableMessage();
    // The display menu's tip where a client cannot place its windows; empty elsewhere.
    static QString castPlacementHelpText();

    // All of them must outlive the controller.
    FrameMirrorController(MainWindowState &state, const MainWindowSettingsSource &settings,
                          SarnPreferencesStore &preferences, SarnErrorNotice &notice,
                          QObject *parent = nullptr);
    ~FrameMirrorController() override;

    // The editor window: the screen it is on is not offered, the mirror is placed over it and
    // closes with it, and its QML engine makes the mirror's window.
    void attachHostWindow(QQuickWindow *window);
    // What the mirror window shows: the editor's canvas picture as a running feed, and the
    // projection mode whose surfaces it draws from that picture while the mode is on. Both the
    // window's, outliving the controller; a mirror opened before the feed is given shows
    // nothing.
    void setCanvasOutput(QObject *pictureFeed, QObject *projection);

    QList<SarnCastDisplayOption> castDisplayOptions() const override;
    bool castFrameMirror(const QString &optionID) override;
    QString castingDisplayID() const override;
    void stopCasting() override;
    void showFrameMirrorWindow() override;
    bool hasFrameMirrorWindow() const override { return m_window != nullptr; }
    void closeFrameMirrorWindow() override;

    SarnFrameMirrorState &state() const { return *m_state; }
    // None while no mirror is open.
    FrameMirrorWindowController *windowController() const { return m_window.get(); }
    // An open mirror shows a picture of the canvas.
    bool isShowingCanvas() const;

Q_SIGNALS:
    // The displays offered may have changed.
    void castDisplaysChanged();
    // A mirror window opened or closed.
    void windowChanged();
    // A cast began or ended, or moved to another display.
    void castingChanged();

private:
    // The window, opened hidden when none is; none without a document or its payload.
    FrameMirrorWindowController *openFrameMirrorWindow();
    void sync();
    QList<QScreen *> candidateScreens() const;
    void dropWindow();

    MainWindowState &m_mainState;
    const MainWindowSettingsSource &m_settings;
    SarnPreferencesStore &m_preferences;
    SarnErrorNotice &m_notice;
    std::unique_ptr<SarnFrameMirrorState> m_state;
    QPointer<QQuickWindow> m_hostWindow;
    QPointer<QObject> m_pictureFeed;
    QPointer<QObject> m_projection;
    std::unique_ptr<FrameMirrorWindowController> m_window;
};

// The captures of one main window, as its QML and its menus reach them: the capture state, the
// capture region behind the canvas, where captures go, the still flow and the library save's
// pending captures, the video recordings with their engines and floating panel. It makes them in
// order, joins them to the window's renderer and tells the editor's layers what the captures show.
#pragma once

#include <app/shell/commandregistry.h>
#include <app/window/windowclosingwork.h>

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>

class AccountCoverCapture;
class AccountPreviewVideo;
class AccountSaveCoordinator;
class CaptureDestination;
class CaptureFeedbackBadge;
class CanvasFrameSources;
class CaptureFolderPanels;
class CaptureRecordingController;
class CurrentSession;
class EditorClock;
class EditorLayers;
class FileFlowHost;
class FrameRecorderEngine;
class MainWindowSettingsSource;
class RendererStreamEngine;
class QQuickItem;
class SarnCanvasPicture;
class SarnCanvasPictureFeed;
class SarnCaptureRegion;
class SarnPreferencesStore;
class SarnRecordingHUDController;
class ScreenCaptureEngine;
class ScreenCaptureSources;
class SessionNotices;
class StillCaptureFlow;
class VideoRecordingFlow;

class WindowCapture : public QObject, public WindowClosingWork
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(CaptureRecordingController *state READ state CONSTANT)
    Q_PROPERTY(SarnCaptureRegion *region READ region CONSTANT)
    Q_PROPERTY(SarnRecordingHUDController *recordingHUD READ recordingHUD CONSTANT)
    // The canvas picture as a running feed, for the views that show it elsewhere.
    Q_PROPERTY(SarnCanvasPictureFeed *pictureFeed READ pictureFeed CONSTANT)
    // The capture toolbar shows when any capture is allowed; each button when its kind is.
    Q_PROPERTY(bool showsToolbar READ showsToolbar NOTIFY optionsChanged)
    Q_PROPERTY(bool allowsStillCapture READ allowsStillCapture NOTIFY optionsChanged)
    Q_PROPERTY(bool allowsVideoCapture READ allowsVideoCapture NOTIFY optionsChanged)
    // "MP4" or "MOV", for the record button's tooltip.
    Q_PROPERTY(QString recordingFormatTitle READ recordingFormatTitle NOTIFY optionsChanged)
    // The settings window is the application's: an exported package has none.
    Q_PROPERTY(bool canOpenCaptureSettings READ canOpenCaptureSettings CONSTANT)
    // clang-format on

public:
    // All of them must outlive the captures.
    WindowCapture(CurrentSession &session, SarnPreferencesStore &preferences,
                  const MainWindowSettingsSource &settings, FileFlowHost &panels,
                  SessionNotices &notices, EditorLayers &layers, EditorClock &clock,
                  QObject *parent = nullptr);
    ~WindowCapture() override;

    CaptureRecordingController *state() const { return m_state; }
    SarnCaptureRegion *region() const { return m_region; }
    SarnRecordingHUDController *recordingHUD() const { return m_hud; }
    VideoRecordingFlow &recordings() const { return *m_recordings; }
    AccountSaveCoordinator &accountSaveCoordinator() const { return *m_accounts; }
    // A library item's cover, with its retries, and its preview video.
    AccountCoverCapture &accountCover() const { return *m_accountCover; }
    AccountPreviewVideo &accountPreview() const { return *m_accountPreview; }
    // The toast over the canvas that the captures show.
    CaptureFeedbackBadge &feedbackBadge() const { return *m_badge; }
    CaptureDestination &destination() const { return *m_destination; }
    StillCaptureFlow &stills() const { return *m_stills; }

    bool showsToolbar() const;
    bool allowsStillCapture() const;
    bool allowsVideoCapture() const;
    QString recordingFormatTitle() const;
    bool canOpenCaptureSettings() const;

    // The item holding the page at its render size: every picture of the tool is taken of it.
    void attachCanvas(QQuickItem *canvas);
    SarnCanvasPicture &canvasPicture() const { return *m_picture; }
    SarnCanvasPictureFeed *pictureFeed() const { return m_feed.get(); }

    // The still button: the saved badge shows when the still is written.
    Q_INVOKABLE void captureStill();
    // The Capture Image menu command: saved without the badge.
    void captureStillFromMenu();
    // The record button: stops a running recording (the badge shows when it is saved) or starts
    // one.
    Q_INVOKABLE void toggleRecording();
    // The Capture Video menu command: the same, without the badge.
    void toggleRecordingFromMenu();
    // Capture Image on the document's gate, Capture Video on the primary window's too; a
    // package that allows no still or no recording offers neither command.
    void addCommands(WindowCommandRegistry &commands, const WindowCommandRegistry::Gate &document,
                     const WindowCommandRegistry::Gate &primary);
    // The toolbar's "Change Destination...": not while a recording runs or is saved.
    Q_INVOKABLE void changeCaptureDestination();
    // The toolbar's "Capture Settings...": asks the window for the settings window on its
    // capture section, also while a recording runs.
    Q_INVOKABLE void openCaptureSettings();

    // A closing window: a recording runs or is being saved. Finishing stops a running one (as
    // the HUD's stop does) and waits for its file.
    bool isUnderWay() const override;
    void finish(std::function<void()> whenDone) override;

Q_SIGNALS:
    void optionsChanged();
    void captureSettingsRequested();

private:
    void publishLayers();

    const MainWindowSettingsSource &m_settings;
    const SarnPreferencesStore &m_preferences;
    EditorLayers &m_layers;
    // What QML reads: made first, gone last.
    CaptureRecordingController *m_state = nullptr;
    SarnCaptureRegion *m_region = nullptr;
    SarnRecordingHUDController *m_hud = nullptr;
    // The stills are saved here, one at a time.
    QThreadPool m_stillWork;
    // Each made after what it uses and destroyed before it (in reverse).
    std::unique_ptr<CaptureFolderPanels> m_panels;
    std::unique_ptr<SarnCanvasPicture> m_picture;
    std::unique_ptr<SarnCanvasPictureFeed> m_feed;
    std::unique_ptr<ScreenCaptureSources> m_screen;
    std::unique_ptr<CanvasFrameSources> m_canvasFrames;
    std::unique_ptr<CaptureFeedbackBadge> m_badge;
    std::unique_ptr<CaptureDestination> m_destination;
    std::unique_ptr<AccountSaveCoordinator> m_accounts;
    std::unique_ptr<AccountCoverCapture> m_accountCover;
    std::unique_ptr<AccountPreviewVideo> m_accountPreview;
    std::unique_ptr<StillCaptureFlow> m_stills;
    std::unique_ptr<ScreenCaptureEngine> m_screenEngine;
    std::unique_ptr<RendererStreamEngine> m_streamEngine;
    std::unique_ptr<FrameRecorderEngine> m_frameEngine;
    std::unique_ptr<VideoRecordingFlow> m_recordings;
};

/*
 * Builds the capture parts of one main window and wires them to each other, then forwards buttons,
 * menu commands and window closing to them. The still and recording flows share one capture state,
 * destination and badge, while the page-stream sources, the frame recorder, the feed and the
 * stills share one canvas picture. Changes in the state flow back out to the editor's layers, and
 * changes in preferences or document reach QML as one options signal. Two small factories at the
 * top make frame and audio sources when asked, so each source is built from the window or canvas
 * present at that moment.
 */
#include "windowcapture.h"

#include "accountcovercapture.h"
#include "accountpreviewvideo.h"
#include "accountsavecoordinator.h"
#include "canvaspicture.h"
#include "canvaspicturefeed.h"
#include "canvaspictureframes.h"
#include "capturedestination.h"
#include "capturefeedbackbadge.h"
#include "capturerecordingcontroller.h"
#include "captureregion.h"
#include "framerecorderengine.h"
#include "recordinghudcontroller.h"
#include "rendererstreamengine.h"
#include "screencaptureengine.h"
#include "stillcaptureflow.h"
#include "videorecordingflow.h"
#include "windowcanvasframesource.h"

#include <app/window/editorlayers.h>
#include <app/window/mainwindowsettingssource.h>
#include <capture/pulsemonitoraudiosource.h>
#include <editor/session/currentsession.h>
#include <runtime/renderer/renderercoordinator.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A screen recording films the window the canvas is in and listens to the computer's output.
class WindowScreenCaptureSources final : public ScreenCaptureSources
{
public:
    explicit WindowScreenCaptureSources(const SarnCaptureRegion &region)
        : m_region(region)
    {}

    // A fresh source for each call, owned by the caller. The window is looked up here rather than
    // at construction, so a canvas that has since moved to another window is filmed where it is
    // now.
    std::unique_ptr<SarnCaptureFrameSource> makeFrameSource() override
    {
        auto *window = qobject_cast<QQuickWindow *>(m_region.window());
        // The cast gives null both for no window and for one that is not a Qt Quick window, since
        // only the latter's rendering can be read back.
        if (!window)
            return nullptr;
        return std::make_unique<SarnWindowCanvasFrameSource>(window);
    }
    std::unique_ptr<SarnCaptureAudioSource> makeAudioSource() override
    {
        return std::make_unique<SarnPulseMonitorAudioSource>();
    }

private:
    const SarnCaptureRegion &m_region;
};

// The page-stream recording films the canvas picture.
class WindowCanvasFrameSources final : public CanvasFrameSources
{
public:
    explicit WindowCanvasFrameSources(SarnCanvasPicture &picture)
        : m_picture(picture)
    {}

    std::unique_ptr<SarnCaptureFrameSource> makeCanvasFrameSource() override
    {
        // Before a canvas is attached there is nothing to film, and null tells the caller so.
        if (!m_picture.canvas())
            return nullptr;
        return std::make_unique<SarnCanvasPictureFrames>(m_picture);
    }
    // The size in the item's own units, not device pixels, rounded to whole numbers: 1279.6 by
    // 720.4 becomes 1280 by 720. Without a canvas the result is an invalid QSize, which also
    // counts as empty.
    QSize canvasSize() const override
    {
        const QQuickItem *canvas = m_picture.canvas();
        return canvas ? canvas->size().toSize() : QSize();
    }

private:
    SarnCanvasPicture &m_picture;
};

} // namespace

// Members are initialised in the order the header declares them, whatever the order here. Each
// reference passed on must be to a member declared earlier, or the dereference reads a pointer not
// yet set. The state, region and HUD are children of this object, so the QObject base deletes them
// only after the unique_ptr members that refer to them are gone.
WindowCapture::WindowCapture(CurrentSession &session, SarnPreferencesStore &preferences,
                             const MainWindowSettingsSource &settings, FileFlowHost &panels,
                             SessionNotices &notices, EditorLayers &layers, EditorClock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_preferences(preferences)
    , m_layers(layers)
    , m_state(new CaptureRecordingController(this))
    , m_region(new SarnCaptureRegion(this))
    , m_hud(new SarnRecordingHUDController(this))
    , m_panels(std::make_unique<WindowCaptureFolderPanels>(panels))
    , m_picture(std::make_unique<SarnCanvasPicture>())
    , m_feed(std::make_unique<SarnCanvasPictureFeed>(*m_picture))
    , m_screen(std::make_unique<WindowScreenCaptureSources>(*m_region))
    , m_canvasFrames(std::make_unique<WindowCanvasFrameSources>(*m_picture))
    , m_badge(std::make_unique<CaptureFeedbackBadge>(*m_state, clock))
    , m_destination(
          std::make_unique<CaptureDestination>(preferences, *m_state, *m_panels, notices, clock))
    , m_accounts(std::make_unique<AccountSaveCoordinator>(*m_picture))
    , m_accountCover(std::make_unique<AccountCoverCapture>(*m_accounts, clock))
    , m_accountPreview(
          std::make_unique<AccountPreviewVideo>(session, *m_canvasFrames, *m_state, clock))
    , m_stills(std::make_unique<StillCaptureFlow>(session, preferences, settings, *m_state,
                                                  *m_destination, *m_badge, notices, clock,
                                                  *m_picture, m_stillWork))
    , m_screenEngine(
          std::make_unique<ScreenCaptureEngine>(session, preferences, *m_region, *m_screen, *m_hud))
    , m_streamEngine(std::make_unique<RendererStreamEngine>(session, *m_canvasFrames))
    , m_frameEngine(std::make_unique<FrameRecorderEngine>(session, *m_picture, clock))
    , m_recordings(std::make_unique<VideoRecordingFlow>(
          session, preferences, settings, *m_state, *m_destination, *m_badge, notices, clock,
          RecordingEngines{*m_screenEngine, *m_streamEngine, *m_frameEngine}))
{
    // One still at a time, as the user takes them.
    m_stillWork.setMaxThreadCount(1);
    connect(m_state, &CaptureRecordingController::stillCaptureFlyoutChanged, this,
            &WindowCapture::publishLayers);
    connect(m_state, &CaptureRecordingController::captureFeedbackChanged, this,
            &WindowCapture::publishLayers);
    // The format title is read from this preference, and the shared signal makes QML read the
    // other options again too.
    connect(&preferences, &SarnPreferencesStore::videoExportFormatRawValueChanged, this,
            &WindowCapture::optionsChanged);
    // The options come from the standalone configuration and the open document's settings.
    connect(&session, &CurrentSession::documentChanged, this, &WindowCapture::optionsChanged);
}

// The members go in the reverse of their order: the flows before the engines, ports and sources
// they use, and a still being saved is voided before the worker is waited for.
WindowCapture::~WindowCapture() = default;

// Sends both values whichever of them changed, so the layers get a matching pair.
void WindowCapture::publishLayers()
{
    m_layers.setCaptureState(m_state->hasStillCaptureFlyout(), m_state->captureFeedback());
}

bool WindowCapture::showsToolbar() const
{
    return m_settings.windowSettings().allowsAnyCapture();
}

bool WindowCapture::allowsStillCapture() const
{
    return m_settings.windowSettings().allowsStillCapture();
}

bool WindowCapture::allowsVideoCapture() const
{
    return m_settings.windowSettings().allowsVideoCapture();
}

// Reads the stored preference on each call, so it names the format chosen now, not that of a
// recording already running.
QString WindowCapture::recordingFormatTitle() const
{
    return sarn::videoExportFormatTitle(
        sarn::videoExportFormatFromStored(m_preferences.videoExportFormatRawValue()));
}

void WindowCapture::attachCanvas(QQuickItem *canvas)
{
    m_picture->setCanvas(canvas);
}

void WindowCapture::captureStill()
{
    m_stills->requestStillCapture(true);
}

void WindowCapture::captureStillFromMenu()
{
    m_stills->requestStillCapture(false);
}

void WindowCapture::toggleRecording()
{
    m_recordings->toggleVideoRecording(true);
}

void WindowCapture::toggleRecordingFromMenu()
{
    m_recordings->toggleVideoRecording(false);
}

// The gates read the settings when they are evaluated, not when the commands are added, so another
// document's permissions apply without adding them again. Gates and handlers hold this object, so
// the registry must not run them after it is gone.
void WindowCapture::addCommands(WindowCommandRegistry &commands,
                                const WindowCommandRegistry::Gate &document,
                                const WindowCommandRegistry::Gate &primary)
{
    const WindowCommandRegistry::Gate stillAllowed = [this] {
        return m_settings.windowSettings().allowsStillCapture();
    };
    const WindowCommandRegistry::Gate videoAllowed = [this] {
        return m_settings.windowSettings().allowsVideoCapture();
    };
    commands.add(WindowCommand::StillCapture, {document, stillAllowed},
                 [this](const QUrl &) { captureStillFromMenu(); });
    commands.add(WindowCommand::VideoCapture, {document, primary, videoAllowed},
                 [this](const QUrl &) { toggleRecordingFromMenu(); });
}

// QML sees this as a constant property and gets no signal for it, so the presence of a standalone
// configuration must not change during the window's life.
bool WindowCapture::canOpenCaptureSettings() const
{
    return !m_settings.windowSettings().standaloneConfiguration.has_value();
}

void WindowCapture::openCaptureSettings()
{
    if (canOpenCaptureSettings())
        Q_EMIT captureSettingsRequested();
}

void WindowCapture::changeCaptureDestination()
{
    // Only recordings block the change; a still being saved does not count.
    if (isUnderWay())
        return;
    m_destination->changeCaptureDestination();
}

bool WindowCapture::isUnderWay() const
{
    return m_state->isRecordingVideo() || m_state->isSavingRecording();
}

// Calls whenDone before returning when nothing is left to wait for, otherwise from the state
// change that ends the saving. A recording already being saved is not stopped a second time. If
// this object is destroyed first, the connection goes with it and whenDone is never called.
void WindowCapture::finish(std::function<void()> whenDone)
{
    // Stopped first: the stop passes through states that are neither running nor saving.
    if (m_state->isRecordingVideo() && !m_state->isSavingRecording())
        m_recordings->stopVideoRecording(false);
    if (!isUnderWay())
        return whenDone();
    // The handler has to disconnect itself, but its connection exists only once connect returns.
    // The shared pointer lets the handler hold the place that is filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_state, &CaptureRecordingController::recordingChanged, this,
                          [this, connection, whenDone = std::move(whenDone)] {
                              // Going from running to saving also signals a change, and the wait
                              // goes on through it.
                              if (isUnderWay())
                                  return;
                              // Disconnected before the call, so a further state change caused by
                              // whenDone cannot run it twice.
                              disconnect(*connection);
                              whenDone();
                          });
}

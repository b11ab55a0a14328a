/*
 * Builds one window's capture features and connects them to the renderer. The constructor creates
 * the shared capture state, the destination, the still flow and the recording flow in order of
 * dependence; the flows reach the renderer through one port that has no effect until
 * attachRenderer fills it. Capture answers go to the still flow, which hands recording frames on,
 * while recorder reports are offered to the library save first. User commands are passed to the
 * flows, and finish() lets a caller wait until a recording has been stopped and saved.
 */
#include "windowcapture.h"

#include "accountsavecoordinator.h"
#include "capturedestination.h"
#include "capturerecordingcontroller.h"
#include "captureregion.h"
#include "editorlayers.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"
#include "recordinghudcontroller.h"
#include "stillcaptureflow.h"
#include "videorecordingflow.h"
#include "windowcanvasframesource.h"

#include <capture/pulsemonitoraudiosource.h>
#include <editor/session/currentsession.h>
#include <runtime/renderer/renderercoordinator.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QQuickWindow>

// The window's renderer as the still flow sees it; before the canvas exists a request goes
// nowhere and times out like any unanswered one.
class WindowCapture::RendererPort final : public CaptureRequestPort,
                                          public VideoRecordingCommandPort
{
public:
    void requestCapture(const SarnCaptureRequest &request) override
    {
        if (coordinator)
            coordinator->requestCapture(request);
    }
    // Before the canvas exists a recording waits for reports that never come; stopping it ends
    // it.
    void sendVideoRecordingCommand(const SarnVideoRecordingCommand &command) override
    {
        if (coordinator)
            coordinator->sendVideoRecordingCommand(command);
    }

    // A QPointer turns null when the coordinator is destroyed, so calls after that do nothing
    // instead of reaching a dead object.
    QPointer<RendererCoordinator> coordinator;
};

namespace {

// A screen recording films the window the canvas is in and listens to the computer's output.
class WindowScreenCaptureSources final : public ScreenCaptureSources
{
public:
    explicit WindowScreenCaptureSources(const SarnCaptureRegion &region)
        : m_region(region)
    {}

    std::unique_ptr<SarnCaptureFrameSource> makeFrameSource() override
    {
        auto *window = qobject_cast<QQuickWindow *>(m_region.window());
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

} // namespace

// The screen sources keep a reference to *m_region, and members are set up in the order the class
// declares them, so m_region has to be declared before m_screen.
WindowCapture::WindowCapture(MainWindowState &state, SarnPreferencesStore &preferences,
                             const MainWindowSettingsSource &settings, FileFlowHost &panels,
                             SarnErrorNotice &notice, EditorLayers &layers, EditorClock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_preferences(preferences)
    , m_layers(layers)
    , m_state(new CaptureRecordingController(this))
    , m_region(new SarnCaptureRegion(this))
    , m_accounts(new AccountSaveCoordinator(this))
    , m_panels(std::make_unique<WindowCaptureFolderPanels>(panels))
    , m_port(std::make_unique<RendererPort>())
    , m_screen(std::make_unique<WindowScreenCaptureSources>(*m_region))
    , m_hud(new SarnRecordingHUDController(this))
{
    // Each step dereferences pointers set by the one before: the still flow needs m_destination,
    // and the recording flow needs both.
    m_destination = new CaptureDestination(preferences, *m_state, *m_panels, notice, clock, this);
    m_stills = new StillCaptureFlow(state, preferences, settings, *m_state, *m_destination,
                                    *m_accounts, notice, clock, *m_port, this);
    m_recordings =
        new VideoRecordingFlow(state, preferences, settings, *m_state, *m_destination, *m_stills,
                               notice, clock, *m_port, *m_port, *m_region, *m_screen, *m_hud, this);
    connect(m_stills, &StillCaptureFlow::videoFrameCaptured, m_recordings,
            &VideoRecordingFlow::appendRecordedVideoFrame);
    connect(m_state, &CaptureRecordingController::stillCaptureFlyoutChanged, this,
            &WindowCapture::publishLayers);
    connect(m_state, &CaptureRecordingController::captureFeedbackChanged, this,
            &WindowCapture::publishLayers);
    connect(&preferences, &SarnPreferencesStore::videoExportFormatRawValueChanged, this,
            &WindowCapture::optionsChanged);
    // The options come from the standalone configuration and the open document's settings.
    connect(&state.current(), &CurrentSession::documentChanged, this,
            &WindowCapture::optionsChanged);
}

// Left to the parent, the flow would be deleted in the QObject destructor, after the unique_ptr
// members holding the port and the screen sources. Deleting it here also takes it off the parent's
// list of children, so it is not deleted twice.
WindowCapture::~WindowCapture()
{
    // The flow goes before the sources and ports it uses.
    delete m_recordings;
    m_recordings = nullptr;
}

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

QString WindowCapture::recordingFormatTitle() const
{
    return sarn::videoExportFormatTitle(
        sarn::videoExportFormatFromStored(m_preferences.videoExportFormatRawValue()));
}

// Expected once per coordinator: a second call with the same one would add the connections again,
// and each event would be handled twice.
void WindowCapture::attachRenderer(RendererCoordinator &coordinator)
{
    m_port->coordinator = &coordinator;
    connect(&coordinator, &RendererCoordinator::captureEvent, m_stills,
            &StillCaptureFlow::handleCaptureEvent);
    // A library save's preview video first, then the user's recording.
    connect(&coordinator, &RendererCoordinator::videoRecordingEvent, this,
            [this](const SarnVideoRecordingEvent &event) {
                // A true result means the event belonged to a library save and is used up;
                // otherwise it goes to the recording flow.
                if (!m_accounts->takeVideoRecordingEvent(event))
                    m_recordings->handleVideoRecordingEvent(event);
            });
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

void WindowCapture::changeCaptureDestination()
{
    if (isUnderWay())
        return;
    m_destination->changeCaptureDestination();
}

bool WindowCapture::isUnderWay() const
{
    return m_state->isRecordingVideo() || m_state->isSavingRecording();
}

// Calls whenDone directly when nothing is left to save, which includes a stop that failed at once,
// and otherwise from the report that ends the saving. If this object is destroyed first, the
// waiting call does not happen.
void WindowCapture::finish(std::function<void()> whenDone)
{
    // Stopped first: the stop passes through states that are neither running nor saving.
    if (m_state->isRecordingVideo() && !m_state->isSavingRecording())
        m_recordings->stopVideoRecording(false);
    if (!isUnderWay())
        return whenDone();
    // The handler needs its own connection to cut it, but that is known only after connect
    // returns; the shared pointer is filled then.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_state, &CaptureRecordingController::recordingChanged, this,
                          [this, connection, whenDone = std::move(whenDone)] {
                              // A change can be reported while saving still goes on; the wait then
                              // continues.
                              if (isUnderWay())
                                  return;
                              // Cut before the call, so a new recording started by whenDone cannot
                              // trigger it again.
                              disconnect(*connection);
                              whenDone();
                          });
}

#include "windowcapture.h"

#include "accountsavecoordinator.h"
#include "capturedestination.h"
#include "capturerecordingcontroller.h"
#include "captureregion.h"
#include "editorlayers.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"
#include "stillcaptureflow.h"

#include <runtime/renderer/renderercoordinator.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

// The window's renderer as the still flow sees it; before the canvas exists a request goes
// nowhere and times out like any unanswered one.
class WindowCapture::RendererPort final : public CaptureRequestPort
{
public:
    void requestCapture(const SarnCaptureRequest &request) override
    {
        if (coordinator)
            coordinator->requestCapture(request);
    }

    QPointer<RendererCoordinator> coordinator;
};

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
{
    m_destination = new CaptureDestination(preferences, *m_state, *m_panels, notice, clock, this);
    m_stills = new StillCaptureFlow(state, preferences, settings, *m_state, *m_destination,
                                    *m_accounts, notice, clock, *m_port, this);
    connect(m_state, &CaptureRecordingController::stillCaptureFlyoutChanged, this,
            &WindowCapture::publishLayers);
    connect(m_state, &CaptureRecordingController::captureFeedbackChanged, this,
            &WindowCapture::publishLayers);
    connect(&preferences, &SarnPreferencesStore::videoExportFormatRawValueChanged, this,
            &WindowCapture::optionsChanged);
    // The options come from the standalone configuration and the open document's settings.
    connect(&state, &MainWindowState::currentDocumentChanged, this, &WindowCapture::optionsChanged);
}

WindowCapture::~WindowCapture() = default;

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

void WindowCapture::attachRenderer(RendererCoordinator &coordinator)
{
    m_port->coordinator = &coordinator;
    connect(&coordinator, &RendererCoordinator::captureEvent, m_stills,
            &StillCaptureFlow::handleCaptureEvent);
    // A library save's preview video first; the user's recordings come with the record button.
    connect(&coordinator, &RendererCoordinator::videoRecordingEvent, m_accounts,
            [accounts = m_accounts](const SarnVideoRecordingEvent &event) {
                accounts->takeVideoRecordingEvent(event);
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

void WindowCapture::changeCaptureDestination()
{
    if (m_state->isRecordingVideo() || m_state->isSavingRecording())
        return;
    m_destination->changeCaptureDestination();
}

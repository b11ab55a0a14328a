#include "rendererpump.h"

#include "canvasgeometry.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"
#include "windowlog.h"

#include <app/shell/gridsettings.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

RendererPump::RendererPump(MainWindowState &state, const MainWindowSettingsSource &settings,
                           SarnPreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_preferences(preferences)
{
    connectState();
}

RendererPump::~RendererPump() = default;

void RendererPump::connectState()
{
    for (auto signal :
         {&SarnPreferencesStore::appearanceModeRawValueChanged,
          &SarnPreferencesStore::gridIsVisibleChanged,
          &SarnPreferencesStore::gridMarginPercentChanged,
          &SarnPreferencesStore::gridOpacityPercentChanged,
          &SarnPreferencesStore::gridColumnsChanged, &SarnPreferencesStore::gridRowsChanged})
        connect(&m_preferences, signal, this, &RendererPump::scheduleInputs);
    for (auto signal : {&MainWindowState::documentBase64Changed, &MainWindowState::reloadIDChanged,
                        &MainWindowState::selectedRenderResolutionChanged})
        connect(&m_state, signal, this, &RendererPump::scheduleInputs);
    connect(&m_state, &MainWindowState::previewLoadIDChanged, this, [this] {
        setDocumentRendered(false);
        scheduleInputs();
    });
    connect(&m_state, &MainWindowState::sessionChanged, this, [this] {
        // The next page does not get the last session's projector state.
        if (m_renderer)
            m_renderer->coordinator().forgetProjectorState();
        connectSession();
        scheduleInputs();
    });
    connectSession();
}

// An input changed before the command in the same turn goes first, as the two would have gone
// in one update.
template<typename Record>
void RendererPump::forwardCommand(EditorRuntime &runtime,
                                  void (EditorRuntime::*ready)(const Record &),
                                  void (RendererCoordinator::*send)(const Record &))
{
    connect(&runtime, ready, this, [this, send](const Record &record) {
        if (m_inputsScheduled)
            flushInputs();
        if (m_renderer)
            (m_renderer->coordinator().*send)(record);
    });
}

void RendererPump::connectSession()
{
    // Connections to the session's runtime end with it.
    EditorRuntime &runtime = m_state.runtime();
    // The camera permission follows the webcam state.
    connect(&runtime, &EditorRuntime::webcamStateChanged, this, &RendererPump::scheduleInputs);
    forwardCommand(runtime, &EditorRuntime::assetUpdateReady,
                   &RendererCoordinator::sendAssetUpdate);
    forwardCommand(runtime, &EditorRuntime::typographyUpdateReady,
                   &RendererCoordinator::sendTypographyUpdate);
    forwardCommand(runtime, &EditorRuntime::overlayUpdateReady,
                   &RendererCoordinator::sendOverlayUpdate);
    forwardCommand(runtime, &EditorRuntime::controlUpdateReady,
                   &RendererCoordinator::sendControlUpdate);
    forwardCommand(runtime, &EditorRuntime::projectorUpdateReady,
                   &RendererCoordinator::sendProjectorUpdate);
    forwardCommand(runtime, &EditorRuntime::controlActionReady,
                   &RendererCoordinator::sendControlAction);
    forwardCommand(runtime, &EditorRuntime::assetPlaybackReady,
                   &RendererCoordinator::sendAssetPlayback);
    forwardCommand(runtime, &EditorRuntime::webcamCommandReady,
                   &RendererCoordinator::sendWebcamCommand);
    forwardCommand(runtime, &EditorRuntime::overlayCommandReady,
                   &RendererCoordinator::sendOverlayCommand);
}

void RendererPump::attach(std::unique_ptr<RendererPort> renderer)
{
    if (m_renderer || !renderer)
        return;
    m_renderer = std::move(renderer);
    connect(&m_renderer->coordinator(), &RendererCoordinator::documentRendered, this,
            [this](const QUuid &loadID) {
                if (loadID != m_state.previewLoadID())
                    return;
                qCDebug(lcWindow) << "document rendered" << loadID;
                setDocumentRendered(true);
                Q_EMIT documentRendered(loadID);
            });
    scheduleInputs();
}

void RendererPump::dismantle()
{
    if (m_renderer)
        m_renderer->coordinator().dismantle();
}

void RendererPump::scheduleInputs()
{
    if (!m_renderer || m_inputsScheduled)
        return;
    m_inputsScheduled = true;
    // A command may have flushed them already.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_inputsScheduled)
                flushInputs();
        },
        Qt::QueuedConnection);
}

void RendererPump::flushInputs()
{
    m_inputsScheduled = false;
    if (!m_renderer)
        return;
    RendererInputs inputs = m_renderer->inputs();
    inputs.documentBase64 = m_state.documentBase64();
    inputs.reloadID = m_state.reloadID();
    // While the canvas slides out before a saved version replaces it, the page keeps the load it
    // shows: the same document under the new load would only start the old tool again in a page
    // about to be replaced (and replacing a page whose WebGL has just started again corrupts the
    // web engine's memory now and then under software rendering). The new load reaches the page
    // with the version's document.
    if (m_state.previewPresentationPhase() != SarnPreviewPresentationPhase::ExitingUp ||
        inputs.previewLoadID.isNull())
        inputs.previewLoadID = m_state.previewLoadID();
    const SarnMainWindowSettings settings = m_settings.windowSettings();
    inputs.renderSettings = settings.renderSettings();
    inputs.gridSettings = sarn::rendererGridSettings(settings.gridSettings());
    inputs.allowsOverlayEditing = sarn::canvasAllowsOverlayEditing(
        settings.allowsOverlayInteraction(), m_isUsingStreamCapture);
    switch (settings.effectiveAppearanceMode()) {
    case SarnAppearanceMode::Auto:
        inputs.appearanceMode = RendererAppearance::Auto;
        break;
    case SarnAppearanceMode::Light:
        inputs.appearanceMode = RendererAppearance::Light;
        break;
    case SarnAppearanceMode::Dark:
        inputs.appearanceMode = RendererAppearance::Dark;
        break;
    }
    inputs.allowsCamera = m_state.runtime().webcamState().allowsCameraUse();
    m_renderer->update(inputs);
}

void RendererPump::setIsUsingStreamCapture(bool inUse)
{
    if (m_isUsingStreamCapture == inUse)
        return;
    m_isUsingStreamCapture = inUse;
    scheduleInputs();
}

void RendererPump::setDocumentRendered(bool rendered)
{
    if (m_isDocumentRendered == rendered)
        return;
    m_isDocumentRendered = rendered;
    Q_EMIT isDocumentRenderedChanged();
}

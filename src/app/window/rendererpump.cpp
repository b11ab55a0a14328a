#include "rendererpump.h"

#include "canvasgeometry.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"
#include "windowlog.h"

#include <app/shell/gridsettings.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QCoreApplication>
#include <QEvent>

RendererPump::RendererPump(MainWindowState &state, const MainWindowSettingsSource &settings,
                           SarnPreferencesStore &preferences, QObject *parent)
    : RendererPump(state, settings, preferences, RendererPumpRole::Editor, parent)
{}

RendererPump::RendererPump(MainWindowState &state, const MainWindowSettingsSource &settings,
                           SarnPreferencesStore &preferences, RendererPumpRole role,
                           QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_preferences(preferences)
    , m_role(role)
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
    CurrentSession &current = m_state.current();
    connect(&current, &CurrentSession::renderResolutionChanged, this,
            &RendererPump::scheduleInputs);
    // A new load (a new session, or the same document after its page process ended) reloads the
    // page with the session's payload.
    connect(&current, &CurrentSession::loadChanged, this, [this] {
        setDocumentRendered(false);
        scheduleInputs();
    });
    connect(&current, &CurrentSession::replaced, this, [this] {
        connectSession();
        scheduleInputs();
    });
    connectSession();
}

void RendererPump::connectSession()
{
    // Connections to the session's runtime end with it.
    const EditorRuntime &runtime = m_state.runtime();
    // The camera permission follows the webcam state.
    connect(&runtime, &EditorRuntime::webcamStateChanged, this, &RendererPump::scheduleInputs);
    // A payload let go of is let go of by the renderer's inputs too.
    connect(&m_state.session(), &EditorSession::payloadChanged, this,
            &RendererPump::scheduleInputs);
    connect(&runtime, &EditorRuntime::recordReady, this, [this](const RendererRecord &record) {
        // An input changed before the record in the same turn goes first, as the two would have
        // gone in one update.
        if (m_inputsScheduled)
            flushInputs();
        if (m_renderer && forwardsRecord(m_role, record))
            m_renderer->coordinator().send(record);
    });
}

bool RendererPump::forwardsRecord(RendererPumpRole role, const RendererRecord &record)
{
    if (role == RendererPumpRole::Editor)
        return true;
    return !std::holds_alternative<SarnControlActionUpdate>(record) &&
           !std::holds_alternative<SarnWebcamCommand>(record) &&
           !std::holds_alternative<SarnOverlayCommand>(record);
}

std::vector<RendererRecord> RendererPump::replayRecords(const EditorRuntime &runtime)
{
    std::vector<RendererRecord> records;
    if (!runtime.controlValues().isEmpty()) {
        QList<SarnControlUpdate::Entry> entries;
        entries.reserve(runtime.controlValues().size());
        for (auto it = runtime.controlValues().cbegin(); it != runtime.controlValues().cend(); ++it)
            entries.append({it.key(), it.value()});
        records.emplace_back(SarnControlUpdate(entries));
    }
    records.emplace_back(SarnAssetUpdate(runtime.assetState()));
    records.emplace_back(SarnTypographyUpdate(runtime.typographyState()));
    records.emplace_back(SarnOverlayUpdate(runtime.overlayState()));
    records.emplace_back(SarnProjectorUpdate(runtime.projectorState()));
    return records;
}

void RendererPump::attach(std::unique_ptr<RendererPort> renderer)
{
    if (m_renderer || !renderer)
        return;
    m_renderer = std::move(renderer);
    connect(&m_renderer->coordinator(), &RendererCoordinator::documentRendered, this,
            [this](const QUuid &loadID) {
                if (loadID != m_state.session().loadID())
                    return;
                qCDebug(lcWindow) << "document rendered" << loadID;
                if (m_role == RendererPumpRole::Mirror)
                    for (const RendererRecord &record : replayRecords(m_state.runtime()))
                        m_renderer->coordinator().send(record);
                setDocumentRendered(true);
                Q_EMIT documentRendered(loadID);
            });
    // An ended page shows nothing, whichever way it ended.
    connect(&m_renderer->coordinator(), &RendererCoordinator::pageEnded, this,
            [this] { setDocumentRendered(false); });
    connect(&m_renderer->coordinator(), &RendererCoordinator::pageProcessEnded, this,
            [this] { setDocumentRendered(false); });
    scheduleInputs();
}

void RendererPump::dismantle()
{
    if (m_renderer)
        m_renderer->dismantle();
}

void RendererPump::scheduleInputs()
{
    if (!m_renderer || m_inputsScheduled)
        return;
    m_inputsScheduled = true;
    // Ahead of whatever else the turn left behind (the settings written, the window's next frame
    // with a new session's sidebar): a new document reaches the page first, and the page works on
    // it meanwhile.
    QCoreApplication::postEvent(this, new QEvent(flushEventType()), Qt::HighEventPriority);
}

QEvent::Type RendererPump::flushEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool RendererPump::event(QEvent *event)
{
    if (event->type() != flushEventType())
        return QObject::event(event);
    // A command may have flushed them already.
    if (m_inputsScheduled)
        flushInputs();
    return true;
}

void RendererPump::sendScheduledInputs()
{
    if (m_inputsScheduled)
        flushInputs();
}

void RendererPump::flushInputs()
{
    m_inputsScheduled = false;
    if (!m_renderer)
        return;
    RendererInputs inputs = m_renderer->inputs();
    const EditorSession &session = m_state.session();
    inputs.documentBase64 = session.payload();
    // Every load of the window is a page of its own: a new session, or the session's document
    // again after its page process ended. A version's canvas sliding out keeps its page until the
    // version's own session replaces it.
    inputs.reloadID = session.loadID();
    inputs.previewLoadID = session.loadID();
    const SarnMainWindowSettings settings = m_settings.windowSettings();
    inputs.renderSettings = settings.renderSettings();
    inputs.gridSettings = sarn::rendererGridSettings(settings.gridSettings());
    inputs.allowsOverlayEditing = m_role == RendererPumpRole::Editor && !m_isCanvasShownElsewhere &&
                                  sarn::canvasAllowsOverlayEditing(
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
    inputs.allowsCamera =
        m_role == RendererPumpRole::Editor && m_state.runtime().webcamState().allowsCameraUse();
    m_renderer->update(inputs);
}

void RendererPump::setIsUsingStreamCapture(bool inUse)
{
    if (m_isUsingStreamCapture == inUse)
        return;
    m_isUsingStreamCapture = inUse;
    scheduleInputs();
}

void RendererPump::setIsCanvasShownElsewhere(bool shown)
{
    if (m_isCanvasShownElsewhere == shown)
        return;
    m_isCanvasShownElsewhere = shown;
    scheduleInputs();
}

void RendererPump::setDocumentRendered(bool rendered)
{
    if (m_isDocumentRendered == rendered)
        return;
    m_isDocumentRendered = rendered;
    Q_EMIT isDocumentRenderedChanged();
}

#include "remoteeditorlink.h"

#include "remotefullcontrolsections.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorsession.h>
#include <input/externalcontrolinputs.h>
#include <remote/mobileremotehost.h>
#include <remote/remotehostaddress.h>
#include <remote/remoteinputbridge.h>
#include <remote/remotemobilebindings.h>
#include <remote/remoteviewerconversions.h>
#include <runtime/editorruntime.h>

#include <QUuid>

RemoteEditorLink::RemoteEditorLink(MobileRemoteHost &host, ExternalControlInputs &inputs,
                                   QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_inputs(inputs)
    , m_events(*this)
{
    sarn::handRemoteReadingsTo(m_host, m_inputs);
    connect(&m_host, &MobileRemoteHost::fullControlEventReceived, this,
            [this](const SarnRemoteFullControlEvent &event) {
                m_events.handleFullControlEvent(event);
            });
    connect(&m_host, &MobileRemoteHost::mobileBindingEventReceived, this,
            [this](const SarnRemoteMobileBindingEvent &event) {
                m_events.handleMobileBindingEvent(event);
            });
    connect(&m_host, &MobileRemoteHost::stateRefreshRequested, this, [this] { publish(); });
}

RemoteEditorLink::~RemoteEditorLink() = default;

void RemoteEditorLink::follow(CurrentSession *current)
{
    m_sessionConnections.reset();
    m_currentConnections.reset();
    m_current = current;
    if (current) {
        m_currentConnections = std::make_unique<QObject>();
        QObject *context = m_currentConnections.get();
        connect(current, &CurrentSession::replaced, context, [this] {
            attachSession();
            publish();
        });
        // A reload of the page is a new load identifier for the phones.
        connect(current, &CurrentSession::loadChanged, context, [this] { publish(); });
        // Gone with its window: phones see no document until another window is followed.
        connect(
            current, &QObject::destroyed, context,
            [this] {
                if (!m_current)
                    follow(nullptr);
            },
            Qt::QueuedConnection);
        attachSession();
    }
    publish();
}

CurrentSession *RemoteEditorLink::followed() const
{
    return m_current;
}

EditorSession *RemoteEditorLink::openSession() const
{
    return m_current ? &m_current->session() : nullptr;
}

void RemoteEditorLink::attachSession()
{
    m_sessionConnections = std::make_unique<QObject>();
    m_latestCommands = {};
    EditorSession *session = openSession();
    if (!session)
        return;
    QObject *context = m_sessionConnections.get();
    const EditorRuntime &runtime = session->runtime();
    // Every record the editor sends the page changes what phones mirror.
    connect(&runtime, &EditorRuntime::recordReady, context, [this](const RendererRecord &record) {
        remember(record);
        publish();
    });
    // The sidebar's cards opened or closed, and the camera's state as the page reports it.
    connect(&runtime, &EditorRuntime::expandedSidebarCardIDsChanged, context,
            [this] { publish(); });
    connect(&runtime, &EditorRuntime::webcamStateChanged, context, [this] { publish(); });
    connect(session, &EditorSession::payloadChanged, context, [this] { publish(); });
    connect(&session->externalControls(), &ExternalControlSessionStore::bindingsChanged, context,
            [this] { publish(); });
}

void RemoteEditorLink::remember(const RendererRecord &record)
{
    if (const auto *playback = std::get_if<SarnAssetPlaybackUpdate>(&record))
        m_latestCommands.assetPlayback = sarn::remoteAssetPlayback(*playback);
    else if (const auto *camera = std::get_if<SarnWebcamCommand>(&record))
        m_latestCommands.webcamCommand = sarn::remoteWebcamCommand(*camera, QUuid::createUuid());
}

std::optional<QString> RemoteEditorLink::payloadText(const EditorSession &session)
{
    const std::optional<QByteArray> &payload = session.payload();
    if (!payload && session.isPayloadReleased() && m_payloadLoadID == session.loadID() &&
        !m_payloadText.isEmpty()) {
        // The text stands for the bytes the session let go of: they go here too.
        m_payloadBytes.clear();
        return m_payloadText;
    }
    if (!payload || payload->isEmpty())
        return std::nullopt;
    m_payloadLoadID = session.loadID();
    // The same shared bytes give the same text, so the publisher compares it at no cost.
    if (payload->constData() != m_payloadBytes.constData() ||
        payload->size() != m_payloadBytes.size()) {
        m_payloadBytes = *payload;
        m_payloadText = QString::fromLatin1(*payload);
    }
    return m_payloadText;
}

void RemoteEditorLink::publish()
{
    if (!m_host.hasAllowedPeers())
        return;
    SarnRemoteStatePublisher &publisher = m_host.publisher();
    EditorSession *session = openSession();
    if (!session || !session->hasDocument()) {
        m_payloadBytes.clear();
        m_payloadText.clear();
        m_payloadLoadID = QUuid();
        publisher.publishViewerState(std::nullopt);
        publisher.publishFullControlState(std::nullopt);
        publisher.publishMobileBindings({});
        return;
    }
    // A large payload is let go of once the page has it: it is made again for the phones first,
    // and published once it is there.
    if (!session->payload() && session->isPayloadReleased() &&
        m_payloadLoadID != session->loadID()) {
        session->requirePayload();
        return;
    }
    const SarnDocument &document = *session->document();
    publisher.publishViewerState(sarn::remoteViewerState(
        *session, payloadText(*session), m_latestCommands, sarn::remoteComputerName()));
    publisher.publishFullControlState(SarnRemoteFullControlState{
        sarn::remoteSessionID(document), document.displayTitle(), 1,
        sarn::remoteFullControlSections(*session, session->environment().isStandaloneMode)});
    publisher.publishMobileBindings(sarn::remoteMobileBindings(
        session->externalControls().bindings().values(), document.session.controls));
}

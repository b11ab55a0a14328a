#include "outboundsenders.h"

#include "outboundscripts.h"
#include "renderlog.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

sarn::CaptureCall captureCall(const SarnCaptureRequest &request)
{
    return {request.id, request.kind, request.outputSize};
}

sarn::RecordingCall recordingCall(const SarnVideoRecordingCommand &command)
{
    sarn::RecordingCall call;
    call.commandID = command.id;
    call.recordingID = sarn::recordIdentifierText(command.recordingID);
    call.action = command.action;
    call.mimeTypeCandidates = command.mimeTypeCandidates;
    // The page's recorder takes at least one frame per second.
    call.frameRate = qMax<qint64>(command.frameRate, 1);
    call.maxDimension = command.maxDimension;
    call.videoBitsPerSecond = command.videoBitsPerSecond;
    return call;
}

} // namespace

OutboundSenders::OutboundSenders(ScriptRunner &runner, Hooks hooks)
    : m_runner(runner)
    , m_hooks(std::move(hooks))
{}

bool OutboundSenders::isFresh(const QUuid &id, const std::optional<QUuid> &lastID) const
{
    return lastID != id;
}

bool OutboundSenders::canRender() const
{
    return m_hooks.viewerLoaded() && m_hooks.documentRendered();
}

void OutboundSenders::evaluate(const QString &script, const QString &failureText)
{
    m_runner.run(script, [failureText](const ScriptOutcome &outcome) {
        if (outcome.error())
            sarn::reportSendFailure(failureText + *outcome.error());
    });
}

void OutboundSenders::sendControlUpdate(const std::optional<SarnControlUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastControlUpdateID))
        return;
    if (!canRender()) {
        m_pendingControlUpdate = mergeControlUpdates(m_pendingControlUpdate, *update);
        return;
    }
    m_lastControlUpdateID = update->id;
    evaluate(sarn::controlUpdateScript(*update), u"Sarn.Kelm control update error: "_s);
}

void OutboundSenders::sendControlAction(const std::optional<SarnControlActionUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastControlActionUpdateID) || !m_hooks.viewerLoaded())
        return;
    m_lastControlActionUpdateID = update->id;
    evaluate(sarn::bridgeCallScript(u"triggerControlAction"_s, update->jsonText()),
             u"Sarn.Kelm control action error: "_s);
}

void OutboundSenders::sendAssetUpdate(const std::optional<SarnAssetUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastAssetUpdateID))
        return;
    if (!canRender()) {
        m_pendingAssetUpdate = update;
        return;
    }
    m_lastAssetUpdateID = update->id;
    evaluate(sarn::bridgeCallScript(u"updateAssets"_s, update->state.jsonString()),
             u"Sarn.Kelm asset update error: "_s);
}

void OutboundSenders::sendAssetPlayback(const std::optional<SarnAssetPlaybackUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastAssetPlaybackUpdateID) || !m_hooks.viewerLoaded())
        return;
    m_lastAssetPlaybackUpdateID = update->id;
    evaluate(sarn::bridgeCallScript(u"updateAssetPlayback"_s, update->jsonString()),
             u"Sarn.Kelm asset playback error: "_s);
}

void OutboundSenders::sendWebcamCommand(const std::optional<SarnWebcamCommand> &command)
{
    if (!command || !isFresh(command->id, m_lastWebcamCommandID) || !m_hooks.viewerLoaded())
        return;
    m_lastWebcamCommandID = command->id;
    evaluate(sarn::bridgeCallScript(u"updateWebcam"_s, command->jsonPayload()),
             u"Sarn.Kelm webcam command error: "_s);
}

void OutboundSenders::sendTypographyUpdate(const std::optional<SarnTypographyUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastTypographyUpdateID))
        return;
    if (!canRender()) {
        m_pendingTypographyUpdate = update;
        return;
    }
    m_lastTypographyUpdateID = update->id;
    evaluate(sarn::bridgeCallScript(u"updateTypography"_s, update->state.rendererJSON()),
             u"Sarn.Kelm typography update error: "_s);
}

void OutboundSenders::sendOverlayUpdate(const std::optional<SarnOverlayUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastOverlayUpdateID))
        return;
    if (!canRender()) {
        m_pendingOverlayUpdate = update;
        return;
    }
    m_lastOverlayUpdateID = update->id;
    evaluate(sarn::bridgeCallScript(u"updateOverlays"_s, update->state.rendererJSON()),
             u"Sarn.Kelm overlay update error: "_s);
}

void OutboundSenders::sendOverlayCommand(const std::optional<SarnOverlayCommand> &command)
{
    if (!command || !isFresh(command->id, m_lastOverlayCommandID) || !m_hooks.viewerLoaded())
        return;
    m_lastOverlayCommandID = command->id;
    evaluate(sarn::overlayCommandScript(*command), u"Sarn.Kelm overlay command error: "_s);
}

void OutboundSenders::sendProjectorUpdate(const std::optional<SarnProjectorUpdate> &update)
{
    if (!update || !isFresh(update->id, m_lastProjectorUpdateID))
        return;
    if (!canRender()) {
        m_pendingProjectorUpdate = update;
        return;
    }
    m_lastProjectorUpdateID = update->id;
    m_pendingProjectorUpdate.reset();
    evaluate(sarn::bridgeCallScript(u"updateProjector"_s, update->state.jsonString()),
             u"Sarn.Kelm projector update error: "_s);
}

void OutboundSenders::requestCapture(const std::optional<SarnCaptureRequest> &request)
{
    if (!request || !isFresh(request->id, m_lastCaptureRequestID) || !m_hooks.viewerLoaded())
        return;
    m_lastCaptureRequestID = request->id;
    m_runner.run(sarn::captureScript(captureCall(*request)), [this, answered = *request](
                                                                 const ScriptOutcome &outcome) {
        if (outcome.error())
            m_hooks.captureFailed(SarnCaptureEvent::scriptFailure(answered, *outcome.error()));
    });
}

void OutboundSenders::sendVideoRecordingCommand(
    const std::optional<SarnVideoRecordingCommand> &command)
{
    if (!command || !isFresh(command->id, m_lastVideoRecordingCommandID) || !m_hooks.viewerLoaded())
        return;
    m_lastVideoRecordingCommandID = command->id;
    m_runner.run(sarn::recordingScript(recordingCall(*command)),
                 [this, sent = *command](const ScriptOutcome &outcome) {
                     if (outcome.error())
                         m_hooks.recordingFailed(
                             SarnVideoRecordingEvent::deliveryFailure(sent, *outcome.error()));
                 });
}

void OutboundSenders::requestWebExport(const std::optional<RendererWebExportRequest> &request)
{
    if (!request || !isFresh(request->id, m_lastWebExportRequestID))
        return;
    RendererWebExportEvent failure{request->id, {}, {}, {}, {}};
    if (!m_hooks.viewerLoaded()) {
        failure.errorMessage = u"The preview was not ready. Try again in a moment."_s;
        m_hooks.webExportFailed(failure);
        return;
    }
    m_lastWebExportRequestID = request->id;
    const sarn::WebExportCall call{request->id, request->documentText, request->format,
                                   request->mode, request->layout};
    m_runner.run(sarn::webExportScript(call), [this, failure](const ScriptOutcome &outcome) {
        if (!outcome.error())
            return;
        RendererWebExportEvent event = failure;
        event.errorMessage = outcome.error();
        m_hooks.webExportFailed(event);
    });
}

void OutboundSenders::flushHeld()
{
    if (!canRender())
        return;
    // Each slot is emptied before its sender runs, so the sender cannot hold it again.
    if (auto update = std::exchange(m_pendingAssetUpdate, std::nullopt))
        sendAssetUpdate(update);
    if (auto update = std::exchange(m_pendingTypographyUpdate, std::nullopt))
        sendTypographyUpdate(update);
    if (auto update = std::exchange(m_pendingOverlayUpdate, std::nullopt))
        sendOverlayUpdate(update);
    if (auto update = std::exchange(m_pendingControlUpdate, std::nullopt))
        sendControlUpdate(update);
    if (auto update = std::exchange(m_pendingProjectorUpdate, std::nullopt))
        sendProjectorUpdate(update);
}

void OutboundSenders::resetForNewPage(const std::optional<SarnProjectorUpdate> &projectorUpdate)
{
    for (auto *lastID :
         {&m_lastControlUpdateID, &m_lastControlActionUpdateID, &m_lastAssetUpdateID,
          &m_lastAssetPlaybackUpdateID, &m_lastWebcamCommandID, &m_lastTypographyUpdateID,
          &m_lastOverlayUpdateID, &m_lastOverlayCommandID, &m_lastProjectorUpdateID,
          &m_lastCaptureRequestID, &m_lastVideoRecordingCommandID, &m_lastWebExportRequestID})
        lastID->reset();
    m_pendingControlUpdate.reset();
    m_pendingAssetUpdate.reset();
    m_pendingTypographyUpdate.reset();
    m_pendingOverlayUpdate.reset();
    m_pendingProjectorUpdate = projectorUpdate;
}

SarnControlUpdate OutboundSenders::mergeControlUpdates(const std::optional<SarnControlUpdate> &held,
                                                       const SarnControlUpdate &update)
{
    QList<SarnControlUpdate::Entry> entries =
        held ? held->entries : QList<SarnControlUpdate::Entry>();
    for (const SarnControlUpdate::Entry &entry : update.entries) {
        auto same =
            std::find_if(entries.begin(), entries.end(),
                         [&](const SarnControlUpdate::Entry &e) { return e.key == entry.key; });
        if (same != entries.end())
            same->value = entry.value;
        else
            entries.append(entry);
    }
    return SarnControlUpdate(entries);
}

#include "runtimemessagedispatch.h"

#include "capturecommands.h"
#include "documenttransfer.h"
#include "outboundcommands.h"
#include "renderlog.h"
#include "runtimemessage.h"

#include <document/recordidentifier.h>

#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page's reason for a failed load is shown to the user: a sentence, not a document.
constexpr qsizetype maximumReasonLength = 500;

} // namespace

RuntimeMessageDispatch::RuntimeMessageDispatch(DocumentTransfer &transfer,
                                               OutboundCommands &commands,
                                               CaptureCommands &captures,
                                               RuntimePageReports &reports, QObject *parent)
    : QObject(parent)
    , m_transfer(transfer)
    , m_commands(commands)
    , m_captures(captures)
    , m_reports(reports)
{}

void RuntimeMessageDispatch::receive(const sarn::RuntimeMessageCheck &check)
{
    if (!check.message) {
        sarn::logRender(check.rejection);
        return;
    }
    // The line describes the message; it is made only for a log that shows it.
    if (lcRender().isDebugEnabled()) {
        const QString logLine = sarn::runtimeMessageLogLine(*check.message);
        if (!logLine.isEmpty())
            sarn::logRender(logLine);
    }
    if (m_reading) {
        m_held.push_back(*check.message);
        return;
    }
    dispatch(*check.message);
}

void RuntimeMessageDispatch::dropPending()
{
    if (m_reading) {
        m_reading->disconnect(this);
        m_reading->deleteLater();
        m_reading = nullptr;
    }
    m_held.clear();
}

void RuntimeMessageDispatch::readControlSchema(const QJsonObject &body)
{
    auto *watcher = new QFutureWatcher<std::optional<SarnControlSchemaEvent>>(this);
    m_reading = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_reading = nullptr;
        controlSchemaRead(watcher->result());
        while (!m_reading && !m_held.empty()) {
            const sarn::RuntimeMessage next = std::move(m_held.front());
            m_held.pop_front();
            dispatch(next);
        }
    });
    watcher->setFuture(
        QtConcurrent::run([body] { return SarnControlSchemaEvent::fromDictionary(body); }));
}

void RuntimeMessageDispatch::controlSchemaRead(const std::optional<SarnControlSchemaEvent> &event)
{
    if (!event)
        return;
    // Judged when read: a report of the document before must not land in the one after it.
    const auto &active = m_transfer.activeLoadID();
    if (!active || *active != event->loadID) {
        sarn::logRender(u"ignored stale control-schema loadID="_s +
                        sarn::recordIdentifierText(event->loadID));
        return;
    }
    deliverLater([this, event = *event] { Q_EMIT controlSchemaEvent(event); });
}

bool RuntimeMessageDispatch::isCurrentLoad(const std::optional<QString> &loadIDText) const
{
    const auto loadID = loadIDText ? sarn::recordIdentifierFromText(*loadIDText) : std::nullopt;
    const auto &active = m_transfer.activeLoadID();
    return loadID && active && *loadID == *active;
}

void RuntimeMessageDispatch::dispatch(const sarn::RuntimeMessage &message)
{
    using Type = sarn::RuntimeMessageType;
    const QJsonObject &body = message.body;
    const bool hasOwnLoadCheck = message.type == Type::ControlSchema ||
                                 message.type == Type::DocumentRendered ||
                                 message.type == Type::NativeLoadError;
    // Any other message that names a document load must name the current one: an earlier
    // document's runtime may still be talking.
    if (!hasOwnLoadCheck && (body.contains(u"nativeLoadID"_s) || body.contains(u"loadID"_s)) &&
        !isCurrentLoad(sarn::messageLoadIdentifierText(body))) {
        sarn::logRender(u"ignored stale "_s + message.typeText + u" loadID="_s +
                        sarn::messageLoadIdentifierText(body).value_or(QString()).left(64));
        return;
    }

    switch (message.type) {
    case Type::WebcamState:
        if (const auto state = sarn::messageObject(body, u"state"_s)) {
            const auto event = SarnWebcamRuntimeEvent::fromState(*state);
            deliverLater([this, event] { Q_EMIT webcamEvent(event); });
        }
        return;
    case Type::OverlayState: {
        // A canvas edit becomes the open document's overlay state: it must name the load it
        // was made on, or a report of the document before could land in the one after it.
        const auto loadIDText = sarn::messageLoadIdentifierText(body);
        if (!isCurrentLoad(loadIDText)) {
            sarn::logRender(u"ignored stale overlay-state loadID="_s +
                            loadIDText.value_or(QString()).left(64));
            return;
        }
        const auto event = SarnOverlayRuntimeEvent::fromDictionary(body);
        if (!event)
            return;
        const QUuid loadID = *m_transfer.activeLoadID();
        deliverLater([this, event = *event, loadID] { Q_EMIT overlayEvent(event, loadID); });
        return;
    }
    case Type::OverlayUIState: {
        const auto event = SarnOverlayUIRuntimeEvent::fromDictionary(body);
        deliverLater([this, event] { Q_EMIT overlayUIEvent(event); });
        return;
    }
    case Type::OverlayGuides: {
        // Guides are drawn over the canvas of the load they were measured on, and no other.
        if (!isCurrentLoad(sarn::messageLoadIdentifierText(body)))
            return;
        const auto guides = SarnOverlayGuides::fromMessage(body.value(u"guides"_s));
        deliverLater([this, guides] { Q_EMIT overlayGuidesEvent(guides); });
        return;
    }
    case Type::ControlSchema:
        readControlSchema(body);
        return;
    case Type::AssetPlaybackState:
        if (const auto state = SarnAssetPlaybackState::fromDictionary(body))
            deliverLater([this, state = *state] { Q_EMIT assetPlaybackEvent(state); });
        return;
    case Type::RenderMetrics: {
        const auto event = sarn::renderMetricsFromMessage(body);
        deliverLater([this, event] { Q_EMIT renderMetrics(event); });
        return;
    }
    case Type::DocumentRendered:
        dispatchDocumentRendered(body);
        return;
    case Type::NativeLoadError: {
        if (!isCurrentLoad(sarn::messageText(body, u"nativeLoadID"_s)))
            return;
        const QUuid loadID = *m_transfer.activeLoadID();
        // The page did not take the document: held again, for the next update or readiness.
        m_transfer.forgetSent(true);
        const QString reason = sarn::messageNonEmptyText(body, u"message"_s)
                                   .value_or(u"The preview could not take the document."_s)
                                   .left(maximumReasonLength);
        deliverLater([this, loadID, reason] { Q_EMIT documentLoadFailed(loadID, reason); });
        return;
    }
    case Type::ViewerReady:
        m_reports.viewerReported();
        return;
    case Type::CaptureSnapshot: {
        // Only the answer to a picture this page was asked for, and only once: a picture that
        // answers nothing (a forged one, or one after the page timed out) goes nowhere.
        const SarnCaptureEvent event = SarnCaptureEvent::fromMessage(body);
        if (!m_captures.takeCaptureAnswer(event)) {
            sarn::logRender(u"ignored capture-snapshot for no request: "_s +
                            sarn::messageText(body, u"requestID"_s).value_or(QString()).left(64));
            return;
        }
        // To its asker alone.
        deliverLater([this, event] { m_captures.deliverAnswer(event); });
        return;
    }
    case Type::WebExport:
        if (!m_reports.takeWebExportAnswer(body))
            sarn::logRender(u"ignored web-export for no waiting export: "_s +
                            sarn::messageText(body, u"requestID"_s).value_or(QString()).left(64));
        return;
    // The page still reports these, but nothing in the application asks for them any more:
    // they are checked and logged like the rest.
    case Type::LogOnly:
        return;
    }
}

void RuntimeMessageDispatch::dispatchDocumentRendered(const QJsonObject &body)
{
    const QString loadIDText = sarn::messageLoadIdentifierText(body).value_or(QString());
    if (!isCurrentLoad(loadIDText)) {
        sarn::logRender(u"ignored stale document-rendered loadID="_s + loadIDText.left(64));
        return;
    }
    const QUuid loadID = *m_transfer.activeLoadID();
    const QString status = sarn::messageText(body, u"status"_s).value_or(u"rendered"_s);
    const bool rendered = status == u"rendered";
    m_reports.documentRenderReported(rendered);
    if (rendered) {
        m_transfer.documentRendered(loadID);
        deliverLater([this, loadID] { Q_EMIT documentRendered(loadID); });
        return;
    }
    // Not rendered: the document may be sent again, and the owner learns why.
    m_transfer.forgetSent(false);
    const QString reason = sarn::messageNonEmptyText(body, u"message"_s)
                               .value_or(u"The preview could not render the document (status \""_s +
                                         status.left(64) + u"\")."_s)
                               .left(maximumReasonLength);
    deliverLater([this, loadID, reason] { Q_EMIT documentLoadFailed(loadID, reason); });
}

// The "sarnLog" handler's second half: every message the page posted, once checked, is logged and
// turned into a record for one of the signals below, or into a change of the page's load state.
// Signals are always queued, in the order the page posted its messages; the coordinator passes
// them on as its own.
#pragma once

#include <capture/capturerecords.h>
#include <document/assetplayback.h>
#include <document/controlmessages.h>
#include <document/overlaymessages.h>
#include <document/webcam.h>
#include <runtime/rendererrecord.h>

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace sarn {
struct RuntimeMessage;
struct RuntimeMessageCheck;
} // namespace sarn

class CaptureCommands;
class DocumentTransfer;
class OutboundCommands;

class RuntimeMessageDispatch : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The page says its viewer is ready.
        std::function<void()> viewerReady;
        // The page rendered the active load's document (true) or could not (false).
        std::function<void(bool rendered)> documentRendered;
        // A "web-export" body; whether it answered the export waiting for it.
        std::function<bool(const QJsonObject &body)> webExport;
    };

    RuntimeMessageDispatch(DocumentTransfer &transfer, OutboundCommands &commands,
                           CaptureCommands &captures, Hooks hooks, QObject *parent = nullptr);

    // A message as the page posted it, checked first.
    void receive(const sarn::RuntimeMessageCheck &check);

Q_SIGNALS:
    void documentRendered(const QUuid &loadID);
    void documentLoadFailed(const QUuid &loadID, const QString &message);
    void webcamEvent(const SarnWebcamRuntimeEvent &event);
    void overlayEvent(const SarnOverlayRuntimeEvent &event, const QUuid &loadID);
    void overlayUIEvent(const SarnOverlayUIRuntimeEvent &event);
    void controlSchemaEvent(const SarnControlSchemaEvent &event);
    void assetPlaybackEvent(const SarnAssetPlaybackState &state);
    void renderMetrics(const SarnRenderMetricsEvent &event);
    void videoRecordingEvent(const SarnVideoRecordingEvent &event);

private:
    void dispatch(const sarn::RuntimeMessage &message);
    void dispatchDocumentRendered(const QJsonObject &body);
    bool isCurrentLoad(const std::optional<QString> &loadIDText) const;
    template<typename F>
    void deliverLater(F &&deliver)
    {
        QMetaObject::invokeMethod(this, std::forward<F>(deliver), Qt::QueuedConnection);
    }

    DocumentTransfer &m_transfer;
    OutboundCommands &m_commands;
    CaptureCommands &m_captures;
    Hooks m_hooks;
};

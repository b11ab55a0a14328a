// The twelve record senders. Each hands a record to the page at most once per identifier and
// only when the page can take it: records that change what the document shows wait for the
// rendered document (held, latest of each kind, control values merged per key); commands wait for
// the viewer (they are offered again by the next update cycle).
#pragma once

#include "rendererrecords.h"
#include "scriptrunner.h"

#include <capture/capturerecords.h>
#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controlmessages.h>
#include <document/overlaymessages.h>
#include <document/typographystate.h>
#include <document/webcam.h>
#include <projection/projectorstate.h>

#include <QUuid>

#include <functional>
#include <optional>

class OutboundSenders
{
public:
    struct Hooks
    {
        std::function<bool()> viewerLoaded;
        std::function<bool()> documentRendered;
        // Native answers of the capture, recording and export senders (delivered later by the
        // owner).
        std::function<void(const SarnCaptureEvent &)> captureFailed;
        std::function<void(const SarnVideoRecordingEvent &)> recordingFailed;
        std::function<void(const RendererWebExportEvent &)> webExportFailed;
    };

    OutboundSenders(ScriptRunner &runner, Hooks hooks);

    void sendControlUpdate(const std::optional<SarnControlUpdate> &update);
    void sendControlAction(const std::optional<SarnControlActionUpdate> &update);
    void sendAssetUpdate(const std::optional<SarnAssetUpdate> &update);
    void sendAssetPlayback(const std::optional<SarnAssetPlaybackUpdate> &update);
    void sendWebcamCommand(const std::optional<SarnWebcamCommand> &command);
    void sendTypographyUpdate(const std::optional<SarnTypographyUpdate> &update);
    void sendOverlayUpdate(const std::optional<SarnOverlayUpdate> &update);
    void sendOverlayCommand(const std::optional<SarnOverlayCommand> &command);
    void sendProjectorUpdate(const std::optional<SarnProjectorUpdate> &update);
    void requestCapture(const std::optional<SarnCaptureRequest> &request);
    void sendVideoRecordingCommand(const std::optional<SarnVideoRecordingCommand> &command);
    void requestWebExport(const std::optional<RendererWebExportRequest> &request);

    // Hands the held records to the page (assets, typography, overlays, controls, projector),
    // once the document is rendered.
    void flushHeld();

    // For a new page: every record counts as not sent, and only the given projector state stays
    // held.
    void resetForNewPage(const std::optional<SarnProjectorUpdate> &projectorUpdate);

    const std::optional<SarnProjectorUpdate> &heldProjectorUpdate() const
    {
        return m_pendingProjectorUpdate;
    }

    // The held entries followed by the new ones; a key already held keeps its place and takes
    // the new value. The result is a new record with a fresh identifier.
    static SarnControlUpdate mergeControlUpdates(const std::optional<SarnControlUpdate> &held,
                                                 const SarnControlUpdate &update);

private:
    bool isFresh(const QUuid &id, const std::optional<QUuid> &lastID) const;
    bool canRender() const;
    void evaluate(const QString &script, const QString &failureText);

    ScriptRunner &m_runner;
    Hooks m_hooks;

    std::optional<QUuid> m_lastControlUpdateID;
    std::optional<QUuid> m_lastControlActionUpdateID;
    std::optional<QUuid> m_lastAssetUpdateID;
    std::optional<QUuid> m_lastAssetPlaybackUpdateID;
    std::optional<QUuid> m_lastWebcamCommandID;
    std::optional<QUuid> m_lastTypographyUpdateID;
    std::optional<QUuid> m_lastOverlayUpdateID;
    std::optional<QUuid> m_lastOverlayCommandID;
    std::optional<QUuid> m_lastProjectorUpdateID;
    std::optional<QUuid> m_lastCaptureRequestID;
    std::optional<QUuid> m_lastVideoRecordingCommandID;
    std::optional<QUuid> m_lastWebExportRequestID;

    std::optional<SarnControlUpdate> m_pendingControlUpdate;
    std::optional<SarnAssetUpdate> m_pendingAssetUpdate;
    std::optional<SarnTypographyUpdate> m_pendingTypographyUpdate;
    std::optional<SarnOverlayUpdate> m_pendingOverlayUpdate;
    std::optional<SarnProjectorUpdate> m_pendingProjectorUpdate;
};

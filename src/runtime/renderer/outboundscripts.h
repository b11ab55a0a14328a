// The scripts that hand records to the page's bridge object (window.sarnBridge), and the three
// that start work whose answer comes back later as a message: a capture, a recording command and
// a web export. Texts always enter a script as JSON string literals; records' JSON as built by
// their own writers.
#pragma once

#include <capture/capturerecords.h>
#include <document/controlmessages.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace sarn {

// False when window.sarnBridge[functionName] is missing; else calls it with the argument (a
// script expression) and gives true.
QString bridgeCallScript(const QString &functionName, const QString &argument);
// One window.sarnBridge.updateControl(key, value) line per entry, in entry order.
QString controlUpdateScript(const SarnControlUpdate &update);
// runOverlayCommand with {action, overlayId, overlayKind, contextAction}; absent texts as "".
QString overlayCommandScript(const SarnOverlayCommand &command);

// What the page needs of a capture request.
struct CaptureCall
{
    QUuid requestID;
    SarnCaptureRequest::Kind kind = SarnCaptureRequest::Kind::Still;
    std::optional<SarnRenderSize> outputSize;
};

// What the page needs of a recording command.
struct RecordingCall
{
    QUuid commandID;
    QString recordingID;
    SarnVideoRecordingCommand::Action action = SarnVideoRecordingCommand::Action::Start;
    QStringList mimeTypeCandidates;
    qint64 frameRate = 1;
    std::optional<qint64> maxDimension;
    std::optional<qint64> videoBitsPerSecond;
};

// What the page needs of a web export request.
struct WebExportCall
{
    QUuid requestID;
    QString documentText;
    QString format;
    QString mode;
    QString layout;
};

// "still" or "videoFrame"
QString captureKindRawValue(SarnCaptureRequest::Kind kind);
// "start", "stop" or "cancel"
QString recordingActionRawValue(SarnVideoRecordingCommand::Action action);

// {width, height} when both sides are above 0, else null.
QString captureOutputSizeLiteral(const std::optional<SarnRenderSize> &size);
// Asks window.sarnBridge.captureSnapshot, or else the preview frame, for the image, and posts a
// "capture-snapshot" message with the data URL or the error.
QString captureScript(const CaptureCall &call);
// Installs the page's recording relay once and posts the command to the runtime; the runtime's
// answers come back as "capture-video-recording" messages.
QString recordingScript(const RecordingCall &call);
// Asks window.sarnBridge.buildWebExportBase64 for the export and posts a "web-export" message.
QString webExportScript(const WebExportCall &call);

} // namespace sarn

// Reading the messages the viewer page posts to the "sarnLog" handler. The page runs tool code
// from outside, so every message is checked before anything acts on it: a JSON object of a known
// type, within the size cap of that type. The readers build the records of each type with the
// fixed defaults of the message format.
#pragma once

#include <document/renderresolution.h>

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace sarn {

// Messages are JSON texts; a cap counts their characters. Most messages are small; those that
// carry media, a whole export or a tool's configuration may be large.
inline constexpr qsizetype runtimeMessageCap = qsizetype(1) << 20;        // 1 MiB
inline constexpr qsizetype largeRuntimeMessageCap = qsizetype(256) << 20; // 256 MiB
// Log lines show at most this many characters of a message, and of any one text in it.
inline constexpr qsizetype runtimeMessageLogLength = 2000;
inline constexpr qsizetype runtimeMessageLogTextLength = 500;

enum class RuntimeMessageType {
    WebcamState,
    OverlayState,
    OverlayUIState,
    OverlayGuides,
    ControlSchema,
    AssetPlaybackState,
    CaptureSnapshot,
    WebExport,
    RenderMetrics,
    DocumentRendered,
    NativeLoadError,
    ViewerReady,
    // Console copies, page errors and the transfer's "native-load-dispatched": logged only.
    LogOnly,
};

// Exact, case-sensitive type texts.
std::optional<RuntimeMessageType> runtimeMessageTypeFromText(const QString &type);
// The largest message of the type: large for snapshots, recording chunks, web exports, overlay
// states and control schemas (these may embed media); runtimeMessageCap for the rest.
qsizetype runtimeMessageSizeCap(RuntimeMessageType type);

struct RuntimeMessage
{
    RuntimeMessageType type = RuntimeMessageType::LogOnly;
    QString typeText;
    QJsonObject body;
};

// A message that passed the checks, or the log line that says why it was dropped.
struct RuntimeMessageCheck
{
    std::optional<RuntimeMessage> message;
    QString rejection;
};

RuntimeMessageCheck checkRuntimeMessage(const QString &bodyText);
// The same for a body already read from a JSON text of textLength characters (the engine reads
// and checks every message): the caps still count the text, and nothing is parsed again.
RuntimeMessageCheck checkRuntimeMessage(const QJsonObject &body, qsizetype textLength);

// The "JS: " line of an accepted message: the body with bulky members replaced by their sizes,
// any other text longer than runtimeMessageLogTextLength cut, the whole cut to
// runtimeMessageLogLength. Only that much of the body is ever written, however large it is.
// Empty for render metrics and overlay guides, which are not logged.
QString runtimeMessageLogLine(const RuntimeMessage &message);

// The value readers of the message format: a key that breaks its rule reads as absent.
std::optional<QString> messageText(const QJsonObject &body, const QString &key);
std::optional<QString> messageNonEmptyText(const QJsonObject &body, const QString &key);
std::optional<QJsonObject> messageObject(const QJsonObject &body, const QString &key);
// A number, true and false as 1 and 0, or a text that is wholly a finite number.
std::optional<double> messageNumber(const QJsonObject &body, const QString &key);
// A text in the 36-character identifier form, in either letter case.
std::optional<QUuid> messageIdentifier(const QJsonObject &body, const QString &key);

// The load identifier text a message carries ("nativeLoadID", else "loadID"), when it has one.
std::optional<QString> messageLoadIdentifierText(const QJsonObject &body);

SarnRenderMetricsEvent renderMetricsFromMessage(const QJsonObject &body);

} // namespace sarn

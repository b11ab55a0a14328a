// The calls of the viewer page's life: the chunked document transfer, the readiness probe, the
// follow-ups of a dispatched document and the stop of a page's execution. Each is one call of the
// page bridge (window.sarnBridge), which does the work; every text is a JSON string literal.
#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

namespace sarn {

// At most this many characters of a document go into one script.
inline constexpr qsizetype documentChunkLength = 262144;

// The three transfer calls fail with "The preview was not ready." on a page without the bridge,
// so that the document is held and sent again.
// A new window.__sarnNativeLoadBuffer for the load, expecting the given number of characters.
QString loadBufferScript(const QUuid &loadID, qsizetype expectedLength);
// Appends one chunk to the load's buffer; throws "The preview load buffer was reset." when the
// page holds no buffer of that load.
QString loadChunkScript(const QUuid &loadID, const QString &chunk);
// Joins the buffer, checks its length, calls window.sarnBridge.loadBase64 and posts
// "native-load-dispatched", or posts "native-load-error" with the reason.
QString loadFinishScript(const QUuid &loadID);
// Has the page read the document offered as this base64 text at its private address (which
// serves the decoded JSON), hand it to the runtime's loadDocumentBytes and post
// "native-load-dispatched" (with the text's length, as a chunked transfer reports it), or post
// "native-load-error" with the reason.
QString loadFromAddressScript(const QUuid &loadID, const QUrl &address, QByteArrayView base64);
// The three calls in one script, for a text of at most one chunk.
QString loadInOneCallScript(const QUuid &loadID, const QString &text);
// Drops the page's load buffer.
QString deleteLoadBufferScript();

// True when the bridge and the desktop runtime are in place.
QString readinessProbeScript();

// Resize events for the page, the preview frame and the export frame: now, after 60 and 180 ms.
QString resizePulseScript();
// A description of the page and its frames, for the render log.
QString pageSnapshotScript(const QString &label);

// Stops the tool, its media and the asset runtime, and removes the preview frame.
QString stopExecutionScript();

} // namespace sarn

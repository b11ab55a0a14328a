/*
 * Builds the texts of the scripts that drive the viewer page; nothing is run here. Load ids and
 * document texts go through jsonStringLiteral, so a quote or line break in them cannot end the
 * literal early. A chunked transfer is beginLoad, then appendLoadChunk, then finishLoad, all
 * carrying the same load id.
 */
#include "transferscripts.h"

#include "outboundscripts.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

QString loadLiteral(const QUuid &loadID)
{
    return jsonStringLiteral(recordIdentifierText(loadID));
}

} // namespace

QString loadBufferScript(const QUuid &loadID, qsizetype expectedLength)
{
    return requiredPageCallScript(u"beginLoad"_s,
                                  loadLiteral(loadID) + u',' + QString::number(expectedLength));
}

QString loadChunkScript(const QUuid &loadID, const QString &chunk)
{
    return requiredPageCallScript(u"appendLoadChunk"_s,
                                  loadLiteral(loadID) + u',' + jsonStringLiteral(chunk));
}

QString loadFinishScript(const QUuid &loadID)
{
    return requiredPageCallScript(u"finishLoad"_s, loadLiteral(loadID));
}

QString loadFromAddressScript(const QUuid &loadID, const QUrl &address, QByteArrayView base64)
{
    // The address serves the bytes the text encodes; the page checks it read all of them.
    const qsizetype padding = base64.endsWith("==") ? 2 : base64.endsWith('=') ? 1 : 0;
    // Four base64 characters carry three bytes, less one for each padding sign: 8 characters
    // ending in two of them give 8 / 4 * 3 - 2 = 4 bytes. The text must be padded to a multiple of
    // four, or the division rounds down and the count comes out short.
    const qsizetype byteLength = base64.size() / 4 * 3 - padding;
    return requiredPageCallScript(
        u"loadFromAddress"_s,
        loadLiteral(loadID) + u',' + jsonStringLiteral(address.toString(QUrl::FullyEncoded)) +
            u',' + QString::number(base64.size()) + u',' + QString::number(byteLength));
}

QString loadInOneCallScript(const QUuid &loadID, const QString &text)
{
    // One expression, the calls in turn: each throws as it would alone, ending it there.
    return u'(' + loadBufferScript(loadID, text.size()) + u',' + loadChunkScript(loadID, text) +
           u',' + loadFinishScript(loadID) + u')';
}

QString deleteLoadBufferScript()
{
    return pageCallScript(u"discardLoad"_s);
}

QString readinessProbeScript()
{
    // Either of the two build functions is enough. The double negation makes the answer a real
    // boolean instead of whatever value the chain stopped at.
    return u"(function(){var bridge=window.sarnBridge,runtime=window.sarnDesktopRuntime;"
           "return !!(bridge&&typeof bridge.loadBase64===\"function\"&&runtime&&"
           "(typeof runtime.buildPreviewHtml===\"function\"||"
           "typeof runtime.buildHtml===\"function\"));})()"_s;
}

QString resizePulseScript()
{
    return pageCallScript(u"pulseResize"_s);
}

QString pageSnapshotScript(const QString &label)
{
    return pageCallScript(u"describePage"_s, jsonStringLiteral(label));
}

QString stopExecutionScript()
{
    return pageCallScript(u"stopPage"_s);
}

} // namespace sarn

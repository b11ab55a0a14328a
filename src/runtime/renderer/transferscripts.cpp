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

QString loadFromAddressScript(const QUuid &loadID, const QUrl &address, qsizetype expectedLength)
{
    return requiredPageCallScript(u"loadFromAddress"_s,
                                  loadLiteral(loadID) + u',' +
                                      jsonStringLiteral(address.toString(QUrl::FullyEncoded)) +
                                      u',' + QString::number(expectedLength));
}

QString deleteLoadBufferScript()
{
    return pageCallScript(u"discardLoad"_s);
}

QString readinessProbeScript()
{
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

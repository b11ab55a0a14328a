#include "capturescripts.h"

#include "outboundscripts.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// The argument as a JSON object text (a valid script expression); the values are whole numbers
// and texts, which JSON always holds.
QString argumentText(const QJsonObject &argument)
{
    return compactJsonText(argument).value_or(u"{}"_s);
}

} // namespace

QString captureScript(const SarnCaptureRequest &request)
{
    QJsonValue outputSize(QJsonValue::Null);
    if (request.outputSize && request.outputSize->width > 0 && request.outputSize->height > 0) {
        outputSize = QJsonObject{{u"width"_s, request.outputSize->width},
                                 {u"height"_s, request.outputSize->height}};
    }
    const QJsonObject argument{
        {u"requestID"_s, recordIdentifierText(request.id)},
        {u"kind"_s, SarnCaptureRequest::kindWireName(request.kind)},
        {u"outputSize"_s, outputSize},
    };
    return requiredPageCallScript(u"startCapture"_s, argumentText(argument));
}

} // namespace sarn

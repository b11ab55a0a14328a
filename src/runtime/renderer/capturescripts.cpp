#include "capturescripts.h"

#include "outboundscripts.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

QJsonValue optionalWhole(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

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

QString recordingCommandScript(const SarnVideoRecordingCommand &command, const QString &token)
{
    const QJsonObject argument{
        {u"token"_s, token},
        {u"commandID"_s, recordIdentifierText(command.id)},
        {u"recordingID"_s, recordIdentifierText(command.recordingID)},
        {u"action"_s, SarnVideoRecordingCommand::actionWireName(command.action)},
        {u"mimeTypeCandidates"_s, QJsonArray::fromStringList(command.mimeTypeCandidates)},
        {u"frameRate"_s, std::max<qint64>(1, command.frameRate)},
        {u"maxDimension"_s, optionalWhole(command.maxDimension)},
        {u"videoBitsPerSecond"_s, optionalWhole(command.videoBitsPerSecond)},
    };
    return requiredPageCallScript(u"relayRecordingCommand"_s, argumentText(argument));
}

} // namespace sarn

#include "nativemessage.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

qsizetype nativeMessageCharacterLimit(const QString &type)
{
    static const QSet<QString> largeTypes = {
        u"capture-snapshot"_s,
        u"web-export"_s,
        u"control-schema"_s,
        u"overlay-state"_s,
    };
    return largeTypes.contains(type) ? largeNativeMessageCharacters : smallNativeMessageCharacters;
}

std::optional<QJsonObject> readNativeMessage(const QString &jsonText)
{
    // The largest limit is checked before parsing, so no oversized text is ever parsed.
    if (jsonText.size() > largeNativeMessageCharacters)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(jsonText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject body = document.object();
    if (jsonText.size() > nativeMessageCharacterLimit(body.value(u"type"_s).toString()))
        return std::nullopt;
    return body;
}

} // namespace sarn

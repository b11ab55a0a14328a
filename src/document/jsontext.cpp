#include "jsontext.h"

#include <QJsonDocument>

#include <cmath>

namespace sarn {

namespace {

std::optional<QJsonDocument> writableDocument(const QJsonValue &value)
{
    if (!isWritableJson(value))
        return std::nullopt;
    if (value.isObject())
        return QJsonDocument(value.toObject());
    if (value.isArray())
        return QJsonDocument(value.toArray());
    return std::nullopt;
}

} // namespace

QJsonValue parseJson(const QByteArray &utf8, JsonParseFailure *failure)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        if (failure)
            *failure = {error.errorString(), error.offset};
        return QJsonValue(QJsonValue::Undefined);
    }
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    if (failure)
        *failure = {QStringLiteral("the top level is not an object or an array"), 0};
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue parseJson(const QString &text, JsonParseFailure *failure)
{
    return parseJson(text.toUtf8(), failure);
}

bool isWritableJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            if (!isWritableJson(element))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!isWritableJson(it.value()))
                return false;
        }
        return true;
    }
    case QJsonValue::Undefined:
        return false;
    default:
        return true;
    }
}

std::optional<QString> documentJsonText(const QJsonValue &value)
{
    auto text = prettyJsonText(value);
    if (text)
        text->append(u'\n');
    return text;
}

std::optional<QByteArray> documentJsonBytes(const QJsonValue &value)
{
    const auto document = writableDocument(value);
    if (!document)
        return std::nullopt;
    QByteArray bytes = document->toJson(QJsonDocument::Indented);
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    bytes.append('\n');
    return bytes;
}

std::optional<QString> prettyJsonText(const QJsonValue &value)
{
    const auto document = writableDocument(value);
    if (!document)
        return std::nullopt;
    QByteArray bytes = document->toJson(QJsonDocument::Indented);
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

std::optional<QString> compactJsonText(const QJsonValue &value)
{
    const auto document = writableDocument(value);
    if (!document)
        return std::nullopt;
    return QString::fromUtf8(document->toJson(QJsonDocument::Compact));
}

QString escapingSlashes(const QString &jsonText)
{
    QString escaped = jsonText;
    escaped.replace(u'/', QStringLiteral("\\/"));
    return escaped;
}

QString jsonStringLiteral(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[...]" around exactly one string.
    return escapingSlashes(QString::fromUtf8(array.mid(1, array.size() - 2)));
}

} // namespace sarn

#include "desktopreplyobject.h"

#include <document/jsontext.h>

#include <cmath>

namespace sarn {

namespace {

using Kind = SarnDesktopDecodingError::Kind;

// A whole number within the 64-bit range. QJsonValue keeps integers exactly; toInteger falls
// back to its default only when the value is no such number, so two different defaults tell
// a real 0 or 1 from a refusal without a detour through double.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

} // namespace

DesktopReplyObject DesktopReplyObject::fromBody(const QByteArray &body)
{
    const QJsonValue root = parseJson(body);
    if (!root.isObject())
        throw SarnDesktopDecodingError(Kind::NotAnObject, QString());
    return DesktopReplyObject(root.toObject(), QString());
}

DesktopReplyObject::DesktopReplyObject(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{}

QString DesktopReplyObject::keyPath(QStringView key) const
{
    if (m_path.isEmpty())
        return key.toString();
    return m_path + u'.' + key;
}

QJsonValue DesktopReplyObject::required(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        throw SarnDesktopDecodingError(Kind::MissingValue, keyPath(key));
    return value;
}

QJsonValue DesktopReplyObject::present(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isNull())
        return QJsonValue(QJsonValue::Undefined);
    return value;
}

void DesktopReplyObject::wrongType(QStringView key) const
{
    throw SarnDesktopDecodingError(Kind::WrongType, keyPath(key));
}

DesktopReplyObject DesktopReplyObject::object(QStringView key, const QJsonValue &value) const
{
    if (!value.isObject())
        wrongType(key);
    return DesktopReplyObject(value.toObject(), keyPath(key));
}

QJsonArray DesktopReplyObject::array(QStringView key, const QJsonValue &value) const
{
    if (!value.isArray())
        wrongType(key);
    return value.toArray();
}

QString DesktopReplyObject::text(QStringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        wrongType(key);
    return value.toString();
}

std::optional<QString> DesktopReplyObject::optionalText(QStringView key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        wrongType(key);
    return value.toString();
}

qint64 DesktopReplyObject::integer(QStringView key) const
{
    const auto number = wholeNumber(required(key));
    if (!number)
        wrongType(key);
    return *number;
}

std::optional<qint64> DesktopReplyObject::optionalInteger(QStringView key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    const auto number = wholeNumber(value);
    if (!number)
        wrongType(key);
    return number;
}

std::optional<double> DesktopReplyObject::optionalDecimal(QStringView key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        wrongType(key);
    return value.toDouble();
}

bool DesktopReplyObject::flag(QStringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        wrongType(key);
    return value.toBool();
}

std::optional<bool> DesktopReplyObject::optionalFlag(QStringView key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isBool())
        wrongType(key);
    return value.toBool();
}

std::optional<QMap<QString, QString>> DesktopReplyObject::optionalTextMap(QStringView key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isObject())
        wrongType(key);
    QMap<QString, QString> map;
    const QJsonObject entries = value.toObject();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (!entry.value().isString())
            throw SarnDesktopDecodingError(Kind::WrongType, keyPath(key) + u'.' + entry.key());
        map.insert(entry.key(), entry.value().toString());
    }
    return map;
}

QStringList DesktopReplyObject::textList(QStringView key) const
{
    return texts(key, required(key));
}

std::optional<QStringList> DesktopReplyObject::optionalTextList(QStringView key) const
{
    const QJsonValue value = present(key);
    if (value.isUndefined())
        return std::nullopt;
    return texts(key, value);
}

QStringList DesktopReplyObject::texts(QStringView key, const QJsonValue &value) const
{
    const QJsonArray elements = array(key, value);
    QStringList texts;
    texts.reserve(elements.size());
    for (qsizetype index = 0; index < elements.size(); ++index) {
        const QJsonValue element = elements.at(index);
        if (!element.isString())
            throw SarnDesktopDecodingError(element.isNull() ? Kind::MissingValue : Kind::WrongType,
                                           keyPath(key) + u'[' + QString::number(index) + u']');
        texts.append(element.toString());
    }
    return texts;
}

} // namespace sarn

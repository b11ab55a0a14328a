/*
 * Checks and converts JSON fields for the records' fromJson() functions. The typed readers go
 * through required(), and the optional ones first ask present() and then hand over to their strict
 * counterpart, so both apply the same type check. Nested readers carry a growing path, which
 * fail() puts into the error it throws.
 */
#include "remoterecordreader.h"

#include <cmath>

SarnRemoteRecordReader::SarnRemoteRecordReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{}

SarnRemoteRecordReader SarnRemoteRecordReader::fromValue(const QJsonValue &value,
                                                         const QString &path)
{
    // Checked first because toObject() turns any other type into an empty object, which would
    // blame a missing key instead.
    if (!value.isObject())
        throw SarnRemoteDecodingError{path};
    return SarnRemoteRecordReader(value.toObject(), path);
}

// With an empty path the key stands alone; otherwise "client" and "id" give "client.id". List
// elements add their index, as in "mobileBindings[2]".
QString SarnRemoteRecordReader::pathOf(QStringView key) const
{
    return m_path.isEmpty() ? key.toString() : m_path + u'.' + key;
}

void SarnRemoteRecordReader::fail(QStringView key) const
{
    throw SarnRemoteDecodingError{pathOf(key)};
}

QJsonValue SarnRemoteRecordReader::required(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        fail(key);
    return value;
}

QJsonValue SarnRemoteRecordReader::member(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined())
        fail(key);
    return value;
}

// Folds null into undefined so that callers need a single test for "no value".
QJsonValue SarnRemoteRecordReader::present(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

QString SarnRemoteRecordReader::text(QStringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        fail(key);
    return value.toString();
}

std::optional<QString> SarnRemoteRecordReader::optionalText(QStringView key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return text(key);
}

// Accepts 3 and 3.0 but not 3.5. The range check has to come before the cast, since converting an
// out-of-range double to qint64 is undefined.
qint64 SarnRemoteRecordReader::integer(QStringView key) const
{
    const double value = number(key);
    // 2^63 itself is out of range; every double below it in magnitude converts exactly.
    if (value != std::trunc(value) || value >= 9223372036854775808.0 ||
        value < -9223372036854775808.0)
        fail(key);
    // Read again from the JSON value because a double holds whole numbers exactly only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    const QJsonValue raw = required(key);
    return raw.toInteger(qint64(value));
}

double SarnRemoteRecordReader::number(QStringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        fail(key);
    return value.toDouble();
}

std::optional<double> SarnRemoteRecordReader::optionalNumber(QStringView key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return number(key);
}

bool SarnRemoteRecordReader::flag(QStringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        fail(key);
    return value.toBool();
}

std::optional<bool> SarnRemoteRecordReader::optionalFlag(QStringView key) const
{
    if (present(key).isUndefined())
        return std::nullopt;
    return flag(key);
}

// The result is in UTC: 12:00:00+02:00 becomes 10:00:00. A text without an offset is taken as
// local time before the conversion.
QDateTime SarnRemoteRecordReader::date(QStringView key) const
{
    const QDateTime date = QDateTime::fromString(text(key), Qt::ISODate);
    if (!date.isValid())
        fail(key);
    return date.toUTC();
}

QStringList SarnRemoteRecordReader::textList(QStringView key) const
{
    QStringList texts;
    for (const QJsonValue &element : array(key, required(key))) {
        // A bad element is reported under the list's key, without its index.
        if (!element.isString())
            fail(key);
        texts.append(element.toString());
    }
    return texts;
}

SarnRemoteRecordReader SarnRemoteRecordReader::child(QStringView key, const QJsonValue &value) const
{
    return fromValue(value, pathOf(key));
}

QJsonArray SarnRemoteRecordReader::array(QStringView key, const QJsonValue &value) const
{
    if (!value.isArray())
        fail(key);
    return value.toArray();
}

namespace sarn {

QString remoteDateText(const QDateTime &date)
{
    QDateTime whole = date.toUTC();
    // Cuts the fraction off without rounding, so 10:15:30.999 gives 10:15:30.
    whole.setTime(QTime(whole.time().hour(), whole.time().minute(), whole.time().second()));
    return whole.toString(Qt::ISODate);
}

} // namespace sarn

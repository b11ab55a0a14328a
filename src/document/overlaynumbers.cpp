// The one written form of the numbers in overlay lists: whole numbers as integers, others as the
// shortest double, non-finite ones kept or written as null.
#include "overlaylayers.h"

#include <QCborValue>

#include <cmath>

namespace sarn {

namespace overlaylists {

namespace {

// isDouble() is true for integers and doubles alike; the CBOR form shows which of the two is
// stored.
bool isIntegerNumber(const QJsonValue &value)
{
    return QCborValue::fromJsonValue(value).isInteger();
}

// Sets out just when it returns true. False means the value already has its final form, so callers
// keep the original and containers are not rebuilt.
bool canonicalize(const QJsonValue &value, NonFinite nonFinite, QJsonValue &out)
{
    if (value.isDouble()) {
        if (isIntegerNumber(value))
            return false;
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            if (nonFinite == NonFinite::Keep)
                return false;
            out = QJsonValue(QJsonValue::Null);
            return true;
        }
        const QJsonValue canonical = canonicalNumber(number);
        // A fraction such as 0.5 has no integer form, so it stays as it is.
        if (!isIntegerNumber(canonical))
            return false;
        out = canonical;
        return true;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        bool changed = false;
        for (qsizetype index = 0; index < array.size(); ++index) {
            QJsonValue element;
            if (canonicalize(array.at(index), nonFinite, element)) {
                array.replace(index, element);
                changed = true;
            }
        }
        if (changed)
            out = array;
        return changed;
    }
    if (value.isObject()) {
        const QJsonObject input = value.toObject();
        QJsonObject object = input;
        bool changed = false;
        // Walks the input while writing to the copy, so an insertion cannot disturb the iterator.
        for (auto it = input.constBegin(); it != input.constEnd(); ++it) {
            QJsonValue member;
            if (canonicalize(it.value(), nonFinite, member)) {
                object.insert(it.key(), member);
                changed = true;
            }
        }
        if (changed)
            out = object;
        return changed;
    }
    return false;
}

} // namespace

QJsonValue canonicalNumber(double value)
{
    constexpr double twoTo63 = 9223372036854775808.0;
    // The range is half open: -2^63 fits a qint64, but 2^63 does not, and casting it would be
    // undefined behaviour. Whole numbers outside the range stay doubles.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -twoTo63 &&
        value < twoTo63) {
        return QJsonValue(static_cast<qint64>(value));
    }
    return QJsonValue(value);
}

QJsonValue canonicalJson(const QJsonValue &value, NonFinite nonFinite)
{
    QJsonValue out;
    return canonicalize(value, nonFinite, out) ? out : value;
}

} // namespace overlaylists

} // namespace sarn

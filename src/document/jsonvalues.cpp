/*
 * Reads one JSON value by its stored type: texts are trimmed or matched here, while numbers and
 * booleans wanted as text, and texts wanted as numbers, go through the helpers of numbertext.h.
 * Null, arrays, objects and undefined values come out as absent, or as false from the flag
 * readers.
 */
#include "jsonvalues.h"

#include "numbertext.h"

#include <cmath>

namespace sarn {

namespace {

bool isFlagWord(const QString &lowered)
{
    return lowered == u"true" || lowered == u"1" || lowered == u"yes" || lowered == u"on";
}

} // namespace

std::optional<QString> jsonStringValue(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble() || value.isBool())
        return numberObjectText(value);
    return std::nullopt;
}

std::optional<double> jsonDoubleValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble()) {
        // A value built in code can hold what no JSON text can: treat it as unreadable too.
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    // The parser refuses white space at either end, so "2.5" gives 2.5 but " 2.5" gives nothing.
    if (value.isString())
        return parseFiniteNumber(value.toString());
    return std::nullopt;
}

std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (value.isString()) {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    if (value.isDouble() || value.isBool())
        return numberObjectText(value);
    return std::nullopt;
}

bool isTruthy(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    // Without trimming, " yes" is false here, while flagValue trims it first and gets true.
    if (value.isString())
        return isFlagWord(value.toString().toLower());
    return false;
}

bool flagValue(const QJsonValue &value)
{
    if (value.isString())
        return isFlagWord(value.toString().trimmed().toLower());
    return isTruthy(value);
}

} // namespace sarn

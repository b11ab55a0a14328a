/*
 * Converts between JSON and lists of asset items, and reads integers leniently. Numbers, booleans
 * and whole-number texts pass through integerValue, which can report absence, while
 * nonNegativeInteger turns absence and negatives into 0. Item lists are read element by element
 * and written either as a JSON array or straight to a writer.
 */
#include "assetjson_p.h"
#include "jsonvalues.h"
#include "numbertext.h"

#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarn::assetjson {

namespace {

// A whole base-10 number with an optional sign and nothing else; absent on overflow.
std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus.
    const quint64 limit = negative ? quint64(sarn::int64Max) + 1 : quint64(sarn::int64Max);
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        // Tested before multiplying, so the result cannot wrap. With the positive limit and
        // 922337203685477580 so far, a 7 is accepted, but for an 8 the quotient is
        // 922337203685477579 and the text is refused.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // The lowest value has no positive counterpart to negate, so it is returned directly.
    if (negative)
        return magnitude == quint64(sarn::int64Max) + 1 ? sarn::int64Min : -qint64(magnitude);
    return qint64(magnitude);
}

} // namespace

std::optional<QString> textValue(const QJsonObject &object, const QString &key)
{
    return jsonStringValue(object.value(key));
}

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble()) {
        // Integers held as such are returned exactly; going through double could lose digits above
        // 2^53.
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return variant.toLongLong();
        const double whole = std::trunc(value.toDouble());
        if (std::isnan(whole))
            return std::nullopt;
        // Converting an out-of-range double to an integer is undefined, so both ends saturate. In
        // range the fraction is dropped: -2.7 becomes -2.
        if (whole >= 9223372036854775808.0)
            return sarn::int64Max;
        if (whole <= -9223372036854775808.0)
            return sarn::int64Min;
        return static_cast<qint64>(whole);
    }
    if (value.isString())
        return parseInteger(value.toString());
    return std::nullopt;
}

qint64 nonNegativeInteger(const QJsonValue &value)
{
    return std::max<qint64>(0, integerValue(value).value_or(0));
}

QList<SarnAssetItem> itemsOf(const QJsonValue &array, const std::optional<QString> &fieldKey)
{
    QList<SarnAssetItem> items;
    const QJsonArray elements = array.toArray();
    items.reserve(elements.size());
    // Elements that are not objects are dropped, so an index here may differ from the one in the
    // array.
    for (const QJsonValue &element : elements) {
        if (auto item = SarnAssetItem::fromJsonObject(element, fieldKey))
            items.append(std::move(*item));
    }
    return items;
}

QJsonArray itemArray(const QList<SarnAssetItem> &items)
{
    QJsonArray array;
    for (const SarnAssetItem &item : items)
        array.append(item.jsonObject());
    return array;
}

void writeItemArray(JsonTextWriter &writer, const QList<SarnAssetItem> &items)
{
    writer.beginArray();
    for (const SarnAssetItem &item : items)
        item.writeJson(writer);
    writer.endArray();
}

JsonTextWriter::Member itemArrayMember(const QList<SarnAssetItem> &items)
{
    // The callback holds a reference, so the list must outlive it.
    return [&items](JsonTextWriter &writer) { writeItemArray(writer, items); };
}

} // namespace sarn::assetjson

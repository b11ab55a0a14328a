/*
 * Turns the JSON value of a guides report into a typed struct, or into nothing at all. Each number
 * passes through one range-checking helper, whose empty result stands for a missing, mistyped or
 * out-of-range member alike. The frame's members are all checked before a result is built, then
 * the handles are added one by one, and a bad one discards the whole result.
 */
#include "overlayguides.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Far beyond any canvas (the render size is at most 4000 pixels a side), near enough to draw.
constexpr double placeLimit = 1e6;
constexpr double lineLimit = 64;
constexpr double handleLimit = 256;
constexpr qsizetype handleCountLimit = 5;

// Both bounds are inclusive, so a width, line or handle size of 0 passes.
std::optional<double> numberIn(const QJsonObject &object, const QString &key, double low,
                               double high)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // NaN compares false with both bounds, so the range tests alone would let it through.
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<SarnOverlayGuides> SarnOverlayGuides::fromMessage(const QJsonValue &guides)
{
    if (!guides.isObject())
        return std::nullopt;
    const QJsonObject object = guides.toObject();
    const auto x = numberIn(object, u"x"_s, -placeLimit, placeLimit);
    const auto y = numberIn(object, u"y"_s, -placeLimit, placeLimit);
    const auto width = numberIn(object, u"width"_s, 0, placeLimit);
    const auto height = numberIn(object, u"height"_s, 0, placeLimit);
    const auto rotation = numberIn(object, u"rotation"_s, -placeLimit, placeLimit);
    const auto line = numberIn(object, u"line"_s, 0, lineLimit);
    const auto handle = numberIn(object, u"handle"_s, 0, handleLimit);
    const QJsonValue typing = object.value(u"typing"_s);
    const QJsonValue handles = object.value(u"handles"_s);
    if (!x || !y || !width || !height || !rotation || !line || !handle || !typing.isBool() ||
        !handles.isArray() || handles.toArray().size() > handleCountLimit)
        return std::nullopt;
    SarnOverlayGuides result;
    result.frame = QRectF(*x, *y, *width, *height);
    // The remainder keeps the sign of the angle: 450 becomes 90 and -450 becomes -90, so the
    // stored rotation lies strictly between -360 and 360.
    result.rotation = std::fmod(*rotation, 360.0);
    result.lineWidth = *line;
    result.handleSize = *handle;
    result.typing = typing.toBool();
    static const QStringList names{u"nw"_s, u"ne"_s, u"sw"_s, u"se"_s, u"rotate"_s};
    for (const QJsonValue &entry : handles.toArray()) {
        // An entry that is not an object reads as an empty one, whose empty name then fails the
        // lookup below.
        const QJsonObject point = entry.toObject();
        const QString name = point.value(u"name"_s).toString();
        const auto hx = numberIn(point, u"x"_s, -placeLimit, placeLimit);
        const auto hy = numberIn(point, u"y"_s, -placeLimit, placeLimit);
        if (!names.contains(name) || !hx || !hy)
            return std::nullopt;
        result.handles.append({name, QPointF(*hx, *hy)});
    }
    return result;
}

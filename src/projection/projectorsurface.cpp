/*
 * Builds numbered canvas surfaces and masks with their starting corners, shifts corner sets inside
 * the permitted range, and turns surfaces into JSON. The public factories all go through one
 * helper, so id, label, preset and colour come from the same number. Serialising nests: a surface
 * asks its warp, which walks the four corners and asks each point. That walk and the shift use one
 * shared corner order, and the functions keep no changeable state between calls.
 */
#include "projectorsurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kLowest = SarnProjectorPoint::lowestCoordinate;
constexpr double kHighest = SarnProjectorPoint::highestCoordinate;

double clampedCoordinate(double value)
{
    // Tested first because comparisons with not-a-number are false, so std::clamp would hand it
    // straight back. Infinities need no test: they clamp to -1 or 2.
    if (std::isnan(value))
        return kLowest;
    return std::clamp(value, kLowest, kHighest);
}

// ix is cut from the left and right, iy from the top and bottom: 0.14 for both gives corners at
// 0.14 and 0.86. The braces rely on the warp's members being declared clockwise from the top left.
SarnProjectorWarp insetRectangle(double ix, double iy)
{
    return {{ix, iy}, {1 - ix, iy}, {1 - ix, 1 - iy}, {ix, 1 - iy}};
}

// The delta shortened so that every finite coordinate stays within -1...2. Coordinates that
// are not finite cannot be kept in range by any shift, so they set no bound.
double boundedDelta(double delta, std::initializer_list<double> coordinates)
{
    if (std::isnan(delta))
        return 0;
    // Each finite coordinate narrows the permitted shift. For 0 and 1 the bounds become -1 and 1,
    // so a delta of 1.5 returns 1. With no finite coordinate they stay infinite and the delta
    // passes unchanged.
    double lower = -std::numeric_limits<double>::infinity();
    double upper = std::numeric_limits<double>::infinity();
    for (double coordinate : coordinates) {
        if (!std::isfinite(coordinate))
            continue;
        lower = std::max(lower, kLowest - coordinate);
        upper = std::min(upper, kHighest - coordinate);
    }
    // The upper bound is applied last and wins when corners lie more than 3 apart and the bounds
    // cross: -2 and 2 give lower 1 and upper 0, so the result is 0. std::clamp may not be called
    // with crossed bounds.
    return std::min(upper, std::max(lower, delta));
}

SarnProjectorSurface numberedSurface(SarnProjectorSurfaceKind kind, qint64 number)
{
    const qint64 n = number < 2 ? 1 : number;
    const bool isMask = kind == SarnProjectorSurfaceKind::Mask;
    // Only the label is padded: mask 7 gets the id "mask-7" and the label "Mask 07", while 123
    // keeps its three digits.
    const QString digits = QString::number(n);
    // The values follow the member order of SarnProjectorSurface, so reordering its fields means
    // reordering these.
    return {(isMask ? u"mask-"_s : u"sarn-"_s) + digits,
            (isMask ? u"Mask "_s : u"Canvas "_s) + digits.rightJustified(2, u'0'),
            n,
            kind,
            SarnProjectorWarp::preset(n),
            isMask ? std::optional(SarnProjectorSurface::defaultMaskColor()) : std::nullopt};
}

} // namespace

namespace sarn {

const std::array<SarnProjectorCorner, 4> &allProjectorCorners()
{
    static constexpr std::array<SarnProjectorCorner, 4> corners{
        SarnProjectorCorner::TopLeft, SarnProjectorCorner::TopRight,
        SarnProjectorCorner::BottomRight, SarnProjectorCorner::BottomLeft};
    return corners;
}

QString projectorCornerRawValue(SarnProjectorCorner corner)
{
    switch (corner) {
    case SarnProjectorCorner::TopLeft:
        return u"topLeft"_s;
    case SarnProjectorCorner::TopRight:
        return u"topRight"_s;
    case SarnProjectorCorner::BottomRight:
        return u"bottomRight"_s;
    case SarnProjectorCorner::BottomLeft:
        return u"bottomLeft"_s;
    }
    return u"topLeft"_s;
}

std::optional<SarnProjectorCorner> projectorCornerFromRawValue(const QString &text)
{
    // Searches through the writing function instead of a second table, so reading and writing
    // cannot disagree on a name.
    for (SarnProjectorCorner corner : allProjectorCorners()) {
        if (projectorCornerRawValue(corner) == text)
            return corner;
    }
    return std::nullopt;
}

QString projectorSurfaceKindRawValue(SarnProjectorSurfaceKind kind)
{
    return kind == SarnProjectorSurfaceKind::Mask ? u"mask"_s : u"sarn"_s;
}

std::optional<SarnProjectorSurfaceKind> projectorSurfaceKindFromRawValue(const QString &text)
{
    if (text == u"sarn")
        return SarnProjectorSurfaceKind::Sarn;
    if (text == u"mask")
        return SarnProjectorSurfaceKind::Mask;
    return std::nullopt;
}

} // namespace sarn

SarnProjectorPoint SarnProjectorPoint::clamped() const
{
    return {clampedCoordinate(x), clampedCoordinate(y)};
}

QJsonObject SarnProjectorPoint::jsonObject() const
{
    return {{u"x"_s, x}, {u"y"_s, y}};
}

const SarnProjectorWarp &SarnProjectorWarp::full()
{
    static const SarnProjectorWarp warp = insetRectangle(0, 0);
    return warp;
}

SarnProjectorWarp SarnProjectorWarp::preset(qint64 number)
{
    if (number == 2)
        return insetRectangle(0.14, 0.14);
    if (number == 3)
        return insetRectangle(0.24, 0.2);
    // 2 and 3 are already dealt with, so this catches 1, zero and negative numbers.
    if (number < 4)
        return full();
    // Numbers from 4 on step through five ever deeper insets, starting at the third.
    const auto step = static_cast<double>((number - 2) % 5 + 1);
    // Number 4 gives step 3 and insets of 0.26 and 0.225; 6 gives step 5, the deepest at 0.34 and
    // 0.295; 7 starts again at step 1 with 0.18 and 0.155. Insets below 0.5 keep left and right,
    // top and bottom from swapping.
    return insetRectangle(std::min(0.14 + 0.04 * step, 0.34), std::min(0.12 + 0.035 * step, 0.30));
}

const SarnProjectorPoint &SarnProjectorWarp::point(SarnProjectorCorner corner) const
{
    switch (corner) {
    case SarnProjectorCorner::TopLeft:
        return topLeft;
    case SarnProjectorCorner::TopRight:
        return topRight;
    case SarnProjectorCorner::BottomRight:
        return bottomRight;
    case SarnProjectorCorner::BottomLeft:
        return bottomLeft;
    }
    return topLeft;
}

SarnProjectorPoint &SarnProjectorWarp::point(SarnProjectorCorner corner)
{
    // as_const picks the const overload; without it this function would call itself forever.
    // Casting const away is allowed because this object is not const here.
    return const_cast<SarnProjectorPoint &>(std::as_const(*this).point(corner));
}

SarnProjectorPoint SarnProjectorWarp::center() const
{
    return {(topLeft.x + topRight.x + bottomRight.x + bottomLeft.x) / 4,
            (topLeft.y + topRight.y + bottomRight.y + bottomLeft.y) / 4};
}

SarnProjectorWarp SarnProjectorWarp::translated(double dx, double dy) const
{
    // One shift per axis is worked out from all four corners before any of them moves. Limiting
    // corners one by one would bend the shape. The axes are independent, so a warp stopped
    // sideways can still move up or down.
    const double moveX = boundedDelta(dx, {topLeft.x, topRight.x, bottomRight.x, bottomLeft.x});
    const double moveY = boundedDelta(dy, {topLeft.y, topRight.y, bottomRight.y, bottomLeft.y});
    SarnProjectorWarp moved = *this;
    for (SarnProjectorCorner corner : sarn::allProjectorCorners()) {
        moved.point(corner).x += moveX;
        moved.point(corner).y += moveY;
    }
    return moved;
}

QJsonObject SarnProjectorWarp::jsonObject() const
{
    QJsonObject object;
    for (SarnProjectorCorner corner : sarn::allProjectorCorners())
        object.insert(sarn::projectorCornerRawValue(corner), point(corner).jsonObject());
    return object;
}

const QString &SarnProjectorSurface::defaultMaskColor()
{
    static const QString color = u"#000000"_s;
    return color;
}

SarnProjectorSurface SarnProjectorSurface::canvas(qint64 number)
{
    return numberedSurface(SarnProjectorSurfaceKind::Sarn, number);
}

SarnProjectorSurface SarnProjectorSurface::mask(qint64 number)
{
    return numberedSurface(SarnProjectorSurfaceKind::Mask, number);
}

SarnProjectorSurface SarnProjectorSurface::ofKind(SarnProjectorSurfaceKind kind, qint64 number)
{
    return numberedSurface(kind, number);
}

QJsonObject SarnProjectorSurface::jsonObject() const
{
    QJsonObject object{
        {u"id"_s, id},
        {u"label"_s, label},
        {u"index"_s, index},
        {u"kind"_s, sarn::projectorSurfaceKindRawValue(kind)},
        {u"warp"_s, warp.jsonObject()},
    };
    // A canvas surface gets no colour from the factories, so its object has no such key rather
    // than a null.
    if (color)
        object.insert(u"color"_s, *color);
    return object;
}

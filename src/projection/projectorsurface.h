// The pieces of a projection: corner-pinned surfaces whose four corners are given in
// coordinates normalised to the projection canvas ((0, 0) top left, (1, 1) bottom right, y down).
// Corners may lie outside the canvas, within -1...2 on both axes.
#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// In the order every walk over the four corners visits them.
enum class SarnProjectorCorner { TopLeft, TopRight, BottomRight, BottomLeft };

enum class SarnProjectorSurfaceKind {
    Sarn, // a copy of the canvas
    Mask, // a filled shape hiding part of the projection
};

namespace sarn {

// The four corners in walk order.
const std::array<SarnProjectorCorner, 4> &allProjectorCorners();

// "topLeft", "topRight", "bottomRight", "bottomLeft".
QString projectorCornerRawValue(SarnProjectorCorner corner);
// Exact, case-sensitive raw value; anything else is absent.
std::optional<SarnProjectorCorner> projectorCornerFromRawValue(const QString &text);

// "sarn", "mask".
QString projectorSurfaceKindRawValue(SarnProjectorSurfaceKind kind);
// Exact, case-sensitive raw value; anything else is absent.
std::optional<SarnProjectorSurfaceKind> projectorSurfaceKindFromRawValue(const QString &text);

} // namespace sarn

struct SarnProjectorPoint
{
    static constexpr double lowestCoordinate = -1;
    static constexpr double highestCoordinate = 2;

    double x = 0;
    double y = 0;

    // Each coordinate clamped to -1...2; a coordinate that is not a number becomes -1, so that
    // clamping always yields a corner the renderer can be sent.
    SarnProjectorPoint clamped() const;

    // {"x": …, "y": …}
    QJsonObject jsonObject() const;

    bool operator==(const SarnProjectorPoint &) const = default;
};

struct SarnProjectorWarp
{
    SarnProjectorPoint topLeft{0, 0};
    SarnProjectorPoint topRight{1, 0};
    SarnProjectorPoint bottomRight{1, 1};
    SarnProjectorPoint bottomLeft{0, 1};

    // The whole canvas (also what a default-constructed warp holds).
    static const SarnProjectorWarp &full();
    // The starting rectangle of a kind's n-th surface: the whole canvas for 1 (and below), then
    // rectangles inset further from the edges, repeating a cycle of five from 4 on.
    static SarnProjectorWarp preset(qint64 number);

    const SarnProjectorPoint &point(SarnProjectorCorner corner) const;
    SarnProjectorPoint &point(SarnProjectorCorner corner);

    // The mean of the four corners.
    SarnProjectorPoint center() const;

    // Moved as a whole by (dx, dy), each shortened so that no corner leaves -1...2; the shape
    // never changes. A delta that is not a number does not move along its axis.
    SarnProjectorWarp translated(double dx, double dy) const;

    // Corner objects under their raw names.
    QJsonObject jsonObject() const;

    bool operator==(const SarnProjectorWarp &) const = default;
};

struct SarnProjectorSurface
{
    QString id;       // "sarn-" or "mask-" and the number: unique within a state
    QString label;    // "Canvas " or "Mask " and the number with at least two digits
    qint64 index = 1; // the number within its kind (not a list position), at least 1
    SarnProjectorSurfaceKind kind = SarnProjectorSurfaceKind::Sarn;
    SarnProjectorWarp warp;
    std::optional<QString> color; // a mask's fill, "#" and six upper-case hexadecimal digits

    // "#000000": the colour of a new mask.
    static const QString &defaultMaskColor();

    // The n-th canvas surface or mask with its preset warp; numbers below 2 give surface 1.
    static SarnProjectorSurface canvas(qint64 number);
    static SarnProjectorSurface mask(qint64 number);
    // canvas or mask by kind.
    static SarnProjectorSurface ofKind(SarnProjectorSurfaceKind kind, qint64 number);

    // The renderer's object of the surface; "color" only when there is one.
    QJsonObject jsonObject() const;

    bool operator==(const SarnProjectorSurface &) const = default;
};

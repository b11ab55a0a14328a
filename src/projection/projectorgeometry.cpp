/*
 * Places the projection canvas inside a layer and finds the surface under a point.
 * projectionCanvasRect works in the layer's own units, while projectorSurfaceAt takes normalised
 * canvas coordinates, so a position in the layer has to be converted through the rectangle before
 * it is tested. Neither function changes the state.
 */
#include "projectorgeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarn {

QRectF projectionCanvasRect(const SarnProjectorState &state, const QSizeF &layerSize,
                            std::optional<double> fallbackRatio)
{
    const double width = std::max(layerSize.width(), 1.0);
    const double height = std::max(layerSize.height(), 1.0);
    const double inset = state.canvasInsetPercent;
    // The inset is taken from both sides, hence the 2: an inset of 0.075 leaves 0.85 of each axis.
    // The fixed 0.96 equals 1 - 2 * 0.02, so the scale does not jump at the minimum.
    const double scale =
        inset <= SarnProjectorState::minimumCanvasInsetPercent
            ? 0.96
            : 1 - 2 * std::min(inset, SarnProjectorState::maximumCanvasInsetPercent);
    const double availableWidth = std::max(width * scale, 1.0);
    const double availableHeight = std::max(height * scale, 1.0);
    const double available = availableWidth / availableHeight;
    double ratio = state.canvasAspectRatio.value_or(fallbackRatio.value_or(available));
    // Not below 20 (a number that is none included) is 20.
    if (!(ratio < SarnProjectorState::maximumCanvasAspectRatio))
        ratio = SarnProjectorState::maximumCanvasAspectRatio;
    else if (ratio < SarnProjectorState::minimumCanvasAspectRatio)
        ratio = SarnProjectorState::minimumCanvasAspectRatio;
    // The tighter axis fills the inset area. A 1000 x 500 layer at inset 0.075 leaves 850 x 425, a
    // ratio of 2; for a 16/9 canvas the height rules, giving about 755.6 x 425 at (122.2, 37.5).
    const QSizeF size = available > ratio ? QSizeF(ratio * availableHeight, availableHeight)
                                          : QSizeF(availableWidth, availableWidth / ratio);
    return {(width - size.width()) * 0.5, (height - size.height()) * 0.5, size.width(),
            size.height()};
}

static bool quadContains(const SarnProjectorWarp &warp, const SarnProjectorPoint &point)
{
    const auto &corners = allProjectorCorners();
    bool inside = false;
    // j trails i by one corner and starts at the last, so the closing edge is tested too. Each
    // edge crossed to the right of the point flips the result, and an odd number of crossings
    // means inside.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const SarnProjectorPoint &a = warp.point(corners[i]);
        const SarnProjectorPoint &b = warp.point(corners[j]);
        // Edges that are (nearly) level cross nothing.
        if ((a.y > point.y) != (b.y > point.y) &&
            std::abs(b.y - a.y) > std::numeric_limits<double>::epsilon() &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::optional<QString> projectorSurfaceAt(const SarnProjectorState &state,
                                          const SarnProjectorPoint &point)
{
    for (const SarnProjectorSurface &surface : state.surfaces)
        if (quadContains(surface.warp, point))
            return surface.id;
    return std::nullopt;
}

} // namespace sarn

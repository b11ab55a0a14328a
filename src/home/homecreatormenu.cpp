/*
 * Computes the menu outline's measures, shrinking the corners and pointer for small rectangles.
 */
#include "homecreatormenu.h"

#include <algorithm>

namespace sarn {
SarnCreatorMenuGeometry creatorMenuGeometry(const QRectF &rect, double pointerHeight,
                                            double cornerRadius)
{
    SarnCreatorMenuGeometry geometry;
    const double width = rect.width();
    geometry.cornerRadius =
        std::min({cornerRadius, width * 0.5, std::max(0.0, (rect.height() - pointerHeight) * 0.5)});
    geometry.pointerWidth = std::min(24.0, width * 0.18);
    const double half = geometry.pointerWidth * 0.5;
    geometry.bodyBottom = rect.bottom() - pointerHeight;
    const double lower = rect.left() + geometry.cornerRadius + half + 4;
    // Never below lower, so a narrow panel pins the tip there. For a rectangle 200 wide and 109
    // high from x 0, the defaults give 31 to 169 and a tip at 100.
    const double upper = std::max(lower, rect.right() - geometry.cornerRadius - half - 4);
    geometry.tipX = std::min(std::max(rect.center().x(), lower), upper);
    return geometry;
}
} // namespace sarn

// The outline of the creator-links menu: a rounded panel with a pointer under it, towards the
// pill it opens from, kept 4 points clear of the bottom corners.
#pragma once

#include <QRectF>

struct SarnCreatorMenuGeometry
{
    double cornerRadius = 0;
    double pointerWidth = 0;
    double tipX = 0;
    double bodyBottom = 0;
};

namespace sarn {
SarnCreatorMenuGeometry creatorMenuGeometry(const QRectF &rect, double pointerHeight = 9,
                                            double cornerRadius = 15);
} // namespace sarn

// Readable failure messages for the projection records.
#pragma once

#include <projection/projectorstate.h>

#include <ostream>

// Stands in the global namespace like its argument type, where googletest looks it up. Being
// inline lets several test files include it.
inline void PrintTo(const SarnProjectorPoint &point, std::ostream *out)
{
    *out << '(' << point.x << ", " << point.y << ')';
}

inline void PrintTo(const SarnProjectorWarp &warp, std::ostream *out)
{
    // Names each corner before its point, so a failure shows which one differs.
    for (SarnProjectorCorner corner : sarn::allProjectorCorners()) {
        *out << sarn::projectorCornerRawValue(corner).toStdString() << ' ';
        PrintTo(warp.point(corner), out);
        *out << ' ';
    }
}

// An absent colour is printed as words, which keeps it distinct from an empty one.
inline void PrintTo(const SarnProjectorSurface &surface, std::ostream *out)
{
    *out << surface.id.toStdString() << " \"" << surface.label.toStdString() << "\" #"
         << surface.index << ' ' << sarn::projectorSurfaceKindRawValue(surface.kind).toStdString()
         << ' ' << surface.color.value_or(QStringLiteral("no colour")).toStdString() << ' ';
    PrintTo(surface.warp, out);
}

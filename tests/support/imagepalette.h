// How colourful a rendering is: tells a drawn tool from a blank or single-colour frame.
#pragma once

#include <QHash>
#include <QImage>

#include <algorithm>

namespace sarn::test {

// How many colours the image has on a grid of every 8th pixel, and the share of the commonest.
struct Palette
{
    int distinct = 0;
    double commonestShare = 1;
};

inline Palette paletteOf(const QImage &image)
{
    QHash<QRgb, int> counts;
    int samples = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            ++counts[image.pixel(x, y)];
            ++samples;
        }
    }
    int commonest = 0;
    for (const int count : std::as_const(counts))
        commonest = std::max(commonest, count);
    return {int(counts.size()), samples ? double(commonest) / samples : 1};
}

} // namespace sarn::test

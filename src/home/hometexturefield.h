// The backdrop's picture, drawn on the CPU: the melted union of the blobs (a smooth minimum of
// their circles' distances) ringed by evenly spaced contour lines, in the theme's colours, with
// the panel's rounded corners left transparent. Pure: the same frame gives the same pixels, so
// it runs on a worker thread.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

namespace HomeTexture {

inline constexpr double lineSpacing = 18.5;   // between contour lines
inline constexpr double lineThickness = 4;    // of each contour line
inline constexpr double smoothDistance = 123; // how far apart blobs still melt together

} // namespace HomeTexture

struct HomeTexturePalette
{
    QRgb background = 0;
    QRgb line = 0;
    QRgb shape = 0;

    // The dark palette, or the light one.
    static HomeTexturePalette forTheme(bool isDark);
    bool operator==(const HomeTexturePalette &) const = default;
};

struct HomeTextureFrame
{
    // The picture's size in pixels and how many of them one logical pixel spans (the device
    // ratio, times the quality's resolution).
    QSize pixels;
    double scale = 1;
    // The panel's corner radius in logical pixels.
    double cornerRadius = 0;
    HomeTexturePalette palette;
    // The centres of the blobs that show, in logical pixels from the top-left corner.
    std::vector<QPointF> centres;
};

// ARGB32, premultiplied; a null image for an empty size.
QImage drawHomeTextureField(const HomeTextureFrame &frame);

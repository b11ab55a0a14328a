#include "hometexturefield.h"

#include "hometexturesimulation.h"

#include <algorithm>
#include <cmath>

namespace {

double smoothMinimum(double a, double b, double k)
{
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

double smoothStep(double edge0, double edge1, double x)
{
    // A flat field (no soft edge) is a hard step.
    if (edge1 <= edge0)
        return x < edge0 ? 0 : 1;
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double mixChannel(int a, int b, double t)
{
    return a + (b - a) * t;
}

// How much of the pixel whose centre is at (x, y) lies inside the rounded rectangle.
double cornerCoverage(double x, double y, double width, double height, double radius)
{
    if (radius <= 0)
        return 1;
    const double cx = x < radius ? radius : (x > width - radius ? width - radius : x);
    const double cy = y < radius ? radius : (y > height - radius ? height - radius : y);
    if (cx == x || cy == y)
        return 1;
    const double outside = std::hypot(x - cx, y - cy) - radius;
    return std::clamp(0.5 - outside, 0.0, 1.0);
}

} // namespace

HomeTexturePalette HomeTexturePalette::forTheme(bool isDark)
{
    if (isDark)
        return {qRgb(0x12, 0x10, 0x12), qRgb(0x29, 0x28, 0x29), qRgb(0x12, 0x10, 0x12)};
    return {qRgb(0xea, 0xea, 0xea), qRgb(0xff, 0xff, 0xff), qRgb(0xea, 0xea, 0xea)};
}

QImage drawHomeTextureField(const HomeTextureFrame &frame)
{
    const int width = frame.pixels.width();
    const int height = frame.pixels.height();
    if (width <= 0 || height <= 0)
        return {};
    const double scale = frame.scale;
    const double radius = HomeTexture::shapeSize * scale;
    const double k = HomeTexture::smoothDistance * scale;
    const double spacing = HomeTexture::lineSpacing * scale;
    const double thickness = HomeTexture::lineThickness * scale;
    std::vector<QPointF> centres;
    centres.reserve(frame.centres.size());
    for (const QPointF &centre : frame.centres)
        centres.emplace_back(centre * scale);

    // The signed distance first, for the whole picture: its change to the next pixel on each
    // axis gives the width of the lines' soft edge, as a shader's derivatives would.
    std::vector<float> distance(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const double py = y + 0.5;
        float *row = distance.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5;
            double d = 99999;
            for (const QPointF &centre : centres) {
                const double dx = px - centre.x();
                const double dy = py - centre.y();
                const double reach = d + k + radius;
                // Farther than d + k from its edge a blob leaves d as it is.
                if (reach > 0 && dx * dx + dy * dy >= reach * reach)
                    continue;
                d = smoothMinimum(d, std::sqrt(dx * dx + dy * dy) - radius, k);
            }
            row[x] = float(d);
        }
    }

    const HomeTexturePalette &palette = frame.palette;
    const double cornerRadius = frame.cornerRadius * scale;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const float *row = distance.data() + std::size_t(y) * std::size_t(width);
        const float *below = y + 1 < height ? row + width : row - (height > 1 ? width : 0);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double d = row[x];
            const double across = x + 1 < width ? row[x + 1] : (x > 0 ? row[x - 1] : d);
            const double aa = 1.5 * (std::abs(across - d) + std::abs(double(below[x]) - d));
            const double line = std::fmod(std::max(d, 0.0), spacing);
            // A band spans the line's thickness from each multiple of the spacing outward. Both
            // of its edges are softened, the inner one too (a shader at the device's resolution
            // could leave it hard; drawn at half of it and scaled up, a hard edge shows steps),
            // except the first band's, whose inner edge is the blob's own.
            const double opening = d >= spacing / 2 ? smoothStep(-aa, aa, line) : 1;
            const double next = smoothStep(-aa, aa, line - spacing);
            const double mask = std::min(
                1.0, (1 - smoothStep(thickness - aa, thickness + aa, line)) * opening + next);
            const double inside = smoothStep(-aa, aa, d);
            const double coverage = cornerCoverage(x + 0.5, y + 0.5, width, height, cornerRadius);
            const auto channel = [&](int (*part)(QRgb)) {
                const double backdrop =
                    mixChannel(part(palette.background), part(palette.line), mask);
                return int(std::lround(
                    (part(palette.shape) + (backdrop - part(palette.shape)) * inside) * coverage));
            };
            out[x] = qRgba(channel(qRed), channel(qGreen), channel(qBlue),
                           int(std::lround(255 * coverage)));
        }
    }
    return image;
}

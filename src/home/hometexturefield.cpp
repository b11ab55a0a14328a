#include "hometexturefield.h"

#include "hometexturesimulation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double smoothMinimum(double a, double b, double k)
{
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

float smoothStep(float edge0, float edge1, float x)
{
    // A flat field (no soft edge) is a hard step.
    if (edge1 <= edge0)
        return x < edge0 ? 0 : 1;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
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
    const float spacing = float(HomeTexture::lineSpacing * scale);
    const float thickness = float(HomeTexture::lineThickness * scale);
    std::vector<QPointF> centres;
    centres.reserve(frame.centres.size());
    for (const QPointF &centre : frame.centres)
        centres.emplace_back(centre * scale);

    // The signed distance on every second pixel of both axes, the rest halfway between: the
    // field bends no more than a circle of the blobs' radius does, so the difference is a
    // hundredth of a pixel, for a quarter of the work.
    constexpr int cell = 2;
    const int coarseWidth = (width - 1) / cell + 2;
    const int coarseHeight = (height - 1) / cell + 2;
    std::vector<float> coarse(std::size_t(coarseWidth) * std::size_t(coarseHeight));
    for (int gy = 0; gy < coarseHeight; ++gy) {
        const double py = gy * cell + 0.5;
        for (int gx = 0; gx < coarseWidth; ++gx) {
            const double px = gx * cell + 0.5;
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
            coarse[std::size_t(gy) * std::size_t(coarseWidth) + std::size_t(gx)] = float(d);
        }
    }
    // Then for the whole picture: its change to the next pixel on each axis gives the width of
    // the lines' soft edge, as a shader's derivatives would.
    std::vector<float> distance(std::size_t(width) * std::size_t(height));
    std::vector<float> between(static_cast<std::size_t>(coarseWidth));
    for (int y = 0; y < height; ++y) {
        const float *top = coarse.data() + std::size_t(y / cell) * std::size_t(coarseWidth);
        // An even row passes through the samples, an odd one halfway to the next row's.
        const float *samples = top;
        if (y % cell != 0) {
            for (int gx = 0; gx < coarseWidth; ++gx)
                between[std::size_t(gx)] = (top[gx] + top[gx + coarseWidth]) * 0.5f;
            samples = between.data();
        }
        float *row = distance.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; x += cell) {
            const int gx = x / cell;
            row[x] = samples[gx];
            if (x + 1 < width)
                row[x + 1] = (samples[gx] + samples[gx + 1]) * 0.5f;
        }
    }

    const auto channels = [](QRgb colour) {
        return std::array<float, 3>{float(qRed(colour)), float(qGreen(colour)),
                                    float(qBlue(colour))};
    };
    const std::array<float, 3> background = channels(frame.palette.background);
    const std::array<float, 3> lineColour = channels(frame.palette.line);
    const std::array<float, 3> shape = channels(frame.palette.shape);
    const QRgb plainShape =
        qRgb(qRed(frame.palette.shape), qGreen(frame.palette.shape), qBlue(frame.palette.shape));
    const QRgb plainBackground =
        qRgb(qRed(frame.palette.background), qGreen(frame.palette.background),
             qBlue(frame.palette.background));
    const double cornerRadius = frame.cornerRadius * scale;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const float *row = distance.data() + std::size_t(y) * std::size_t(width);
        const float *below = y + 1 < height ? row + width : row - (height > 1 ? width : 0);
        const bool cornerRow = y + 0.5 < cornerRadius || y + 0.5 > height - cornerRadius;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float d = row[x];
            // The field changes by at most a pixel a pixel (a smooth minimum of distances, and
            // halfway values between its samples), so the soft edge is at most 3 wide: deeper
            // inside a blob than that is its plain colour, without looking further.
            if (d < -3.5f && !cornerRow) {
                out[x] = plainShape;
                continue;
            }
            const float across = x + 1 < width ? row[x + 1] : (x > 0 ? row[x - 1] : d);
            const float aa = 1.5f * (std::abs(across - d) + std::abs(below[x] - d));
            const float outside = std::max(d, 0.0f);
            const float line = outside - spacing * std::floor(outside / spacing);
            // Most pixels lie wholly inside a blob or wholly between two bands.
            if (!cornerRow) {
                if (d < -aa) {
                    out[x] = plainShape;
                    continue;
                }
                if (d > aa && line > thickness + aa && line < spacing - aa) {
                    out[x] = plainBackground;
                    continue;
                }
            }
            // A band spans the line's thickness from each multiple of the spacing outward. Both
            // of its edges are softened, the inner one too (a shader at the device's resolution
            // could leave it hard; drawn at half of it and scaled up, a hard edge shows steps),
            // except the first band's, whose inner edge is the blob's own.
            const float opening = d >= spacing / 2 ? smoothStep(-aa, aa, line) : 1;
            const float next = smoothStep(-aa, aa, line - spacing);
            const float mask = std::min(
                1.0f, (1 - smoothStep(thickness - aa, thickness + aa, line)) * opening + next);
            const float inside = smoothStep(-aa, aa, d);
            const float coverage =
                cornerRow ? float(cornerCoverage(x + 0.5, y + 0.5, width, height, cornerRadius))
                          : 1.0f;
            int value[3];
            for (int c = 0; c < 3; ++c) {
                const float backdrop = background[c] + (lineColour[c] - background[c]) * mask;
                value[c] = int((shape[c] + (backdrop - shape[c]) * inside) * coverage + 0.5f);
            }
            out[x] = qRgba(value[0], value[1], value[2], int(255 * coverage + 0.5f));
        }
    }
    return image;
}

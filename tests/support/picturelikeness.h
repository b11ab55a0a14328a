// How alike two pictures of one scene are: both are scaled to one small size, so that neither's
// pixel grid nor scaling filter counts, and compared by the mean absolute difference per channel
// (0 to 255) over the whole picture and over each tile of a grid. The worst tile keeps a missing
// region (a headline, a sun) from being averaged away by the rest.
#pragma once

#include "support/picturewait.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace sarn::test {

struct PictureLikeness
{
    double mean = 255;
    double worstTile = 255;
    // The worst tile's column and row.
    QPoint worstAt;

    std::string text() const
    {
        return "mean difference " + std::to_string(mean) + ", worst tile " +
               std::to_string(worstTile) + " at column " + std::to_string(worstAt.x()) + ", row " +
               std::to_string(worstAt.y());
    }
};

inline PictureLikeness likenessOf(const QImage &a, const QImage &b, QSize compared = {96, 120},
                                  QSize tiles = {6, 6})
{
    PictureLikeness result;
    if (a.isNull() || b.isNull())
        return result;
    const auto scaled = [&](const QImage &picture) {
        return picture.convertToFormat(QImage::Format_RGB32)
            .scaled(compared, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage left = scaled(a);
    const QImage right = scaled(b);
    double total = 0;
    result.worstTile = 0;
    for (int ty = 0; ty < tiles.height(); ++ty) {
        for (int tx = 0; tx < tiles.width(); ++tx) {
            const int x0 = compared.width() * tx / tiles.width();
            const int x1 = compared.width() * (tx + 1) / tiles.width();
            const int y0 = compared.height() * ty / tiles.height();
            const int y1 = compared.height() * (ty + 1) / tiles.height();
            double tile = 0;
            for (int y = y0; y < y1; ++y) {
                const QRgb *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
                const QRgb *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
                for (int x = x0; x < x1; ++x)
                    tile += std::abs(qRed(l[x]) - qRed(r[x])) +
                            std::abs(qGreen(l[x]) - qGreen(r[x])) +
                            std::abs(qBlue(l[x]) - qBlue(r[x]));
            }
            total += tile;
            tile /= 3.0 * std::max(1, (x1 - x0) * (y1 - y0));
            if (tile > result.worstTile) {
                result.worstTile = tile;
                result.worstAt = {tx, ty};
            }
        }
    }
    result.mean = total / (3.0 * compared.width() * compared.height());
    return result;
}

// Grabs until two grabs in a row are alike (a page that finished loading and laid itself out
// moves no more than its slow animations do), or the time is up; the last grab.
inline PictureWait waitForSteadyPicture(const std::function<QImage()> &grab, int timeoutMs)
{
    QImage before;
    return waitForPicture(
        grab,
        [&](const QImage &picture) {
            const PictureLikeness likeness = likenessOf(before, picture);
            before = picture;
            return likeness.mean < 2 && likeness.worstTile < 6;
        },
        timeoutMs);
}

} // namespace sarn::test

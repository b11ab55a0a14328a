/*
 * Paints small pictures through surfaces onto a black 400 by 300 image and probes single pixels of
 * the result. Surfaces have corners in fractions of the canvas, and the probes use the same
 * fractions, so a test can name a spot without working out pixels. Black means that nothing was
 * painted there.
 */
#include <app/capture/canvaspictureview.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace canvaspictureview_test {

const QColor blue(0x20, 0x50, 0xa0);
const QColor red(0xff, 0, 0);

// Lets a polygon be written as a braced list of points. The tests list the corners from the top
// left clockwise, and that order decides which corner of the picture goes where.
QPolygonF quad(std::initializer_list<QPointF> corners)
{
    return QPolygonF(corners);
}

const QPolygonF whole = quad({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

// A picture of its size: white, the right half blue.
QImage halfBlue(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // The temporary painter ends with this statement, so painting is finished before the picture
    // is returned. Taking the width as the remainder covers odd sizes: 5 pixels give 2 white and 3
    // blue columns.
    QPainter(&picture).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(),
                                blue);
    return picture;
}

QImage painted(const QImage &picture, const QRectF &canvas,
               const QList<SarnPictureSurface> &surfaces, bool wireframe = false)
{
    QImage out(400, 300, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter painter(&out);
    sarn::paintPictureSurfaces(painter, picture, canvas, surfaces, wireframe);
    return out;
}

// The tolerance of 11 per channel absorbs blending and rounding. Alpha is not compared.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

// The canvas (40, 30) 320 x 240; u and v across it.
QColor at(const QImage &shot, double u, double v)
{
    // For example, u and v of 0.5 give pixel (200, 150), the middle of the canvas.
    return shot.pixelColor(qRound(40 + u * 320), qRound(30 + v * 240));
}

TEST(PictureSurfaces, aSurfaceNarrowingTowardsTheTopPinsThePictureUnderTheMaskAboveIt)
{
    const QRectF canvas(40, 30, 320, 240);
    // The picture is 160 by 120, the same 4 to 3 ratio as the canvas, so no bars at the sides
    // disturb the probes.
    const QList<SarnPictureSurface> surfaces = {
        {true, red, quad({{0.9, 0}, {1, 0}, {1, 1}, {0.9, 1}})},
        {false, {}, quad({{0.25, 0}, {0.75, 0}, {1, 1}, {0, 1}})},
    };
    const QImage shot = painted(halfBlue({160, 120}), canvas, surfaces);
    EXPECT_TRUE(near(at(shot, 0.8, 0.95), blue)) << "the picture's right half at the bottom";
    EXPECT_TRUE(near(at(shot, 0.3, 0.9), Qt::white)) << "its left half";
    EXPECT_TRUE(near(at(shot, 0.85, 0.05), Qt::black)) << "beside the narrow top";
    EXPECT_TRUE(near(at(shot, 0.95, 0.5), red)) << "the mask, first of the list, on top";
    EXPECT_TRUE(near(shot.pixelColor(10, 10), Qt::black)) << "outside the canvas";
}

TEST(PictureSurfaces, quadsWithoutAMapShowNothingAndWireframeShowsOutlinesAlone)
{
    const QRectF canvas(40, 30, 320, 240);
    // None of these is a convex quad with an area: the first crosses itself, the second has its
    // corner (0.3, 0.3) inside the triangle of the other three, and the third lies on one line.
    const struct
    {
        const char *name;
        QPolygonF corners;
    } cases[] = {
        {"crossed", quad({{0, 0}, {1, 1}, {1, 0}, {0, 1}})},
        {"bent in", quad({{0, 0}, {1, 0}, {0.3, 0.3}, {0, 1}})},
        {"flat", quad({{0, 0}, {0.5, 0}, {1, 0}, {0.2, 0}})},
    };
    for (const auto &row : cases) {
        const QImage shot = painted(halfBlue({160, 120}), canvas, {{false, {}, row.corners}});
        for (double u : {0.1, 0.5, 0.9})
            for (double v : {0.1, 0.5, 0.9})
                EXPECT_TRUE(near(at(shot, u, v), Qt::black)) << row.name << " " << u << "," << v;
    }
    const QImage outlines = painted(halfBlue({160, 120}), canvas, {{false, {}, whole}}, true);
    EXPECT_TRUE(near(at(outlines, 0.75, 0.5), Qt::black)) << "no picture inside the outline";
    EXPECT_GT(outlines.pixelColor(40, 150).lightness(), 150) << "the outline's left edge";
}

// A round picture stays round on a canvas of another ratio: it is fitted inside, centred.
TEST(PictureSurfaces, thePictureKeepsItsAspectRatioInsideTheCanvas)
{
    QImage sun(200, 200, QImage::Format_ARGB32_Premultiplied);
    sun.fill(Qt::white);
    {
        // The inner scope ends the painter before the picture is used.
        QPainter painter(&sun);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(QRectF(0, 0, 200, 200));
    }
    // The 200 pixel circle is scaled by 1.2 to the canvas height of 240 and centred at x 200, so
    // it spans x 80 to 320.
    const QImage shot = painted(sun, QRectF(40, 30, 320, 240), {{false, {}, whole}});
    // Grows to the bounds of the red pixels; a null rectangle adds nothing to a union.
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (near(shot.pixelColor(x, y), red))
                box |= QRect(x, y, 1, 1);
    EXPECT_NEAR(double(box.width()) / box.height(), 1.0, 0.03);
    EXPECT_NEAR(box.height(), 240, 3);
    EXPECT_NEAR(box.center().x(), 200, 2);
    // This probe is at x 46, left of the fitted picture's edge at 80.
    EXPECT_TRUE(near(at(shot, 0.02, 0.5), Qt::black)) << "the canvas's sides are left black";
}

} // namespace canvaspictureview_test

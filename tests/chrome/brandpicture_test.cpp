// The brand's pictures: each one a view names is shipped and decodes, a template takes the
// colour it is given and keeps only its shape, an ordinary picture its own colours, and a
// missing one gives nothing (so the view draws its fallback). And the corner pieces that round
// a card over the panel it sits on.
#include <chrome/brandpicture.h>
#include <chrome/cornermask.h>
#include <imaging/toolpicture.h>

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace brandpicture_test {

// How many pixels are opaque, and whether every one of them is drawn in `ink`.
std::pair<int, bool> opaqueInk(const QImage &image, const QColor &ink)
{
    int opaque = 0;
    bool allInk = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            if (pixel.alpha() != 255)
                continue;
            ++opaque;
            allInk = allInk && pixel.rgb() == ink.rgb();
        }
    }
    return {opaque, allInk};
}

TEST(BrandPicture, drawsEveryShippedPictureFittedAndTemplatesInTheirColour)
{
    struct Case
    {
        QString name;
        QString extension;
        bool isTemplate;
    };
    for (const Case &row : QList<Case>{{u"SarnKelmLogo"_s, u"svg"_s, true},
                                       {u"HomeAllToolsIcon"_s, u"svg"_s, true},
                                       {u"SarnLogoIcon"_s, u"png"_s, false}}) {
        SCOPED_TRACE(row.name.toStdString());
        ASSERT_FALSE(sarn::brandPicturePath(row.name, row.extension).isEmpty());
        const QColor ink(255, 35, 4);
        const QImage picture = sarn::renderBrandPicture(row.name, row.extension, QSize(120, 60),
                                                        row.isTemplate ? ink : QColor());
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(120, 60));
        const auto [opaque, allInk] = opaqueInk(picture, ink);
        ASSERT_GT(opaque, 0) << "nothing drawn";
        if (row.isTemplate)
            EXPECT_TRUE(allInk) << "a template takes the colour it is given";
        else
            EXPECT_GT(sarn::picturePaletteOf(picture).distinctShades, 2) << "its own colours";
        // Fitted with its aspect ratio kept: a wide frame leaves its sides empty.
        if (row.name == u"SarnLogoIcon"_s) {
            EXPECT_EQ(qAlpha(picture.pixel(5, 30)), 0);
            EXPECT_EQ(qAlpha(picture.pixel(60, 30)), 255);
        }
    }
}

TEST(BrandPicture, givesNothingForAPictureThatIsMissingOrNamedOutsideTheFolder)
{
    for (const auto &[name, extension] :
         QList<std::pair<QString, QString>>{{u"NoSuchPicture"_s, u"svg"_s},
                                            {u"SarnKelmLogo"_s, u"png"_s},
                                            {u"../symbols/folder"_s, u"svg"_s},
                                            {u""_s, u"svg"_s}}) {
        SCOPED_TRACE(QString(name + u'.' + extension).toStdString());
        EXPECT_TRUE(sarn::brandPicturePath(name, extension).isEmpty());
        EXPECT_TRUE(sarn::renderBrandPicture(name, extension, QSize(20, 20)).isNull());
    }
    EXPECT_TRUE(sarn::renderBrandPicture(u"SarnKelmLogo"_s, u"svg"_s, QSize()).isNull());
}

} // namespace brandpicture_test

namespace cornermask_test {

TEST(CornerMask, coversEachCornerOutsideItsQuarterCircleAndNothingInside)
{
    const QColor surface(20, 30, 40, 128); // drawn opaque whatever its alpha
    const int size = 24;
    struct Case
    {
        sarn::Corner corner;
        QPoint outer; // the square's outermost pixel
        QPoint inner; // next to the quarter circle's centre
    };
    for (const Case &row : QList<Case>{{sarn::Corner::TopLeft, {0, 0}, {size - 2, size - 2}},
                                       {sarn::Corner::TopRight, {size - 1, 0}, {1, size - 2}},
                                       {sarn::Corner::BottomLeft, {0, size - 1}, {size - 2, 1}},
                                       {sarn::Corner::BottomRight, {size - 1, size - 1}, {1, 1}}}) {
        SCOPED_TRACE(int(row.corner));
        const QImage piece = sarn::cornerMaskImage(size, row.corner, surface);
        ASSERT_EQ(piece.size(), QSize(size, size));
        EXPECT_EQ(piece.pixel(row.outer), QColor(20, 30, 40).rgba());
        EXPECT_EQ(qAlpha(piece.pixel(row.inner)), 0);
    }
    EXPECT_TRUE(sarn::cornerMaskImage(0, sarn::Corner::TopLeft, surface).isNull());
}

} // namespace cornermask_test

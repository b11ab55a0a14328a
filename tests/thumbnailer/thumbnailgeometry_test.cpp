// The thumbnail's layout at the sizes file managers ask for and at the small sizes where the
// floors take over. Rectangles grow upwards from the bottom-left corner.
#include <thumbnailer/thumbnailgeometry.h>

#include <gtest/gtest.h>

namespace thumbnailgeometry_test {

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

struct CoverCardCase
{
    QSizeF size;
    qreal inset;
    qreal cornerRadius;
    qreal outlineWidth;
};

class CoverCard : public testing::TestWithParam<CoverCardCase>
{};

TEST_P(CoverCard, keepsItsInsetRadiusAndOutlineInProportionAboveTheFloors)
{
    const auto &c = GetParam();
    const auto geometry = sarn::SarnCoverCardGeometry::forSize(c.size);
    EXPECT_NEAR(geometry.inset, c.inset, 1e-9);
    EXPECT_NEAR(geometry.cornerRadius, c.cornerRadius, 1e-9);
    EXPECT_NEAR(geometry.outlineWidth, c.outlineWidth, 1e-9);
    const qreal i = c.inset;
    expectRect(geometry.card, {i, i, c.size.width() - 2 * i, c.size.height() - 2 * i});
    expectRect(geometry.imageArea, {2 * i, 2 * i, c.size.width() - 4 * i, c.size.height() - 4 * i});
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoverCard,
                         testing::Values(CoverCardCase{{512, 512}, 23.04, 28.16, 3.072},
                                         CoverCardCase{{32, 32}, 2, 4, 1},
                                         CoverCardCase{{256, 128}, 5.76, 7.04, 1}));

TEST(CoverCard, fitsAWideCoverAcrossTheImageAreaAndCentresItUpright)
{
    const auto geometry = sarn::SarnCoverCardGeometry::forSize({512, 512});
    expectRect(sarn::aspectFitRect({1600, 900}, geometry.imageArea),
               {46.08, 137.92, 419.84, 236.16});
}

TEST(DrawnPage, isLaidOutInProportionToTheThumbnail)
{
    const auto g = sarn::SarnDrawnPageGeometry::forSize({512, 512});
    expectRect(g.page, {35.84, 35.84, 440.32, 440.32});
    EXPECT_NEAR(g.cornerRadius, 35.84, 1e-9);
    EXPECT_NEAR(g.fold, 105.6768, 1e-9);
    EXPECT_NEAR(g.outlineWidth, 23.04, 1e-9);
    expectRect(g.plate, {97.4848, 291.2256, 136.4992, 136.4992});
    EXPECT_NEAR(g.plateRadius, 30.029824, 1e-9);
    expectRect(g.pill, {119.324672, 336.270336, 92.819456, 46.409728});
    EXPECT_NEAR(g.dotDiameter, 36.19958784, 1e-9);
    EXPECT_NEAR(g.labelFontSize, 79.2576, 1e-9);
    EXPECT_NEAR(g.labelBottom, 93.0816, 1e-9);
}

TEST(DrawnPage, keepsItsFloorsAtTheSmallestSizes)
{
    const auto g = sarn::SarnDrawnPageGeometry::forSize({32, 32});
    expectRect(g.page, {3, 3, 26, 26});
    EXPECT_EQ(g.cornerRadius, 5);
    EXPECT_EQ(g.outlineWidth, 2);
    EXPECT_EQ(g.labelFontSize, 10);
}

TEST(AspectFit, countsSidesBelowOneAsOneForTheScaleOnly)
{
    expectRect(sarn::aspectFitRect({0.5, 0.5}, {0, 0, 100, 100}), {25, 25, 50, 50});
}

TEST(AspectFit, scalesSmallImagesUp)
{
    expectRect(sarn::aspectFitRect({10, 20}, {0, 0, 100, 100}), {25, 0, 50, 100});
}

TEST(ContextSize, takesTheLargerOfMinimumAndMaximumOnEachAxis)
{
    EXPECT_EQ(sarn::thumbnailContextSize({300, 64}, {256, 256}), QSize(300, 256));
    EXPECT_EQ(sarn::thumbnailContextSize({256, 256}, {256, 256}), QSize(256, 256));
}

} // namespace thumbnailgeometry_test

// The soft shadow: its picture is a Gaussian fade of the shape that can stretch as a nine-patch,
// and the item draws it around itself in a window, following its colour.
#include "support/eventloopwait.h"

#include <chrome/softshadow.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Named after the file, so files compiled together keep their helpers apart.
namespace softshadow_test {

using namespace Qt::Literals::StringLiterals;

struct LookCase
{
    const char *name;
    double cornerRadius;
    double blurRadius;
    double devicePixelRatio;
};

void PrintTo(const LookCase &look, std::ostream *out)
{
    *out << look.name;
}

class SoftShadowImage : public testing::TestWithParam<LookCase>
{};

TEST_P(SoftShadowImage, fadesTheShapeOutwardAndStretchesAtItsMiddle)
{
    const LookCase &look = GetParam();
    const QColor ink = QColor::fromRgbF(0.8f, 0.1f, 0.2f, 0.5f);
    const QImage image =
        sarn::softShadowImage(look.cornerRadius, look.blurRadius, ink, look.devicePixelRatio);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), image.height());
    ASSERT_EQ(image.width() % 2, 1) << "no middle row and column to stretch";
    const int half = image.width() / 2;
    const auto alpha = [&](int x, int y) { return image.pixelColor(x, y).alphaF(); };

    // The middle row and column are the same as their neighbours: stretched, they show no seam.
    for (int along = 0; along < image.width(); ++along) {
        EXPECT_NEAR(alpha(half, along), alpha(half - 1, along), 1.5 / 255) << along;
        EXPECT_NEAR(alpha(along, half), alpha(along, half + 1), 1.5 / 255) << along;
    }
    // Full strength inside, never stronger further out, and with a blur nothing at the outer
    // edge.
    EXPECT_NEAR(alpha(half, half), ink.alphaF(), 1.5 / 255);
    EXPECT_LT(alpha(0, 0), 0.01);
    if (look.blurRadius > 0) {
        EXPECT_LT(alpha(0, half), 0.01);
    }
    for (int x = 1; x <= half; ++x)
        EXPECT_GE(alpha(x, half) + 1.0 / 255, alpha(x - 1, half)) << x;
    // The shape's edge, one reach in, is half covered when there is a blur.
    const int edge =
        int(std::lround(sarn::softShadowReach(look.blurRadius) * look.devicePixelRatio));
    if (look.blurRadius > 0) {
        EXPECT_NEAR(alpha(edge, half), ink.alphaF() / 2, 0.06);
    }
    // In the shadow's own colour.
    const QColor inside = image.pixelColor(half, half);
    EXPECT_NEAR(inside.redF(), ink.redF(), 0.02);
    EXPECT_NEAR(inside.greenF(), ink.greenF(), 0.02);
    EXPECT_NEAR(inside.blueF(), ink.blueF(), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Looks, SoftShadowImage,
                         testing::Values(LookCase{"canvas", 10, 18, 1},
                                         LookCase{"canvasOnADenseScreen", 10, 18, 2},
                                         LookCase{"squareCorners", 0, 6, 1},
                                         LookCase{"noBlur", 8, 0, 1},
                                         LookCase{"roundAsAPill", 29, 20, 1.5}));

TEST(SoftShadowItem, drawsAroundTheItemInItsColourAndNothingWhenClear)
{
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Sarn.Chrome\n"
                      "Rectangle { width: 320; height: 240; color: \"white\"\n"
                      "  SoftShadow { objectName: \"shadow\"; x: 60; y: 60; width: 200;"
                      " height: 100; cornerRadius: 10; blurRadius: 18; color: \"black\" } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root.get());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *shadow = root->findChild<QQuickItem *>(u"shadow"_s);
    ASSERT_TRUE(shadow);

    const auto shade = [&](int x, int y) {
        const QImage shot = view.grabWindow();
        return shot.pixelColor(int(x * shot.devicePixelRatio()), int(y * shot.devicePixelRatio()))
            .lightness();
    };
    // Just below the bottom edge it is dark; beyond its reach and under the item it is not.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return shade(160, 163) < 215; }, 5000))
        << "no shadow under the edge: " << shade(160, 163);
    EXPECT_LT(shade(160, 163), shade(160, 175)) << "the shadow does not fade outward";
    EXPECT_GT(shade(160, 200), 250) << "the shadow reaches too far";
    EXPECT_GT(shade(160, 110), 250) << "the part under the shape is drawn";

    shadow->setProperty("color", QColor(Qt::transparent));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return shade(160, 163) > 250; }, 5000))
        << "a clear shadow is still drawn";
}

} // namespace softshadow_test

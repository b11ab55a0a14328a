/*
 * Checks the frame a window is enlarged to, one table row per situation, and the part of a screen
 * windows may use. The results add up from a content target of 1450 × 950, which the title bar
 * makes a frame of 1450 × 978. A new frame is centred on the old one and, given a usable area,
 * moved inside it, where the left and top edges win if it does not fit.
 */
#include "app/shell/windowsizing.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

struct Case
{
    const char *name;
    QSizeF content;
    QRectF frame;
    QMarginsF margins;
    std::optional<QRectF> usableArea;
    // Empty when no new frame is expected and the window stays as it is.
    std::optional<QRectF> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

class EnlargedWindowFrame : public ::testing::TestWithParam<Case>
{};

// A large screen's usable area (2560 × 1440 less 24 on each side) and a small one.
const QRectF largeArea(24, 24, 2512, 1392);
const QRectF smallArea(24, 24, 1232, 752);
const QMarginsF titleBar(0, 28, 0, 0);

// The bottom edge row, traced: the old centre is y = 1000 + 314 = 1314, so the new top would be
// 1314 − 489 = 825. The area ends at 24 + 1392 = 1416, which moves the top up to 1416 − 978 = 438.
const Case cases[] = {
    {"content already larger than the target stays", QSizeF(1500, 1000),
     QRectF(100, 100, 1500, 1028), titleBar, largeArea, std::nullopt},
    {"content within half a point of the target stays", QSizeF(1449.6, 949.6),
     QRectF(100, 100, 1449.6, 977.6), titleBar, largeArea, std::nullopt},
    {"small content grows to the target centred on the old centre", QSizeF(800, 600),
     QRectF(800, 400, 800, 628), titleBar, largeArea, QRectF(475, 225, 1450, 978)},
    {"only the short dimension grows", QSizeF(1600, 600), QRectF(800, 400, 1600, 628), titleBar,
     largeArea, QRectF(800, 225, 1600, 978)},
    {"a frame crossing the left edge is moved inside", QSizeF(800, 600), QRectF(0, 400, 800, 628),
     titleBar, largeArea, QRectF(24, 225, 1450, 978)},
    {"a frame crossing the bottom edge is moved inside", QSizeF(800, 600),
     QRectF(800, 1000, 800, 628), titleBar, largeArea, QRectF(475, 438, 1450, 978)},
    {"on a small screen the content fits the usable area", QSizeF(800, 500),
     QRectF(200, 100, 800, 528), titleBar, smallArea, QRectF(24, 24, 1232, 752)},
    {"content wider than the usable area starts at its left edge", QSizeF(1400, 500),
     QRectF(0, 100, 1400, 528), titleBar, smallArea, QRectF(24, 24, 1400, 752)},
    {"a frame taller than the usable area starts at its top edge", QSizeF(600, 900),
     QRectF(300, 0, 600, 928), titleBar, smallArea, QRectF(24, 24, 1232, 928)},
    {"a tiny usable area still asks for the floor", QSizeF(300, 200), QRectF(0, 0, 300, 228),
     titleBar, QRectF(24, 24, 400, 300), QRectF(24, 24, 520, 448)},
    {"without a screen the content grows to the target unclamped", QSizeF(800, 600),
     QRectF(-100, -50, 800, 628), titleBar, std::nullopt, QRectF(-425, -225, 1450, 978)},
};

} // namespace

TEST_P(EnlargedWindowFrame, growsOnlyWhereTheContentFallsShortAndStaysOnScreen)
{
    const Case &row = GetParam();
    const auto frame =
        sarn::enlargedWindowFrame(row.content, row.frame, row.margins, row.usableArea);
    // Fatal, so that below a frame implies an expected one to dereference.
    ASSERT_EQ(frame.has_value(), row.expected.has_value());
    if (frame) {
        EXPECT_EQ(*frame, *row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnlargedWindowFrame, ::testing::ValuesIn(cases));

TEST(UsableScreenFrame, isTheAvailableAreaLess24OnEverySide)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRectF available = screen->availableGeometry();
    EXPECT_EQ(sarn::usableScreenFrame(screen), available.adjusted(24, 24, -24, -24));
    EXPECT_EQ(sarn::usableScreenFrame(nullptr), std::nullopt);
}

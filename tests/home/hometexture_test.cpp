// The create panel's backdrop without a window: the blobs' step (motion, the bounce and its order
// on a narrow page, the pointer's push, the keep-alive kick, damping), the grab rule, the
// pointer's throttle and bounds, the quality ladder, and the contour picture's colours.
#include <home/hometexturefield.h>
#include <home/hometexturepointergate.h>
#include <home/hometexturequality.h>
#include <home/hometexturesimulation.h>

#include <gtest/gtest.h>

#include <optional>

namespace hometexture_test {

constexpr double far = 5000;

// A simulation on a page of the given size whose every slot waits far outside it, still.
HomeTextureSimulation parked(double width, double height)
{
    HomeTextureSimulation simulation(7);
    simulation.resize(width, height);
    for (int i = 0; i < HomeTexture::slotCount; ++i)
        simulation.placeBlob(i, {far, far, 0, 0});
    return simulation;
}

void expectBlob(const HomeTextureBlob &actual, const HomeTextureBlob &expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.vx, expected.vx, 1e-9);
    EXPECT_NEAR(actual.vy, expected.vy, 1e-9);
}

TEST(HomeTextureSimulation, makesEverySlotOnThePageOnceAndKeepsItOnResize)
{
    HomeTextureSimulation simulation(3);
    EXPECT_TRUE(simulation.blobs().empty());
    simulation.resize(800, 600);
    ASSERT_EQ(simulation.blobs().size(), std::size_t(HomeTexture::slotCount));
    for (const HomeTextureBlob &blob : simulation.blobs()) {
        EXPECT_GE(blob.x, 0);
        EXPECT_LT(blob.x, 800);
        EXPECT_GE(blob.y, 0);
        EXPECT_LT(blob.y, 600);
        EXPECT_GE(blob.vx, -100);
        EXPECT_LT(blob.vx, 100);
        EXPECT_GE(blob.vy, -100);
        EXPECT_LT(blob.vy, 100);
    }
    const std::vector<HomeTextureBlob> made = simulation.blobs();
    simulation.resize(300, 0);
    EXPECT_EQ(simulation.blobs(), made);
    EXPECT_EQ(simulation.height(), 1);
    // The same seed makes the same field.
    HomeTextureSimulation again(3);
    again.resize(800, 600);
    EXPECT_EQ(again.blobs(), made);
}

TEST(HomeTextureSimulation, stepsABlobByTheFixedFrame)
{
    const double d = HomeTexture::damping;
    const double travel = HomeTexture::moveSpeed / 60; // per unit of velocity
    // The push at 102.05 from the pointer: 325 (1 - 102.05 / 325) 3, over one frame.
    const double push = 3 * (325 - 102.05) / 60;
    struct Pointer
    {
        double x, y;
        bool down;
    };
    const struct
    {
        const char *name;
        double width, height;
        HomeTextureBlob blob;
        std::optional<Pointer> pointer;
        HomeTextureBlob expected;
    } rows[] = {
        {"drifts",
         1000,
         800,
         {400, 400, 60, -30},
         {},
         {400 + 60 * travel, 400 - 30 * travel, 60 * d, -30 * d}},
        {"bounces off the left edge",
         1000,
         800,
         {101, 400, -120, 0},
         {},
         {100, 400, 120 * 0.95 * d, 0}},
        {"bounces off the right edge",
         1000,
         800,
         {899, 400, 120, 0},
         {},
         {900, 400, -120 * 0.95 * d, 0}},
        {"bounces off the bottom edge",
         1000,
         800,
         {400, 699, 0, 120},
         {},
         {400, 700, 0, -120 * 0.95 * d}},
        // Narrower than two radii: both edges bounce it, the right one last, so x = W - 100.
        {"narrow page, moving left",
         150,
         800,
         {60, 400, -30, 0},
         {},
         {50, 400, -30 * 0.95 * 0.95 * d, 0}},
        {"narrow page, moving right",
         150,
         800,
         {60, 400, 30, 0},
         {},
         {50, 400, -30 * 0.95 * 0.95 * d, 0}},
        {"low page", 1000, 120, {400, 60, 0, -30}, {}, {400, 20, 0, -30 * 0.95 * 0.95 * d}},
        {"fled from the pointer",
         1000,
         800,
         {600, 400, 60, 0},
         Pointer{500, 400, false},
         {600 + 60 * travel, 400, (60 + push) * d, 0}},
        {"a pointer at x = 0 pushes nothing",
         1000,
         800,
         {150, 400, 60, 0},
         Pointer{0, 400, false},
         {150 + 60 * travel, 400, 60 * d, 0}},
        {"beyond the pointer's reach",
         1000,
         800,
         {600, 400, 60, 0},
         Pointer{600 + 60 * travel - 325, 400, false},
         {600 + 60 * travel, 400, 60 * d, 0}},
        {"fast enough needs no kick",
         1000,
         800,
         {400, 400, 5, 0},
         {},
         {400 + 5 * travel, 400, 5 * d, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        HomeTextureSimulation simulation = parked(row.width, row.height);
        simulation.placeBlob(0, row.blob);
        if (row.pointer)
            simulation.setPointer(row.pointer->x, row.pointer->y, row.pointer->down);
        simulation.step();
        expectBlob(simulation.blobs()[0], row.expected);
    }
}

TEST(HomeTextureSimulation, kicksARestingBlobAndNeverMovesTheUnshownSlots)
{
    HomeTextureSimulation simulation = parked(1000, 800);
    simulation.placeBlob(0, {400, 400, 1, -1});
    simulation.placeBlob(HomeTexture::shapeCount, {400, 400, 50, 50});
    simulation.step();
    const HomeTextureBlob kicked = simulation.blobs()[0];
    const double d = HomeTexture::damping;
    EXPECT_NE(kicked.vx, 1 * d);
    EXPECT_NE(kicked.vy, -1 * d);
    EXPECT_GE(kicked.vx, (1 - 5) * d);
    EXPECT_LT(kicked.vx, (1 + 5) * d);
    EXPECT_GE(kicked.vy, (-1 - 5) * d);
    EXPECT_LT(kicked.vy, (-1 + 5) * d);
    EXPECT_EQ(simulation.blobs()[HomeTexture::shapeCount], (HomeTextureBlob{400, 400, 50, 50}));
}

TEST(HomeTextureSimulation, grabsTheNearestMovingBlobWithinReach)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<int, QPointF>> blobs;
        QPointF press;
        int grabbed;
    } rows[] = {
        {"at 299", {{3, {299, 0}}}, {0, 0}, 3},
        {"at 301", {{3, {301, 0}}}, {0, 0}, -1},
        {"exactly at 300", {{3, {0, 300}}}, {0, 0}, -1},
        {"the nearer of two", {{2, {200, 0}}, {5, {0, 150}}}, {0, 0}, 5},
        {"a tie goes to the lower index", {{9, {120, 0}}, {4, {0, 120}}}, {0, 0}, 4},
        {"an unshown slot is never grabbed", {{15, {10, 0}}, {6, {250, 0}}}, {0, 0}, 6},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        HomeTextureSimulation simulation = parked(1000, 800);
        for (const auto &[index, at] : row.blobs)
            simulation.placeBlob(index, {at.x() + 400, at.y() + 400, 30, 30});
        simulation.setPointer(row.press.x() + 400, row.press.y() + 400, true);
        EXPECT_EQ(simulation.grabbedIndex(), row.grabbed);
    }
}

TEST(HomeTextureSimulation, aGrabbedBlobFollowsTheDragStillUntilReleased)
{
    HomeTextureSimulation simulation = parked(1000, 800);
    simulation.placeBlob(1, {420, 400, 80, 0});
    simulation.setPointer(400, 400, true);
    ASSERT_EQ(simulation.grabbedIndex(), 1);
    EXPECT_EQ(simulation.blobs()[1], (HomeTextureBlob{400, 400, 0, 0}));
    simulation.setPointer(520, 430, true);
    EXPECT_EQ(simulation.blobs()[1], (HomeTextureBlob{520, 430, 0, 0}));
    // Between messages it still drifts (its kick) but the pointer under it never pushes it.
    simulation.step();
    EXPECT_NEAR(simulation.blobs()[1].x, 520, 1);
    // A press while held grabs nothing new.
    simulation.placeBlob(2, {530, 430, 0, 0});
    simulation.setPointer(530, 430, true);
    EXPECT_EQ(simulation.grabbedIndex(), 1);
    simulation.setPointer(600, 430, false);
    EXPECT_EQ(simulation.grabbedIndex(), -1);
    // A new press far from every blob holds none, and the clear lets go as well.
    simulation.setPointer(900, 50, true);
    EXPECT_EQ(simulation.grabbedIndex(), -1);
    simulation.setPointer(600, 430, false);
    simulation.setPointer(600, 430, true);
    ASSERT_GE(simulation.grabbedIndex(), 0);
    simulation.clearPointer();
    EXPECT_EQ(simulation.grabbedIndex(), -1);
}

TEST(HomeTexturePointerGate, sendsMovesAtMostEverySixtiethAndEveryButtonChangeAtOnce)
{
    using Kind = HomeTexturePointerGate::Kind;
    using Action = HomeTexturePointerGate::Outcome::Action;
    using Outcome = HomeTexturePointerGate::Outcome;
    const QSizeF bounds(800, 600);
    const struct
    {
        Kind kind;
        QPointF at;
        double now;
        Outcome expected;
    } rows[] = {
        {Kind::Moved, {10, 20}, 5.000, {Action::Send, {10, 20}, false}},
        {Kind::Moved, {11, 20}, 5.010, {}},
        {Kind::Pressed, {12, 20}, 5.011, {Action::Send, {12, 20}, true}},
        {Kind::Dragged, {13, 20}, 5.012, {Action::Send, {13, 20}, true}},
        {Kind::Released, {14, 20}, 5.013, {Action::Send, {14, 20}, false}},
        {Kind::Moved, {15, 20}, 5.020, {}},
        {Kind::Moved, {16, 20}, 5.030, {Action::Send, {16, 20}, false}},
        // The edges: x = 0 is inside, x = width is not.
        {Kind::Moved, {0, 300}, 5.100, {Action::Send, {0, 300}, false}},
        {Kind::Moved, {800, 300}, 5.200, {Action::Clear, {}, false}},
        {Kind::Moved, {900, 300}, 5.300, {}},
        {Kind::Pressed, {-1, 300}, 5.301, {}},
        {Kind::Moved, {799, 599}, 5.302, {Action::Send, {799, 599}, false}},
    };
    HomeTexturePointerGate gate;
    int row = 0;
    for (const auto &step : rows) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(gate.take(step.kind, step.at, bounds, step.now), step.expected);
    }
    // A panel with no size holds no pointer: leaving it clears once.
    EXPECT_EQ(gate.take(Kind::Moved, {1, 1}, QSizeF(0, 600), 6).action, Action::Clear);
    EXPECT_EQ(gate.take(Kind::Moved, {1, 1}, QSizeF(0, 600), 7).action, Action::None);
    // The window gone: outside with nothing to clear.
    EXPECT_EQ(gate.take(Kind::Moved, {1, 1}, bounds, 8).action, Action::Send);
    gate.reset();
    EXPECT_EQ(gate.take(Kind::Moved, {-5, 1}, bounds, 9).action, Action::None);
}

TEST(HomeTexturePointerGate, sendsTheLastMoveHeldBackOnceItsSixtiethHasPassed)
{
    using Kind = HomeTexturePointerGate::Kind;
    using Action = HomeTexturePointerGate::Outcome::Action;
    using Outcome = HomeTexturePointerGate::Outcome;
    const QSizeF bounds(800, 600);
    HomeTexturePointerGate gate;
    EXPECT_EQ(gate.pendingDueAt(), std::nullopt);
    ASSERT_EQ(gate.take(Kind::Moved, {10, 10}, bounds, 2.000).action, Action::Send);
    EXPECT_EQ(gate.take(Kind::Moved, {20, 10}, bounds, 2.004).action, Action::None);
    EXPECT_EQ(gate.take(Kind::Moved, {30, 10}, bounds, 2.008).action, Action::None);
    ASSERT_TRUE(gate.pendingDueAt());
    EXPECT_NEAR(*gate.pendingDueAt(), 2.0 + 1.0 / 60, 1e-12);
    EXPECT_EQ(gate.flush(2.010), Outcome{});
    // The newest of the held moves, where the pointer stopped.
    EXPECT_EQ(gate.flush(2.017), (Outcome{Action::Send, {30, 10}, false}));
    EXPECT_EQ(gate.pendingDueAt(), std::nullopt);
    EXPECT_EQ(gate.flush(2.100), Outcome{});
    // A press, a drag or a release sent after a held move leaves nothing to send.
    EXPECT_EQ(gate.take(Kind::Moved, {40, 10}, bounds, 2.020).action, Action::None);
    EXPECT_EQ(gate.take(Kind::Pressed, {41, 10}, bounds, 2.021).action, Action::Send);
    EXPECT_EQ(gate.pendingDueAt(), std::nullopt);
    // Nor does leaving the panel, or the window going.
    EXPECT_EQ(gate.take(Kind::Moved, {42, 10}, bounds, 2.022).action, Action::None);
    EXPECT_EQ(gate.take(Kind::Moved, {900, 10}, bounds, 2.023).action, Action::Clear);
    EXPECT_EQ(gate.flush(3), Outcome{});
    EXPECT_EQ(gate.take(Kind::Moved, {43, 10}, bounds, 3.000).action, Action::Send);
    EXPECT_EQ(gate.take(Kind::Moved, {44, 10}, bounds, 3.001).action, Action::None);
    gate.reset();
    EXPECT_EQ(gate.flush(4), Outcome{});
}

TEST(HomeTextureQuality, startsByWhatDrawsTheWindowAndStepsDownWhenFramesRunLong)
{
    EXPECT_EQ(HomeTexture::startingQuality(true), HomeTextureQuality::Half);
    EXPECT_EQ(HomeTexture::startingQuality(false), HomeTextureQuality::Full);
    const struct
    {
        HomeTextureQuality current;
        double milliseconds;
        HomeTextureQuality expected;
    } rows[] = {
        {HomeTextureQuality::Full, 11.9, HomeTextureQuality::Full},
        {HomeTextureQuality::Full, 12.1, HomeTextureQuality::Half},
        {HomeTextureQuality::Full, 80, HomeTextureQuality::Half},
        {HomeTextureQuality::Half, 24.9, HomeTextureQuality::Half},
        {HomeTextureQuality::Half, 25.1, HomeTextureQuality::Still},
        {HomeTextureQuality::Still, 0, HomeTextureQuality::Still},
    };
    for (const auto &row : rows)
        EXPECT_EQ(HomeTexture::qualityAfter(row.current, row.milliseconds), row.expected)
            << HomeTexture::nameOf(row.current).toStdString() << " " << row.milliseconds;
    EXPECT_EQ(HomeTexture::resolutionOf(HomeTextureQuality::Half), 0.5);
    EXPECT_EQ(HomeTexture::frameIntervalOf(HomeTextureQuality::Half), 33);
    EXPECT_EQ(HomeTexture::frameIntervalOf(HomeTextureQuality::Still), 0);
}

TEST(HomeTextureField, ringsTheBlobsWithContourLinesInThePalettesColours)
{
    const QRgb background = qRgb(200, 0, 0);
    const QRgb line = qRgb(0, 200, 0);
    const QRgb shape = qRgb(0, 0, 200);
    HomeTextureFrame frame;
    frame.pixels = QSize(400, 400);
    frame.palette = {background, line, shape};
    frame.cornerRadius = 16;
    frame.centres = {{200, 200}};
    const QImage one = drawHomeTextureField(frame);
    ASSERT_EQ(one.size(), QSize(400, 400));
    // Pixel centres sit half a pixel in: pixel 302 is 2.5 past the blob's edge.
    const struct
    {
        const char *name;
        QPoint pixel;
        QRgb expected;
    } rows[] = {
        {"inside the blob", {200, 200}, shape},
        {"the band at its edge", {302, 200}, line},
        {"between the bands", {310, 200}, background},
        {"the next band out", {320, 200}, line},
        {"its softened inner edge", {319, 200}, qRgb(15, 185, 0)},
        {"the band above", {200, 97}, line},
        {"a rounded corner", {0, 0}, qRgba(0, 0, 0, 0)},
        {"the top edge, clear of the corners", {100, 0}, background},
    };
    for (const auto &row : rows)
        EXPECT_EQ(one.pixel(row.pixel), row.expected) << row.name;

    // Two blobs 20 apart melt: where plain circles would leave a gap between them the union is
    // filled.
    frame.centres = {{90, 200}, {310, 200}};
    EXPECT_EQ(drawHomeTextureField(frame).pixel(200, 200), shape);
    frame.centres = {};
    EXPECT_EQ(drawHomeTextureField(frame).pixel(200, 200), background);
    frame.pixels = QSize(0, 10);
    EXPECT_TRUE(drawHomeTextureField(frame).isNull());
}

TEST(HomeTextureField, usesTheDarkPaletteForDarkAndTheLightOneOtherwise)
{
    EXPECT_EQ(HomeTexturePalette::forTheme(true),
              (HomeTexturePalette{qRgb(0x12, 0x10, 0x12), qRgb(0x29, 0x28, 0x29),
                                  qRgb(0x12, 0x10, 0x12)}));
    EXPECT_EQ(HomeTexturePalette::forTheme(false),
              (HomeTexturePalette{qRgb(0xea, 0xea, 0xea), qRgb(0xff, 0xff, 0xff),
                                  qRgb(0xea, 0xea, 0xea)}));
}

} // namespace hometexture_test

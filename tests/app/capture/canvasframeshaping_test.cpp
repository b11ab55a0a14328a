/*
 * Checks two parts of canvas frame capture with tables of rows: the mapping of a source rectangle
 * to device pixels inside a frame, and the gate that thins rendered frames down to a rate. A loop
 * runs the rows under a trace with the row's name, so a failed expectation names its row and the
 * remaining rows still run.
 */
#include <app/capture/canvasframeshaping.h>

#include <gtest/gtest.h>

#include <vector>

namespace canvasframeshaping_test {

struct DeviceRectCase
{
    const char *name;
    QRectF sourceRect;
    qreal devicePixelRatio;
    QSize frameSize;
    QRect expected;
};

TEST(CaptureDeviceRect, scalesToDevicePixelsAndFallsBackToTheWholeFrame)
{
    // Edges are scaled, then rounded outwards: 10.25 to 110.75 at ratio 1.5 becomes 15.375 to
    // 166.125, so the left is 15 and the width 152. The one-pixel limit applies to the source size
    // before scaling, since a width of 1 at ratio 2 still gives the whole frame.
    const std::vector<DeviceRectCase> cases = {
        {"inside, ratio 1", QRectF(10, 20, 100, 50), 1, QSize(400, 300), QRect(10, 20, 100, 50)},
        {"inside, ratio 2", QRectF(10, 20, 100, 50), 2, QSize(800, 600), QRect(20, 40, 200, 100)},
        {"fractions round outwards", QRectF(10.25, 20.5, 100.5, 50), 1.5, QSize(800, 600),
         QRect(15, 30, 152, 76)},
        {"clamped to the frame", QRectF(300, 200, 500, 500), 1, QSize(400, 300),
         QRect(300, 200, 100, 100)},
        {"reaching out on the top left", QRectF(-10, -10, 50, 50), 2, QSize(800, 600),
         QRect(0, 0, 80, 80)},
        {"empty", QRectF(), 2, QSize(800, 600), QRect(0, 0, 800, 600)},
        {"one pixel wide", QRectF(10, 10, 1, 100), 2, QSize(800, 600), QRect(0, 0, 800, 600)},
        {"one pixel high", QRectF(10, 10, 100, 1), 1, QSize(400, 300), QRect(0, 0, 400, 300)},
        {"just over one pixel", QRectF(10, 10, 1.5, 2), 1, QSize(400, 300), QRect(10, 10, 2, 2)},
        {"entirely outside", QRectF(500, 400, 50, 50), 1, QSize(400, 300), QRect(0, 0, 400, 300)},
        {"negative size", QRectF(50, 50, -20, 30), 1, QSize(400, 300), QRect(0, 0, 400, 300)},
        {"no ratio counts as 1", QRectF(10, 20, 100, 50), 0, QSize(400, 300),
         QRect(10, 20, 100, 50)},
    };
    for (const DeviceRectCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(sarn::captureDeviceRect(test.sourceRect, test.devicePixelRatio, test.frameSize),
                  test.expected);
    }
}

struct GateCase
{
    const char *name;
    int framesPerSecond;
    // Times the window rendered at, in milliseconds.
    std::vector<double> frames;
    // One entry per time in frames; the lists are compared whole, so their lengths must match too.
    std::vector<bool> kept;
};

TEST(SarnFrameRateGate, keepsFramesOnTheRatesGridWithoutBurstsAfterAPause)
{
    // At 10 fps the interval is 100 ms. After kept frames at 0 and 190, the one at 230 is refused
    // although 200 has passed, because it follows the last kept frame by just 40 ms.
    const std::vector<GateCase> cases = {
        {"every other frame of 60 Hz at 30 fps, early ones included",
         30,
         {0, 16.7, 33.2, 50, 66.5, 83.3, 100},
         {true, false, true, false, true, false, true}},
        {"every frame of 30 Hz at 60 fps", 60, {0, 33.3, 66.7, 100}, {true, true, true, true}},
        {"a frame far too early is skipped, one slightly early is kept",
         10,
         {0, 60, 80, 190},
         {true, false, true, true}},
        {"after a pause the next frame restarts the grid rather than catching up",
         10,
         {0, 1000, 1010, 1050, 1100},
         {true, true, false, false, true}},
        {"a frame that came late does not let the next one follow closely",
         10,
         {0, 190, 230, 250},
         {true, true, false, true}},
        {"rates below 1 count as 1", 0, {0, 500, 760, 1000}, {true, false, true, false}},
    };
    for (const GateCase &test : cases) {
        SCOPED_TRACE(test.name);
        // An answer depends on the frames admitted before it, so a row needs a gate of its own.
        SarnFrameRateGate gate(test.framesPerSecond);
        std::vector<bool> kept;
        // The gate is given nanoseconds, hence the factor of a million on the milliseconds.
        for (const double ms : test.frames)
            kept.push_back(gate.admit(qint64(ms * 1e6)));
        EXPECT_EQ(kept, test.kept);
    }
}

} // namespace canvasframeshaping_test

#include <app/capture/captureregion.h>

#include <QWindow>

#include <gtest/gtest.h>

namespace captureregion_test {

TEST(SarnCaptureRegion, isEmptyUntilReportedAndForgetsAWindowThatHasGone)
{
    SarnCaptureRegion region;
    EXPECT_EQ(region.window(), nullptr);
    EXPECT_EQ(region.windowID(), std::nullopt);
    EXPECT_EQ(region.pixelSize(), QSizeF(0, 0));

    auto window = std::make_unique<QWindow>();
    region.report(window.get(), QRectF(0, 500, 400, 300), 2.0);
    EXPECT_EQ(region.window(), window.get());
    EXPECT_EQ(region.captureSourceRect(), QRectF(0, 500, 400, 300));
    EXPECT_EQ(region.pixelSize(), QSizeF(800, 600));
    // A window without a native one has no id (and asking must not make one).
    EXPECT_EQ(region.windowID(), std::nullopt);
    EXPECT_EQ(window->handle(), nullptr);

    // Fractional scales keep their fractions.
    region.report(window.get(), QRectF(10, 20, 401, 301), 1.25);
    EXPECT_EQ(region.pixelSize(), QSizeF(501.25, 376.25));

    window.reset();
    EXPECT_EQ(region.window(), nullptr);
    EXPECT_EQ(region.windowID(), std::nullopt);
    EXPECT_EQ(region.captureSourceRect(), QRectF(10, 20, 401, 301));
}

} // namespace captureregion_test

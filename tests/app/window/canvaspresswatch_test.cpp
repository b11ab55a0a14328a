// The window's watch of the user's own presses on the canvas: the secondary button over the
// canvas, or the menu key, each taken once and only for a moment.
#include <app/window/canvaspresswatch.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace canvaspresswatch_test {

using namespace std::chrono_literals;

// The canvas covers x 100 to 300 and y 50 to 200 of a 400x300 window, which leaves room on every
// side for presses that miss it.
struct WatchedCanvas
{
    WatchedCanvas()
    {
        window.resize(400, 300);
        canvas.setParentItem(window.contentItem());
        canvas.setPosition({100, 50});
        canvas.setSize({200, 150});
        window.show();
        watch.watch(&canvas);
    }

    QQuickWindow window;
    QQuickItem canvas;
    ManualEditorClock clock;
    // Declared last, so the clock it is built with exists first and it is destroyed before the
    // clock, the canvas and the window.
    CanvasPressWatch watch{clock};
};

TEST(CanvasPressWatch, takesASecondaryPressOnTheCanvasOnceWhileItIsFresh)
{
    const struct
    {
        const char *name;
        Qt::MouseButton button;
        QPoint at;
        // A press aged exactly `freshness` still counts and one a millisecond older does not. That
        // row also presses at (299, 199), the last pixel inside the canvas.
        std::chrono::milliseconds later;
        bool taken;
    } cases[] = {
        {"a right press on the canvas", Qt::RightButton, {150, 100}, 0ms, true},
        {"taken a moment later", Qt::RightButton, {299, 199}, CanvasPressWatch::freshness, true},
        {"taken too late", Qt::RightButton, {150, 100}, CanvasPressWatch::freshness + 1ms, false},
        {"a left press", Qt::LeftButton, {150, 100}, 0ms, false},
        {"beside the canvas", Qt::RightButton, {50, 100}, 0ms, false},
        {"below the canvas", Qt::RightButton, {150, 250}, 0ms, false},
    };
    for (const auto &row : cases) {
        WatchedCanvas fixture;
        QTest::mousePress(&fixture.window, row.button, {}, row.at);
        QTest::mouseRelease(&fixture.window, row.button, {}, row.at);
        fixture.clock.advance(row.later);
        EXPECT_EQ(fixture.watch.takeRecentSecondaryPress(), row.taken) << row.name;
        // Taking a press uses it up, so a second take fails even though the clock has not moved in
        // between.
        EXPECT_FALSE(fixture.watch.takeRecentSecondaryPress()) << row.name << ", taken twice";
    }
}

TEST(CanvasPressWatch, takesTheMenuKeysAsTheKeyboardsSecondaryPress)
{
    WatchedCanvas fixture;
    QTest::keyClick(&fixture.window, Qt::Key_Menu);
    EXPECT_TRUE(fixture.watch.takeRecentSecondaryPress());
    QTest::keyClick(&fixture.window, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(fixture.watch.takeRecentSecondaryPress());
    // The clock stands still and the earlier presses have been taken, so a false here can only
    // mean that F10 without Shift was not recorded.
    QTest::keyClick(&fixture.window, Qt::Key_F10);
    EXPECT_FALSE(fixture.watch.takeRecentSecondaryPress());
}

} // namespace canvaspresswatch_test

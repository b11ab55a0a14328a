/*
 * Checks the geometry, the click routing and the effects of a window's close, minimise and zoom
 * buttons, and which presses a drag region takes. Most cases call plain functions with points and
 * sizes, in tables where each row sits on or just beside a boundary. The others act on real
 * windows: one drives a window through its states in sequence, and one clicks in a QML scene to
 * see whether the cluster or the area beneath it gets the press.
 */
#include <chrome/windowcontrols.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

TEST(WindowControlCluster, reservesFiftyFourByEighteenForThreeButtonsInARow)
{
    EXPECT_EQ(sarn::windowControlClusterSize, QSizeF(54, 18));
    const QList<QRectF> frames = sarn::windowControlButtonFrames();
    // Buttons 12 wide start 20 apart, which leaves gaps of 8. They sit at y 3 because (18 - 12) /
    // 2 centres them in the height, and the last one ends at 52, inside the 54.
    EXPECT_EQ(frames, (QList<QRectF>{{0, 3, 12, 12}, {20, 3, 12, 12}, {40, 3, 12, 12}}));
    // The hit area adds 6 at the left and right and 4 above and below: 54 + 12 = 66 and 18 + 8 =
    // 26.
    EXPECT_EQ(sarn::windowControlHitArea(sarn::windowControlClusterSize), QRectF(-6, -4, 66, 26));
    EXPECT_EQ(WindowControls().fadeDuration(), 160);
    EXPECT_EQ(HomeWindowControlPill::size(), QSizeF(86, 38));
}

TEST(WindowControlCluster, forwardsAClickToTheNearestButton)
{
    // The rows span a hit area from -6 to 60 across and -4 to 22 down. Minimise ends at 32 and
    // still takes x 38, 6 further on, while 38.5 goes to zoom. Below the buttons, at y 21, the
    // results match equal shares of 18: x 10 gives 0 and x 36 gives 2. For x 59 the share would be
    // 3, past the end, and the expected answer is the last button, 2.
    const struct
    {
        const char *name;
        QPointF point;
        std::optional<int> button;
    } rows[] = {
        {"inside the slop left of close", {-5, 9}, 0},
        {"beyond the slop left of close", {-7, 9}, std::nullopt},
        {"on close", {6, 9}, 0},
        {"gap nearer minimise", {36, 9}, 1},
        {"gap on minimise's grown edge", {38, 9}, 1},
        {"gap past minimise's grown edge", {38.5, 9}, 2},
        {"below the buttons, left share", {10, 21}, 0},
        {"below the buttons, right share", {36, 21}, 2},
        {"slop right of zoom", {59, 21}, 2},
        {"above the grown bounds", {26, -5}, std::nullopt},
        {"below the grown bounds", {26, 23}, std::nullopt},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(sarn::forwardedWindowControlIndex(row.point, sarn::windowControlClusterSize,
                                                    sarn::windowControlButtonFrames()),
                  row.button)
            << row.name;
    }
}

TEST(WindowControlCluster, forwardsNothingWithoutButtonsOrWidth)
{
    EXPECT_EQ(sarn::forwardedWindowControlIndex({10, 9}, {54, 18}, {}), std::nullopt);
    // This frame is far from both points below, so neither can be matched by lying near a button.
    const QList<QRectF> farAway{{200, 200, 12, 12}};
    // The point lies within 6 of the cluster's left edge, so it is the zero width that leaves no
    // button to choose.
    EXPECT_EQ(sarn::forwardedWindowControlIndex({0, 9}, {0, 18}, farAway), std::nullopt);
    // A single button has the whole width as its share, so it gets the click however far away its
    // frame is.
    EXPECT_EQ(sarn::forwardedWindowControlIndex({30, 9}, {54, 18}, farAway), 0);
}

TEST(WindowControlCluster, closesMinimisesAndTogglesZoomOfItsWindow)
{
    QWindow window;
    window.resize(400, 300);
    window.show();
    sarn::performWindowControl(SarnWindowControlButton::Zoom, &window);
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
    // Zoom is a toggle: the same call that maximised the window restores it.
    sarn::performWindowControl(SarnWindowControlButton::Zoom, &window);
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowMaximized));
    sarn::performWindowControl(SarnWindowControlButton::Minimize, &window);
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMinimized));
    sarn::performWindowControl(SarnWindowControlButton::Close, &window);
    EXPECT_FALSE(window.isVisible());
    // A null window is accepted and nothing happens.
    sarn::performWindowControl(SarnWindowControlButton::Close, nullptr);
    EXPECT_EQ(sarn::windowControlSymbolName(SarnWindowControlButton::Close, false), u"xmark"_s);
    EXPECT_NE(sarn::windowControlSymbolName(SarnWindowControlButton::Zoom, true),
              sarn::windowControlSymbolName(SarnWindowControlButton::Zoom, false));
}

TEST(WindowDragRegion, dragsEverywhereButTheExcludedTopLeadingCorner)
{
    // Points are y-down: a press 40 above the bottom of a 52-high region is at y 12.
    const struct
    {
        // The excluded corner includes its far edge: (80, 28) does not drag, (81, 12) does. A size
        // with a zero or negative side excludes nothing, not even the point (0, 0). The last two
        // rows lie outside the 300 by 52 region and are refused without any exclusion.
        QPointF point;
        QSizeF excluded;
        bool drags;
    } rows[] = {
        {{10, 12}, {80, 28}, false}, {{80, 28}, {80, 28}, false}, {{81, 12}, {80, 28}, true},
        {{10, 29}, {80, 28}, true},  {{0, 0}, {0, 0}, true},      {{0, 0}, {80, 0}, true},
        {{0, 0}, {-5, 28}, true},    {{301, 10}, {0, 0}, false},  {{10, -1}, {0, 0}, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(sarn::dragRegionTakesPress(row.point, {300, 52}, row.excluded), row.drags)
            << row.point.x() << "," << row.point.y();
    }
}

TEST(WindowDragRegion, leavesPressesOverTheExcludedRectangleToWhatLiesBeneath)
{
    // The canvas reaching up under a top bar 84 high, from x 340.
    const QRectF canvas(340, 16, 900, 700);
    const struct
    {
        // The rectangle covers x 340 to 1240 from y 16 down. Its left and top edges belong to it,
        // so (340, 16) is left alone, while (339, 40), (800, 10) and (1241, 50) still drag.
        QPointF point;
        bool drags;
    } rows[] = {
        {{100, 40}, true}, {{339, 40}, true},   {{340, 16}, false}, {{800, 80}, false},
        {{800, 10}, true}, {{1239, 50}, false}, {{1241, 50}, true},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(sarn::dragRegionTakesPress(row.point, {1280, 84}, {0, 0}, canvas), row.drags)
            << row.point.x() << "," << row.point.y();
    }
    EXPECT_TRUE(sarn::dragRegionTakesPress({800, 40}, {1280, 84}, {0, 0}, QRectF(340, 16, 0, 0)))
        << "an empty rectangle excludes nothing";
}

namespace {

// A window with a press counter beneath a cluster at (100, 100).
struct ClusterScene
{
    // Declared before the window, so it is destroyed after it and the QML objects do not outlive
    // their engine.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // Both pointers belong to the window's object tree and stay null when the scene could not be
    // created.
    QQuickItem *cluster = nullptr;
    QQuickItem *beneath = nullptr;

    ClusterScene()
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Sarn.Chrome\n"
                          "Window { width: 400; height: 300\n"
                          "  MouseArea { objectName: 'beneath'; anchors.fill: parent\n"
                          "    property int presses: 0; onPressed: presses += 1 }\n"
                          "  WindowControlCluster { objectName: 'cluster'; x: 100; y: 100 } }\n",
                          QUrl(u"qrc:/chrome_test/cluster.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        // A failure recorded here does not stop the test that builds the scene, so that test has
        // to check the pointers before it uses them.
        if (!window)
            ADD_FAILURE() << component.errorString().toStdString();
        else {
            cluster = window->findChild<QQuickItem *>(u"cluster"_s);
            beneath = window->findChild<QQuickItem *>(u"beneath"_s);
        }
    }
};

} // namespace

TEST(WindowControlCluster, takesClicksInItsEnlargedAreaAndPassesThemWhenHidden)
{
    ClusterScene scene;
    ASSERT_TRUE(scene.window && scene.cluster && scene.beneath);
    scene.window->show();
    // Right of the zoom button, inside the slop: zoom, and nothing beneath sees the press.
    QTest::mouseClick(scene.window.get(), Qt::LeftButton, {}, QPoint(100 + 57, 100 + 9));
    EXPECT_TRUE(scene.window->windowStates().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(scene.beneath->property("presses").toInt(), 0);

    scene.cluster->setProperty("isVisible", false);
    // x 46 is the middle of the zoom button (40 to 52). The window staying maximised shows that
    // zoom was not toggled back, and the counter shows that the press reached the area beneath.
    QTest::mouseClick(scene.window.get(), Qt::LeftButton, {}, QPoint(100 + 46, 100 + 9));
    EXPECT_TRUE(scene.window->windowStates().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(scene.beneath->property("presses").toInt(), 1);
}

// Projection mode in the real window: entered from the display menu, the canvas picture is warped
// onto the surface a corner handle was dragged to (real mouse events), a Ctrl-drag inside the
// surface copies it, Delete removes the copy, the sidebar's card adds and removes a mask, the
// editor's grid shows over the whole projection, and leaving puts the window back as it was.
// Opening another document ends the mode. Shots are saved as viewer-projection-*.png for a look
// by eye.
#include "support/eventloopwait.h"
#include "support/picturelikeness.h"
#include "support/picturewait.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/projection/projectionmode.h>
#include <app/projection/projectorsurfaceeditor.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>
#include <support/quickitems.h>

#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace viewerprojection_test {

using sarn::test::waitUntil;

class ViewerProjection : public sarn::test::MainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return sarn::test::windowItem(m_window, name); }

    static QPoint centreOf(const QQuickItem *target)
    {
        return target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
    }

    void click(const QQuickItem *target)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target));
    }

    // A press, twelve moves a frame apart and a release, with the modifiers held throughout.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseMove(m_window, from);
        QTest::mousePress(m_window, Qt::LeftButton, modifiers, from);
        for (int step = 1; step <= 12; ++step)
            QTest::mouseEvent(QTest::MouseMove, m_window, Qt::NoButton, modifiers,
                              from + (to - from) * step / 12, 16);
        QTest::mouseRelease(m_window, Qt::LeftButton, modifiers, to);
    }

    const SarnProjectorState &projector() const
    {
        return m_content->state().runtime().projectorState();
    }

    // The surfaces are drawn from the canvas picture once one came.
    bool showsProjection() const
    {
        const QQuickItem *projected = item(u"projectedCanvas"_s);
        return projected && projected->isVisible() && projected->property("hasPicture").toBool();
    }

    // How bright the shot is around a point: the mean of red, green and blue in a 9 × 9 patch.
    static double brightness(const QImage &shot, QPointF point)
    {
        const QPoint centre = (point * shot.devicePixelRatio()).toPoint();
        double sum = 0;
        int count = 0;
        for (int y = -4; y <= 4; ++y)
            for (int x = -4; x <= 4; ++x, ++count) {
                const QColor c = shot.pixelColor(centre + QPoint(x, y));
                sum += (c.red() + c.green() + c.blue()) / 3.0;
            }
        return sum / count;
    }

    // Waits until a window shot shows what the check looks for.
    bool shotShows(const std::function<bool(const QImage &)> &check, int timeoutMs)
    {
        return sarn::test::waitForPicture([this] { return m_window->grabWindow(); }, check,
                                          timeoutMs)
            .shown;
    }

    void enterFromTheDisplayMenu()
    {
        click(item(u"displayButton"_s));
        QQuickItem *row = item(u"projectionModeRow"_s);
        ASSERT_TRUE(row);
        ASSERT_TRUE(waitUntil([&] { return row->isVisible(); }, 5000));
        ASSERT_TRUE(row->property("available").toBool());
        click(row);
        ASSERT_TRUE(waitUntil([&] { return m_content->projection()->isPresented(); }, 5000));
        ASSERT_TRUE(waitUntil([&] { return showsProjection(); }, 10000))
            << "the projection layer never showed the canvas";
    }
};

TEST_F(ViewerProjection, warpsTheCanvasEditsSurfacesAndLeavesTheWindowAsItWas)
{
    ProjectionMode *projection = m_content->projection();
    // Without a document the mode says why it cannot start.
    projection->toggle();
    EXPECT_EQ(m_content->errorNotice()->property("message").toString(),
              ProjectionMode::noDocumentMessage());
    EXPECT_FALSE(projection->isPresented());

    openStillTool();
    const QRect geometry = m_window->geometry();
    const QWindow::Visibility visibility = m_window->visibility();
    const bool sidebarPinned = m_content->state().presentation().isSidebarPinnedOpen();

    enterFromTheDisplayMenu();
    EXPECT_TRUE(waitUntil([&] { return m_window->visibility() == QWindow::FullScreen; }, 10000))
        << "entering did not put the window in full screen";
    EXPECT_TRUE(projector().mode);
    EXPECT_FALSE(item(u"editorTopBar"_s)->isVisible());
    QQuickItem *overlay = item(u"projectorHandlesOverlay"_s);
    ASSERT_TRUE(overlay && overlay->isVisible());
    // The page's canvas lies where the handles are, black around it.
    const auto canvasRect = [&] {
        return overlay->mapRectToScene(QRectF(0, 0, overlay->width(), overlay->height()));
    };
    ASSERT_TRUE(shotShows(
        [&](const QImage &shot) {
            const QRectF canvas = canvasRect();
            return canvas.width() > 200 && canvas.top() > 30 &&
                   brightness(shot, canvas.topRight() + QPointF(-30, 30)) > 12 &&
                   brightness(shot, QPointF(canvas.center().x(), canvas.top() - 20)) < 4;
        },
        20000))
        << "the projection canvas is not where its surface is";
    const QRectF canvas = canvasRect();
    const QPointF nearCorner = canvas.topRight() + QPointF(-30, 30);
    m_window->grabWindow().save(u"viewer-projection-entered.png"_s);

    // The top-right corner handle (the sidebar lies over the left ones) dragged a third of the
    // way in: the picture is warped onto the new quad, leaving black where the corner was.
    QQuickItem *corner = sarn::test::findItem(overlay, u"cornerHandle:sarn-1:1"_s);
    ASSERT_TRUE(corner);
    const QPoint from = centreOf(corner);
    drag(from, from + QPoint(-int(canvas.width() / 3), int(canvas.height() / 3)));
    ASSERT_TRUE(
        waitUntil([&] { return projector().surfaces.first().warp.topRight.x < 0.7; }, 5000));
    EXPECT_NEAR(projector().surfaces.first().warp.topRight.y, 1.0 / 3, 0.02);
    const bool warped = shotShows(
        [&](const QImage &shot) {
            return brightness(shot, nearCorner) < 4 &&
                   brightness(shot, canvas.center() + QPointF(0, canvas.height() / 4)) > 12;
        },
        10000);
    m_window->grabWindow().save(u"viewer-projection-warped.png"_s);
    const QImage warpedShot = m_window->grabWindow();
    ASSERT_TRUE(warped) << "the canvas was not warped onto the dragged quad: "
                        << brightness(warpedShot, nearCorner) << " at the old corner, "
                        << brightness(warpedShot, canvas.center() + QPointF(0, canvas.height() / 4))
                        << " inside";
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());

    // Ctrl-drag inside the quad copies it; the copy follows the pointer, the source stays.
    const SarnProjectorWarp source = projector().surfaces.first().warp;
    const QPoint inside =
        canvas.center().toPoint() + QPoint(int(canvas.width() / 8), int(canvas.height() / 6));
    drag(inside, inside - QPoint(int(canvas.width() / 6), 0), Qt::ControlModifier);
    ASSERT_EQ(projector().surfaces.size(), 2);
    EXPECT_EQ(projector().activeSurfaceID, u"sarn-2"_s);
    EXPECT_EQ(projector().surfaces.last().warp, source);
    EXPECT_LT(projector().surfaces.first().warp.topRight.x, source.topRight.x - 0.1);
    ASSERT_TRUE(waitUntil(
        [&] { return sarn::test::findItem(overlay, u"cornerHandle:sarn-2:0"_s) != nullptr; },
        5000));
    m_window->grabWindow().save(u"viewer-projection-copied.png"_s);

    // Delete removes the selected copy; the last canvas surface stays.
    QTest::keyClick(m_window, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return projector().surfaces.size() == 1; }, 5000));
    QTest::keyClick(m_window, Qt::Key_Backspace);
    // Fixed, for what must not happen: a removal of the last canvas surface would come meanwhile.
    sarn::test::runEventLoop(100);
    EXPECT_EQ(projector().surfaces.size(), 1);

    // The card adds a mask at the top, selected, and removes it again.
    QQuickItem *rows = item(u"controlsSidebar"_s);
    QQuickItem *addMask = sarn::test::findItem(rows, u"addMaskButton"_s);
    ASSERT_TRUE(addMask && addMask->isVisible());
    click(addMask);
    ASSERT_TRUE(waitUntil([&] { return projector().surfaces.size() == 2; }, 5000));
    EXPECT_EQ(projector().surfaces.first().id, u"mask-1"_s);
    EXPECT_EQ(projector().activeSurfaceID, u"mask-1"_s);
    ASSERT_TRUE(waitUntil(
        [&] { return sarn::test::findItem(rows, u"surfaceRow:mask-1"_s) != nullptr; }, 5000));
    QQuickItem *maskRow = sarn::test::waitForItemAtRest(
        [&] { return sarn::test::findItem(rows, u"surfaceRow:mask-1"_s); }, 5000);
    ASSERT_TRUE(maskRow) << "the mask's row never comes to rest";
    m_window->grabWindow().save(u"viewer-projection-card.png"_s);
    QQuickItem *remove = sarn::test::findItem(maskRow, u"removeSurfaceButton"_s);
    ASSERT_TRUE(remove && remove->isVisible());
    click(remove);
    ASSERT_TRUE(waitUntil([&] { return projector().surfaces.size() == 1; }, 5000));

    // Leaving: the editor is back in the window as it was.
    click(item(u"exitProjectionButton"_s));
    ASSERT_TRUE(waitUntil([&] { return !projection->isPresented(); }, 5000));
    EXPECT_FALSE(projector().mode);
    EXPECT_TRUE(waitUntil([&] { return m_window->visibility() == visibility; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return m_window->geometry() == geometry; }, 10000))
        << "the window came back at another place or size";
    EXPECT_EQ(m_content->state().presentation().isSidebarPinnedOpen(), sidebarPinned);
    EXPECT_TRUE(item(u"editorTopBar"_s)->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !showsProjection(); }, 10000));
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
    EXPECT_TRUE(sarn::test::waitUntilAtRest(item(u"canvasFrame"_s), 5000))
        << "the canvas never comes to rest";
    m_window->grabWindow().save(u"viewer-projection-left.png"_s);
}

// Where the sun is: the smallest rectangle holding the pixels of type-poster's accent colour.
QRect sunIn(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(row[x]) > 190 && qGreen(row[x]) > 50 && qGreen(row[x]) < 120 &&
                qBlue(row[x]) < 90)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The surface of the whole canvas shows the editor's canvas: compared with the canvas item's
// picture in the same moment (both scaled to 96 x 120), the mean difference per channel and the
// worst of 6 x 6 tiles stay small, the HTML headline included; the sun keeps the shape it has in
// the editor's window.
TEST_F(ViewerProjection, aSurfaceShowsTheCanvasAtItsAspectRatioTextIncluded)
{
    openSample(u"type-poster"_s);
    // The letters' wave off: what is compared moves only as slowly as the sun.
    ASSERT_TRUE(m_content->state().session().commands().setControlValue(
        u"wave"_s, SarnControlValue::fromBool(false)));
    const QQuickItem *frame = item(u"canvasFrame"_s);
    ASSERT_TRUE(frame);
    // The sun is compared below: on a loaded machine the poster's first frames come before it.
    const auto showsTheSun = [&](QImage &canvas) {
        canvas = waitForCurrentCanvas(frame);
        return !canvas.isNull() && !sunIn(canvas).isEmpty();
    };
    QImage canvas;
    ASSERT_TRUE(waitUntil([&] { return showsTheSun(canvas); }, 30000))
        << "the window never showed the poster's sun";

    enterFromTheDisplayMenu();
    QQuickItem *overlay = item(u"projectorHandlesOverlay"_s);
    ASSERT_TRUE(overlay);
    // The handles off, so that only the surface is in the picture.
    m_content->sidebarPanel()->projection()->toggleHandles();
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 5000));
    const QRectF rect = overlay->mapRectToScene(QRectF(0, 0, overlay->width(), overlay->height()));
    EXPECT_NEAR(rect.width() / rect.height(), 1080.0 / 1350.0, 0.01)
        << "the projection canvas has the document's ratio";
    // The surface against the editor's canvas (beneath the layer) in the same moment: the page
    // may still be loading its pictures on a loaded machine.
    sarn::test::PictureLikeness likeness;
    const sarn::test::PictureWait projected = sarn::test::waitForPicture(
        [&] {
            const QImage shot = m_window->grabWindow();
            const qreal ratio = shot.devicePixelRatio();
            return shot.copy(QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect());
        },
        [&](const QImage &shown) {
            likeness = sarn::test::likenessOf(shown, canvasPicture());
            return likeness.mean < 8 && likeness.worstTile < 24 && !sunIn(shown).isEmpty();
        },
        20000);
    projected.picture.save(u"viewer-projection-type-poster.png"_s);
    EXPECT_LT(likeness.mean, 8) << likeness.text();
    EXPECT_LT(likeness.worstTile, 24) << likeness.text();

    // The editor's grid, shown, lies over the whole layer, the projection's page: in the black
    // above the canvas, the frame's top edge inside the 3 % margin runs across, and the edge
    // between the second and the third column (the frame in thirds) runs down to the canvas.
    const QQuickItem *layer = item(u"projectionLayer"_s);
    const QQuickItem *sidebar = item(u"controlsSidebar"_s);
    ASSERT_TRUE(layer && sidebar);
    const QRectF area = layer->mapRectToScene(QRectF(0, 0, layer->width(), layer->height()));
    const double clearLeft =
        sidebar->isVisible()
            ? sidebar->mapRectToScene(QRectF(0, 0, sidebar->width(), sidebar->height())).right()
            : area.left();
    const double marginX = area.width() * 3 / 100;
    const double marginY = area.height() * 3 / 100;
    // The share of the top edge's points and of the column edge's rows that show the red.
    const auto gridAboveTheCanvas = [&](const QImage &shot) {
        const qreal ratio = shot.devicePixelRatio();
        const auto red = [&](double x, double y) {
            const QColor c = shot.pixelColor((QPointF(x, y) * ratio).toPoint());
            return c.red() > 40 && c.red() > c.green() + 30;
        };
        double edge = 0;
        for (double y = area.top() + marginY - 1; y <= area.top() + marginY + 1; ++y) {
            int points = 0, shown = 0;
            for (double x = std::max(clearLeft, area.left() + marginX) + 4;
                 x < area.right() - marginX - 4; x += 4, ++points)
                shown += red(x, y);
            edge = std::max(edge, points ? double(shown) / points : 0.0);
        }
        const double column = area.left() + marginX + (area.width() - 2 * marginX) * 2 / 3;
        int rows = 0, shownRows = 0;
        for (double y = area.top() + marginY + 3; y < rect.top() - 3; ++y, ++rows) {
            bool shown = false;
            for (double x = column - 2; x <= column + 2; ++x)
                shown = shown || red(x, y);
            shownRows += shown;
        }
        return std::pair(edge, rows ? double(shownRows) / rows : 0.0);
    };
    std::pair<double, double> grid = gridAboveTheCanvas(m_window->grabWindow());
    EXPECT_EQ(grid, std::pair(0.0, 0.0)) << "red above the canvas before the grid shows";
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    preferences.setGridColumns(3);
    preferences.setGridRows(2);
    preferences.setGridIsVisible(true);
    EXPECT_TRUE(shotShows(
        [&](const QImage &shot) {
            grid = gridAboveTheCanvas(shot);
            return grid.first > 0.9 && grid.second > 0.9;
        },
        10000))
        << "the grid's top edge shows at " << grid.first << " of its points, the column edge at "
        << grid.second << " of its rows";
    m_window->grabWindow().save(u"viewer-projection-grid.png"_s);
    preferences.setGridIsVisible(false);
    EXPECT_TRUE(shotShows(
        [&](const QImage &shot) { return gridAboveTheCanvas(shot) == std::pair(0.0, 0.0); }, 10000))
        << "the grid stays in the projection";
    preferences.setGridColumns(1);
    preferences.setGridRows(1);

    // The sun's shape against the editor's canvas in the window after leaving.
    click(item(u"exitProjectionButton"_s));
    ASSERT_TRUE(waitUntil([&] { return !m_content->projection()->isPresented(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"canvasFrame"_s), 10000));
    ASSERT_TRUE(waitUntil([&] { return showsTheSun(canvas); }, 30000))
        << "the window never caught up";

    const QRect sunBefore = sunIn(canvas);
    const QRect sunProjected = sunIn(projected.picture);
    ASSERT_FALSE(sunBefore.isEmpty() || sunProjected.isEmpty());
    const double before = double(sunBefore.width()) / sunBefore.height();
    const double after = double(sunProjected.width()) / sunProjected.height();
    EXPECT_NEAR(after / before, 1.0, 0.05)
        << "the sun's width over height: " << before << " in the editor, " << after << " projected";
}

TEST_F(ViewerProjection, openingAnotherDocumentEndsTheModeWithTheDefaultSurfaces)
{
    openStillTool();
    enterFromTheDisplayMenu();
    ASSERT_TRUE(waitUntil([&] { return m_window->visibility() == QWindow::FullScreen; }, 10000));
    m_content->sidebarPanel()->projection()->createCopy();
    ASSERT_EQ(projector().surfaces.size(), 2);

    openStillCopyOf(u"shader-flow"_s);
    EXPECT_FALSE(m_content->projection()->isPresented());
    EXPECT_EQ(projector(), SarnProjectorState::defaultState());
    EXPECT_TRUE(waitUntil([&] { return !showsProjection(); }, 10000));
    EXPECT_TRUE(item(u"editorTopBar"_s)->isVisible());
    // The window's full screen is left as it is.
    EXPECT_EQ(m_window->visibility(), QWindow::FullScreen);
}

} // namespace viewerprojection_test

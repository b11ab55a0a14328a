// The frame mirror in the real window, on an X screen the test splits into two monitors side by
// side: the mirror opened beside the editor, shaped like the frame, cast from the top bar to the
// other monitor, which it fills; a slider changed in the editor reaching the mirror; the monitor
// unplugged while cast (a notice, the mirror a window again); the poster in the mirror alike to
// the editor's canvas picture; the editor's grid over the mirror, its overlay handles not; and the
// size the user gives the mirror kept for its next opening.
// Shots are saved as viewer-mirror-*.png.
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/mirror/framemirrorcontroller.h>
#include <app/mirror/framemirrorwindowcontroller.h>
#include <app/projection/projectionmode.h>
#include <app/shell/commandregistry.h>
#include <app/window/editortopbar.h>
#include <app/window/errornotice.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editoroverlays.h>
#include <editor/session/editorsession.h>
#include <projection/framemirrorstate.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace viewermirror_test {

using sarn::test::regionOf;
using sarn::test::waitUntil;

bool xrandr(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xrandr"_s, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

bool addRightMonitor()
{
    return xrandr({u"--setmonitor"_s, u"SARN-RIGHT"_s, u"1280/338x800/211+1280+0"_s, u"none"_s}) &&
           waitUntil([] { return screenNamed(u"SARN-RIGHT"_s) != nullptr; }, 10000);
}

// The colour at the centre of a picture.
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Every monitor's picture in its place on the X screen.
QImage desktopShot()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    QImage shot(desktop.size(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    for (QScreen *screen : QGuiApplication::screens())
        painter.drawPixmap(screen->geometry().topLeft() - desktop.topLeft(), screen->grabWindow(0));
    return shot;
}

bool showsShade(const QImage &image, int red)
{
    const QColor colour = centreOf(image);
    return std::abs(colour.red() - red) <= 4 && std::abs(colour.green() - 40) <= 4 &&
           std::abs(colour.blue() - 90) <= 4;
}

class ViewerMirror : public sarn::test::MainWindowTest
{
protected:
    // The X screen, 2560 x 800, becomes two monitors: the editor's and one to cast to.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(
            xrandr({u"--setmonitor"_s, u"SARN-LEFT"_s, u"1280/338x800/211+0+0"_s, u"screen"_s}));
        ASSERT_TRUE(waitUntil([] { return screenNamed(u"SARN-LEFT"_s) != nullptr; }, 10000));
        ASSERT_TRUE(addRightMonitor());
    }

    void SetUp() override
    {
        SarnPreferencesStore::shared().setFrameMirrorContentWidth(0);
        SarnPreferencesStore::shared().setFrameMirrorContentHeight(0);
        m_window->setPosition(0, 0);
        ASSERT_TRUE(
            waitUntil([this] { return m_window->screen() == screenNamed(u"SARN-LEFT"_s); }, 10000));
        m_content->openSarnFile(QUrl::fromLocalFile(
            sarn::test::sourceCopy(u"tests/fixtures/renderer/mirror-shade.sarn"_s)));
        ASSERT_TRUE(waitUntil([this] { return m_content->isDocumentRendered(); }, 60000))
            << "the tool was not rendered";
    }

    void TearDown() override
    {
        mirror().closeFrameMirrorWindow();
        if (!screenNamed(u"SARN-RIGHT"_s))
            addRightMonitor();
    }

    FrameMirrorController &mirror() const { return m_content->frameMirror(); }
    QQuickWindow *mirrorWindow() const
    {
        return mirror().windowController() ? mirror().windowController()->window() : nullptr;
    }

    // Opens the mirror as the menu command does and waits until it shows the canvas picture.
    void openMirror()
    {
        m_content->commands()->perform(WindowCommand::LivePreviewWindow);
        ASSERT_TRUE(mirrorWindow()) << "no mirror window";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mirrorWindow()));
        ASSERT_TRUE(waitUntil([this] { return mirror().isShowingCanvas(); }, 60000))
            << "the mirror does not show the canvas picture";
    }

    QImage editorCanvas() const
    {
        const QImage shot = m_window->grabWindow();
        return regionOf(shot, sarn::test::findItem(m_window->contentItem(), u"sarnCanvas"_s));
    }

    void saveShot(const QString &name, const QImage &shot) const
    {
        shot.save(QDir::current().filePath(u"viewer-mirror-"_s + name + u".png"_s));
    }
};

TEST_F(ViewerMirror, isCastToTheOtherMonitorFromTheTopBarAndFollowsTheEditor)
{
    // Only the monitor the editor is not on is offered, named by its connector.
    const QList<SarnCastDisplayOption> options = mirror().castDisplayOptions();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options[0].id, u"screen-SARN-RIGHT"_s);
    EXPECT_EQ(options[0].title, u"SARN-RIGHT"_s);
    EXPECT_EQ(options[0].detail, u"1280 x 800"_s);
    EXPECT_TRUE(m_content->topBarModel()->canCastToDisplay());

    // Opened beside the editor, shaped like the frame.
    openMirror();
    QQuickWindow *window = mirrorWindow();
    EXPECT_EQ(window->title(), u"mirror-shade Frame"_s);
    EXPECT_EQ(window->screen(), screenNamed(u"SARN-LEFT"_s));
    EXPECT_NEAR(double(window->width()) / window->height(), 16.0 / 9.0, 0.01);
    EXPECT_TRUE(waitUntil([&] { return showsShade(window->grabWindow(), 51); }, 20000))
        << "the mirror does not show the tool";

    // Cast through the display menu's row: it fills the other monitor.
    m_content->topBarModel()->castToDisplay(options[0].id);
    const QRect right = screenNamed(u"SARN-RIGHT"_s)->geometry();
    ASSERT_TRUE(waitUntil(
        [&] {
            return window->geometry() == right &&
                   window->windowStates().testFlag(Qt::WindowFullScreen);
        },
        10000))
        << "the mirror is at " << window->geometry().x() << "," << window->geometry().y() << " "
        << window->width() << "x" << window->height();
    EXPECT_TRUE(mirror().windowController()->isCasting());

    // A slider edit in the editor reaches the mirror through the canvas picture.
    ASSERT_TRUE(m_content->state().session().commands().setControlValue(
        u"shade"_s, SarnControlValue::fromNumber(0.8)));
    EXPECT_TRUE(waitUntil([&] { return showsShade(editorCanvas(), 204); }, 20000))
        << "the editor's page did not take the slider";
    // Read off the monitor itself, not the window's own picture.
    QScreen *rightScreen = screenNamed(u"SARN-RIGHT"_s);
    EXPECT_TRUE(
        waitUntil([&] { return showsShade(rightScreen->grabWindow(0).toImage(), 204); }, 20000))
        << "the mirror does not show the slider's change";
    saveShot(u"editor"_s, m_window->grabWindow());
    saveShot(u"cast"_s, window->grabWindow());
    saveShot(u"desktop"_s, desktopShot());

    // The monitor is unplugged: the notice, and the mirror a window again beside the editor.
    ASSERT_TRUE(xrandr({u"--delmonitor"_s, u"SARN-RIGHT"_s}));
    ASSERT_TRUE(waitUntil(
        [&] {
            return m_content->errorNotice()->message() ==
                   FrameMirrorController::displayUnavailableMessage();
        },
        10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return window->isVisible() && !window->windowStates().testFlag(Qt::WindowFullScreen) &&
                   window->screen() == screenNamed(u"SARN-LEFT"_s) &&
                   std::abs(double(window->width()) / window->height() - 16.0 / 9.0) < 0.01;
        },
        10000));
    EXPECT_FALSE(mirror().windowController()->isCasting());
    EXPECT_TRUE(mirror().castDisplayOptions().isEmpty());
    EXPECT_FALSE(m_content->topBarModel()->canCastToDisplay());
    saveShot(u"uncast"_s, desktopShot());

    // A display gone from the list meanwhile casts nothing and says so.
    m_content->errorNotice()->clearErrorNotice();
    EXPECT_FALSE(mirror().castFrameMirror(options[0].id));
    EXPECT_EQ(m_content->errorNotice()->message(),
              FrameMirrorController::displayUnavailableMessage());
}

// A cast ends three ways: its row in the display menu, checked and naming the display while on,
// chosen again; Escape on the cast mirror; and the window's Stop Casting key. Each closes the
// mirror, and the Window menu's Stop Casting is on only while something is cast.
TEST_F(ViewerMirror, aCastIsStoppedByItsRowByEscapeOnTheMirrorAndByTheKey)
{
    const QList<SarnCastDisplayOption> options = mirror().castDisplayOptions();
    ASSERT_EQ(options.size(), 1);
    const QRect right = screenNamed(u"SARN-RIGHT"_s)->geometry();
    const auto castAndWait = [&] {
        m_content->topBarModel()->toggleCastToDisplay(options[0].id);
        return waitUntil(
            [&] {
                QQuickWindow *window = mirrorWindow();
                return window && window->geometry() == right &&
                       window->windowStates().testFlag(Qt::WindowFullScreen);
            },
            10000);
    };
    const auto closed = [&] { return waitUntil([&] { return !mirrorWindow(); }, 10000); };
    const auto clickWhenAtRest = [&](QQuickItem *target) {
        ASSERT_TRUE(target);
        ASSERT_TRUE(waitUntil([&] { return target->isVisible(); }, 5000));
        ASSERT_TRUE(sarn::test::waitUntilAtRest(target, 5000));
        sarn::test::click(m_window, target);
    };
    EXPECT_FALSE(m_content->commands()->canPerform(WindowCommand::StopCasting));

    // The row: checked and naming the display while the mirror is on it.
    ASSERT_TRUE(castAndWait()) << "the mirror was not cast";
    EXPECT_EQ(mirror().castingDisplayID(), options[0].id);
    EXPECT_TRUE(m_content->commands()->canPerform(WindowCommand::StopCasting));
    clickWhenAtRest(sarn::test::windowItem(m_window, u"displayButton"_s));
    QQuickItem *row = sarn::test::windowItem(m_window, u"castToDisplayRow"_s);
    ASSERT_TRUE(row);
    ASSERT_TRUE(waitUntil([&] { return row->isVisible(); }, 5000));
    EXPECT_TRUE(row->property("checked").toBool());
    EXPECT_EQ(row->property("title").toString(), u"Casting to SARN-RIGHT (1280 x 800)"_s);
    saveShot(u"casting-row"_s, m_window->grabWindow());
    clickWhenAtRest(row);
    ASSERT_TRUE(closed()) << "choosing the checked row left the mirror open";
    EXPECT_TRUE(mirror().castingDisplayID().isEmpty());
    EXPECT_FALSE(m_content->commands()->canPerform(WindowCommand::StopCasting));
    EXPECT_FALSE(row->property("checked").toBool());
    EXPECT_EQ(row->property("title").toString(), u"Cast to Display"_s);

    // Escape on the mirror filling the other monitor.
    ASSERT_TRUE(castAndWait()) << "the mirror was not cast again";
    QQuickWindow *cast = mirrorWindow();
    cast->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return cast->isActive(); }, 5000));
    QTest::keyClick(cast, Qt::Key_Escape);
    ASSERT_TRUE(closed()) << "Escape on the mirror left it open";

    // The window's key, from the editor.
    ASSERT_TRUE(castAndWait()) << "the mirror was not cast a third time";
    m_window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return m_window->isActive(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(closed()) << "the Stop Casting key left the mirror open";
    EXPECT_FALSE(m_content->commands()->canPerform(WindowCommand::StopCasting));
}

// The mirror shows the editor's canvas: its picture of the poster, against the canvas picture
// of the same moment (both scaled to 96 x 120), differs little in the mean per channel and in
// the worst of 6 x 6 tiles, the HTML headline included, at the document's ratio.
TEST_F(ViewerMirror, showsWhatTheCanvasShowsTextIncluded)
{
    openSampleDroppingEdits(u"type-poster"_s);
    // The letters' wave off: what is compared moves only as slowly as the sun.
    ASSERT_TRUE(m_content->state().session().commands().setControlValue(
        u"wave"_s, SarnControlValue::fromBool(false)));
    openMirror();
    QQuickWindow *window = mirrorWindow();
    QQuickItem *picture = sarn::test::findItem(window->contentItem(), u"mirrorPicture"_s);
    ASSERT_TRUE(picture);
    sarn::test::PictureLikeness likeness;
    QRectF shown;
    const sarn::test::PictureWait mirrored = sarn::test::waitForPicture(
        [&] {
            const QImage shot = window->grabWindow();
            shown = picture->mapRectToScene(picture->property("canvasRect").toRectF());
            const qreal ratio = shot.devicePixelRatio();
            return shot.copy(QRectF(shown.topLeft() * ratio, shown.size() * ratio).toAlignedRect());
        },
        [&](const QImage &mirror) {
            likeness = sarn::test::likenessOf(mirror, canvasPicture());
            return likeness.mean < 8 && likeness.worstTile < 24;
        },
        30000);
    saveShot(u"type-poster"_s, mirrored.picture);
    EXPECT_LT(likeness.mean, 8) << likeness.text();
    EXPECT_LT(likeness.worstTile, 24) << likeness.text();
    EXPECT_NEAR(shown.width() / shown.height(), 1080.0 / 1350.0, 0.01);
}

// How many pixels of a picture of the shade (51, 40, 90) show the grid's red over it, and the
// blue of an overlay's frame and handles.
std::pair<int, int> aidPixelsOverShade(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int red = 0;
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            red += r > 91 && b < 70;
            blue += b > 150 && b > r + 80 && b > g + 40;
        }
    }
    return {red, blue};
}

// How many rows of a picture show the grid's red within two pixels of column x.
int redRowsNear(const QImage &picture, int x)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        bool red = false;
        for (int column = std::max(x - 2, 0); column <= std::min(x + 2, image.width() - 1);
             ++column)
            red = red || qRed(line[column]) > qGreen(line[column]) + 30;
        rows += red;
    }
    return rows;
}

TEST_F(ViewerMirror, showsTheGridTheEditorShowsButNotItsHandles)
{
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    preferences.setGridColumns(3);
    preferences.setGridRows(2);
    preferences.setGridIsVisible(true);
    EditorSession &session = m_content->state().session();
    session.overlays().applyOverlayState(session.runtime().overlayState().addingTextOverlay());
    const QString text = session.runtime()
                             .overlayState()
                             .textOverlayObjects()
                             .first()
                             .toObject()
                             .value(u"id"_s)
                             .toString();
    session.commands().selectOverlay(text, u"text"_s);
    std::pair<int, int> shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = aidPixelsOverShade(editorCanvas());
            return shown.first > 200 && shown.second > 20;
        },
        20000))
        << "the editor shows " << shown.first << " grid and " << shown.second << " handle pixels";

    openMirror();
    QQuickWindow *window = mirrorWindow();
    QQuickItem *picture = sarn::test::findItem(window->contentItem(), u"mirrorPicture"_s);
    ASSERT_TRUE(picture);
    const auto mirrored = [&] {
        const QImage shot = window->grabWindow();
        const QRectF place = picture->mapRectToScene(picture->property("canvasRect").toRectF());
        const qreal ratio = shot.devicePixelRatio();
        return shot.copy(QRectF(place.topLeft() * ratio, place.size() * ratio).toAlignedRect());
    };
    // Once the mirror shows the tool (its corner, away from the text and the lines).
    const auto showsTheTool = [&] {
        const QImage image = mirrored();
        if (image.isNull())
            return false;
        const QColor corner = image.pixelColor(image.width() / 12, image.height() / 12);
        return std::abs(corner.red() - 51) <= 4 && std::abs(corner.blue() - 90) <= 4;
    };
    ASSERT_TRUE(waitUntil(showsTheTool, 20000));
    // The grid's lines over the whole mirrored canvas: the edge between the second and the third
    // column (the frame inside the 3 % margin in thirds) down its height. The overlay's handles
    // stay the editor's.
    std::pair<int, int> aids;
    int columnRows = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage image = mirrored();
            aids = aidPixelsOverShade(image);
            const int margin = image.width() * 3 / 100;
            columnRows = redRowsNear(image, margin + (image.width() - 2 * margin) * 2 / 3);
            return aids.first > 200 && columnRows > image.height() * 8 / 10;
        },
        20000))
        << "the mirror shows " << aids.first << " grid pixels, " << columnRows
        << " rows of the second column's edge";
    const QImage mirror = mirrored();
    saveShot(u"aids"_s, mirror);
    EXPECT_EQ(aidPixelsOverShade(mirror).second, 0);

    // The grid hidden in the editor leaves the mirror too.
    preferences.setGridIsVisible(false);
    EXPECT_TRUE(waitUntil([&] { return aidPixelsOverShade(mirrored()).first == 0; }, 20000))
        << aidPixelsOverShade(mirrored()).first << " grid pixels stay in the mirror";
    EXPECT_TRUE(showsTheTool());

    preferences.setGridColumns(1);
    preferences.setGridRows(1);
}

TEST_F(ViewerMirror, keepsTheSizeTheUserGivesItAndClosesFromEitherSide)
{
    openMirror();
    QQuickWindow *window = mirrorWindow();
    // The user makes it narrower: the frame's ratio comes back once the resize settles.
    window->resize(640, 500);
    ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(640, 360); }, 10000))
        << window->width() << "x" << window->height();
    EXPECT_EQ(SarnPreferencesStore::shared().frameMirrorContentWidth(), 640);
    EXPECT_EQ(SarnPreferencesStore::shared().frameMirrorContentHeight(), 360);

    // The window buttons and the drag pill show while the pointer is near the top.
    QQuickItem *pill = sarn::test::findItem(window->contentItem(), u"mirrorDragPill"_s);
    QQuickItem *buttons = sarn::test::findItem(window->contentItem(), u"mirrorWindowButtons"_s);
    ASSERT_TRUE(pill && buttons);
    EXPECT_EQ(pill->opacity(), 0);
    QTest::mouseMove(window, QPoint(320, 300));
    QTest::mouseMove(window, QPoint(320, 40));
    EXPECT_TRUE(waitUntil([&] { return pill->opacity() == 1; }, 5000)) << "no pill";
    EXPECT_TRUE(buttons->property("isVisible").toBool());
    saveShot(u"chrome"_s, window->grabWindow());
    QTest::mouseMove(window, QPoint(320, 300));
    EXPECT_TRUE(waitUntil([&] { return pill->opacity() == 0; }, 5000)) << "the pill stays";
    EXPECT_FALSE(buttons->property("isVisible").toBool());

    // Closed by its own button; the next one opens at the size kept.
    window->close();
    ASSERT_TRUE(waitUntil([this] { return !mirror().hasFrameMirrorWindow(); }, 10000));
    openMirror();
    EXPECT_TRUE(waitUntil([this] { return mirrorWindow()->size() == QSize(640, 360); }, 10000))
        << mirrorWindow()->width() << "x" << mirrorWindow()->height();

    // Closing the document closes the mirror.
    m_content->state().current().close();
    EXPECT_TRUE(waitUntil([this] { return !mirror().hasFrameMirrorWindow(); }, 10000));
}

TEST_F(ViewerMirror, projectionModeCastsItsOutputToTheOtherMonitorAndTakesBackOnlyWhatItOpened)
{
    // No mirror yet: entering opens one cast to the other monitor; leaving closes it.
    const QRect right = screenNamed(u"SARN-RIGHT"_s)->geometry();
    m_content->commands()->perform(WindowCommand::ToggleProjectionMode);
    ASSERT_TRUE(m_content->projection()->isPresented());
    EXPECT_TRUE(m_content->projection()->ownsProjectorOutput());
    ASSERT_TRUE(waitUntil(
        [&] {
            return mirrorWindow() && mirrorWindow()->geometry() == right &&
                   mirrorWindow()->windowStates().testFlag(Qt::WindowFullScreen);
        },
        10000))
        << "projection did not cast the mirror";
    ASSERT_TRUE(waitUntil([this] { return mirror().isShowingCanvas(); }, 60000));
    // The other monitor shows the projection: the tool on its surface, inset on black.
    QScreen *rightScreen = screenNamed(u"SARN-RIGHT"_s);
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shot = rightScreen->grabWindow(0).toImage();
            return showsShade(shot, 51) && qGray(shot.pixel(8, shot.height() / 2)) < 16;
        },
        20000))
        << "the cast mirror does not show the projection";
    saveShot(u"projection-cast"_s, desktopShot());
    m_content->projection()->exit();
    EXPECT_FALSE(m_content->projection()->isPresented());
    EXPECT_TRUE(waitUntil([this] { return !mirror().hasFrameMirrorWindow(); }, 10000))
        << "the mirror projection opened stays open";

    // A mirror the user opened is cast as the mode starts and stays open after it.
    openMirror();
    m_content->commands()->perform(WindowCommand::ToggleProjectionMode);
    EXPECT_FALSE(m_content->projection()->ownsProjectorOutput());
    ASSERT_TRUE(waitUntil([&] { return mirrorWindow()->geometry() == right; }, 10000));
    m_content->projection()->exit();
    // Fixed, for what must not happen: a mirror the mode took back would close meanwhile.
    sarn::test::runEventLoop(300);
    EXPECT_TRUE(mirror().hasFrameMirrorWindow());
}

} // namespace viewermirror_test

// The main window as the application shows it: a sample in the editor with its canvas framed at
// the render resolution and casting its shadow, the window controls and the glass buttons of the
// frameless window, and preview full screen entered from the command and left with Escape.
#include "support/eventloopwait.h"
#include "support/picturelikeness.h"
#include "support/picturewait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/shell/openurlqueue.h>
#include <app/window/editorchrome.h>
#include <app/window/mainwindowstate.h>
#include <chrome/chromemetrics.h>
#include <chrome/windowcontrols.h>
#include <document/sarndocument.h>
#include <document/typefacestandins.h>
#include <runtime/editorruntime.h>
#include <runtime/rendererview/rendererview.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::regionOf;

using sarn::picturePaletteOf;

bool hasColour(const QImage &image, const std::function<bool(const QColor &)> &test)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}

// The window's name as the desktop reads it: its _NET_WM_NAME, through the X server.
QString desktopWindowName(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return u"(the test needs the X11 platform)"_s;
    xcb_connection_t *connection = x11->connection();
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window->winId()),
                                                atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
                               nullptr);
    if (!reply)
        return {};
    const QString name = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                           xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

class ViewerWindow : public sarn::test::MainWindowTest
{
protected:
    // The canvas frame has reached the size its page is scaled to (its spring is at rest).
    bool frameHasSettled() const
    {
        const QQuickItem *frame = item("canvasFrame");
        const QQuickItem *canvas = item("sarnCanvas");
        return sarn::test::waitUntil(
            [&] {
                return qAbs(canvas->width() * canvas->scale() - frame->width()) < 1.0 &&
                       canvas->height() * canvas->scale() <= frame->height() + 1.0;
            },
            10000);
    }

    QQuickItem *item(const char *name) const
    {
        return sarn::test::windowItem(m_window, QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(ViewerWindow, showsTheSampleFramedWithTheWindowControlsAndGlassChrome)
{
    // The application's name, as the program gives it: the window system adds it to a title
    // that does not end with it.
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(u"Sarn.Kelm"_s);
    openSample(u"canvas-garden"_s);
    EXPECT_TRUE(m_window->flags().testFlag(Qt::FramelessWindowHint));
    // The desktop reads the document and the application, the application's name once.
    const QString expectedName = u"canvas-garden \u2014 Sarn.Kelm"_s;
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return desktopWindowName(m_window) == expectedName; }, 5000))
        << desktopWindowName(m_window).toStdString();
    QGuiApplication::setApplicationDisplayName(displayName);

    // A credit pill on the window, as the panels will show it.
    QQmlComponent pill(&m_engine);
    pill.setData("import QtQuick\nimport Sarn.Chrome\n"
                 "SarnCreditCostPill { objectName: \"creditPill\"; cost: 12; x: 24; y: 700 }",
                 QUrl());
    auto *pillItem = qobject_cast<QQuickItem *>(pill.create());
    ASSERT_TRUE(pillItem) << pill.errorString().toStdString();
    pillItem->setParentItem(m_window->contentItem());
    pillItem->setZ(20);

    QQuickItem *frame = item("canvasFrame");
    QQuickItem *canvas = item("sarnCanvas");
    QQuickItem *controls = item("windowControls");
    QQuickItem *glassButton = item("toggleSidebarButton");
    ASSERT_TRUE(frame && canvas && controls && glassButton);

    // The page is laid out at the render size and scaled into the frame, once the frame's
    // spring has come to rest.
    EXPECT_TRUE(frameHasSettled())
        << "frame " << frame->width() << " x " << frame->height() << ", page "
        << canvas->width() * canvas->scale() << " x " << canvas->height() * canvas->scale();

    QQuickItem *loading = item("loadingSurface");
    ASSERT_TRUE(loading);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !loading->isVisible(); }, 5000))
        << "the loading surface stays over the rendered document";
    QImage shot;
    // The garden is drawn: its dark trunks and its green ground are on the canvas.
    const auto share = [](const QImage &image, const std::function<bool(const QColor &)> &test) {
        int passing = 0;
        int samples = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4, ++samples)
                passing += test(image.pixelColor(x, y));
        return samples ? double(passing) / samples : 0.0;
    };
    const auto trunksAndGround = [&](const sarn::test::ToolPicture &canvasShot) {
        const double trunks = share(canvasShot.picture, [](const QColor &c) {
            return c.red() < 110 && c.green() < 90 && c.blue() < 80;
        });
        const double ground = share(canvasShot.picture, [](const QColor &c) {
            return c.green() > c.red() && c.green() > c.blue() + 30;
        });
        return trunks > 0.005 && ground > 0.02;
    };
    const sarn::test::ToolPicture drawn = sarn::test::waitForToolPicture(
        [&] {
            shot = m_window->grabWindow();
            return regionOf(shot, frame);
        },
        20000, trunksAndGround);
    shot.save(u"viewer-window.png"_s);
    EXPECT_TRUE(drawn) << drawn.why();
    EXPECT_TRUE(trunksAndGround(drawn)) << "the canvas shows no drawn garden";

    // The page's corners are rounded off in the window's colour: at the frame's bottom corner on
    // the sidebar's side (nothing else lies there) the window shows, a little inside the page.
    const double radius = frame->property("radius").toDouble();
    ASSERT_GT(radius, 3);
    const QRectF frameInShot = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    const auto pixel = [&](double x, double y) {
        return shot.pixelColor(int(x * shot.devicePixelRatio()), int(y * shot.devicePixelRatio()));
    };
    const auto isWindowColour = [&](const QColor &colour) {
        const QColor window = m_window->color();
        return qAbs(colour.red() - window.red()) <= 6 &&
               qAbs(colour.green() - window.green()) <= 6 &&
               qAbs(colour.blue() - window.blue()) <= 6;
    };
    EXPECT_TRUE(isWindowColour(pixel(frameInShot.left() + 1, frameInShot.bottom() - 2)))
        << "the page's corner is square";
    EXPECT_FALSE(
        isWindowColour(pixel(frameInShot.left() + radius + 2, frameInShot.bottom() - radius - 2)))
        << "the page is covered beyond its corner";
    // The framed canvas casts its shadow: just below its middle the window is darker.
    ASSERT_LT(frameInShot.bottom() + 5, m_window->height());
    EXPECT_LT(pixel(frameInShot.center().x(), frameInShot.bottom() + 5).lightness(),
              m_window->color().lightness() - 10)
        << "no shadow under the canvas";

    // Close, minimise and zoom in their colours.
    const QImage lights = regionOf(shot, controls);
    EXPECT_TRUE(hasColour(lights, [](const QColor &c) {
        return c.red() > 200 && c.green() < 120 && c.blue() < 120;
    })) << "no close button";
    EXPECT_TRUE(hasColour(lights, [](const QColor &c) {
        return c.green() > 160 && c.red() < 120 && c.blue() < 120;
    })) << "no zoom button";
    // The glass button and the pill are drawn, not empty: with their light and shadow where the
    // window draws effects, flat glass over the window where it draws in software.
    const int leastColours =
        sarn::glassUsesEffects(m_window->rendererInterface()->graphicsApi(), false) ? 4 : 2;
    EXPECT_GE(picturePaletteOf(regionOf(shot, glassButton)).distinct, leastColours);
    EXPECT_GE(picturePaletteOf(regionOf(shot, pillItem)).distinct, leastColours);
    delete pillItem;

    // The top bar overlaps the canvas's top; presses there reach the canvas instead of moving
    // the window.
    QQuickItem *topBar = item("editorTopBar");
    ASSERT_TRUE(topBar);
    const QRectF canvasInBar =
        frame->mapRectToItem(topBar, QRectF(0, 0, frame->width(), frame->height()));
    ASSERT_LT(canvasInBar.top(), topBar->height()) << "the bar does not overlap the canvas";
    EXPECT_EQ(topBar->property("canvasRect").toRectF(), canvasInBar);
    const QPointF overCanvas(canvasInBar.center().x(), (canvasInBar.top() + topBar->height()) / 2);
    EXPECT_FALSE(sarn::dragRegionTakesPress(overCanvas, topBar->size(), {},
                                            topBar->property("canvasRect").toRectF()));

    // The grid and resolution badges show under the canvas and take clicks (their popovers are
    // the badges' own tests).
    for (const char *name : {"gridBadge", "resolutionBadge"}) {
        SCOPED_TRACE(name);
        QQuickItem *badge = item(name);
        ASSERT_TRUE(badge);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return badge->isVisible(); }, 10000));
        EXPECT_TRUE(badge->isEnabled());
    }
}

TEST_F(ViewerWindow, previewFullScreenFillsTheWindowAndEscapeLeavesIt)
{
    openStillTool();
    QQuickItem *frame = item("canvasFrame");
    ASSERT_TRUE(frameHasSettled());
    const QSizeF framed(frame->width(), frame->height());

    m_content->presentDocumentInfo();
    ASSERT_TRUE(m_content->documentInfo()->isPresented());
    m_content->enterPreviewFullscreen();
    EXPECT_TRUE(m_content->isSarnFullscreen());
    EXPECT_FALSE(m_content->documentInfo()->isPresented()) << "the info popover stays open";
    ASSERT_TRUE(sarn::test::waitUntil(
        [this] { return m_window->visibility() == QWindow::FullScreen; }, 10000));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return qAbs(frame->width() - m_window->width()) < 1.0; }, 10000))
        << "the canvas does not fill the window";
    EXPECT_FALSE(item("editorTopBar")->isVisible());

    // The window's shortcuts take keys once it is active again after the change of state.
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_window->isActive(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_FALSE(m_content->isSarnFullscreen());
    EXPECT_TRUE(sarn::test::waitUntil(
        [this] { return m_window->visibility() != QWindow::FullScreen; }, 10000));
    EXPECT_TRUE(item("editorTopBar")->isVisible());
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return qAbs(frame->width() - framed.width()) < 2.0; }, 10000));
}

// The part of the shot that is not the black around the picture; empty when all of it is.
QRect pictureBounds(const QImage &shot)
{
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    int left = rgb.width();
    int top = rgb.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::max({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) <= 24)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(ViewerWindow, previewFullScreenCentresAFixedRatioToolOnBlack)
{
    // A portrait poster at its 1080 x 1350 and a 16:9 tool at the window's own size, both drawn
    // by the still tool (many shades, none of them black): in the landscape full-screen window
    // the one has black bars at its sides, the other above and below, each the same on both
    // sides.
    const struct
    {
        QString sample;
        double ratio;
        bool barsAtTheSides;
    } tools[] = {{u"type-poster"_s, 0.8, true}, {u"shader-flow"_s, 16.0 / 9.0, false}};
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.sample.toStdString());
        openStillCopyOf(tool.sample);
        m_content->enterPreviewFullscreen();
        ASSERT_TRUE(sarn::test::waitUntil(
            [this] { return m_window->visibility() == QWindow::FullScreen; }, 10000));
        // The window's picture once it shows the tool at its shape over the whole screen.
        QImage shot;
        QRect box;
        const bool shown = sarn::test::waitUntil(
            [&] {
                shot = m_window->grabWindow();
                box = pictureBounds(shot);
                const QSize screen = shot.size();
                const int longSide = tool.barsAtTheSides ? box.height() - screen.height()
                                                         : box.width() - screen.width();
                return !box.isEmpty() && std::abs(longSide) <= 1 &&
                       std::abs(double(box.width()) / box.height() - tool.ratio) < 0.01;
            },
            20000);
        shot.save(u"viewer-fullscreen-"_s + tool.sample + u".png"_s);
        ASSERT_TRUE(shown) << "the picture covers " << box.x() << ", " << box.y() << " "
                           << box.width() << " x " << box.height() << " of " << shot.width()
                           << " x " << shot.height();
        const int leftBar = box.left();
        const int rightBar = shot.width() - 1 - box.right();
        const int topBar = box.top();
        const int bottomBar = shot.height() - 1 - box.bottom();
        EXPECT_LE(std::abs(leftBar - rightBar), 1) << "bars " << leftBar << " and " << rightBar;
        EXPECT_LE(std::abs(topBar - bottomBar), 1) << "bars " << topBar << " and " << bottomBar;
        EXPECT_GT(tool.barsAtTheSides ? leftBar : topBar, 20) << "no letterbox";

        m_content->exitPreviewFullscreen();
        ASSERT_TRUE(sarn::test::waitUntil(
            [this] { return m_window->visibility() != QWindow::FullScreen; }, 10000));
    }
}

// A tool that sets one line of text in each cell of a grid of three columns: each basic family
// in the document's own stack, that stack without the family (what draws when it is missing),
// and the family's stand-in by its own name; in the last row the shipped Roboto Flex at two
// widths and the stack's fallback. Black on white, each cell at whole pixels of the page's
// 1000 x 1100.
QString basicFacesTool(const QString &folder)
{
    using namespace Qt::Literals::StringLiterals;
    QStringList stacks;
    for (const SarnFamilyStandIn &entry : sarn::basicFamilyStandIns()) {
        const bool isFallback = entry.family == u"Arial"_s;
        // A family of one heavy face (Impact) stands in as its stand-in's bold.
        const bool heavy = entry.faces.first().localNames.last().endsWith(u" Bold"_s);
        stacks << u"'"_s + entry.family + u"', Arial, sans-serif"_s
               << (isFallback ? u"sans-serif"_s : u"Arial, sans-serif"_s)
               << u"'"_s + entry.standIn + (heavy ? u"'; font-weight: 700"_s : u"'"_s);
    }
    stacks << u"'Roboto Flex', Arial, sans-serif; font-variation-settings: 'wght' 800, 'wdth' 30"_s
           << u"'Roboto Flex', Arial, sans-serif; font-variation-settings: 'wght' 800, 'wdth' 151"_s
           << u"Arial, sans-serif; font-weight: 800"_s;
    QString cells;
    for (qsizetype i = 0; i < stacks.size(); ++i)
        cells += u"<div style=\"left: %1px; top: %2px; font-family: %3\">RGat1 Quiet</div>"_s.arg(
            QString::number((i % 3) * 334), QString::number((i / 3) * 100), stacks[i]);
    const QString code =
        u"<!doctype html><html><head><style>html, body { margin: 0; height: 100%; "
        "background: white; overflow: hidden; } div { position: absolute; width: 330px; "
        "height: 90px; overflow: hidden; white-space: nowrap; font-size: 52px; color: black; "
        "line-height: 1; }</style></head><body>"_s +
        cells + u"</body></html>"_s;
    const QJsonObject root{{u"title"_s, u"Basic faces"_s},
                           {u"ratio"_s, u"1000:1100"_s},
                           {u"resolution"_s, QJsonObject{{u"mode"_s, u"custom"_s},
                                                         {u"width"_s, 1000},
                                                         {u"height"_s, 1100},
                                                         {u"aspectLocked"_s, true},
                                                         {u"previousRatio"_s, u"10/11"_s}}},
                           {u"code"_s, code}};
    return sarn::test::writtenDocumentCopy(QDir(folder).filePath(u"basic-faces.sarn"_s), root);
}

// The share of the pixels of two pictures of one size whose grey differs by more than a quarter.
double differingShare(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage right = b.convertToFormat(QImage::Format_Grayscale8).scaled(left.size());
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const uchar *l = left.constScanLine(y);
        const uchar *r = right.constScanLine(y);
        for (int x = 0; x < left.width(); ++x)
            differing += std::abs(int(l[x]) - int(r[x])) > 64;
    }
    return double(differing) / std::max<qint64>(1, qint64(left.width()) * left.height());
}

TEST_F(ViewerWindow, drawsEachBasicFaceOrItsStandInAndTheShippedVariableFace)
{
    QTemporaryDir folder;
    openDroppingEdits(QUrl::fromLocalFile(basicFacesTool(folder.path())));
    ASSERT_TRUE(waitUntilThePageHasDrawnWhatItWasSent());
    // The page's faces come in as they load: the picture once it holds still.
    const sarn::test::PictureWait steady =
        sarn::test::waitForSteadyPicture([&] { return canvasPicture(); }, 30000);
    ASSERT_TRUE(steady) << "the canvas never held still";
    const QImage picture = steady.picture;
    picture.save(u"viewer-basic-faces.png"_s);
    ASSERT_GE(picture.width(), 300);
    // The cells as the page placed them, 330 x 90 every 334 across and 100 down on its 1000.
    const auto cell = [&](int index) {
        const double scale = picture.width() / 1000.0;
        return picture.copy(
            QRectF((index % 3) * 334 * scale, (index / 3) * 100 * scale, 330 * scale, 90 * scale)
                .toRect());
    };
    const QStringList installed = QFontDatabase::families();
    const QList<SarnFamilyStandIn> &families = sarn::basicFamilyStandIns();
    for (qsizetype row = 0; row < families.size(); ++row) {
        const SarnFamilyStandIn &entry = families[row];
        SCOPED_TRACE(entry.family.toStdString());
        const QImage face = cell(int(row * 3));
        const double fromFallback = differingShare(face, cell(int(row * 3 + 1)));
        std::cout << entry.family.toStdString() << ": " << fromFallback * 100
                  << " % apart from the fallback" << std::endl;
        EXPECT_GT(fromFallback, 0.01) << "draws the same as a missing face";
        // Without the family itself on this computer, its stand-in draws it.
        if (!installed.contains(entry.family, Qt::CaseInsensitive)) {
            EXPECT_LT(differingShare(face, cell(int(row * 3 + 2))), 0.002)
                << "does not draw " << entry.standIn.toStdString();
        }
    }
    // Roboto Flex takes its width axis: the narrow and the wide line differ from each other and
    // from the fallback.
    const int flex = int(families.size() * 3);
    EXPECT_GT(differingShare(cell(flex), cell(flex + 1)), 0.01) << "the width axis does nothing";
    EXPECT_GT(differingShare(cell(flex), cell(flex + 2)), 0.01) << "Roboto Flex is not drawn";
    EXPECT_GT(differingShare(cell(flex + 1), cell(flex + 2)), 0.01) << "Roboto Flex is not drawn";
}

TEST_F(ViewerWindow, opensFilesHandedToTheApplicationAndRecentFilesChosenFromTheMenu)
{
    // A file handed over from outside (a second launch, the desktop) waits in the queue until
    // the primary window takes it; Open Recent hands its entry's file to the window's commands.
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_content->isPrimaryViewerWindow(); }, 5000));
    QTemporaryDir folder;
    const QUrl handed = QUrl::fromLocalFile(sarn::test::stillToolCopy());
    SarnViewerOpenURLQueue::enqueue(handed);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->isDocumentRendered() &&
                   m_content->state().session().document()->url == handed;
        },
        60000));
    EXPECT_TRUE(SarnViewerOpenURLQueue::drainAll().isEmpty());

    const QUrl recent = QUrl::fromLocalFile(folder.filePath(u"recent.sarn"_s));
    ASSERT_TRUE(QFile::copy(handed.toLocalFile(), recent.toLocalFile()));
    m_content->commands()->perform(WindowCommand::OpenRecentFile, recent);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->isDocumentRendered() &&
                   m_content->state().session().document()->url == recent;
        },
        60000));
    EXPECT_TRUE(m_window->title().startsWith(m_content->chrome().documentTitle() + u" \u2014 "_s))
        << m_window->title().toStdString();
}

TEST_F(ViewerWindow, renamesTheOpenFileFromTheDocumentInfoPopover)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(u"garden.sarn"_s);
    ASSERT_TRUE(QFile::copy(sarn::test::stillToolCopy(), original));
    m_content->openSarnFile(QUrl::fromLocalFile(original));
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_content->isDocumentRendered(); }, 60000));

    m_content->presentDocumentInfo();
    DocumentInfoController *info = m_content->documentInfo();
    ASSERT_TRUE(info->isPresented());
    EXPECT_EQ(info->name(), u"garden"_s);
    info->setName(u"meadow"_s);
    info->commit();

    const QString renamed = folder.filePath(u"meadow.sarn"_s);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return QFile::exists(renamed); }, 5000));
    EXPECT_FALSE(QFile::exists(original));
    EXPECT_FALSE(info->isPresented());
    ASSERT_TRUE(m_content->state().session().document());
    EXPECT_EQ(m_content->state().session().document()->url, QUrl::fromLocalFile(renamed));
    EXPECT_TRUE(m_window->title().startsWith(u"meadow \u2014 "_s))
        << m_window->title().toStdString();
}

TEST_F(ViewerWindow, switchesToASavedVersionAndRendersIt)
{
    openStillCopyOf(u"shader-flow"_s);
    const QVariantList versions = m_content->historyVersions();
    ASSERT_GE(versions.size(), 2);
    QString other;
    for (const QVariant &version : versions)
        if (!version.toMap().value(u"isActive"_s).toBool())
            other = version.toMap().value(u"id"_s).toString();
    ASSERT_FALSE(other.isEmpty());

    // While the old canvas slides out, the page is not told of the new load: it would only
    // start the old document again in a page about to be replaced.
    const QUuid shownLoad = m_content->rendererView()->inputs().previewLoadID;
    m_content->selectHistoryVersion(other);
    ASSERT_TRUE(m_content->state().canvasPresentation().isPreviewLoading());
    // Fixed, for what must not happen: a load sent to the page early would reach it meanwhile.
    sarn::test::runEventLoop(60);
    ASSERT_EQ(m_content->state().canvasPresentation().phase(),
              SarnPreviewPresentationPhase::ExitingUp);
    EXPECT_EQ(m_content->rendererView()->inputs().previewLoadID, shownLoad);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const auto &document = m_content->state().session().document();
            return document && document->session.activeHistoryVersionID == other &&
                   m_content->isDocumentRendered();
        },
        60000))
        << "the chosen version was not made active and rendered";
    EXPECT_EQ(m_content->rendererView()->inputs().previewLoadID,
              m_content->state().session().loadID());
    // The file still names the version it was saved with: closing now would ask.
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    EXPECT_TRUE(m_content->hasUnsavedEdits());
}

// Deleting a saved version is for good: Return in its question answers Cancel, the default; the
// deletion takes a click on Delete, or the Delete key.
TEST_F(ViewerWindow, aVersionsDeletionQuestionDefaultsToCancel)
{
    openStillCopyOf(u"shader-flow"_s);
    QString other;
    for (const QVariant &version : m_content->historyVersions())
        if (!version.toMap().value(u"isActive"_s).toBool())
            other = version.toMap().value(u"id"_s).toString();
    ASSERT_FALSE(other.isEmpty());
    const auto hasVersion = [&] {
        for (const QVariant &version : m_content->historyVersions())
            if (version.toMap().value(u"id"_s).toString() == other)
                return true;
        return false;
    };
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_window->isActive(); }, 5000));
    // The question as it shows in the window, with the focus on its default button.
    const auto askToDelete = [&] {
        m_content->deleteHistoryVersion(other);
        QQuickItem *cancel = nullptr;
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] {
                cancel = sarn::test::windowItem(m_window, u"alertButton1"_s);
                return cancel && cancel->hasActiveFocus();
            },
            10000))
            << "the question never showed with its default button focused";
        return cancel;
    };

    ASSERT_TRUE(askToDelete());
    EXPECT_TRUE(
        sarn::test::windowItem(m_window, u"alertButton1"_s)->property("highlighted").toBool());
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_content->dialogs()->pendingAlert(); }, 5000));
    EXPECT_TRUE(hasVersion()) << "Return deleted the version";

    ASSERT_TRUE(askToDelete());
    QTest::keyClick(m_window, Qt::Key_Delete);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !hasVersion(); }, 10000))
        << "the Delete key did not delete the version";
}

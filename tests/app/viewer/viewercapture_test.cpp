// Still captures in the real window: each bundled sample captured through the still button with
// real mouse events as PNG, JPEG and WebP at a custom render size, the files decoded and looked
// at; two stills in one second; the menu's shortcut; the capture region after a resize. Shots of
// the toolbar, the flyout and the badge are saved as viewer-capture-*.png.
#include "support/fileopenrecorder.h"
#include "support/picturelikeness.h"
#include "support/picturewait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/captureregion.h>
#include <app/capture/windowcapture.h>
#include <app/window/editorsidebar.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/sidebarratiotypography.h>
#include <capture/accountcover.h>
#include <editor/session/editoroverlays.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>
#include <runtime/rendererview/rendererview.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace viewercapture_test {

using sarn::test::findItem;
using sarn::test::regionOf;

class ViewerCapture : public sarn::test::SharedMainWindowTest
{
protected:
    void SetUp() override
    {
        SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(m_captures.path());
        preferences.setImageExportFormatRawValue(u"png"_s);
        CaptureRecordingController *state = m_content->capture()->state();
        QObject::connect(state, &CaptureRecordingController::captureFeedbackChanged, &m_receiver,
                         [this, state] {
                             if (state->hasCaptureFeedback())
                                 m_badges.append(state->captureFeedbackTitle());
                         });
    }

    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    QStringList files() const { return QDir(m_captures.path()).entryList(QDir::Files, QDir::Name); }

    // Presses and releases the left button over the item, as a person would.
    void click(const QQuickItem *target)
    {
        const QPoint centre =
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
        QTest::mouseMove(m_window, centre);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
    }

    // Waits for the still in flight to be written; the new file's path, empty when none came.
    QString waitForNewFile(const QStringList &before)
    {
        const CaptureRecordingController *state = m_content->capture()->state();
        const bool done = sarn::test::waitUntil(
            [&] { return !state->isStillCapturePending() && files().size() > before.size(); },
            20000);
        if (!done)
            return {};
        for (const QString &name : files())
            if (!before.contains(name))
                return m_captures.filePath(name);
        return {};
    }

    void saveShot(const QString &name, const QImage &shot) const
    {
        shot.save(QDir::current().filePath(u"viewer-capture-"_s + name + u".png"_s));
    }

    QTemporaryDir m_captures;
    QStringList m_badges;
    // The badges' receiver ends with the case: the window may serve the next.
    QObject m_receiver;
};

TEST_F(ViewerCapture, eachSampleIsSavedThroughTheStillButtonInEachFormatAtTheRenderSize)
{
    struct Format
    {
        QString raw;
        QByteArray reader;
        QString extension;
        QString badge;
    };
    const QList<Format> formats = {{u"png"_s, "png", u"png"_s, u"Saved PNG"_s},
                                   {u"jpeg"_s, "jpeg", u"jpg"_s, u"Saved JPEG"_s},
                                   {u"webp"_s, "webp", u"webp"_s, u"Saved WebP"_s}};
    bool savedShots = false;
    for (const QString &sample : {u"canvas-garden"_s, u"shader-flow"_s, u"type-poster"_s}) {
        SCOPED_TRACE(sample.toStdString());
        openSampleDroppingEdits(sample);
        m_content->sidebar().ratioTypography().applyCustomRenderResolution(640, 360, false);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return m_content->state().session().canvas().measuredRenderSize ==
                       SarnRenderSize{640, 360};
            },
            20000))
            << "the page never took the custom size";
        // The stills are taken of the tool, once the canvas shows it.
        const sarn::test::ToolPicture drawn = sarn::test::waitForToolPicture(
            [&] { return regionOf(m_window->grabWindow(), item(u"canvasFrame"_s)); }, 20000);
        ASSERT_TRUE(drawn) << drawn.why();
        // A still is of the canvas as it shows: once the window has the page's frame at the new
        // size (a loaded machine hands it over late).
        const sarn::test::ToolPicture resized =
            sarn::test::waitForToolPicture([&] { return canvasPicture(QSize(640, 360)); }, 20000);
        ASSERT_TRUE(resized) << resized.why();
        // The garden grows from its seed, and the page's own picture at the render size has
        // fewer in-between shades than the window's: the stills are taken once the canvas shows
        // it grown well past the least a tool shows, not while it is just past it.
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return sarn::picturePaletteOf(canvasPicture(QSize(640, 360))).distinctShades >=
                       sarn::kToolPictureLeastShades + 10;
            },
            20000))
            << "the canvas never showed the tool grown";

        QQuickItem *button = item(u"stillCaptureButton"_s);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        for (const Format &format : formats) {
            SCOPED_TRACE(format.raw.toStdString());
            SarnPreferencesStore::shared().setImageExportFormatRawValue(format.raw);
            const QStringList before = files();
            const qsizetype badgesBefore = m_badges.size();
            click(button);
            // The flyout leaves the canvas at once; from the second still on it shows the
            // previous picture, shot half-way.
            ASSERT_TRUE(sarn::test::waitUntil(
                [&] { return item(u"stillCaptureFlyout"_s) != nullptr; }, 5000));
            if (!savedShots && format.raw == u"jpeg"_s) {
                QQuickItem *flyout = item(u"stillCaptureFlyout"_s);
                EXPECT_FALSE(flyout->property("source").toUrl().isEmpty());
                sarn::test::waitUntil(
                    [&] {
                        QQuickItem *shown = item(u"stillCaptureFlyout"_s);
                        return !shown || shown->property("progress").toDouble() >= 0.4;
                    },
                    2000);
                saveShot(u"flyout"_s, m_window->grabWindow());
            }
            const QString path = waitForNewFile(before);
            ASSERT_FALSE(path.isEmpty()) << "no file was written";
            EXPECT_EQ(QFileInfo(path).suffix(), format.extension);
            EXPECT_TRUE(QFileInfo(path).fileName().startsWith(
                m_content->state().session().document()->displayTitle().left(4)))
                << path.toStdString();

            QImageReader reader(path);
            EXPECT_EQ(reader.format(), format.reader);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(image.size(), QSize(640, 360));
            EXPECT_TRUE(sarn::imageHasVisibleContent(image)) << "the still is blank";
            const SarnPicturePalette palette = sarn::picturePaletteOf(image);
            EXPECT_TRUE(sarn::showsTool(palette))
                << "the still shows no tool: " << sarn::paletteText(palette).toStdString();

            EXPECT_GT(palette.distinct, 8) << "the still is one colour";

            ASSERT_EQ(m_badges.size(), badgesBefore + 1) << "the button's still shows the badge";
            EXPECT_EQ(m_badges.last(), format.badge);
            if (!savedShots && format.raw == u"png"_s) {
                // Shot once it has sprung in, before it goes.
                QQuickItem *badge = item(u"captureFeedbackBadge"_s);
                ASSERT_TRUE(badge);
                EXPECT_TRUE(sarn::test::waitUntil([&] { return badge->opacity() > 0.99; }, 2000));
                saveShot(u"badge"_s, m_window->grabWindow());
                saveShot(u"toolbar"_s, regionOf(m_window->grabWindow(), item(u"captureToolbar"_s)));
            }
            savedShots = savedShots || format.raw == u"jpeg"_s;
        }
    }
}

TEST_F(ViewerCapture, twoStillsInOneSecondGetTheCounterAndTheMenuShortcutShowsNoBadge)
{
    openStillTool();
    // A small picture is quick to take: two of them fit in one second.
    m_content->sidebar().ratioTypography().applyCustomRenderResolution(320, 180, false);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->state().session().canvas().measuredRenderSize ==
                   SarnRenderSize{320, 180};
        },
        20000));
    QQuickItem *button = item(u"stillCaptureButton"_s);
    ASSERT_TRUE(button);
    QString first;
    QString second;
    // The name is taken when the still is asked for: started early in a second, both share it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_TRUE(sarn::test::waitUntil([] { return QTime::currentTime().msec() < 100; }, 3000));
        QStringList before = files();
        click(button);
        first = waitForNewFile(before);
        before = files();
        click(button);
        second = waitForNewFile(before);
        ASSERT_FALSE(first.isEmpty() || second.isEmpty());
        if (QFileInfo(second).completeBaseName().startsWith(QFileInfo(first).completeBaseName()))
            break;
    }
    EXPECT_EQ(QFileInfo(second).completeBaseName(), QFileInfo(first).completeBaseName() + u"-2"_s);

    // The menu command's shortcut shows no badge by the button, but the window says what it
    // wrote, with a button that shows the file in its folder.
    const qsizetype badges = m_badges.size();
    const QStringList before = files();
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString written = waitForNewFile(before);
    ASSERT_FALSE(written.isEmpty()) << "the shortcut saved nothing";
    EXPECT_EQ(m_badges.size(), badges);
    const SarnErrorNotice &notice = *m_content->errorNotice();
    EXPECT_EQ(notice.message(), u"Saved PNG"_s);
    EXPECT_EQ(notice.fileName(), QFileInfo(written).fileName());
    EXPECT_FALSE(notice.isError());
    QQuickItem *showInFolder = sarn::test::windowItem(m_window, u"errorNoticeAction"_s);
    ASSERT_TRUE(showInFolder && showInFolder->isVisible()) << "the notice has no Show in Folder";
    sarn::test::FileOpenRecorder opened;
    ASSERT_TRUE(sarn::test::waitUntilAtRest(showInFolder, 5000));
    click(showInFolder);
    // Without the desktop's file manager on the session bus, the folder opens.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !opened.urls.isEmpty(); }, 10000))
        << "Show in Folder showed nothing";
    EXPECT_EQ(opened.urls.value(0), QUrl::fromLocalFile(m_captures.path()));
}

// The still is the canvas as it shows: compared with the window's own picture of the canvas
// (both scaled to 96 x 120), the mean difference per channel and the worst of 6 x 6 tiles stay
// small, so the tool's HTML headline and title are in it where the canvas shows them. A still
// without them never matches, however often it is taken.
TEST_F(ViewerCapture, theStillIsWhatTheCanvasShowsItsHtmlTextIncluded)
{
    openSample(u"type-poster"_s);
    const QQuickItem *frame = item(u"canvasFrame"_s);
    ASSERT_TRUE(frame);
    const sarn::test::ToolPicture drawn = sarn::test::waitForToolPicture(
        [&] { return regionOf(m_window->grabWindow(), frame); }, 20000);
    ASSERT_TRUE(drawn) << drawn.why();
    // Once the window shows the page's latest frame.
    ASSERT_FALSE(waitForCurrentCanvas(frame).isNull()) << "the window never caught up";

    // A page still loading its pictures (slowly, on a loaded machine) changes between the
    // window's picture and the still's: a few stills are taken, until one matches.
    sarn::test::PictureLikeness likeness;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QStringList before = files();
        // The window's picture of the canvas one frame before the still's (the tool animates
        // its rings and letters; the flyout covers the canvas from the request on).
        const QImage canvas = regionOf(m_window->grabWindow(), frame);
        m_content->capture()->captureStill();
        const QString path = waitForNewFile(before);
        ASSERT_FALSE(path.isEmpty()) << "no file was written";
        const QImage still(path);
        ASSERT_FALSE(still.isNull());
        EXPECT_EQ(still.size(), QSize(1080, 1350)) << "the document's render size";
        likeness = sarn::test::likenessOf(still, canvas);
        saveShot(u"type-poster-still"_s, still);
        saveShot(u"type-poster-canvas"_s, canvas);
        if (likeness.mean < 8 && likeness.worstTile < 24)
            break;
    }
    EXPECT_LT(likeness.mean, 8) << likeness.text();
    EXPECT_LT(likeness.worstTile, 24) << likeness.text();
}

// The pixels of a picture in the grid's red (over the black tool, at the grid's opacity) and in
// the blue of an overlay's frame and handles.
struct AidPixels
{
    int gridRed = 0;
    int handleBlue = 0;
};

AidPixels aidPixelsOf(const QImage &picture)
{
    AidPixels found;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            found.gridRed += r > 30 && r > 3 * g && b < 20;
            found.handleBlue += b > 150 && b > r + 80 && b > g + 40;
        }
    }
    return found;
}

TEST_F(ViewerCapture, theStillLeavesOutTheGridAndTheHandlesTheCanvasShows)
{
    // A still black tool, so the grid's red and the handles' blue are all there is of either.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"black.sarn"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"title": "Black", "ratio": "16:9",
        "code": "<body style=\"margin:0;background:#000\"></body>"})");
    file.close();
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    preferences.setGridColumns(3);
    preferences.setGridRows(2);
    m_content->openSarnFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_content->isDocumentRendered(); }, 60000));
    // Opening a document hides the grid; the user shows it again.
    preferences.setGridIsVisible(true);

    // A text, selected by the user's click on it.
    EditorOverlays &overlays = m_content->state().session().overlays();
    overlays.applyOverlayState(m_content->state().runtime().overlayState().addingTextOverlay());
    QVariantMap box;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            box = pageValue(u"(function(){var b=document.querySelector('.sarn-overlay-text');"
                            "if(!b)return null;var r=b.getBoundingClientRect();"
                            "return {x:r.left+r.width/2,y:r.top+r.height/2};})()"_s)
                      .toMap();
            return !box.isEmpty();
        },
        20000))
        << "the page never drew the text";
    const QPoint centre =
        m_content->rendererView()
            ->item()
            ->mapToScene({box.value(u"x"_s).toDouble(), box.value(u"y"_s).toDouble()})
            .toPoint();
    QTest::mouseMove(m_window, centre);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);

    // The editor's canvas shows both.
    const QQuickItem *frame = item(u"canvasFrame"_s);
    ASSERT_TRUE(frame);
    AidPixels shown;
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            shown = aidPixelsOf(regionOf(m_window->grabWindow(), frame));
            return shown.gridRed > 200 && shown.handleBlue > 20;
        },
        20000))
        << "the canvas shows " << shown.gridRed << " grid and " << shown.handleBlue
        << " handle pixels";
    saveShot(u"aids-canvas"_s, regionOf(m_window->grabWindow(), frame));

    // The still is the tool alone, the text included.
    const QStringList before = files();
    m_content->capture()->captureStill();
    const QString stillPath = waitForNewFile(before);
    ASSERT_FALSE(stillPath.isEmpty()) << "no file was written";
    const QImage still(stillPath);
    ASSERT_FALSE(still.isNull());
    saveShot(u"aids-still"_s, still);
    const AidPixels taken = aidPixelsOf(still);
    EXPECT_EQ(taken.gridRed, 0);
    EXPECT_EQ(taken.handleBlue, 0);
    // Its grey words on the black.
    int grey = 0;
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x) {
            const QColor c = still.pixelColor(x, y);
            grey += c.red() > 10 && std::abs(c.red() - c.green()) < 8 &&
                    std::abs(c.green() - c.blue()) < 8;
        }
    EXPECT_GT(grey, 500) << "the text is not in the still";

    preferences.setGridIsVisible(false);
    preferences.setGridColumns(1);
    preferences.setGridRows(1);
}

TEST_F(ViewerCapture, theCaptureRegionFollowsTheCanvasWhenTheWindowResizes)
{
    openStillTool();
    const SarnCaptureRegion *region = m_content->capture()->region();
    const QQuickItem *canvas = item(u"canvasFrame"_s);
    ASSERT_TRUE(canvas);
    const auto canvasRect = [&] {
        return canvas->mapRectToScene(QRectF(0, 0, canvas->width(), canvas->height()));
    };
    EXPECT_EQ(region->window(), m_window);
    EXPECT_TRUE(region->windowID().has_value());
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return region->captureSourceRect() == canvasRect(); }, 5000));
    const QRectF before = region->captureSourceRect();

    m_window->resize(1000, 700);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return region->captureSourceRect() != before &&
                   region->captureSourceRect() == canvasRect();
        },
        10000))
        << "region " << region->captureSourceRect().width() << "x"
        << region->captureSourceRect().height();
    EXPECT_EQ(region->pixelSize(), canvasRect().size() * m_window->effectiveDevicePixelRatio());
}

} // namespace viewercapture_test

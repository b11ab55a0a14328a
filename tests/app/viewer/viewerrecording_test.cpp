// Video recordings in the real window, started and stopped with real clicks on the record
// button: each bundled sample recorded for 3 s at a custom 320 × 180 with each engine the window
// records with (the canvas picture's stream, and the filmed window) into MP4, MOV and WebM; each
// file read back with libavformat. CI records three (each engine, each format and each sample
// once); SARN_FULL_RECORDING_MATRIX=1 records every sample with every engine and format. A
// recorded frame is the canvas as it shows. A cancelled recording leaves no file. Shots of the
// running toolbar and of the screen with the panel's tip are saved as viewer-recording-*.png.
#include "capture/videoprobe.h"
#include "support/picturelikeness.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/recordinghudcontroller.h>
#include <app/capture/videorecordingflow.h>
#include <app/capture/windowcapture.h>
#include <app/window/editorsidebar.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/sidebarratiotypography.h>
#include <app/window/windowdialogs.h>
#include <capture/captureoutput.h>
#include <editor/sidebar/sidebarpanelmodel.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace viewerrecording_test {

using sarn::test::findItem;
using Engine = VideoRecordingFlow::Engine;

struct Pair
{
    const char *engine; // "standard" or "advanced"
    QString format;
};

class ViewerRecording : public sarn::test::MainWindowTest
{
protected:
    void SetUp() override
    {
        SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(m_captures.path());
        preferences.setRecordingFrameRateRawValue(30);
        // No sound server runs under the tests; the sound is tried and left out.
        preferences.setRecordingCapturesSystemAudio(true);
    }

    QStringList files() const
    {
        return QDir(m_captures.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    CaptureRecordingController *capture() const { return m_content->capture()->state(); }
    VideoRecordingFlow &flow() const { return m_content->capture()->recordings(); }

    void clickRecordButton()
    {
        QQuickItem *button = findItem(m_window->contentItem(), u"recordButton"_s);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        const QPoint centre =
            button->mapToScene({button->width() / 2, button->height() / 2}).toPoint();
        QTest::mouseMove(m_window, centre);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
    }

    // Whether an item of the window's scene, its popups' included, shows the text in full.
    bool showsText(const QString &text) const
    {
        const std::function<bool(const QQuickItem *, qreal)> shows = [&](const QQuickItem *at,
                                                                         qreal opacity) {
            opacity *= at->opacity();
            if (!at->isVisible())
                return false;
            if (at->property("text").toString() == text && opacity > 0.99)
                return true;
            const QList<QQuickItem *> children = at->childItems();
            return std::any_of(children.cbegin(), children.cend(),
                               [&](const QQuickItem *child) { return shows(child, opacity); });
        };
        QQuickItem *root = m_window->contentItem();
        return shows(root->parentItem() ? root->parentItem() : root, 1);
    }

    // The HUD of a screen recording is the way to stop it: the top bar is hidden meanwhile.
    void clickHUDStopButton()
    {
        QQuickWindow *hud = nullptr;
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->objectName() == u"recordingHUD"_s && window->isVisible())
                hud = qobject_cast<QQuickWindow *>(window);
        ASSERT_TRUE(hud);
        // Near the bottom of the usable area of the main window's screen, whole: the panel
        // knows that screen as the one of the window it is transient for.
        EXPECT_EQ(hud->transientParent(), m_window);
        const QRect available = m_window->screen()->availableGeometry();
        EXPECT_EQ(hud->position(), sarn::recordingHUDPosition(available, hud->size()));
        EXPECT_TRUE(available.contains(hud->geometry()));
        QQuickItem *button = findItem(hud->contentItem(), u"recordingHUDStopButton"_s);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        const QPoint centre =
            button->mapToScene({button->width() / 2, button->height() / 2}).toPoint();
        QTest::mouseMove(hud, centre);
        QTest::mouseClick(hud, Qt::LeftButton, {}, centre);
    }

    // Where on the screen an item of the application's windows besides the main one shows the
    // text in full; empty while none does. The main window's record button says the same.
    QRect shownOnScreen(const QString &text) const
    {
        const std::function<const QQuickItem *(const QQuickItem *, qreal)> find =
            [&](const QQuickItem *at, qreal opacity) -> const QQuickItem * {
            opacity *= at->opacity();
            if (!at->isVisible())
                return nullptr;
            if (at->property("text").toString() == text && opacity > 0.99)
                return at;
            const QList<QQuickItem *> children = at->childItems();
            for (const QQuickItem *child : children)
                if (const QQuickItem *found = find(child, opacity))
                    return found;
            return nullptr;
        };
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (!quick || quick == m_window || !quick->isVisible())
                continue;
            const QQuickItem *root = quick->contentItem();
            if (const QQuickItem *item = find(root->parentItem() ? root->parentItem() : root, 1))
                return item->mapRectToScene({0, 0, item->width(), item->height()})
                    .toAlignedRect()
                    .translated(quick->position());
        }
        return {};
    }

    // Records for the given time and answers the file and the time recorded.
    std::pair<QString, double> record(const Pair &pair, int milliseconds)
    {
        SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
        preferences.setVideoExportFormatRawValue(pair.format);
        preferences.setCaptureEngineRawValue(qstrcmp(pair.engine, "advanced") == 0 ? u"advanced"_s
                                                                                   : u"standard"_s);
        const QStringList before = files();
        QString saved;
        const auto connection = QObject::connect(&flow(), &VideoRecordingFlow::recordingSaved,
                                                 [&saved](const QString &path) { saved = path; });

        clickRecordButton();
        EXPECT_TRUE(sarn::test::waitUntil([&] { return capture()->isRecordingVideo(); }, 5000));
        const Engine expected =
            qstrcmp(pair.engine, "standard") == 0 ? Engine::RendererStream : Engine::ScreenCapture;
        EXPECT_TRUE(sarn::test::waitUntil([&] { return flow().engine() == expected; }, 5000))
            << "engine " << int(flow().engine());
        EXPECT_EQ(m_content->capture()->recordingHUD()->isShown(),
                  expected == Engine::ScreenCapture);
        sarn::test::waitUntil([&] { return capture()->recordingElapsed() * 1000 >= milliseconds; },
                              milliseconds + 5000);
        if (expected == Engine::ScreenCapture)
            clickHUDStopButton();
        else
            clickRecordButton();
        const double recorded = capture()->recordingElapsed();
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] { return !capture()->isRecordingVideo() && !capture()->isSavingRecording(); },
            60000));
        QObject::disconnect(connection);
        const SarnErrorNotice &notice = *m_content->errorNotice();
        if (notice.isError())
            ADD_FAILURE() << notice.message().toStdString();
        // However the recording was stopped, the window says what it wrote, and where.
        EXPECT_EQ(notice.message(), u"Saved "_s + sarn::videoFormatLabel(saved));
        EXPECT_EQ(notice.fileName(), QFileInfo(saved).fileName());
        EXPECT_EQ(notice.savedFilePath(), saved);
        EXPECT_FALSE(m_content->capture()->recordingHUD()->isShown());
        EXPECT_EQ(files().size(), before.size() + 1) << files().join(u", "_s).toStdString();
        return {saved, recorded};
    }

    QTemporaryDir m_captures;
};

// rate: the most pictures a second the engine records.
void expectPlayable(const QString &path, const QString &format, double rate, double recorded)
{
    ASSERT_FALSE(path.isEmpty()) << "nothing was saved";
    EXPECT_EQ(QFileInfo(path).suffix(), format);
    const VideoProbe probe = probeVideo(path);
    ASSERT_TRUE(probe.readable) << path.toStdString();
    if (format == u"webm"_s) {
        EXPECT_EQ(probe.formatName, u"matroska,webm"_s);
        EXPECT_TRUE(probe.videoCodec == u"vp8"_s || probe.videoCodec == u"vp9"_s)
            << probe.videoCodec.toStdString();
    } else {
        EXPECT_EQ(probe.majorBrand.trimmed(), format == u"mov"_s ? u"qt"_s : u"isom"_s);
        EXPECT_EQ(probe.videoCodec, u"h264"_s);
    }
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 180));
    // A page's WebM names no rate of its own: count its pictures.
    const double frameRate = probe.frameRate > 0         ? probe.frameRate
                             : probe.durationSeconds > 0 ? probe.videoFrames / probe.durationSeconds
                                                         : 0;
    EXPECT_GT(frameRate, 0);
    EXPECT_LE(frameRate, rate + 0.5);
    EXPECT_NEAR(probe.durationSeconds, recorded, recorded * 0.1)
        << path.toStdString() << " recorded " << recorded;

    // Constant frame rate, as ffprobe reads the file: every frame lasts as long as the others,
    // 1/rate, and follows the one before by that (to the container's unit of time), however
    // unevenly the page drew.
    const VideoFrameTimings timings = ffprobeFrameTimings(path);
    ASSERT_TRUE(timings.readable) << timings.error.toStdString();
    ASSERT_GT(timings.frames.size(), 2);
    const double unit = std::max(timings.timeBaseSeconds, 1e-9);
    int uneven = 0;
    for (qsizetype i = 1; i < timings.frames.size(); ++i) {
        const double gap = timings.frames[i].ptsSeconds - timings.frames[i - 1].ptsSeconds;
        uneven += timings.frames[i].duration != timings.frames[0].duration ||
                  std::abs(gap - 1 / rate) > unit;
    }
    EXPECT_EQ(uneven, 0) << "of " << timings.frames.size() << " frames at " << rate << " a second";
    EXPECT_NEAR(timings.frames[0].durationSeconds, 1 / rate, unit);
}

TEST_F(ViewerRecording, eachEngineRecordsEachFormat)
{
    const QStringList samples = {u"shader-flow"_s, u"canvas-garden"_s, u"type-poster"_s};
    const QList<Pair> pairs = {
        {"standard", u"mp4"_s}, {"standard", u"mov"_s}, {"standard", u"webm"_s},
        {"advanced", u"mp4"_s}, {"advanced", u"mov"_s}, {"advanced", u"webm"_s},
    };
    // In CI: shader-flow's stream in MP4, canvas-garden filmed in MOV, type-poster's stream in
    // WebM.
    const int inCI[] = {0, 4, 2};
    const bool everySample = qEnvironmentVariableIntValue("SARN_FULL_RECORDING_MATRIX") == 1;
    for (int s = 0; s < samples.size(); ++s) {
        SCOPED_TRACE(samples[s].toStdString());
        openSampleDroppingEdits(samples[s]);
        // A custom render size: every engine records at it, and it keeps the page's pictures
        // small enough for a loaded test machine.
        m_content->sidebar().ratioTypography().applyCustomRenderResolution(320, 180, false);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return m_content->state().session().canvas().measuredRenderSize ==
                           SarnRenderSize{320, 180} &&
                       pageValue(u"innerWidth + 'x' + innerHeight"_s).toString() == u"320x180"_s;
            },
            20000))
            << "the page never took the custom size";
        for (int p = 0; p < pairs.size(); ++p) {
            // Each engine, each sample and each format once among them in CI.
            if (!everySample && p != inCI[s])
                continue;
            SCOPED_TRACE(std::string(pairs[p].engine) + " " + pairs[p].format.toStdString());
            const auto [path, recorded] = record(pairs[p], 3000);
            const double rate = qstrcmp(pairs[p].engine, "standard") == 0 ? 60 : 30;
            expectPlayable(path, pairs[p].format, rate, recorded);
        }
    }
}

// The window as a screen recording films it and as it shows again after: the top bar and the
// badges hidden, the canvas's corners square without an outline, the
// sidebar held on its side, and no overlay editing on the page.
TEST_F(ViewerRecording, aScreenRecordingFilmsTheWindowWithoutItsChrome)
{
    openStillTool();
    SarnPreferencesStore::shared().setVideoExportFormatRawValue(u"mp4"_s);
    SarnPreferencesStore::shared().setCaptureEngineRawValue(u"advanced"_s);
    QQuickItem *topBar = findItem(m_window->contentItem(), u"editorTopBar"_s);
    QQuickItem *badges = findItem(m_window->contentItem(), u"canvasBadges"_s);
    QQuickItem *frame = findItem(m_window->contentItem(), u"canvasFrame"_s);
    ASSERT_TRUE(topBar && badges && frame);
    const QString editing = u"document.documentElement.dataset.sarnOverlayEditing"_s;
    const auto expectChrome = [&](bool shown) {
        EXPECT_EQ(topBar->isVisible(), shown);
        EXPECT_EQ(badges->isVisible(), shown);
        EXPECT_EQ(frame->property("radius").toDouble(), shown ? 10.0 : 0.0);
        EXPECT_EQ(m_content->sidebar().panel()->inputs().placementLocked, !shown);
        const QString expected = shown ? u"editable"_s : u"locked"_s;
        EXPECT_TRUE(
            sarn::test::waitUntil([&] { return pageValue(editing).toString() == expected; }, 5000))
            << pageValue(editing).toString().toStdString();
    };
    expectChrome(true);

    // Resting on the record button first shows its tip; the HUD must still take the stop.
    QQuickItem *record = findItem(m_window->contentItem(), u"recordButton"_s);
    ASSERT_TRUE(record);
    QTest::mouseMove(m_window, record->mapToScene({record->width() / 2, 4}).toPoint());
    const QString tip = record->property("helpText").toString();
    ASSERT_FALSE(tip.isEmpty());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return showsText(tip); }, 5000))
        << "the record button shows no tip";
    clickRecordButton();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return capture()->isRecordingVideo() && flow().engine() == Engine::ScreenCapture; },
        5000));
    EXPECT_TRUE(capture()->isUsingStreamCapture());
    expectChrome(false);
    EXPECT_TRUE(sarn::test::waitUntilAtRest(frame, 5000)) << "the canvas never comes to rest";
    m_window->grabWindow().save(QDir::current().filePath(u"viewer-recording-screen.png"_s));

    clickHUDStopButton();
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return !capture()->isRecordingVideo() && !capture()->isSavingRecording(); }, 30000));
    EXPECT_FALSE(capture()->isUsingStreamCapture());
    expectChrome(true);
    EXPECT_EQ(files().size(), 1) << files().join(u", "_s).toStdString();
}

// A user who rests the pointer on the panel's stop button sees its tip, and the click that follows
// stops the recording: the tip lies beside the small panel, never over the button.
TEST_F(ViewerRecording, theHUDsStopButtonTakesTheClickWhileItsTipShows)
{
    openStillTool();
    SarnPreferencesStore::shared().setVideoExportFormatRawValue(u"mp4"_s);
    SarnPreferencesStore::shared().setCaptureEngineRawValue(u"advanced"_s);
    clickRecordButton();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return capture()->isRecordingVideo() && flow().engine() == Engine::ScreenCapture; },
        5000));
    QQuickWindow *hud = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            for (QWindow *window : QGuiApplication::topLevelWindows())
                if (window->objectName() == u"recordingHUD"_s && window->isExposed())
                    hud = qobject_cast<QQuickWindow *>(window);
            return hud != nullptr;
        },
        5000));
    QQuickItem *button = findItem(hud->contentItem(), u"recordingHUDStopButton"_s);
    ASSERT_TRUE(button);
    const QRectF buttonInScene = button->mapRectToScene({0, 0, button->width(), button->height()});
    const QPoint centre = buttonInScene.center().toPoint();
    QTest::mouseMove(hud, centre);
    const QString tip = u"Stop recording"_s;
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !shownOnScreen(tip).isEmpty(); }, 5000))
        << "the stop button shows no tip";
    EXPECT_FALSE(
        shownOnScreen(tip).intersects(buttonInScene.toAlignedRect().translated(hud->position())))
        << "the tip lies over the stop button";
    hud->screen()->grabWindow(0).save(QDir::current().filePath(u"viewer-recording-hud-tip.png"_s));

    QTest::mouseClick(hud, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return !capture()->isRecordingVideo() && !capture()->isSavingRecording(); }, 30000))
        << "the click did not stop the recording";
    EXPECT_EQ(files().size(), 1) << files().join(u", "_s).toStdString();
    EXPECT_TRUE(sarn::test::waitUntil([&] { return shownOnScreen(tip).isEmpty(); }, 5000))
        << "the tip outlives the panel";
}

// The page-stream recording's last frame against the window's picture of the canvas just before
// the stop (both scaled to 96 x 120): the mean difference per channel and the worst of 6 x 6
// tiles stay small, so the tool's HTML headline and title are in the video where the canvas shows
// them.
TEST_F(ViewerRecording, aRecordedFrameIsWhatTheCanvasShowsItsHtmlTextIncluded)
{
    openSample(u"type-poster"_s);
    m_content->sidebar().ratioTypography().applyCustomRenderResolution(432, 540, false);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return pageValue(u"innerWidth + 'x' + innerHeight"_s).toString() == u"432x540"_s; },
        20000));
    const QQuickItem *frame = findItem(m_window->contentItem(), u"canvasFrame"_s);
    ASSERT_TRUE(frame);
    ASSERT_FALSE(waitForCurrentCanvas(frame).isNull()) << "the window never caught up";
    SarnPreferencesStore::shared().setVideoExportFormatRawValue(u"mp4"_s);
    SarnPreferencesStore::shared().setCaptureEngineRawValue(u"standard"_s);
    QString saved;
    const auto connection = QObject::connect(&flow(), &VideoRecordingFlow::recordingSaved,
                                             [&saved](const QString &path) { saved = path; });
    clickRecordButton();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return capture()->recordingElapsed() >= 1.0; }, 10000));
    ASSERT_EQ(flow().engine(), Engine::RendererStream);
    const QImage canvas = sarn::test::regionOf(m_window->grabWindow(), frame);
    clickRecordButton();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !saved.isEmpty(); }, 60000));
    QObject::disconnect(connection);
    const QImage last = lastVideoFrame(saved);
    ASSERT_EQ(last.size(), QSize(432, 540));
    last.save(QDir::current().filePath(u"viewer-recording-type-poster-frame.png"_s));
    const sarn::test::PictureLikeness likeness = sarn::test::likenessOf(last, canvas);
    EXPECT_LT(likeness.mean, 8) << likeness.text();
    EXPECT_LT(likeness.worstTile, 24) << likeness.text();
}

TEST_F(ViewerRecording, aCancelledRecordingLeavesNoFileAndTheToolbarShowsTheRunningTime)
{
    openStillTool();
    SarnPreferencesStore::shared().setVideoExportFormatRawValue(u"mp4"_s);
    SarnPreferencesStore::shared().setCaptureEngineRawValue(u"standard"_s);
    clickRecordButton();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return capture()->recordingElapsed() >= 1.2; }, 10000));
    QQuickItem *pill = findItem(m_window->contentItem(), u"recordingStatusPill"_s);
    ASSERT_TRUE(pill);
    m_window->grabWindow().save(QDir::current().filePath(u"viewer-recording-running.png"_s));

    // Opening a document cancels the recording and removes what it wrote.
    openStillCopyOf(u"type-poster"_s);
    EXPECT_FALSE(capture()->isRecordingVideo());
    EXPECT_FALSE(capture()->isSavingRecording());
    // Fixed, for what must not happen: a recorder still finishing would write its file meanwhile.
    sarn::test::runEventLoop(1500);
    EXPECT_EQ(files(), QStringList{});
}

} // namespace viewerrecording_test

/*
 * Drives video recordings from start to saved file through three engines: one films the window's
 * region, one films the canvas as a stream, and one asks the page for single pictures. Fake
 * sources and a fake port supply the pictures, while real video files are written and probed. Two
 * times run side by side: the manual clock moves the frame recorder's ticks and time-outs, and
 * filmed pictures carry their own nanosecond stamps. Starts and saves finish through the event
 * loop, so tests wait for a source to film before feeding it and for the flow to be idle before
 * reading the file.
 */
#include "app/window/windowmodelsfixture.h"
#include "capture/testvideos.h"
#include "capture/videoprobe.h"
#include "capturetestfakes.h"
#include "support/eventloopwait.h"

#include <app/capture/capturedestination.h>
#include <app/capture/capturefeedbackbadge.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/captureregion.h>
#include <app/capture/framerecorderengine.h>
#include <app/capture/recordinghudcontroller.h>
#include <app/capture/rendererstreamengine.h>
#include <app/capture/screencaptureengine.h>
#include <app/capture/stillcaptureflow.h>
#include <app/capture/videorecordingflow.h>
#include <app/window/errornotice.h>
#include <capture/captureaudiosource.h>
#include <capture/captureerror.h>
#include <capture/captureframesource.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace videorecordingflow_test {

using Engine = VideoRecordingFlow::Engine;

// Films nothing by itself: the test hands over the pictures, or makes the start fail.
class FakeFrameSource final : public SarnCaptureFrameSource
{
public:
    // The failure is fixed when the source is made, so a test has to set startFailure on the
    // factory before it toggles the recording; a later change leaves an existing source as it was.
    explicit FakeFrameSource(std::optional<SarnRecordingFailure> startFailure)
        : m_startFailure(std::move(startFailure))
    {}
    // Keeps what the engine asked for, so tests can check the region and the size. A refused start
    // leaves filming false, which lets a wait on filming tell a running source from one that was
    // merely made.
    std::optional<SarnRecordingFailure> start(const QRectF &rect, QSize size, int, bool) override
    {
        sourceRect = rect;
        outputSize = size;
        filming = !m_startFailure;
        return m_startFailure;
    }
    void stop() override { filming = false; }
    // The pictures' clock is film()'s: the stop comes as its last picture is taken.
    qint64 clockNanoseconds() const override { return now; }

    QRectF sourceRect;
    QSize outputSize;
    bool filming = false;
    // Set by film() before each picture goes out, so a stop right after it reads the stamp of the
    // last picture instead of the real time, which has moved far less than the stamps.
    qint64 now = 0;

private:
    std::optional<SarnRecordingFailure> m_startFailure;
};

// Hands out sources and remembers the newest. The engine owns the source, so latest is a QPointer
// that turns null when the source is deleted; tests check it before they read filming.
class FakeScreenSources final : public ScreenCaptureSources
{
public:
    std::unique_ptr<SarnCaptureFrameSource> makeFrameSource() override
    {
        auto source = std::make_unique<FakeFrameSource>(startFailure);
        latest = source.get();
        return source;
    }
    // There is no sound to record here, and the screen tests turn system audio off in the
    // preferences to match.
    std::unique_ptr<SarnCaptureAudioSource> makeAudioSource() override { return nullptr; }

    std::optional<SarnRecordingFailure> startFailure;
    QPointer<FakeFrameSource> latest;
};

// The canvas as the page-stream recording films it.
class FakeCanvasSources final : public CanvasFrameSources
{
public:
    std::unique_ptr<SarnCaptureFrameSource> makeCanvasFrameSource() override
    {
        // Counted before the canvas check, so a call that gets no source counts too. A count of
        // zero therefore means that nobody even asked.
        ++made;
        if (!hasCanvas)
            return nullptr;
        auto source = std::make_unique<FakeFrameSource>(startFailure);
        latest = source.get();
        return source;
    }
    // Without a canvas the size is the invalid QSize(), in step with the null source above.
    QSize canvasSize() const override { return hasCanvas ? size : QSize(); }

    bool hasCanvas = true;
    QSize size{96, 64};
    std::optional<SarnRecordingFailure> startFailure;
    int made = 0;
    QPointer<FakeFrameSource> latest;
};

// Hands the source pictures of a changing colour, 30 a second for the duration, as filmed.
void film(FakeFrameSource &source, QSize size, std::chrono::milliseconds duration)
{
    // Gives 30 pictures per second of duration: 1500 ms makes 45, 300 ms makes 9. The stamps are
    // spaced a thirtieth of a second apart, but the pictures are handed over about 2 ms apart, so
    // a test need not last as long as its video.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    const qint64 start = sarn::steadyNanoseconds();
    const int count = int(duration.count() * 30 / 1000);
    for (int i = 0; i < count; ++i) {
        picture.fill(QColor::fromHsv(i * 8 % 360, 200, 200));
        // The product is computed in 64 bits, as three seconds in nanoseconds already exceed a
        // 32-bit int. Multiplying before dividing also keeps the rounding of a thirtieth of a
        // second from adding up over the pictures.
        source.now = start + qint64(i) * 1'000'000'000 / 30;
        Q_EMIT source.frameCaptured(picture, source.now);
        // A condition that never holds turns the wait into a short run of the event loop, so
        // queued work gets its turn between two pictures.
        sarn::test::waitUntil([] { return false; }, 2);
    }
}

// Wires the flow as a window would, with its engines and the still flow around one capture state,
// so that tests can see how stills and recordings block each other.
class VideoRecordingFlowTest : public sarn::test::WindowModelsTest
{
protected:
    void SetUp() override
    {
        // A fixed custom folder means no folder panel has to be answered before a recording
        // starts.
        preferences.setExportSaveLocationRawValue(u"customFolder"_s);
        preferences.setCustomExportFolderPath(captureFolder());
        openDocument();
    }

    QString captureFolder() const { return folder.filePath(u"captures"_s); }
    QStringList writtenFiles() const
    {
        // Hidden files are listed too, so a partial file under a dotted name would also be
        // noticed. A folder that does not exist yet gives an empty list.
        return QDir(captureFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    bool waitForIdle()
    {
        // Both states have to be over: a stopped recording is no longer recording but still saving
        // until its file is written.
        return sarn::test::waitUntil(
            [this] { return !capture.isRecordingVideo() && !capture.isSavingRecording(); }, 20000);
    }
    // Answers picture requests of the frame recorder for the given time, a tick at a time.
    void filmFrames(std::chrono::milliseconds duration, QSize size = {64, 36})
    {
        const QString picture = sarn::test::capturePNGDataURL(size.width(), size.height());
        // Each round lets the encoder finish, answers the picture that is awaited, if one is, and
        // then moves the clock by one period, which is when the engine may ask again. Encoding
        // runs in real time while the clock stands still, so without the waits the next tick could
        // find the encoder busy and the video would lack pictures.
        for (auto passed = 0ms; passed < duration; passed += FrameRecorderEngine::framePeriod) {
            ASSERT_TRUE(
                sarn::test::waitUntil([this] { return !frameEngine.isFrameEncoding(); }, 5000));
            if (frameEngine.isFramePending()) {
                // The newest request is the one being awaited; older ones may have been answered
                // or given up.
                frames.answer(frames.requests.last().id, picture);
                // Encoding takes far less than a frame's time here.
                ASSERT_TRUE(
                    sarn::test::waitUntil([this] { return !frameEngine.isFrameEncoding(); }, 5000));
            }
            clock.advance(FrameRecorderEngine::framePeriod);
        }
    }

    // The order of these members matters: each is built from references to the ones above it, and
    // destruction runs the other way, so the flow goes before its engines, and the engines before
    // their sources and the clock.
    ManualEditorClock clock;
    SarnErrorNotice notice{clock};
    CaptureRecordingController capture;
    sarn::test::FakeCaptureFolderPanels panels;
    CaptureDestination destination{preferences, capture, panels, notice, clock};
    CaptureFeedbackBadge badge{capture, clock};
    // Shared by the still flow and the frame recorder, so a still's request lands in the same list
    // as the video frames; the request's kind tells them apart.
    sarn::test::RecordingCapturePort frames;
    QThreadPool work;
    StillCaptureFlow stills{state.current(), preferences, settings, capture, destination,
                            badge,           notice,      clock,    frames,  work};
    FakeCanvasSources canvas;
    SarnCaptureRegion region;
    FakeScreenSources screen;
    SarnRecordingHUDController hud;
    ScreenCaptureEngine screenEngine{state.current(), preferences, region, screen, hud};
    RendererStreamEngine streamEngine{state.current(), canvas};
    FrameRecorderEngine frameEngine{state.current(), frames, clock};
    // The engines are passed as a group of screen, canvas stream and frame recorder. With the
    // preferences as SetUp() leaves them, a recording begins with the canvas stream.
    VideoRecordingFlow flow{
        state.current(), preferences, settings,
        capture,         destination, badge,
        notice,          clock,       {screenEngine, streamEngine, frameEngine}};
};

TEST_F(VideoRecordingFlowTest, theCanvasStreamIsWrittenInTheChosenFormat)
{
    struct Case
    {
        QString format;
        QString videoCodec;
        QString formatName;
        QString badge;
    };
    // MP4 and MOV share one format name, because the probe reports the family of containers. That
    // name cannot tell the two apart, so the file's suffix is checked as well.
    for (const Case &row : {Case{u"mp4"_s, u"h264"_s, u"mov,mp4,m4a,3gp,3g2,mj2"_s, u"Saved MP4"_s},
                            Case{u"mov"_s, u"h264"_s, u"mov,mp4,m4a,3gp,3g2,mj2"_s, u"Saved MOV"_s},
                            Case{u"webm"_s, u"vp8"_s, u"matroska,webm"_s, u"Saved WebM"_s}}) {
        SCOPED_TRACE(row.format.toStdString());
        preferences.setVideoExportFormatRawValue(row.format);
        // Made anew for each row, so its count covers this row's recording alone.
        QSignalSpy saved(&flow, &VideoRecordingFlow::recordingSaved);

        flow.toggleVideoRecording(true);
        ASSERT_EQ(flow.engine(), Engine::RendererStream);
        // The source starts after the toggle has returned, and a picture sent before that would go
        // to no running recording.
        ASSERT_TRUE(sarn::test::waitUntil(
            [this] { return canvas.latest && canvas.latest->filming; }, 5000));
        // The canvas at its own size; the window is not filmed.
        EXPECT_EQ(canvas.latest->outputSize, QSize(96, 64));
        EXPECT_FALSE(capture.isUsingStreamCapture());
        EXPECT_TRUE(capture.isRecordingVideo());
        // Read while the recording runs, to be compared with the path the saved signal reports
        // later.
        const QString output = flow.outputPath();
        EXPECT_EQ(QFileInfo(output).suffix(), row.format);

        film(*canvas.latest, {96, 64}, 1500ms);
        flow.toggleVideoRecording(true);
        // The stop may already have deleted the source; a source that is gone counts as one that
        // no longer films.
        EXPECT_FALSE(canvas.latest && canvas.latest->filming);
        EXPECT_FALSE(capture.isRecordingVideo());
        EXPECT_TRUE(capture.isSavingRecording());
        // A still waits while the recording is saved; so does the record button.
        stills.requestStillCapture(true);
        EXPECT_FALSE(capture.isStillCapturePending());
        // The button pressed during the save must be ignored outright, so the number of sources
        // asked for has to stay the same.
        const int made = canvas.made;
        flow.toggleVideoRecording(true);
        EXPECT_EQ(canvas.made, made);

        ASSERT_TRUE(waitForIdle());
        ASSERT_EQ(saved.size(), 1) << notice.message().toStdString();
        EXPECT_EQ(saved.first().first().toString(), output);
        const VideoProbe probe = probeVideo(output);
        EXPECT_EQ(probe.formatName, row.formatName);
        EXPECT_EQ(probe.videoCodec, row.videoCodec);
        EXPECT_EQ(QSize(probe.width, probe.height), QSize(96, 64));
        // The 45 pictures start 1/30 s apart, so the last starts at 44/30, about 1.47 s, and ends
        // at 1.5 s. The tolerance accepts 1.35 to 1.65 s.
        EXPECT_NEAR(probe.durationSeconds, 1.5, 0.15);
        ASSERT_TRUE(capture.captureFeedback());
        EXPECT_EQ(capture.captureFeedback()->title, row.badge);
        EXPECT_EQ(capture.captureFeedback()->detail, QFileInfo(output).fileName());
        EXPECT_EQ(capture.captureFeedback()->symbolName, u"video.fill"_s);
        EXPECT_EQ(flow.engine(), Engine::None);
        clock.advance(1s);
    }
    // One file per format. As hidden files are counted too, this also shows that no partial file
    // was left beside them.
    EXPECT_EQ(writtenFiles().size(), 3) << writtenFiles().join(u", "_s).toStdString();
}

// Covers both ways the canvas can be missing: no source is made at all, or one is made and its
// start reports that what it should film is unavailable. In either case the recording goes on with
// the frame recorder, and the user sees no message.
TEST_F(VideoRecordingFlowTest, aCanvasThatCannotBeFilmedHandsOverToTheFrameRecorder)
{
    struct Case
    {
        const char *name;
        QString format;
        bool hasCanvas;
        std::optional<CaptureError::Kind> startFailure;
        QString videoCodec;
    };
    for (const Case &row : {Case{"no canvas", u"mp4"_s, false, std::nullopt, u"h264"_s},
                            Case{"the canvas went", u"mov"_s, true,
                                 CaptureError::Kind::CaptureWindowUnavailable, u"h264"_s},
                            Case{"no canvas, WebM", u"webm"_s, false, std::nullopt, u"vp8"_s}}) {
        SCOPED_TRACE(row.name);
        // The last row's recording was said; this one's handover must say nothing.
        notice.clearErrorNotice();
        preferences.setVideoExportFormatRawValue(row.format);
        canvas.hasCanvas = row.hasCanvas;
        canvas.startFailure = row.startFailure
                                  ? std::optional(SarnRecordingFailure::of(*row.startFailure))
                                  : std::nullopt;
        // The count and first() below must speak of this row alone. The port looks up a request's
        // kind in this list when it answers, so a request made before the clearing must not be
        // answered after it.
        frames.requests.clear();
        QSignalSpy saved(&flow, &VideoRecordingFlow::recordingSaved);

        flow.toggleVideoRecording(false);
        const QString output = flow.outputPath();
        // Into the same file, with the running time started again.
        ASSERT_TRUE(
            sarn::test::waitUntil([this] { return flow.engine() == Engine::FrameRecorder; }, 5000));
        EXPECT_EQ(flow.outputPath(), output);
        EXPECT_TRUE(capture.isRecordingVideo());
        // The time spent trying the canvas must not count as recorded time, or the panel and the
        // file would disagree about the length.
        EXPECT_EQ(capture.recordingElapsed(), 0);
        ASSERT_EQ(frames.requests.size(), 1);
        EXPECT_EQ(frames.requests.first().kind, SarnCaptureRequest::Kind::VideoFrame);
        EXPECT_FALSE(notice.isShown());

        // The first picture is slow to come; the video still lasts as long as the recording.
        clock.advance(500ms);
        // With the 500 ms that passed before the first answer, this makes the 2 s expected below:
        // the wait for the first picture belongs to the video too.
        filmFrames(1500ms);
        flow.toggleVideoRecording(false);
        ASSERT_TRUE(waitForIdle());
        ASSERT_EQ(saved.size(), 1) << notice.message().toStdString();
        const VideoProbe probe = probeVideo(output);
        EXPECT_EQ(probe.videoCodec, row.videoCodec);
        // The video takes its size from the pictures the page sends, 64 by 36, and not from the
        // canvas's 96 by 64.
        EXPECT_EQ(QSize(probe.width, probe.height), QSize(64, 36));
        // 15 a second once they come.
        EXPECT_GT(probe.frameRate, 10);
        EXPECT_LE(probe.frameRate, 15.5);
        EXPECT_NEAR(probe.durationSeconds, 2.0, 0.2);
        // A stop from the menu saves without the badge.
        EXPECT_FALSE(capture.captureFeedback());
        clock.advance(1s);
    }
}

// The counterpart of the handover: a failure other than a missing canvas ends the recording with
// its own message and leaves no file, and the frame recorder is not tried.
TEST_F(VideoRecordingFlowTest, aCanvasStreamThatFailsEndsWithItsMessage)
{
    // Taken from the error type itself, so a change of wording does not break the test.
    const QString denied = CaptureError(CaptureError::Kind::ScreenRecordingDenied).message();
    const QString noFrames = CaptureError(CaptureError::Kind::NoFrames).message();
    struct Case
    {
        const char *name;
        std::optional<CaptureError::Kind> startFailure;
        bool filmsFirst;
        bool sourceFails;
        QString message;
    };
    const QList<Case> cases = {
        {"a start refused for another reason", CaptureError::Kind::ScreenRecordingDenied, false,
         false, denied},
        {"the canvas failed while filmed", std::nullopt, true, true, denied},
        {"stopped before any picture came", std::nullopt, false, false, noFrames},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        notice.clearErrorNotice();
        canvas.startFailure = row.startFailure
                                  ? std::optional(SarnRecordingFailure::of(*row.startFailure))
                                  : std::nullopt;
        flow.toggleVideoRecording(true);
        // A refused start ends the recording by itself. Toggling again in that case could start a
        // second recording instead of stopping the first.
        if (!row.startFailure) {
            ASSERT_TRUE(sarn::test::waitUntil(
                [this] { return canvas.latest && canvas.latest->filming; }, 5000));
            if (row.filmsFirst)
                film(*canvas.latest, {96, 64}, 300ms);
            // The stop that follows must not hide this failure: the message stays the source's
            // own, and the flow still ends with no engine.
            if (row.sourceFails)
                Q_EMIT canvas.latest->failed(
                    SarnRecordingFailure::of(CaptureError::Kind::ScreenRecordingDenied));
            flow.toggleVideoRecording(true);
        }
        ASSERT_TRUE(waitForIdle());
        EXPECT_EQ(flow.engine(), Engine::None);
        EXPECT_EQ(notice.message(), row.message);
        EXPECT_TRUE(frames.requests.isEmpty());
        // The partial file goes once its writer has let it go.
        EXPECT_TRUE(sarn::test::waitUntil([this] { return writtenFiles().isEmpty(); }, 5000))
            << writtenFiles().join(u", "_s).toStdString();
    }
}

TEST_F(VideoRecordingFlowTest, theFrameRecorderAsksAgainWhenAPictureNeverComes)
{
    canvas.hasCanvas = false;
    flow.toggleVideoRecording(true);
    // Without a canvas the handover happens inside the toggle, so the first picture is requested
    // by the time it returns and no wait is needed.
    ASSERT_EQ(frames.requests.size(), 1);
    const QUuid lost = frames.requests.first().id;
    // Ticks while the picture is awaited ask for nothing more ...
    clock.advance(FrameRecorderEngine::framePeriod * 3);
    EXPECT_EQ(frames.requests.size(), 1);
    // ... until it is given up.
    clock.advance(FrameRecorderEngine::frameAnswerTimeout);
    // A lower bound, since this one step of the clock covers several ticks and the exact number of
    // requests is not the point.
    EXPECT_GE(frames.requests.size(), 2);
    // Its late answer is still a picture of the recording, but not the newer request's answer.
    EXPECT_TRUE(frames.answer(lost, sarn::test::capturePNGDataURL(8, 8)));
    EXPECT_TRUE(frameEngine.isFramePending());
    EXPECT_TRUE(frameEngine.isFrameEncoding());
    ASSERT_TRUE(sarn::test::waitUntil([this] { return !frameEngine.isFrameEncoding(); }, 5000));

    // A recording that ends gives up the pictures it still awaits: none is a picture of the next.
    const QUuid awaited = frames.requests.last().id;
    // Ending the recording has to cancel the awaited request at the port. Otherwise its late
    // answer could become the first picture of the recording started next.
    flow.resetVideoRecording(true);
    EXPECT_TRUE(frames.cancelled.contains(awaited));
    flow.toggleVideoRecording(true);
    ASSERT_EQ(flow.engine(), Engine::FrameRecorder);
    // False means that the port no longer had an asker for this request, so the new recording,
    // which awaits a request of its own, heard nothing.
    EXPECT_FALSE(frames.answer(awaited, sarn::test::capturePNGDataURL(8, 8)));
    EXPECT_FALSE(frameEngine.isFrameEncoding());
}

TEST_F(VideoRecordingFlowTest, anotherDocumentStateCancelsTheRecordingAndDropsItsFile)
{
    flow.toggleVideoRecording(true);
    ASSERT_TRUE(
        sarn::test::waitUntil([this] { return canvas.latest && canvas.latest->filming; }, 5000));
    // Nine pictures, so the recording has something to write before it is cancelled.
    film(*canvas.latest, {96, 64}, 300ms);
    // Another document, or another version of this one.
    openDocument();

    // Checked without waiting: the cancellation takes effect while the document is being opened.
    // Since the flow is not saving either, the pictures are dropped and not turned into a file.
    EXPECT_FALSE(capture.isRecordingVideo());
    EXPECT_EQ(flow.engine(), Engine::None);
    EXPECT_FALSE(canvas.latest && canvas.latest->filming);
    EXPECT_FALSE(capture.isSavingRecording());
    // The partial file goes once its writer has let it go.
    EXPECT_TRUE(sarn::test::waitUntil([this] { return writtenFiles().isEmpty(); }, 5000))
        << writtenFiles().join(u", "_s).toStdString();
    EXPECT_FALSE(notice.isShown());
}

TEST_F(VideoRecordingFlowTest, nothingStartsWhileAStillIsPendingOrWithoutADocument)
{
    stills.requestStillCapture(true);
    ASSERT_TRUE(capture.isStillCapturePending());
    flow.toggleVideoRecording(true);
    EXPECT_EQ(canvas.made, 0);

    // Closing the document also drops the pending still, so from here on it is the missing
    // document that has to stop the recording, not the still.
    state.current().close();
    flow.toggleVideoRecording(true);
    EXPECT_EQ(canvas.made, 0);
    EXPECT_FALSE(capture.isRecordingVideo());
}

// Repeats the setup with the engine that films the window's region. The preference "advanced"
// makes the flow try that engine first, and it needs a window with a reported canvas region.
class ScreenRecordingTest : public VideoRecordingFlowTest
{
protected:
    void SetUp() override
    {
        VideoRecordingFlowTest::SetUp();
        preferences.setCaptureEngineRawValue(u"advanced"_s);
        preferences.setRecordingFrameRateRawValue(30);
        preferences.setRecordingCapturesSystemAudio(false);
        // Creates the native window without showing it, which is enough for the region to refer
        // to.
        window.create();
        // The canvas lies at (40, 30) in the window and measures 160 by 90 at a scale of 2, so it
        // is filmed at 320 by 180 device pixels.
        region.report(&window, QRectF(40, 30, 160, 90), 2.0);
    }

    QWindow window;
};

TEST_F(ScreenRecordingTest, theCanvasIsFilmedWhileThePanelShowsAndItsStopSavesWithoutTheBadge)
{
    QSignalSpy saved(&flow, &VideoRecordingFlow::recordingSaved);
    flow.toggleVideoRecording(true);
    ASSERT_EQ(flow.engine(), Engine::ScreenCapture);
    EXPECT_TRUE(capture.isRecordingVideo());
    EXPECT_TRUE(hud.isShown());
    // Unlike the canvas stream, filming the screen would catch the window's own controls, so this
    // state is on while it runs and goes off once the file is saved.
    EXPECT_TRUE(capture.isUsingStreamCapture());
    EXPECT_EQ(hud.framesPerSecond(), 30);
    ASSERT_TRUE(
        sarn::test::waitUntil([this] { return screen.latest && screen.latest->filming; }, 5000));
    EXPECT_EQ(screen.latest->sourceRect, QRectF(40, 30, 160, 90));
    // The canvas's size in device pixels.
    EXPECT_EQ(screen.latest->outputSize, QSize(320, 180));

    QImage picture(320, 180, QImage::Format_ARGB32_Premultiplied);
    const qint64 start = sarn::steadyNanoseconds();
    for (int i = 0; i < 45; ++i) {
        // The hue ends at 44 * 8 = 352, below the limit of 360, so it needs no wrapping here.
        picture.fill(QColor::fromHsv(i * 8, 200, 200));
        Q_EMIT screen.latest->frameCaptured(picture, start + qint64(i) * 1'000'000'000 / 30);
        sarn::test::waitUntil([] { return false; }, 2);
    }
    // The panel's stop reaches the flow through a signal and saves without the badge, as a stop
    // from the menu does.
    hud.requestStop();
    EXPECT_FALSE(screen.latest && screen.latest->filming);
    // The window stays without its chrome until the file is written.
    EXPECT_TRUE(capture.isSavingRecording());
    EXPECT_TRUE(capture.isUsingStreamCapture());
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(capture.isUsingStreamCapture());
    ASSERT_EQ(saved.size(), 1) << notice.message().toStdString();
    EXPECT_FALSE(hud.isShown());
    EXPECT_FALSE(capture.captureFeedback());
    const VideoProbe probe = probeVideo(saved.first().first().toString());
    EXPECT_EQ(probe.videoCodec, u"h264"_s);
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 180));
    EXPECT_NEAR(probe.durationSeconds, 1.5, 0.15);
}

// The fallback depends on what is missing. Without a window the flow goes straight to the frame
// recorder; if the window exists but cannot be found for filming, the canvas stream takes over;
// any other failure, here a denied permission, ends the recording with its message.
TEST_F(ScreenRecordingTest, whatHappensWhenTheCanvasCannotBeFilmed)
{
    struct Case
    {
        const char *name;
        bool hasWindow;
        std::optional<CaptureError::Kind> startFailure;
        Engine engine;
        QString notice;
    };
    const QList<Case> cases = {
        {"no window: the frame recorder", false, std::nullopt, Engine::FrameRecorder, {}},
        {"the window cannot be found: the canvas's stream",
         true,
         CaptureError::Kind::CaptureWindowUnavailable,
         Engine::RendererStream,
         {}},
        {"another failure: its message", true, CaptureError::Kind::ScreenRecordingDenied,
         Engine::None, CaptureError(CaptureError::Kind::ScreenRecordingDenied).message()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        notice.clearErrorNotice();
        canvas.made = 0;
        if (!row.hasWindow)
            window.destroy();
        screen.startFailure = row.startFailure
                                  ? std::optional(SarnRecordingFailure::of(*row.startFailure))
                                  : std::nullopt;
        flow.toggleVideoRecording(true);
        // The start, or its failure, has come through to the engine the flow falls back to.
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] {
                // All three are polled together because a failed start is reported later: until
                // then the screen engine is still the current one. The separate checks below then
                // show which of them differs.
                return flow.engine() == row.engine && notice.message() == row.notice &&
                       capture.isRecordingVideo() == (row.engine != Engine::None);
            },
            5000));
        EXPECT_EQ(flow.engine(), row.engine);
        EXPECT_FALSE(hud.isShown());
        EXPECT_FALSE(capture.isUsingStreamCapture());
        EXPECT_EQ(notice.message(), row.notice);
        EXPECT_EQ(capture.isRecordingVideo(), row.engine != Engine::None);
        // Tells the two fallbacks apart: the row without a window must reach the frame recorder
        // without asking for a canvas source on the way.
        EXPECT_EQ(canvas.made, row.engine == Engine::RendererStream ? 1 : 0);
        // Drops the fallback's recording, so the next row starts idle and no file is saved.
        flow.resetVideoRecording(true);
        // Brings back the window the first row destroyed; in the other rows it does nothing. The
        // region is not reported again, so the earlier report has to hold for the window once it
        // is recreated.
        window.create();
    }
    // Fixed, for what must not happen: a file from the stopped starts would be written meanwhile.
    sarn::test::runEventLoop(100);
    EXPECT_EQ(writtenFiles(), QStringList{});
}

TEST(RecordingHUD, showsWholeMinutesAndSecondsOfTheRunningTime)
{
    struct Case
    {
        double seconds;
        const char *text;
    };
    // Fractions are cut off, so 59.9 is still 00:59, while negative and undefined times show as
    // zero. Hours are not split off: 3725 s is 62 * 60 + 5, hence 62:05, and the minutes may grow
    // to three digits.
    for (const Case &row :
         {Case{0, "00:00"}, Case{0.9, "00:00"}, Case{-4, "00:00"}, Case{std::nan(""), "00:00"},
          Case{59.9, "00:59"}, Case{60, "01:00"}, Case{3725, "62:05"}, Case{6000, "100:00"}})
        EXPECT_EQ(SarnRecordingHUDController::elapsedText(row.seconds), QString::fromUtf8(row.text))
            << row.seconds;

    // A second showing keeps the first one's rate; closing twice is harmless.
    SarnRecordingHUDController hud;
    QSignalSpy stops(&hud, &SarnRecordingHUDController::stopRequested);
    // A stop asked for while the panel is closed must not send the signal, or it could end a
    // recording the panel does not belong to.
    hud.requestStop();
    EXPECT_EQ(stops.size(), 0);
    hud.show(60);
    hud.show(30);
    EXPECT_TRUE(hud.isShown());
    EXPECT_EQ(hud.framesPerSecond(), 60);
    hud.requestStop();
    EXPECT_EQ(stops.size(), 1);
    hud.close();
    hud.close();
    EXPECT_FALSE(hud.isShown());
}

TEST(RecordingHUD, sitsCentredNearTheBottomOfItsOwnScreensUsableArea)
{
    // Each row is the usable area of the screen that shows the main window, in the desktop's
    // coordinates: the panel stays on that screen, whatever the others are.
    const QSize panel(300, 58);
    // The expected points follow from centring the panel and leaving 30 px below it. On the second
    // screen x is 1920 + (2560 - 300) / 2 = 3050 and y is 1440 - 58 - 30 = 1352. Where that would
    // pass the left or top edge, the edge wins: the 1000 px panel would start at 0 but is held at
    // 100, and on the 70 px high screen y would be -18 but is held at 0.
    struct Case
    {
        const char *name;
        QRect available;
        QSize size;
        QPoint position;
    };
    for (const Case &row : {
             Case{"one screen", QRect(0, 0, 1920, 1080), panel, QPoint(810, 992)},
             // Beside a 1920 px screen on its left: centred on this one, not across both.
             Case{"the second of two side by side", QRect(1920, 0, 2560, 1440), panel,
                  QPoint(3050, 1352)},
             Case{"a top bar and a dock on the left", QRect(64, 32, 1856, 1048), panel,
                  QPoint(842, 992)},
             Case{"a panel along the bottom", QRect(0, 0, 1920, 1032), panel, QPoint(810, 944)},
             Case{"a screen left of and above the primary one", QRect(-1280, -200, 1280, 1024),
                  panel, QPoint(-790, 736)},
             Case{"a panel wider than the screen", QRect(100, 0, 800, 600), QSize(1000, 58),
                  QPoint(100, 512)},
             Case{"a screen too short for the margin", QRect(0, 0, 400, 70), panel, QPoint(50, 0)},
         }) {
        const QPoint position = sarn::recordingHUDPosition(row.available, row.size);
        EXPECT_EQ(position, row.position) << row.name;
        // A panel wider than the area cannot lie inside it, so for that row the position alone is
        // checked.
        if (row.size.width() <= row.available.width()) {
            EXPECT_TRUE(row.available.contains(QRect(position, row.size))) << row.name;
        }
    }
}

} // namespace videorecordingflow_test

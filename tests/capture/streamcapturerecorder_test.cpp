/*
 * Drives the stream recorder with hand-fed pictures and sound, then checks the signals it sends,
 * the file it writes and whether its sources are left running. The fixture's make() builds a
 * recorder around fake sources and spies on its signals, startAndWait() opens it, film() plays
 * pictures with their matching sound, and waitForReport() waits for the end. The recorder owns the
 * sources; tests reach them through raw pointers that hold until the next make(). The last suite
 * needs no recorder and checks only how picture sides are rounded.
 */
#include "videoprobe.h"

#include <capture/recordingconversion.h>
#include <capture/streamcapturerecorder.h>
#include <support/eventloopwait.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace streamcapturerecorder_test {

// Time stamps here count nanoseconds, so one 20 ms sound block is 20 * kMillisecond.
constexpr qint64 kMillisecond = 1'000'000;

// A window the test films by hand.
class FakeFrameSource : public SarnCaptureFrameSource
{
public:
    // Set before the recorder starts to make start() refuse; running then stays false.
    std::optional<SarnRecordingFailure> startFailure;
    bool running = false;
    QRectF sourceRect;
    QSize outputSize;
    int framesPerSecond = 0;
    bool showsCursor = false;

    std::optional<SarnRecordingFailure> start(const QRectF &rect, QSize size, int fps,
                                              bool cursor) override
    {
        // The request is noted before a refusal is returned, so a test can read it in either case.
        sourceRect = rect;
        outputSize = size;
        framesPerSecond = fps;
        showsCursor = cursor;
        if (startFailure)
            return startFailure;
        running = true;
        return std::nullopt;
    }
    void stop() override { running = false; }

    // Needs an earlier start(), which sets the picture size. It does not look at running, which
    // lets a test send a picture after a failure. The hue moves 11 degrees per index, so
    // neighbouring pictures differ: index 33 gives 363 % 360 = 3.
    void deliver(qint64 time, int index)
    {
        QImage picture(outputSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor::fromHsv((index * 11) % 360, 200, 220));
        Q_EMIT frameCaptured(picture, time);
    }
    void fail(const SarnRecordingFailure &failure)
    {
        // Cleared before the signal, so whoever handles it already sees a stopped source.
        running = false;
        Q_EMIT failed(failure);
    }
};

// Sound the test plays by hand; its start runs on a pool thread and can be held at a gate.
class FakeAudioSource : public SarnCaptureAudioSource
{
public:
    std::optional<SarnRecordingFailure> startFailure;
    // Atomic because the pool thread writes these while the test thread polls them.
    std::atomic<bool> running = false;
    std::atomic<int> starts = 0;
    // Plain, so it has to be set before the recorder starts and left alone afterwards.
    bool gated = false;
    // Gets a permit as soon as start() is entered, before the wait at the gate. A test that sees
    // the permit knows the start is under way and not yet complete.
    QSemaphore entered;
    QSemaphore gate;

    std::optional<SarnRecordingFailure> start() override
    {
        ++starts;
        entered.release();
        if (gated)
            gate.acquire();
        // Looked at after the gate, so a held start can still end in a refusal.
        if (startFailure)
            return startFailure;
        running = true;
        return std::nullopt;
    }
    void stop() override { running = false; }

    void deliver(const QByteArray &samples, qint64 time) { Q_EMIT samplesCaptured(samples, time); }
    void fail()
    {
        running = false;
        Q_EMIT failed(SarnRecordingFailure::system(u"The sound server went away."_s));
    }
};

// 20 ms of interleaved stereo float at 48 kHz starting at `at` seconds of the recording: a tone
// while inside [1.0, 1.2) s, silence elsewhere.
QByteArray soundBlock(double at)
{
    // 960 frames of two floats are 7680 bytes. They start out uninitialized because the loop
    // writes both channels of every frame.
    QByteArray bytes(960 * 2 * qsizetype(sizeof(float)), Qt::Uninitialized);
    auto *samples = reinterpret_cast<float *>(bytes.data());
    for (int i = 0; i < 960; ++i) {
        // The phase follows recording time, not the block's own start, so the tone runs on without
        // a jump between blocks.
        const double t = at + i / 48000.0;
        const float value = t >= 1.0 && t < 1.2 ? float(0.5 * std::sin(2 * M_PI * 440 * t)) : 0;
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    return bytes;
}

class StreamCaptureTest : public ::testing::Test
{
protected:
    // An arbitrary steady-clock reading for the first picture.
    static constexpr qint64 kFirstPicture = 7'000 * kMillisecond;

    // Declared ahead of the recorder so that it is destroyed after it: the recorder is gone before
    // its folder is removed.
    QTemporaryDir folder;
    // Not owned. sound is null when make() was asked for no sound or for no fake one.
    FakeFrameSource *frames = nullptr;
    FakeAudioSource *sound = nullptr;
    std::unique_ptr<SarnStreamCaptureRecorder> recorder;
    std::unique_ptr<QSignalSpy> started, startFailed, finished, failed;

    // Can be called again within a test; the new recorder and spies replace the old ones, and
    // signal counts begin at zero. With withSound true and fakeSound false the recorder is told to
    // record sound but is handed a null source.
    void make(const QString &path, bool withSound, bool fakeSound = true)
    {
        auto frameSource = std::make_unique<FakeFrameSource>();
        frames = frameSource.get();
        std::unique_ptr<FakeAudioSource> audioSource;
        sound = nullptr;
        if (withSound && fakeSound) {
            audioSource = std::make_unique<FakeAudioSource>();
            sound = audioSource.get();
        }
        recorder = std::make_unique<SarnStreamCaptureRecorder>(
            path, sarn::videoContainerForPath(path), 30, true, withSound, std::move(frameSource),
            std::move(audioSource));
        // The spies are attached before anything can start, so no signal is missed.
        started = std::make_unique<QSignalSpy>(recorder.get(), &SarnStreamCaptureRecorder::started);
        startFailed =
            std::make_unique<QSignalSpy>(recorder.get(), &SarnStreamCaptureRecorder::startFailed);
        finished =
            std::make_unique<QSignalSpy>(recorder.get(), &SarnStreamCaptureRecorder::finished);
        failed = std::make_unique<QSignalSpy>(recorder.get(), &SarnStreamCaptureRecorder::failed);
    }

    // Runs while the recorder, and with it the source behind sound, still exists.
    void TearDown() override
    {
        // A start held at the gate by a failed test must not hold up the recorder's end.
        if (sound)
            sound->gate.release(1);
    }

    bool startAndWait()
    {
        // The fractional size is deliberate: 160.4 by 90.6 should reach the frame source as 160 by
        // 90, each side going to its nearest even number.
        recorder->start(QRectF(10, 20, 300, 200), QSizeF(160.4, 90.6));
        // A refused start ends the wait too, so a true result does not mean the recording runs;
        // callers check which spy was hit.
        return sarn::test::waitUntil([&] { return started->size() + startFailed->size() > 0; },
                                     10000);
    }

    // Pictures first..last at 30 a second from kFirstPicture, each followed by the sound of its
    // 1/30 s, as a live source would deliver them; never faster than the encoder takes them.
    void film(int first, int last, bool withSound)
    {
        // last itself is not filmed, so film(0, 10) and film(10, 60) join without a repeated
        // picture. A failed ASSERT in here leaves only this helper, not the calling test.
        for (int i = first; i < last; ++i) {
            ASSERT_TRUE(sarn::test::waitUntil(
                [&] {
                    return recorder->queuedFrameCount() < SarnVideoFrameRecorder::kMaxQueuedFrames;
                },
                10000));
            // Multiplies before dividing so that the rounding does not add up: picture 59 lands at
            // 1,966,666,666 ns after the first.
            frames->deliver(kFirstPicture + i * 1000 * kMillisecond / 30, i);
            if (!withSound)
                continue;
            // The 20 ms blocks that begin within this picture's 1/30 s.
            for (int block = (i * 1000 + 599) / 600; block * 600 < (i + 1) * 1000; ++block) {
                // Block starts and picture edges are compared in 1/30 ms units, 600 to a block and
                // 1000 to a picture. Picture 0 takes blocks 0 and 1, picture 1 takes 2 and 3,
                // picture 2 takes only 4, since block 5 starts at 3000, where picture 3 begins.
                // Sixty pictures thus carry 100 blocks, or 2 s. sound must not be null here.
                sound->deliver(soundBlock(block * 0.02), kFirstPicture + block * 20 * kMillisecond);
            }
        }
    }

    bool waitForReport()
    {
        return sarn::test::waitUntil([&] { return finished->size() + failed->size() > 0; }, 20000);
    }

    SarnRecordingFailure failure() const
    {
        // value(0) gives a default where nothing was reported, so this can be used in an
        // assertion's message even when failed is empty.
        return failed->value(0).value(0).value<SarnRecordingFailure>();
    }

    QStringList filesInFolder() const
    {
        // Hidden files count as well, so a leftover under a dot name is found.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(StreamCaptureTest, RecordsPicturesAndSoundOnOneTimeLine)
{
    make(folder.filePath(u"screen.mp4"_s), true);
    ASSERT_TRUE(startAndWait());
    ASSERT_EQ(started->size(), 1);
    EXPECT_EQ(frames->sourceRect, QRectF(10, 20, 300, 200));
    EXPECT_EQ(frames->outputSize, QSize(160, 90));
    EXPECT_EQ(frames->framesPerSecond, 30);
    EXPECT_TRUE(frames->showsCursor);
    EXPECT_TRUE(sound->running);

    // Sound before any picture has no place; so has sound stamped before the first picture that
    // arrives after it (a loud block that would otherwise start the track).
    sound->deliver(soundBlock(1.0), kFirstPicture - 500 * kMillisecond);
    // Sets the zero of the time line. It goes without sound so that the early blocks below come
    // after the first picture has arrived.
    film(0, 1, false);
    for (int ms = -300; ms < 0; ms += 20)
        sound->deliver(soundBlock(1.0), kFirstPicture + ms * kMillisecond);
    // Sound resumes with block 2, at 40 ms, and the tone fills blocks 50 to 59. Had one of the
    // loud early blocks been kept, the onset measured below would be near 0 instead of 1.0.
    film(1, 60, true);
    recorder->stop();
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(finished->size(), 1) << failure().message.toStdString();
    EXPECT_FALSE(frames->running);
    EXPECT_FALSE(sound->running);
    EXPECT_EQ(recorder->droppedFrameCount(), 0);

    const QString path = finished->first().first().toString();
    EXPECT_EQ(path, folder.filePath(u"screen.mp4"_s));
    const VideoProbe probe = probeVideo(path);
    EXPECT_EQ(probe.videoCodec, u"h264"_s);
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.height, 90);
    EXPECT_EQ(probe.videoFrames, 60);
    EXPECT_EQ(probe.audioCodec, u"aac"_s);
    EXPECT_NEAR(probe.videoTrackSeconds, 2.0, 0.05);
    EXPECT_NEAR(probe.audioTrackSeconds, probe.videoTrackSeconds, 0.05);
    EXPECT_NEAR(soundOnsetSeconds(path), 1.0, 0.04);

    // Reported once: a second stop says nothing.
    recorder->stop();
    // The wait is expected to time out; it gives a wrongly repeated report 200 ms to show up.
    EXPECT_FALSE(sarn::test::waitUntil([&] { return finished->size() > 1; }, 200));
    EXPECT_TRUE(failed->isEmpty());
}

enum class Interruption { Stop, Cancel };

class StreamCaptureInterruptedStart : public StreamCaptureTest,
                                      public ::testing::WithParamInterface<Interruption>
{};

// Ends the recording while the sound source is still opening. That source comes up after the
// request to end, so the recorder has to stop it once its start returns.
TEST_P(StreamCaptureInterruptedStart, LeavesNoSourceRunningWhenTheStartEnds)
{
    make(folder.filePath(u"early.webm"_s), true);
    sound->gated = true;
    recorder->start(QRectF(), QSizeF(64, 48));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sound->entered.available() > 0; }, 10000));
    // The picture source is already open while the sound start is held, so there is something to
    // close on both sides.
    EXPECT_TRUE(frames->running);

    if (GetParam() == Interruption::Stop)
        recorder->stop();
    else
        recorder->cancel(true);
    // Checked without waiting: the picture source must be stopped by the time stop() or cancel()
    // returns.
    EXPECT_FALSE(frames->running);
    // The sound source opens only now, after the recording was asked to end.
    sound->gate.release();

    // A stop owes the caller a report, here NoFrames because no picture was delivered. A cancel
    // stays silent.
    if (GetParam() == Interruption::Stop) {
        ASSERT_TRUE(waitForReport());
        ASSERT_EQ(failed->size(), 1);
        EXPECT_TRUE(failure().is(CaptureError::Kind::NoFrames));
    }
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sound->starts == 1 && !sound->running; }, 5000))
        << "the sound source was left listening";
    EXPECT_FALSE(frames->running);
    EXPECT_TRUE(started->isEmpty());
    EXPECT_TRUE(startFailed->isEmpty());
    EXPECT_TRUE(finished->isEmpty());
    EXPECT_EQ(failed->size(), GetParam() == Interruption::Stop ? 1 : 0);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Interruptions, StreamCaptureInterruptedStart,
                         ::testing::Values(Interruption::Stop, Interruption::Cancel),
                         [](const auto &testCase) {
                             return testCase.param == Interruption::Stop ? "Stop" : "Cancel";
                         });

TEST_F(StreamCaptureTest, AFailingFrameSourceFailsTheRecordingAndRemovesTheFile)
{
    make(folder.filePath(u"gone.mov"_s), true);
    ASSERT_TRUE(startAndWait());
    film(0, 10, true);
    // Kept so that the report can be compared with it: the source's own failure must come through
    // unchanged, even though stop() is called afterwards.
    const auto gone = SarnRecordingFailure::of(CaptureError::Kind::CaptureWindowUnavailable);
    frames->fail(gone);
    // Pictures after the failure are ignored.
    frames->deliver(kFirstPicture + 400 * kMillisecond, 12);
    recorder->stop();
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(failed->size(), 1);
    EXPECT_EQ(failure(), gone);
    EXPECT_TRUE(finished->isEmpty());
    EXPECT_FALSE(sound->running);
    // Waited for separately, as the file may still be there when the failure is reported.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return filesInFolder().isEmpty(); }, 5000))
        << filesInFolder().join(u", "_s).toStdString();
}

TEST_F(StreamCaptureTest, AnEncoderFailureFailsTheRecording)
{
    // No folder can be made under /proc. The start still succeeds, since the output is needed only
    // once pictures reach the encoder.
    make(u"/proc/no-such/clip.mp4"_s, false);
    ASSERT_TRUE(startAndWait());
    film(0, 3, false);
    // Stopped while the encoder's refusal may still be on its way: the refusal is the cause.
    recorder->stop();
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(failed->size(), 1);
    // The failure carries a message but no capture error kind, which tells it from the NoFrames
    // that a stop without pictures reports.
    EXPECT_FALSE(failure().captureError.has_value());
    EXPECT_FALSE(failure().message.isEmpty());
    EXPECT_FALSE(QFile::exists(u"/proc/no-such/clip.mp4"_s));
}

enum class SoundTrouble { CannotStart, StopsLater, NoSoundServer };

class StreamCaptureSoundTrouble : public StreamCaptureTest,
                                  public ::testing::WithParamInterface<SoundTrouble>
{};

// Trouble with the sound must not end the recording: the file still gets an audio track as long as
// the video, with nothing audible in it.
TEST_P(StreamCaptureSoundTrouble, RecordsOnWithASilentTrack)
{
    const SoundTrouble trouble = GetParam();
    // Kept to be put back once the start is over. A null value means there was nothing to restore,
    // so the variable is removed instead.
    const QByteArray server = qgetenv("PULSE_SERVER");
    if (trouble == SoundTrouble::NoSoundServer)
        qputenv("PULSE_SERVER", "unix:" + folder.filePath(u"no-server"_s).toUtf8());
    make(folder.filePath(u"quiet.mp4"_s), true, trouble != SoundTrouble::NoSoundServer);
    if (trouble == SoundTrouble::CannotStart)
        sound->startFailure = SarnRecordingFailure::system(u"No sound server."_s);

    ASSERT_TRUE(startAndWait());
    if (trouble == SoundTrouble::NoSoundServer)
        server.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", server);
    ASSERT_EQ(started->size(), 1);
    if (trouble == SoundTrouble::StopsLater) {
        // No sound before the failure; the blocks after it include the tone at 1.0 s. A recorder
        // that still listened to the failed source would therefore show an onset.
        film(0, 10, false);
        sound->fail();
        film(10, 60, true);
    } else {
        // Without a fake source sound is null, so film() must not try to play any.
        film(0, 60, trouble != SoundTrouble::NoSoundServer);
    }
    recorder->stop();
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(finished->size(), 1) << failure().message.toStdString();
    const QString path = folder.filePath(u"quiet.mp4"_s);
    const VideoProbe probe = probeVideo(path);
    EXPECT_EQ(probe.videoFrames, 60);
    EXPECT_EQ(probe.audioCodec, u"aac"_s);
    EXPECT_NEAR(probe.audioTrackSeconds, probe.videoTrackSeconds, 0.05);
    // A negative onset stands for no tone found.
    EXPECT_LT(soundOnsetSeconds(path), 0);
}

INSTANTIATE_TEST_SUITE_P(Troubles, StreamCaptureSoundTrouble,
                         ::testing::Values(SoundTrouble::CannotStart, SoundTrouble::StopsLater,
                                           SoundTrouble::NoSoundServer),
                         [](const auto &testCase) {
                             switch (testCase.param) {
                             case SoundTrouble::CannotStart:
                                 return "CannotStart";
                             case SoundTrouble::StopsLater:
                                 return "StopsLater";
                             case SoundTrouble::NoSoundServer:
                                 break;
                             }
                             return "NoSoundServer";
                         });

TEST_F(StreamCaptureTest, CancelRemovesTheOutputAndReportsNothing)
{
    make(folder.filePath(u"dropped.mp4"_s), false);
    ASSERT_TRUE(startAndWait());
    film(0, 10, false);
    recorder->cancel(true);
    EXPECT_FALSE(frames->running);
    // A stop after a cancel must not bring a report back.
    recorder->stop();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return filesInFolder().isEmpty(); }, 5000))
        << filesInFolder().join(u", "_s).toStdString();
    EXPECT_FALSE(sarn::test::waitUntil([&] { return finished->size() + failed->size() > 0; }, 200));

    // A finished recording the caller gives up on afterwards goes too.
    make(folder.filePath(u"kept.mp4"_s), false);
    ASSERT_TRUE(startAndWait());
    film(0, 10, false);
    recorder->stop();
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(finished->size(), 1);
    recorder->cancel(true);
    // Not waited for, unlike above: the recording is complete, so its file has to be gone when
    // cancel() returns.
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(StreamCaptureTest, AFrameSourceThatCannotStartIsReported)
{
    make(folder.filePath(u"nowindow.mp4"_s), true);
    const auto unavailable = SarnRecordingFailure::of(CaptureError::Kind::CaptureWindowUnavailable);
    // Has to be set between make() and the start, which reads it.
    frames->startFailure = unavailable;
    ASSERT_TRUE(startAndWait());
    ASSERT_EQ(startFailed->size(), 1);
    EXPECT_EQ(startFailed->first().first().value<SarnRecordingFailure>(), unavailable);
    EXPECT_TRUE(started->isEmpty());
    // The picture source comes first; once it refuses, the sound source is not opened at all.
    EXPECT_EQ(sound->starts, 0);

    // Nothing was filmed, so a stop has nothing to save.
    recorder->stop();
    ASSERT_TRUE(waitForReport());
    EXPECT_TRUE(failure().is(CaptureError::Kind::NoFrames));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

struct SideCase
{
    double side;
    int expected;
};

class StreamCaptureSide : public ::testing::TestWithParam<SideCase>
{};

// An odd whole side lies midway between two even ones and goes to the lower: 1081 gives 1080 and 3
// gives 2. A fraction above it tips the result upward, so 1081.5 gives 1082 and 3.5 gives 4. Zero,
// negative and NaN sides end at the minimum of 2.
TEST_P(StreamCaptureSide, RoundsToTheNearestEvenPixelOfAtLeastTwo)
{
    EXPECT_EQ(sarn::streamCaptureSide(GetParam().side), GetParam().expected) << GetParam().side;
}

INSTANTIATE_TEST_SUITE_P(Sides, StreamCaptureSide,
                         ::testing::Values(SideCase{1919.6, 1920}, SideCase{1080.4, 1080},
                                           SideCase{1081, 1080}, SideCase{721, 720},
                                           SideCase{1080.5, 1080}, SideCase{1081.5, 1082},
                                           SideCase{3, 2}, SideCase{2.5, 2}, SideCase{3.5, 4},
                                           SideCase{1, 2}, SideCase{0, 2}, SideCase{-7, 2},
                                           SideCase{std::nan(""), 2}));

} // namespace streamcapturerecorder_test

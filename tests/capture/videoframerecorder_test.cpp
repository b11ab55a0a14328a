#include "videoprobe.h"

#include <capture/videoframerecorder.h>
#include <support/eventloopwait.h>
#include <support/filecreationmask.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace videoframerecorder_test {

QImage movingPicture(QSize size, int index)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromHsv((index * 7) % 360, 200, 220));
    QPainter painter(&picture);
    painter.fillRect(QRect((index * 4) % size.width(), 0, size.width() / 4, size.height()),
                     Qt::white);
    return picture;
}

QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

class FrameRecorderTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    struct Run
    {
        std::unique_ptr<SarnVideoFrameRecorder> recorder;
        std::unique_ptr<QSignalSpy> appended, failed, finished, finishFailed;
    };

    Run makeRecorder(const QString &name, int fps, const SarnVideoFormat &format,
                     bool withSound = false)
    {
        Run run;
        run.recorder =
            std::make_unique<SarnVideoFrameRecorder>(folder.filePath(name), fps, format, withSound);
        run.appended = std::make_unique<QSignalSpy>(run.recorder.get(),
                                                    &SarnVideoFrameRecorder::frameAppended);
        run.failed =
            std::make_unique<QSignalSpy>(run.recorder.get(), &SarnVideoFrameRecorder::frameFailed);
        run.finished =
            std::make_unique<QSignalSpy>(run.recorder.get(), &SarnVideoFrameRecorder::finished);
        run.finishFailed =
            std::make_unique<QSignalSpy>(run.recorder.get(), &SarnVideoFrameRecorder::finishFailed);
        return run;
    }

    // Hands over pictures first..count-1 no faster than the encoder takes them, as a real-time
    // source would.
    static void feed(Run &run, int count, QSize size, int fps, int first = 0)
    {
        for (int i = first; i < count; ++i) {
            ASSERT_TRUE(sarn::test::waitUntil(
                [&] {
                    return run.recorder->queuedFrameCount() <
                           SarnVideoFrameRecorder::kMaxQueuedFrames;
                },
                10000));
            run.recorder->appendFrame(movingPicture(size, i), double(i) / fps);
        }
    }

    static bool waitForEnd(Run &run)
    {
        return sarn::test::waitUntil(
            [&] { return run.finished->size() + run.finishFailed->size() > 0; }, 20000);
    }

    QStringList leftovers() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

// Interleaved stereo float at 48 kHz from startFrame on: a tone while the time is inside
// [burstFrom, burstTo) seconds, silence elsewhere.
QByteArray soundBlock(qint64 startFrame, qint64 frames, double burstFrom, double burstTo)
{
    QByteArray bytes(frames * 2 * qsizetype(sizeof(float)), Qt::Uninitialized);
    auto *samples = reinterpret_cast<float *>(bytes.data());
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(startFrame + i) / 48000;
        const float value =
            t >= burstFrom && t < burstTo ? float(0.5 * std::sin(2 * M_PI * 440 * t)) : 0.0f;
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    return bytes;
}

// Sound in 20 ms blocks from fromMs to toMs, each stamped jitterMs early or late in turn.
void appendSound(SarnVideoFrameRecorder &recorder, int fromMs, int toMs, double burstFrom,
                 double burstTo, int jitterMs = 0)
{
    for (int ms = fromMs, n = 0; ms < toMs; ms += 20, ++n) {
        const qint64 start = qint64(ms) * 48;
        const int stampMs = ms + (n % 2 ? jitterMs : -jitterMs);
        recorder.appendAudio(soundBlock(start, std::min(20, toMs - ms) * 48, burstFrom, burstTo),
                             qint64(stampMs) * 1'000'000);
    }
}

struct ContainerCase
{
    const char *name;
    SarnVideoFormat format;
    const char *fileName;
    const char *brand;
    const char *videoCodec;
    // Empty for a recording without sound.
    const char *audioCodec;
};

// A library item's preview video: VP9 at a bit rate of its own.
SarnVideoFormat vp9At(int64_t bitsPerSecond)
{
    SarnVideoFormat format(SarnVideoContainer::Webm);
    format.vp9 = true;
    format.bitRate = bitsPerSecond;
    return format;
}

void PrintTo(const ContainerCase &c, std::ostream *out)
{
    *out << c.name;
}

class FrameRecorderContainers : public FrameRecorderTest,
                                public ::testing::WithParamInterface<ContainerCase>
{};

TEST_P(FrameRecorderContainers, WritesTheContainersCodecsAtTheFrameRateAndEvenSize)
{
    const ContainerCase c = GetParam();
    const bool withSound = *c.audioCodec != 0;
    const sarn::test::FileCreationMask mask(022);
    Run run = makeRecorder(QString::fromLatin1(c.fileName), 15, c.format, withSound);
    // The first picture starts the time line; the sound then goes ahead of the rest.
    feed(run, 1, QSize(101, 51), 15);
    if (withSound)
        appendSound(*run.recorder, 0, 2000, 0, 2);
    feed(run, 30, QSize(101, 51), 15, 1);
    testing::internal::CaptureStdout();
    run.recorder->finish();
    const bool ended = waitForEnd(run);
    // Nothing was dropped, so nothing is said.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(ended);
    ASSERT_EQ(run.finished->size(), 1)
        << run.finishFailed->value(0).value(0).value<SarnRecordingFailure>().message.toStdString();
    const QString path = run.finished->first().first().toString();
    EXPECT_EQ(path, folder.filePath(QString::fromLatin1(c.fileName)));
    EXPECT_TRUE(run.failed->isEmpty());
    EXPECT_EQ(run.recorder->droppedFrameCount(), 0);
    // Written privately, saved as any file the user makes.
    EXPECT_EQ(sarn::test::sharedPermissions(path), QFile::ReadGroup | QFile::ReadOther);

    const VideoProbe probe = probeVideo(path);
    ASSERT_TRUE(probe.readable);
    EXPECT_EQ(probe.videoCodec, QString::fromLatin1(c.videoCodec));
    EXPECT_EQ(probe.width, 100);
    EXPECT_EQ(probe.height, 50);
    EXPECT_EQ(probe.majorBrand.trimmed(), QString::fromLatin1(c.brand));
    EXPECT_EQ(probe.videoFrames, 30);
    EXPECT_NEAR(probe.durationSeconds, 2.0, 0.2);
    EXPECT_EQ(probe.audioCodec, QString::fromLatin1(c.audioCodec));
    if (withSound) {
        EXPECT_EQ(probe.audioSampleRate, 48000);
        EXPECT_EQ(probe.audioChannels, 2);
        EXPECT_NEAR(probe.audioTrackSeconds, 2.0, 0.2);
        EXPECT_NEAR(soundOnsetSeconds(path), 0, 0.04);
    }
    EXPECT_EQ(leftovers(), QStringList{QString::fromLatin1(c.fileName)});
}

INSTANTIATE_TEST_SUITE_P(
    Containers, FrameRecorderContainers,
    ::testing::Values(
        ContainerCase{"Mp4", SarnVideoContainer::Mp4, "clip.mp4", "isom", "h264", ""},
        ContainerCase{"Mov", SarnVideoContainer::Mov, "clip.mov", "qt", "h264", ""},
        ContainerCase{"Webm", SarnVideoContainer::Webm, "clip.webm", "", "vp8", ""},
        ContainerCase{"WebmVp9", vp9At(1'600'000), "clip.webm", "", "vp9", ""},
        ContainerCase{"Mp4WithSound", SarnVideoContainer::Mp4, "clip.mp4", "isom", "h264", "aac"},
        ContainerCase{"MovWithSound", SarnVideoContainer::Mov, "clip.mov", "qt", "h264", "aac"},
        ContainerCase{"WebmWithSound", SarnVideoContainer::Webm, "clip.webm", "", "vp8", "opus"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// How the sound arrives: the blocks' span, a second span sent after it (overlapping or after a
// hole), and the stamps' jitter. A tone plays from 1.0 s to 1.2 s of the pictures' time line.
struct SoundTimingCase
{
    const char *name;
    int fromMs;
    int toMs;
    int laterFromMs;
    int laterToMs;
    int jitterMs;
};

void PrintTo(const SoundTimingCase &c, std::ostream *out)
{
    *out << c.name;
}

class FrameRecorderSoundTiming : public FrameRecorderTest,
                                 public ::testing::WithParamInterface<SoundTimingCase>
{};

TEST_P(FrameRecorderSoundTiming, KeepsSoundInStepWithThePictures)
{
    const SoundTimingCase c = GetParam();
    for (const auto container : {SarnVideoContainer::Mp4, SarnVideoContainer::Webm}) {
        const QString name = container == SarnVideoContainer::Webm ? u"sync.webm"_s : u"sync.mp4"_s;
        Run run = makeRecorder(name, 30, container, true);
        feed(run, 1, QSize(64, 48), 30);
        appendSound(*run.recorder, c.fromMs, c.toMs, 1.0, 1.2, c.jitterMs);
        if (c.laterToMs > c.laterFromMs)
            appendSound(*run.recorder, c.laterFromMs, c.laterToMs, 1.0, 1.2, c.jitterMs);
        feed(run, 60, QSize(64, 48), 30, 1);
        run.recorder->finish();
        ASSERT_TRUE(waitForEnd(run));
        ASSERT_EQ(run.finished->size(), 1);
        const QString path = folder.filePath(name);
        const VideoProbe probe = probeVideo(path);
        EXPECT_NEAR(probe.videoTrackSeconds, 2.0, 0.05) << name.toStdString();
        EXPECT_NEAR(probe.audioTrackSeconds, probe.videoTrackSeconds, 0.05) << name.toStdString();
        EXPECT_NEAR(soundOnsetSeconds(path), 1.0, 0.04) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, FrameRecorderSoundTiming,
    ::testing::Values(SoundTimingCase{"FromTheFirstPicture", 0, 2000, 0, 0, 0},
                      SoundTimingCase{"StartingBeforeTheFirstPicture", -500, 2000, 0, 0, 0},
                      SoundTimingCase{"EndingBeforeTheLastPicture", 0, 1300, 0, 0, 0},
                      SoundTimingCase{"WithAHoleBeforeTheTone", 0, 400, 800, 2000, 0},
                      SoundTimingCase{"OverlappingItself", 0, 1000, 700, 2000, 0},
                      SoundTimingCase{"WithJitteredStamps", 0, 2000, 0, 0, 4}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(FrameRecorderTest, IgnoresSoundWithoutASoundTrackOrBeforeTheFirstPicture)
{
    // Without the flag the sound is dropped and the file has no sound track.
    Run silent = makeRecorder(u"silent.mp4"_s, 15, SarnVideoContainer::Mp4);
    silent.recorder->appendAudio(soundBlock(0, 4800, 0, 1), 0);
    feed(silent, 15, QSize(32, 32), 15);
    appendSound(*silent.recorder, 0, 1000, 0, 1);
    silent.recorder->finish();
    ASSERT_TRUE(waitForEnd(silent));
    EXPECT_EQ(probeVideo(folder.filePath(u"silent.mp4"_s)).audioCodec, u""_s);

    // Sound handed over before any picture has no time line to go on.
    Run early = makeRecorder(u"early.mp4"_s, 15, SarnVideoContainer::Mp4, true);
    early.recorder->appendAudio(soundBlock(0, 48000, 0, 1), 0);
    feed(early, 15, QSize(32, 32), 15);
    early.recorder->finish();
    ASSERT_TRUE(waitForEnd(early));
    const QString path = folder.filePath(u"early.mp4"_s);
    EXPECT_EQ(probeVideo(path).audioCodec, u"aac"_s);
    EXPECT_LT(soundOnsetSeconds(path), 0);
}

// Pictures at times that keep to no rate: gaps of 5 ms to half a second in a fixed order, and
// now and then a second picture in the same instant.
QList<double> unevenTimes(int count)
{
    const double gaps[] = {0.016, 0.005, 0.041, 0.0, 0.07, 0.033, 0.2, 0.012, 0.5, 0.024, 0.0};
    QList<double> times{0.25};
    for (int i = 1; i < count; ++i)
        times.append(times.last() + gaps[i % std::size(gaps)]);
    return times;
}

struct ClockCase
{
    const char *name;
    SarnVideoFormat format;
    const char *fileName;
    int fps;
    QList<double> times;
    // Alternates the pictures' size with another, which is stretched to the first.
    bool mixesSizes = false;
    int expectedFrames = 0;
    // When the recording stopped, on the pictures' clock; none: at the last picture.
    std::optional<double> stoppedAt = std::nullopt;
};

void PrintTo(const ClockCase &c, std::ostream *out)
{
    *out << c.name;
}

class FrameRecorderClock : public FrameRecorderTest, public ::testing::WithParamInterface<ClockCase>
{};

// What ffprobe reads of the file: one frame for every 1/fps from the first picture to the last,
// each of the same duration, none further from its slot than the container's time unit; the
// clock's gaps are filled with the picture before, a second picture for a slot is left out.
TEST_P(FrameRecorderClock, WritesAConstantFrameRateWhateverTheTimesOfThePictures)
{
    const ClockCase &c = GetParam();
    Run run = makeRecorder(QString::fromLatin1(c.fileName), c.fps, c.format);
    for (qsizetype i = 0; i < c.times.size(); ++i) {
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return run.recorder->queuedFrameCount() < SarnVideoFrameRecorder::kMaxQueuedFrames;
            },
            10000));
        const QSize size = c.mixesSizes && i % 2 ? QSize(90, 30) : QSize(64, 64);
        run.recorder->appendFrame(movingPicture(size, int(i)), c.times[i]);
    }
    run.recorder->finish(c.stoppedAt);
    ASSERT_TRUE(waitForEnd(run));
    ASSERT_EQ(run.finished->size(), 1);
    EXPECT_EQ(run.recorder->droppedFrameCount(), 0);
    const QString path = folder.filePath(QString::fromLatin1(c.fileName));
    const VideoProbe probe = probeVideo(path);
    EXPECT_EQ(probe.width, 64);
    EXPECT_EQ(probe.height, 64);

    const VideoFrameTimings timings = ffprobeFrameTimings(path);
    ASSERT_TRUE(timings.readable) << timings.error.toStdString();
    ASSERT_EQ(timings.frames.size(), c.expectedFrames);
    const double slot = 1.0 / c.fps;
    const double unit = std::max(timings.timeBaseSeconds, 1e-9);
    for (qsizetype i = 0; i < timings.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(timings.frames[i].duration, timings.frames[0].duration);
        EXPECT_NEAR(timings.frames[i].durationSeconds, slot, unit);
        EXPECT_NEAR(timings.frames[i].ptsSeconds - timings.frames[0].ptsSeconds, double(i) * slot,
                    unit);
    }
}

// 40 uneven times span 3.052 s from the first: 91.56 slots at 30 a second, 183.12 at 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRecorderClock,
    ::testing::Values(ClockCase{"unevenPicturesInMp4", SarnVideoContainer::Mp4, "uneven.mp4", 30,
                                unevenTimes(40), false, 93},
                      ClockCase{"unevenPicturesInWebmAtSixty", SarnVideoContainer::Webm,
                                "uneven.webm", 60, unevenTimes(40), false, 184},
                      // Every picture at the same instant or earlier: the clock never reaches the
                      // next slot, so the first picture is the whole recording. The others, of
                      // another size, would have been stretched to its size.
                      ClockCase{"timesThatDoNotMoveForward", SarnVideoContainer::Mp4, "same.mp4",
                                30, QList<double>{5.0} + QList<double>(59, 4.0), true, 1},
                      // Stopped 4 s after the first picture, 0.95 s after the last (a busy page
                      // drew nothing more): the last picture stays until the stop, 120 slots.
                      ClockCase{"aStopAfterTheLastPicture", SarnVideoContainer::Webm, "held.webm",
                                30, unevenTimes(40), false, 120, 4.25}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(FrameRecorderTest, DecodesImageBytesAndRefusesWhatIsNotAPicture)
{
    Run run = makeRecorder(u"bytes.mp4"_s, 15, SarnVideoContainer::Mp4);
    const quint64 good = run.recorder->appendFrameData(pngBytes(movingPicture(QSize(1, 1), 0)), 0);
    const quint64 bad = run.recorder->appendFrameData("not a picture", 0.1);
    const QByteArray bmp = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        movingPicture(QSize(8, 8), 1).save(&buffer, "BMP");
        return bytes;
    }();
    const quint64 otherFormat = run.recorder->appendFrameData(bmp, 0.2);
    run.recorder->finish();
    ASSERT_TRUE(waitForEnd(run));
    ASSERT_EQ(run.finished->size(), 1);
    ASSERT_EQ(run.failed->size(), 2);
    EXPECT_EQ(run.failed->at(0).at(0).toULongLong(), bad);
    EXPECT_EQ(run.failed->at(1).at(0).toULongLong(), otherFormat);
    EXPECT_TRUE(run.failed->at(0).at(1).value<SarnRecordingFailure>().is(
        CaptureError::Kind::InvalidSnapshot));
    EXPECT_EQ(run.appended->first().first().toULongLong(), good);
    const VideoProbe probe = probeVideo(folder.filePath(u"bytes.mp4"_s));
    EXPECT_EQ(probe.width, 2);
    EXPECT_EQ(probe.height, 2);
}

TEST_F(FrameRecorderTest, FinishingWithoutPicturesReportsNoFramesAndLeavesTheOutputAlone)
{
    QFile existing(folder.filePath(u"taken.mp4"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("someone's file");
    existing.close();
    Run run = makeRecorder(u"taken.mp4"_s, 15, SarnVideoContainer::Mp4);
    run.recorder->finish();
    run.recorder->appendFrame(movingPicture(QSize(16, 16), 0), 0);
    ASSERT_TRUE(waitForEnd(run));
    ASSERT_EQ(run.finishFailed->size(), 1);
    EXPECT_TRUE(run.finishFailed->first().first().value<SarnRecordingFailure>().is(
        CaptureError::Kind::NoFrames));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return run.appended->size() == 1; }, 5000));
    EXPECT_EQ(leftovers(), QStringList{u"taken.mp4"_s});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "someone's file");
}

TEST_F(FrameRecorderTest, CancelRemovesTheUnfinishedFileAndIgnoresLaterPictures)
{
    Run run = makeRecorder(u"cancelled.mov"_s, 15, SarnVideoContainer::Mov);
    feed(run, 5, QSize(32, 32), 15);
    run.recorder->cancel();
    run.recorder->appendFrame(movingPicture(QSize(32, 32), 9), 1);
    run.recorder->finish();
    ASSERT_TRUE(waitForEnd(run));
    ASSERT_EQ(run.finishFailed->size(), 1);
    EXPECT_TRUE(run.finishFailed->first().first().value<SarnRecordingFailure>().is(
        CaptureError::Kind::NoFrames));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(FrameRecorderTest, DropsAndCountsPicturesWhileTheEncoderIsBehind)
{
    // A burst far faster than any encoder: the queue stays short and the rest is dropped,
    // counted and reported once at the end.
    Run run = makeRecorder(u"burst.mp4"_s, 30, SarnVideoContainer::Mp4);
    run.recorder->setPreset("medium");
    const QImage picture = movingPicture(QSize(640, 360), 0);
    for (int i = 0; i < 100; ++i)
        run.recorder->appendFrame(picture, double(i) / 30);
    testing::internal::CaptureStdout();
    run.recorder->finish();
    const bool ended = waitForEnd(run);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    ASSERT_EQ(run.finished->size(), 1);
    EXPECT_EQ(run.appended->size(), 100);
    // The file still keeps to the clock: a dropped picture's slot shows the one before it.
    const int dropped = run.recorder->droppedFrameCount();
    EXPECT_GT(dropped, 0);
    EXPECT_LE(dropped, 100 - SarnVideoFrameRecorder::kMaxQueuedFrames);
    const VideoProbe probe = probeVideo(folder.filePath(u"burst.mp4"_s));
    EXPECT_GE(probe.videoFrames, 100 - dropped);
    EXPECT_LE(probe.videoFrames, 100);
    EXPECT_EQ(printed, "Sarn.Kelm recording: encoder backpressure dropped " +
                           std::to_string(dropped) + "/100 frames\n");
}

TEST_F(FrameRecorderTest, AnOutputFolderThatCannotBeMadeFailsEachPicture)
{
    SarnVideoFrameRecorder recorder(u"/proc/no-such/clip.mp4"_s, 15, SarnVideoContainer::Mp4);
    QSignalSpy failed(&recorder, &SarnVideoFrameRecorder::frameFailed);
    recorder.appendFrame(movingPicture(QSize(8, 8), 0), 0);
    recorder.appendFrame(movingPicture(QSize(8, 8), 1), 0.1);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return failed.size() == 2; }, 5000));
    EXPECT_FALSE(failed.first().at(1).value<SarnRecordingFailure>().message.isEmpty());
}

} // namespace videoframerecorder_test

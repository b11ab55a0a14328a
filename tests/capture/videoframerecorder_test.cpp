#include "videoprobe.h"

#include <capture/videoframerecorder.h>
#include <support/eventloopwait.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    Run makeRecorder(const QString &name, int fps, SarnVideoContainer container)
    {
        Run run;
        run.recorder =
            std::make_unique<SarnVideoFrameRecorder>(folder.filePath(name), fps, container);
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

    // Hands over pictures no faster than the encoder takes them, as a real-time source would.
    static void feed(Run &run, int count, QSize size, int fps)
    {
        for (int i = 0; i < count; ++i) {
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

struct ContainerCase
{
    SarnVideoContainer container;
    const char *fileName;
    const char *brand;
};

class FrameRecorderContainers : public FrameRecorderTest,
                                public ::testing::WithParamInterface<ContainerCase>
{};

TEST_P(FrameRecorderContainers, WritesH264AtTheFrameRateAndEvenSize)
{
    const ContainerCase c = GetParam();
    Run run = makeRecorder(QString::fromLatin1(c.fileName), 15, c.container);
    feed(run, 30, QSize(101, 51), 15);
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

    const VideoProbe probe = probeVideo(path);
    ASSERT_TRUE(probe.readable);
    EXPECT_EQ(probe.videoCodec, u"h264"_s);
    EXPECT_EQ(probe.width, 100);
    EXPECT_EQ(probe.height, 50);
    EXPECT_EQ(probe.majorBrand.trimmed(), QString::fromLatin1(c.brand));
    EXPECT_EQ(probe.videoFrames, 30);
    EXPECT_NEAR(probe.frameRate, 15.0, 0.5);
    EXPECT_NEAR(probe.durationSeconds, 2.0, 0.2);
    EXPECT_EQ(leftovers(), QStringList{QString::fromLatin1(c.fileName)});
}

INSTANTIATE_TEST_SUITE_P(
    Containers, FrameRecorderContainers,
    ::testing::Values(ContainerCase{SarnVideoContainer::Mp4, "clip.mp4", "isom"},
                      ContainerCase{SarnVideoContainer::Mov, "clip.mov", "qt"}));

TEST_F(FrameRecorderTest, TimesThatDoNotMoveForwardGetTheNextFrameSlot)
{
    // Every picture at the same instant or earlier: each is placed 1/fps after the one before.
    // Pictures of another size are stretched to the first one's.
    Run run = makeRecorder(u"same.mp4"_s, 30, SarnVideoContainer::Mp4);
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return run.recorder->queuedFrameCount() < SarnVideoFrameRecorder::kMaxQueuedFrames;
            },
            10000));
        run.recorder->appendFrame(movingPicture(i % 2 ? QSize(90, 30) : QSize(64, 64), i),
                                  i == 0 ? 5.0 : 4.0);
    }
    run.recorder->finish();
    ASSERT_TRUE(waitForEnd(run));
    ASSERT_EQ(run.finished->size(), 1);
    const VideoProbe probe = probeVideo(folder.filePath(u"same.mp4"_s));
    EXPECT_EQ(probe.videoFrames, 60);
    EXPECT_EQ(probe.width, 64);
    EXPECT_EQ(probe.height, 64);
    EXPECT_NEAR(probe.durationSeconds, 2.0, 0.2);
}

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
    const VideoProbe probe = probeVideo(folder.filePath(u"burst.mp4"_s));
    EXPECT_GE(probe.videoFrames, SarnVideoFrameRecorder::kMaxQueuedFrames);
    EXPECT_LT(probe.videoFrames, 100);
    EXPECT_EQ(printed, "Sarn.Kelm recording: encoder backpressure dropped " +
                           std::to_string(100 - probe.videoFrames) + "/100 frames\n");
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

// The preview video of a cloud-library item, filmed of the canvas's frames: a WebM of the
// canvas at most 1080 on its longer side, handed over once; none, and no file kept, with the
// reason, when the user records, there is no canvas, the video is over the limit or the
// temporary folder cannot be used.
#include "../../capture/videoprobe.h"
#include "support/eventloopwait.h"

#include <app/capture/accountpreviewvideo.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/rendererstreamengine.h>
#include <capture/captureaudiosource.h>
#include <capture/captureframesource.h>
#include <editor/session/currentsession.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace accountpreviewvideo_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// A canvas of one colour, delivered at the rate asked for.
class OneColourFrames final : public SarnCaptureFrameSource
{
public:
    std::optional<SarnRecordingFailure> start(const QRectF &, QSize outputSize, int framesPerSecond,
                                              bool) override
    {
        m_picture = QImage(outputSize, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(QColor(30, 160, 90));
        m_timer.setInterval(1000 / framesPerSecond);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { Q_EMIT frameCaptured(m_picture, sarn::steadyNanoseconds()); });
        m_timer.start();
        return std::nullopt;
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
    QImage m_picture;
};

class FakeCanvas final : public CanvasFrameSources
{
public:
    std::unique_ptr<SarnCaptureFrameSource> makeCanvasFrameSource() override
    {
        return size.isEmpty() ? nullptr : std::make_unique<OneColourFrames>();
    }
    QSize canvasSize() const override { return size; }

    QSize size{1920, 1080};
};

class AccountPreviewVideoTest : public testing::Test
{
protected:
    // The file is waited for however long a loaded machine takes to write it.
    void SetUp() override { preview.setTimes(0ms, 500ms, 20s); }

    std::optional<SarnDesktopUploadMedia> film()
    {
        bool answered = false;
        std::optional<SarnDesktopUploadMedia> video;
        preview.capture([&](std::optional<SarnDesktopUploadMedia> made) {
            EXPECT_FALSE(answered) << "answered twice";
            answered = true;
            video = std::move(made);
        });
        EXPECT_TRUE(sarn::test::waitUntil([&] { return answered; }, 30000));
        return video;
    }

    CurrentSession session{SarnSessionEnvironment::detached()};
    FakeCanvas canvas;
    CaptureRecordingController capture;
    AccountPreviewVideo preview{session, canvas, capture, EditorClock::system()};
};

TEST_F(AccountPreviewVideoTest, filmsTheCanvasAsAWebMAtMost1080OnItsLongerSide)
{
    const std::optional<SarnDesktopUploadMedia> video = film();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->contentType, u"video/webm"_s);
    EXPECT_LE(video->data.size(), AccountPreviewVideo::maxBytes);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"preview.webm"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(video->data);
    file.close();
    const VideoProbe probe = probeVideo(path);
    ASSERT_TRUE(probe.readable);
    EXPECT_TRUE(probe.formatName.contains(u"webm"_s)) << probe.formatName.toStdString();
    EXPECT_EQ(probe.width, 1080);
    EXPECT_EQ(probe.height, 608);
    EXPECT_GT(probe.videoFrames, 2);
    const QColor seen = lastVideoFrame(path).pixelColor(540, 304);
    EXPECT_NEAR(seen.green(), 160, 24) << "not the canvas's picture";
}

TEST_F(AccountPreviewVideoTest, givesNoneAndSaysWhyWhenItCannotFilmOrKeepTheVideo)
{
    // A file where the temporary folder should be: nothing can be made in it, not even by root.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString notAFolder = scratch.filePath(u"not-a-folder"_s);
    QFile blocker(notAFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct
    {
        const char *name;
        bool userRecords;
        QSize canvas;
        qint64 maxBytes;
        QString folderParent;
        QString why;
    } cases[] = {
        {"the user records",
         true,
         {1920, 1080},
         AccountPreviewVideo::maxBytes,
         QString(),
         u"Your own recording is using the canvas."_s},
        {"no canvas",
         false,
         {},
         AccountPreviewVideo::maxBytes,
         QString(),
         u"The canvas could not be filmed."_s},
        {"over the limit",
         false,
         {640, 360},
         64,
         QString(),
         u"The preview video was too large to upload."_s},
        {"no temporary folder",
         false,
         {640, 360},
         AccountPreviewVideo::maxBytes,
         notAFolder,
         u"The temporary folder could not be used ("_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        capture.setIsRecordingVideo(row.userRecords);
        canvas.size = row.canvas;
        preview.setMaxBytes(row.maxBytes);
        preview.setFolderParent(row.folderParent);
        EXPECT_FALSE(film());
        EXPECT_FALSE(preview.isCapturing());
        EXPECT_TRUE(preview.failure().startsWith(row.why)) << preview.failure().toStdString();
    }
    // Filmed after all: no reason is left over from before.
    capture.setIsRecordingVideo(false);
    canvas.size = {640, 360};
    preview.setMaxBytes(AccountPreviewVideo::maxBytes);
    preview.setFolderParent(QString());
    EXPECT_TRUE(film());
    EXPECT_EQ(preview.failure(), QString());
}

TEST(AccountPreviewVideoSize, bringsTheLongerSideTo1080AndNeverEnlarges)
{
    EXPECT_EQ(AccountPreviewVideo::filmedSize({3840, 2160}), QSize(1080, 608));
    EXPECT_EQ(AccountPreviewVideo::filmedSize({1080, 1920}), QSize(608, 1080));
    EXPECT_EQ(AccountPreviewVideo::filmedSize({640, 480}), QSize(640, 480));
    EXPECT_EQ(AccountPreviewVideo::filmedSize({}), QSize());
}

} // namespace accountpreviewvideo_test

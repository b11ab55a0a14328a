// The size of a WebM video in memory, as an overlay import reads it.
#include "testvideos.h"

#include <capture/videosize.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace videosize_test {

using namespace Qt::Literals::StringLiterals;

// Writes the video and reads it back whole. A failed write and a failed open both give an empty
// array, so a caller that needs the video has to check for that first.
QByteArray videoBytes(const QString &path, const TestVideoSpec &spec)
{
    if (!writeTestVideo(path, spec))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sizes are compared with those given to the encoder, then input without a usable track must give
// no value.
TEST(MatroskaVideoSize, readsTheTracksSizeAndNothingElse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TestVideoSpec vp8;
    vp8.size = QSize(160, 90);
    vp8.frames = 3;
    const QByteArray webm = videoBytes(folder.filePath(u"clip.webm"_s), vp8);
    ASSERT_FALSE(webm.isEmpty());
    EXPECT_EQ(sarn::matroskaVideoSize(webm), QSizeF(160, 90));

    TestVideoSpec vp9 = vp8;
    // Another codec and an upright picture: 64 by 128 would show up a width and height read in the
    // wrong order.
    vp9.videoEncoder = "libvpx-vp9";
    vp9.size = QSize(64, 128);
    EXPECT_EQ(sarn::matroskaVideoSize(videoBytes(folder.filePath(u"tall.webm"_s), vp9)),
              QSizeF(64, 128));

    // Not Matroska, cut short, or nothing: no size and no crash.
    TestVideoSpec mp4 = vp8;
    mp4.muxer = "mp4";
    mp4.videoEncoder = "libx264";
    EXPECT_FALSE(sarn::matroskaVideoSize(videoBytes(folder.filePath(u"clip.mp4"_s), mp4)));
    // The start of the clip that was read successfully above, so the cut is the one difference.
    EXPECT_FALSE(sarn::matroskaVideoSize(webm.left(40)));
    EXPECT_FALSE(sarn::matroskaVideoSize(QByteArray::fromHex("1a45dfa3") + QByteArray(100, 'x')));
    EXPECT_FALSE(sarn::matroskaVideoSize({}));
}

} // namespace videosize_test

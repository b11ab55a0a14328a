/*
 * Checks the conversion of a recording into MP4, MOV or WebM by making small real videos,
 * converting them and probing the results. Comparing digests of the video payload before and after
 * tells a plain copy from a re-encode. The failure tests make sure that neither the source nor an
 * earlier target is harmed and that no stray files stay behind. Last, SarnRecordingConverter is
 * run through its signals, which needs a running event loop.
 */
#include "testvideos.h"
#include "videoprobe.h"

#include <capture/recordingconversion.h>
#include <support/eventloopwait.h>
#include <support/filecreationmask.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace recordingconversion_test {

// A file that cannot be opened gives empty bytes, so a vanished file fails the comparisons with
// known text below.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros return from the function they stand in, so this helper has to return void, and
// a failure here ends only the helper, not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct ConversionCase
{
    const char *name;
    // Written in the rows as container, video encoder, audio encoder, number of frames, frames per
    // second and size. An empty audio encoder means a silent video.
    TestVideoSpec source;
    const char *target;
    // The expected major brand without padding: on disk it always takes four characters, so
    // QuickTime's "qt" is followed by two spaces, which the test trims.
    const char *brand;
    const char *audioCodec;
};

void PrintTo(const ConversionCase &c, std::ostream *out)
{
    *out << c.name;
}

class RecordingConversion : public ::testing::TestWithParam<ConversionCase>
{
protected:
    QTemporaryDir folder;

    // Hidden files are included because temporary files often begin with a dot and would otherwise
    // go unnoticed.
    QStringList filesInFolder() const
    {
        QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        return files;
    }
};

TEST_P(RecordingConversion, WritesH264AndAacInTheChosenContainer)
{
    const ConversionCase c = GetParam();
    const QString source = folder.filePath(u"recording.src"_s);
    ASSERT_TRUE(writeTestVideo(source, c.source));
    const QString target = folder.filePath(QString::fromLatin1(c.target));

    // Fixes the mask so the result does not depend on who runs the test. With 022 a new file ends
    // up readable for group and others but not writable; a file that kept the private mode of a
    // temporary one would fail the check below.
    const sarn::test::FileCreationMask mask(022);
    const auto failure =
        sarn::convertRecording(source, target, sarn::videoContainerForPath(target));
    ASSERT_FALSE(failure) << failure->message.toStdString();
    EXPECT_EQ(sarn::test::sharedPermissions(target), QFile::ReadGroup | QFile::ReadOther);

    const VideoProbe probe = probeVideo(target);
    ASSERT_TRUE(probe.readable);
    EXPECT_EQ(probe.majorBrand.trimmed(), QString::fromLatin1(c.brand));
    EXPECT_EQ(probe.videoCodec, u"h264"_s);
    // The converter drops an odd last column or row, since H.264 with halved colour planes needs
    // even sides: 101 × 51 becomes 100 × 50.
    EXPECT_EQ(probe.width, c.source.size.width() - c.source.size.width() % 2);
    EXPECT_EQ(probe.height, c.source.size.height() - c.source.size.height() % 2);
    EXPECT_EQ(probe.videoFrames, c.source.frames);
    const double expectedSeconds = double(c.source.frames) / c.source.framesPerSecond;
    // Container times are rounded and sound may run slightly past the picture, so a tenth is
    // allowed: 30 frames at 30 per second may last 0.9 to 1.1 seconds.
    EXPECT_NEAR(probe.durationSeconds, expectedSeconds, expectedSeconds * 0.1);
    EXPECT_EQ(probe.audioCodec, QString::fromLatin1(c.audioCodec));
    // Whatever the source sound was, AAC output is brought to 48000 Hz stereo. The silent row
    // skips this and must have no sound track at all.
    if (probe.audioCodec == u"aac"_s) {
        EXPECT_EQ(probe.audioSampleRate, 48000);
        EXPECT_EQ(probe.audioChannels, 2);
    }
    // The source stays for its owner to remove; nothing else is left behind.
    EXPECT_EQ(filesInFolder(), (QStringList{QString::fromLatin1(c.target), u"recording.src"_s}));
}

// The rows vary the container, both codecs, odd sides, missing sound and an upper-case extension.
// The expected brand follows from the target's extension, not from the source.
INSTANTIATE_TEST_SUITE_P(
    PageRecordings, RecordingConversion,
    ::testing::Values(ConversionCase{"Vp8VorbisToMp4",
                                     {"webm", "libvpx", "libvorbis", 30, 30, {96, 64}},
                                     "clip.mp4",
                                     "isom",
                                     "aac"},
                      ConversionCase{"Vp9OpusToMov",
                                     {"webm", "libvpx-vp9", "libopus", 24, 24, {96, 64}},
                                     "clip.mov",
                                     "qt",
                                     "aac"},
                      ConversionCase{"Vp8OddSizeSilentToMp4",
                                     {"webm", "libvpx", "", 20, 20, {101, 51}},
                                     "clip.MP4",
                                     "isom",
                                     ""},
                      ConversionCase{"H264InMatroskaToMp4",
                                     {"matroska", "libx264", "libopus", 30, 30, {96, 64}},
                                     "clip.mp4",
                                     "isom",
                                     "aac"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

struct WebmCase
{
    const char *name;
    TestVideoSpec source;
    const char *videoCodec;
    const char *audioCodec;
    // The video packets reach the target unchanged.
    bool copiesVideo;
};

void PrintTo(const WebmCase &c, std::ostream *out)
{
    *out << c.name;
}

class RecordingConversionToWebm : public ::testing::TestWithParam<WebmCase>
{};

TEST_P(RecordingConversionToWebm, CopiesWhatWebmTakesAndReencodesTheRest)
{
    const WebmCase c = GetParam();
    QTemporaryDir folder;
    const QString source = folder.filePath(u"recording.src"_s);
    ASSERT_TRUE(writeTestVideo(source, c.source));
    const QString target = folder.filePath(u"clip.WebM"_s);
    // The mixed letter case shows that the container is chosen without regard to it.
    ASSERT_EQ(sarn::videoContainerForPath(target), SarnVideoContainer::Webm);

    const auto failure = sarn::convertRecording(source, target, SarnVideoContainer::Webm);
    ASSERT_FALSE(failure) << failure->message.toStdString();

    const VideoProbe before = probeVideo(source);
    const VideoProbe after = probeVideo(target);
    ASSERT_TRUE(after.readable);
    EXPECT_TRUE(after.formatName.contains(u"webm"_s)) << after.formatName.toStdString();
    EXPECT_EQ(after.videoCodec, QString::fromLatin1(c.videoCodec));
    EXPECT_EQ(after.audioCodec, QString::fromLatin1(c.audioCodec));
    // Works in both directions: a copy must keep the digest, and a row that expects a re-encode
    // fails if the packets come through unchanged.
    EXPECT_EQ(after.videoPayloadDigest == before.videoPayloadDigest, c.copiesVideo);
    EXPECT_EQ(after.videoFrames, c.source.frames);
    EXPECT_EQ(after.width, c.source.size.width() - c.source.size.width() % 2);
    const double expectedSeconds = double(c.source.frames) / c.source.framesPerSecond;
    EXPECT_NEAR(after.durationSeconds, expectedSeconds, expectedSeconds * 0.1);
    if (!after.audioCodec.isEmpty()) {
        EXPECT_EQ(after.audioSampleRate, 48000);
        EXPECT_EQ(after.audioChannels, 2);
    }
}

// VP8, VP9, Opus and Vorbis are allowed in WebM and are copied. H.264 and AAC are not, so they
// become VP8 and Opus.
INSTANTIATE_TEST_SUITE_P(
    Sources, RecordingConversionToWebm,
    ::testing::Values(WebmCase{"Vp8OpusIsCopied",
                               {"webm", "libvpx", "libopus", 30, 30, {96, 64}},
                               "vp8",
                               "opus",
                               true},
                      WebmCase{"Vp9VorbisIsCopied",
                               {"webm", "libvpx-vp9", "libvorbis", 24, 24, {96, 64}},
                               "vp9",
                               "vorbis",
                               true},
                      WebmCase{"H264AacIsReencoded",
                               {"mp4", "libx264", "aac", 30, 30, {96, 64}},
                               "vp8",
                               "opus",
                               false},
                      WebmCase{"H264InMatroskaWithoutSoundIsReencoded",
                               {"matroska", "libx264", "", 20, 20, {100, 50}},
                               "vp8",
                               "",
                               false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(RecordingConversionCopy, CopiesH264WithoutReencoding)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"h264.mkv"_s);
    ASSERT_TRUE(writeTestVideo(source, {"matroska", "libx264", "", 30, 30, {96, 64}}));
    const QString target = folder.filePath(u"copy.mp4"_s);
    ASSERT_FALSE(sarn::convertRecording(source, target, SarnVideoContainer::Mp4));
    const VideoProbe before = probeVideo(source);
    const VideoProbe after = probeVideo(target);
    // Two failed probes would both give an empty digest and compare as equal, so the source's
    // digest must be shown to exist first.
    ASSERT_FALSE(before.videoPayloadDigest.isEmpty());
    EXPECT_EQ(after.videoPayloadDigest, before.videoPayloadDigest);
}

TEST(RecordingConversionCopy, KeepsFramesWhoseTimesTheSourceRoundedTogether)
{
    // Matroska keeps milliseconds: frames made less than a millisecond apart (as a page's
    // recorder under load stamps them) share a time there, which MP4 refuses for a copy.
    QTemporaryDir folder;
    const QString source = folder.filePath(u"crowded.mkv"_s);
    // 20 frames at 2000 per second are half a millisecond apart, so after rounding about two of
    // them share each millisecond.
    ASSERT_TRUE(writeTestVideo(source, {"matroska", "libx264", "", 20, 2000, {96, 64}}));
    const QString target = folder.filePath(u"copy.mp4"_s);
    ASSERT_FALSE(sarn::convertRecording(source, target, SarnVideoContainer::Mp4));
    // Counted against what the source really holds, so a frame lost while the test video was made
    // is not blamed on the conversion.
    EXPECT_EQ(probeVideo(target).videoFrames, probeVideo(source).videoFrames);
}

TEST(RecordingConversionCopy, RewritesAnMp4UnderItsMovNameAsAQuickTimeMovie)
{
    // The page's recorder wrote MP4 bytes under the chosen ".mov" name; the rewrite replaces the
    // file in place, and the frames are copied, not re-encoded.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"clip.mov"_s);
    ASSERT_TRUE(writeTestVideo(path, {"mp4", "libx264", "aac", 30, 30, {96, 64}}));
    const VideoProbe before = probeVideo(path);
    // The starting brand is checked too; if the file were a QuickTime movie already, finding "qt"
    // later would prove nothing.
    ASSERT_EQ(before.majorBrand.trimmed(), u"isom"_s);
    // A file with the name an older rewrite used for its temporary output is not someone's to lose.
    writeBytes(folder.filePath(u"clip.remux.mov"_s), "keep me");

    // Source and target are the same path, so the old bytes must stay readable until the new file
    // is complete.
    ASSERT_FALSE(sarn::convertRecording(path, path, SarnVideoContainer::Mov));

    const VideoProbe after = probeVideo(path);
    EXPECT_EQ(after.majorBrand.trimmed(), u"qt"_s);
    EXPECT_EQ(after.videoPayloadDigest, before.videoPayloadDigest);
    EXPECT_EQ(after.audioCodec, u"aac"_s);
    EXPECT_EQ(fileBytes(folder.filePath(u"clip.remux.mov"_s)), "keep me");
    // Two files are right here, the movie and the one to keep; a leftover temporary file would
    // make three.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(RecordingConversionFailure, KeepsTheOriginalAndTheTargetWhenTheSourceCannotBeRead)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"broken.webm"_s);
    writeBytes(source, "this is not a video");
    const QString target = folder.filePath(u"clip.mp4"_s);
    // The target exists beforehand to show that it is replaced only once a conversion has
    // succeeded.
    writeBytes(target, "an earlier file");

    const auto failure = sarn::convertRecording(source, target, SarnVideoContainer::Mp4);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->is(CaptureError::Kind::CouldNotEncodeFrame));
    EXPECT_EQ(fileBytes(source), "this is not a video");
    EXPECT_EQ(fileBytes(target), "an earlier file");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Converting in place fails the same way and keeps the recording as it was.
    ASSERT_TRUE(sarn::convertRecording(source, source, SarnVideoContainer::Mov));
    EXPECT_EQ(fileBytes(source), "this is not a video");
}

TEST(RecordingConversionFailure, OpensOnlyRecordingContainers)
{
    // A playlist from the page would make the reader open other files and put them in the video.
    QTemporaryDir folder;
    const QString segment = folder.filePath(u"segment.mkv"_s);
    // The segment is a valid video that would convert well, so the failure below can only come
    // from refusing the playlist.
    ASSERT_TRUE(writeTestVideo(segment, {"webm", "libvpx", "", 5, 10, {32, 32}}));
    const QString playlist = folder.filePath(u"clip.webm"_s);
    // The playlist names the segment by its full path. The ".webm" name does not help it, because
    // the content decides how the file is read.
    writeBytes(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + segment.toUtf8() +
                             "\n#EXT-X-ENDLIST\n");
    const QString target = folder.filePath(u"clip.mp4"_s);
    const auto failure = sarn::convertRecording(playlist, target, SarnVideoContainer::Mp4);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->is(CaptureError::Kind::CouldNotEncodeFrame));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(RecordingConversionFailure, ReportsATargetFolderThatCannotBeWritten)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"clip.webm"_s);
    ASSERT_TRUE(writeTestVideo(source, {"webm", "libvpx", "", 5, 10, {32, 32}}));
    const QByteArray before = fileBytes(source);
    // No folder can be created under /proc, whatever rights the test runs with, so the source is
    // fine and only the writing fails.
    const auto failure =
        sarn::convertRecording(source, u"/proc/no-such/clip.mp4"_s, SarnVideoContainer::Mp4);
    ASSERT_TRUE(failure);
    // A writing failure carries just its message, while an unreadable source is reported as
    // CouldNotEncodeFrame. Callers can tell the two apart by this field.
    EXPECT_FALSE(failure->captureError.has_value());
    EXPECT_FALSE(failure->message.isEmpty());
    EXPECT_EQ(fileBytes(source), before);
}

TEST(RecordingConverter, ReportsOnTheCallersThread)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"clip.webm"_s);
    ASSERT_TRUE(writeTestVideo(source, {"webm", "libvpx", "libopus", 10, 10, {64, 48}}));
    SarnRecordingConverter converter;
    QSignalSpy finished(&converter, &SarnRecordingConverter::finished);
    QSignalSpy failed(&converter, &SarnRecordingConverter::failed);
    const QString target = folder.filePath(u"clip.mp4"_s);
    converter.start(source, target, SarnVideoContainer::Mp4);
    // Waits for either signal, so a failed conversion ends the wait at once and is then reported
    // by the next line instead of by a timeout.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return finished.size() + failed.size() > 0; }, 20000));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toString(), target);
    EXPECT_EQ(probeVideo(target).videoCodec, u"h264"_s);

    // The same converter takes a second job after the first has finished. Its source does not
    // exist, so it must fail and leave the good target of the first run in place.
    converter.start(folder.filePath(u"missing.webm"_s), target, SarnVideoContainer::Mp4);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return failed.size() == 1; }, 20000));
    EXPECT_EQ(probeVideo(target).videoCodec, u"h264"_s);
}

} // namespace recordingconversion_test

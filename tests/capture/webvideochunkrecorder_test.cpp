/*
 * Tests a recorder that takes pieces of video as base64 data URLs and writes their bytes to one
 * file. The tests hand over pieces, usually call finish or close, then wait for the recorder's
 * signals, which signal spies collect, before they look at the file. Each piece is answered by
 * chunkAppended or chunkFailed, and finish by finished or finishFailed, whereas close is expected
 * to give no report of the end. The waits matter because a check made straight after a call could
 * run before the recorder has done the work.
 */
#include <capture/webvideochunkrecorder.h>
#include <support/eventloopwait.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace webvideochunkrecorder_test {

// Base64 is padded by default, which the recorder requires: "x" becomes
// "data:video/webm;base64,eA==". Tests pass another header to vary its spelling.
QString chunkURL(const QByteArray &bytes, const QString &header = u"data:video/webm;base64"_s)
{
    return header + u',' + QString::fromLatin1(bytes.toBase64());
}

// One recorder in a folder of the test's own, with its reports collected.
class ChunkRecorderTest : public ::testing::Test
{
protected:
    // The order of these members matters: the recorder is built from the folder's path and the
    // spies from the recorder. Destruction runs the other way, so the folder outlives the
    // recorder.
    QTemporaryDir parent;
    SarnWebVideoChunkRecorder recorder{u"clip.webm"_s, parent.path()};
    QSignalSpy appended{&recorder, &SarnWebVideoChunkRecorder::chunkAppended};
    QSignalSpy failed{&recorder, &SarnWebVideoChunkRecorder::chunkFailed};
    QSignalSpy finished{&recorder, &SarnWebVideoChunkRecorder::finished};
    QSignalSpy finishFailed{&recorder, &SarnWebVideoChunkRecorder::finishFailed};

    // Waits for either outcome, so a failed finish ends the wait at once instead of using up the 5
    // seconds. Tests must then check which of the two arrived.
    bool waitForEnd()
    {
        return sarn::test::waitUntil([&] { return finished.size() + finishFailed.size() > 0; },
                                     5000);
    }

    // A file that can't be opened reads as empty, so tests that expect no file check for its
    // existence instead.
    QByteArray writtenBytes() const
    {
        QFile file(recorder.outputPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The pieces are 100 to 139 bytes long and neighbours differ in their letter, so a lost or swapped
// piece changes the result. Piece 26 is 'a' again like piece 0, but 126 bytes long. finish is
// called without waiting, so it must not overtake the pieces still queued.
TEST_F(ChunkRecorderTest, WritesPiecesInTheOrderTheyWereHandedOver)
{
    for (int i = 0; i < 40; ++i)
        recorder.appendChunk(chunkURL(QByteArray(100 + i, char('a' + i % 26))));
    recorder.finish();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toString(), recorder.outputPath());
    QByteArray expected;
    for (int i = 0; i < 40; ++i)
        expected += QByteArray(100 + i, char('a' + i % 26));
    EXPECT_EQ(writtenBytes(), expected);
    EXPECT_EQ(appended.size(), 40);
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(ChunkRecorderTest, KeepsTheFileInAPrivateFolderUnderTheGivenOne)
{
    recorder.appendChunk(chunkURL("x"));
    recorder.finish();
    ASSERT_TRUE(waitForEnd());
    const QFileInfo file(recorder.outputPath());
    EXPECT_EQ(file.fileName(), u"clip.webm"_s);
    const QFileInfo folder(file.absolutePath());
    // Exactly one folder lies between the given one and the file.
    EXPECT_EQ(folder.absolutePath(), QFileInfo(parent.path()).absoluteFilePath());
    // The mask keeps the six group and other bits, all of which must be off. The owner's bits are
    // not checked.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                      QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(ChunkRecorderTest, RefusesDamagedPiecesAndStillWritesTheNextOnes)
{
    const QStringList damaged = {
        u"no comma at all"_s,
        u"data:video/webm,AAAA"_s,          // not base64
        u"data:video/webm;base64,AAA"_s,    // unpadded
        u"data:video/webm;base64,AA\nAA"_s, // a line break inside
        u"data:video/webm;base64,A*AA"_s,   // not the alphabet
    };
    recorder.appendChunk(chunkURL("first"));
    for (const QString &text : damaged)
        recorder.appendChunk(text);
    // The scheme and the base64 mark must be accepted in capitals too.
    recorder.appendChunk(chunkURL("-second", u"DATA:video/webm;BASE64"_s));
    recorder.finish();
    ASSERT_TRUE(waitForEnd());
    // One failure for each damaged piece, and none for the two good ones around them.
    ASSERT_EQ(failed.size(), damaged.size());
    for (const QList<QVariant> &report : failed) {
        EXPECT_TRUE(
            report.at(1).value<SarnRecordingFailure>().is(CaptureError::Kind::InvalidVideoChunk));
    }
    // Refused pieces must leave no bytes behind, not even the part before the damage.
    EXPECT_EQ(writtenBytes(), "first-second");
}

// An empty piece is valid and is reported as appended, but it doesn't create the file. With
// nothing written, finish has to fail with NoFrames.
TEST_F(ChunkRecorderTest, EmptyPiecesCreateNoFileAndFinishWithNoFrames)
{
    recorder.appendChunk(u"data:video/webm;base64,"_s);
    recorder.appendChunk(u"data:video/webm;base64,"_s);
    // Both reports are awaited first, since before them a missing file would prove nothing.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return appended.size() == 2; }, 5000));
    EXPECT_FALSE(QFileInfo::exists(recorder.outputPath()));
    recorder.finish();
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(finishFailed.size(), 1);
    EXPECT_TRUE(finishFailed.first().first().value<SarnRecordingFailure>().is(
        CaptureError::Kind::NoFrames));
    EXPECT_FALSE(QFileInfo::exists(recorder.outputPath()));
}

// The late piece is still reported as appended although its bytes are dropped, so chunkAppended
// alone doesn't prove that a piece is in the file.
TEST_F(ChunkRecorderTest, IgnoresPiecesAfterTheEnd)
{
    recorder.appendChunk(chunkURL("kept"));
    recorder.finish();
    recorder.appendChunk(chunkURL("late"));
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return appended.size() == 2; }, 5000));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(writtenBytes(), "kept");
}

// Pieces before and after close are both answered, but the late one must not bring the file back.
TEST_F(ChunkRecorderTest, CloseRemovesTheFileWhenAskedAndReportsNothing)
{
    recorder.appendChunk(chunkURL("data"));
    recorder.close(true);
    recorder.appendChunk(chunkURL("late"));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return appended.size() == 2; }, 5000));
    EXPECT_FALSE(QFileInfo::exists(recorder.outputPath()));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(finishFailed.isEmpty());
}

// No finish is called here: the bytes must be readable from the file once the piece is reported.
TEST_F(ChunkRecorderTest, CloseWithoutRemovalKeepsWhatWasWritten)
{
    recorder.appendChunk(chunkURL("data"));
    recorder.close(false);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return appended.size() == 1; }, 5000));
    EXPECT_EQ(writtenBytes(), "data");
}

// On Linux a process can't create folders in /proc, so the pieces fail although their data is
// valid. The second piece must report the failure as well. The failure carries a message but no
// captureError, unlike a damaged piece.
TEST(ChunkRecorderFolder, ReportsAFolderThatCannotBeMadeOnEveryPiece)
{
    SarnWebVideoChunkRecorder recorder(u"clip.webm"_s, u"/proc/no-such-folder"_s);
    QSignalSpy failed(&recorder, &SarnWebVideoChunkRecorder::chunkFailed);
    recorder.appendChunk(chunkURL("a"));
    recorder.appendChunk(chunkURL("b"));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return failed.size() == 2; }, 5000));
    const auto failure = failed.first().at(1).value<SarnRecordingFailure>();
    EXPECT_FALSE(failure.captureError.has_value());
    EXPECT_FALSE(failure.message.isEmpty());
}

TEST(ChunkRecorderFolder, RemovesItsFolderWithTheRecorder)
{
    QTemporaryDir parent;
    // Kept outside the block because the recorder can't be asked for its path once it is gone.
    QString path;
    {
        SarnWebVideoChunkRecorder recorder(u"clip.webm"_s, parent.path());
        path = recorder.outputPath();
        recorder.appendChunk(chunkURL("a"));
        // The spy is attached after the piece is handed over, so this relies on the report coming
        // later, from the event loop, and not from within appendChunk.
        QSignalSpy appended(&recorder, &SarnWebVideoChunkRecorder::chunkAppended);
        ASSERT_TRUE(sarn::test::waitUntil([&] { return appended.size() == 1; }, 5000));
        // Shows that the file was there, so that its absence below is due to the recorder's
        // destruction.
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

} // namespace webvideochunkrecorder_test

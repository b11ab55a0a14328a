/*
 * Checks how a file becomes an overlay: its media type from the name, a video's size from the
 * boxes inside it, and the data URL or refusal that reading it gives. The helpers build small
 * movie files in memory, box within box, so each test controls the exact bytes that the size
 * reader walks through. The reading tests write such bytes, or an encoded PNG, into a temporary
 * folder and pass the path on. What cannot be measured still gets a size, 16 by 9 for a video and
 * zero for an image, while an unsuitable type, length or kind of file is refused with an error.
 */
#include <app/overlays/overlaymedia.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts a big-endian length and a four-letter type before the content. The length counts its own
// eight header bytes, so four bytes of content make a box of length 12. `type` must have at least
// four characters.
QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(8 + content.size()), bytes.data());
    return bytes + QByteArray(type, 4) + content;
}

QByteArray be32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<qint32>(value, bytes.data());
    return bytes;
}

// A track of the handler kind, its header carrying the size and the matrix (a, b, c, d).
QByteArray track(const char *handler, double width, double height, int a, int b, int c, int d)
{
    // The fields before the matrix, all zero. A zero version byte selects the short header with
    // 32-bit times, which is what makes this part 40 bytes long.
    QByteArray header(24 + 16, '\0');
    // Matrix entries are 16.16 fixed point, so 1 is written as 65536. The last entry has 30
    // fraction bits instead, and there 0x40000000 is 1.
    for (const int value : {a * 65536, b * 65536, 0, c * 65536, d * 65536, 0, 0, 0, 0x40000000})
        header += be32(value);
    // Also 16.16 fixed point: 1920 becomes 125829120. Sides have to stay below 32768 to fit the
    // signed 32-bit value.
    header += be32(qint32(width * 65536)) + be32(qint32(height * 65536));
    const QByteArray handlerBox =
        box("hdlr", QByteArray(8, '\0') + QByteArray(handler, 4) + QByteArray(12, '\0'));
    return box("trak", box("tkhd", header) + box("mdia", handlerBox));
}

QByteArray movie(const QByteArray &tracks)
{
    // The `ftyp` box is 16 bytes long and `mdat` at the end is 12. The tests of damaged files rely
    // on both lengths.
    return box("ftyp", "isom\0\0\0\0"_ba) + box("moov", tracks) + box("mdat", "xxxx"_ba);
}

TEST(OverlayVideoSize, isTheVideoTracksUprightSize)
{
    EXPECT_EQ(sarn::overlayVideoNaturalSize(movie(track("vide", 1920, 1080, 1, 0, 0, 1))),
              QSizeF(1920, 1080));
    // Recorded turned by 90°: reported upright, both sides positive.
    EXPECT_EQ(sarn::overlayVideoNaturalSize(movie(track("vide", 1920, 1080, 0, 1, -1, 0))),
              QSizeF(1080, 1920));
    // The sound track before it is passed over.
    EXPECT_EQ(sarn::overlayVideoNaturalSize(
                  movie(track("soun", 0, 0, 1, 0, 0, 1) + track("vide", 640, 480, 1, 0, 0, 1))),
              QSizeF(640, 480));
}

TEST(OverlayVideoSize, isSixteenByNineWhenTheFileDoesNotTell)
{
    const QSizeF fallback(16, 9);
    // Three ways of not telling: no video track, a video track with one side zero, and content
    // that is not made of these boxes.
    EXPECT_EQ(sarn::overlayVideoNaturalSize(movie(track("soun", 0, 0, 1, 0, 0, 1))), fallback);
    EXPECT_EQ(sarn::overlayVideoNaturalSize(movie(track("vide", 0, 1080, 1, 0, 0, 1))), fallback);
    EXPECT_EQ(sarn::overlayVideoNaturalSize("\x1a\x45\xdf\xa3 webm"_ba), fallback);
    // Cut short anywhere, the boxes are never read past their end.
    const QByteArray whole = movie(track("vide", 1920, 1080, 1, 0, 0, 1));
    // The last 12 bytes are the `mdat` box, which the size does not depend on. Stopping before
    // that point means every length tried cuts into the track data or ahead of it.
    for (qsizetype length = 0; length < whole.size() - 12; ++length)
        EXPECT_EQ(sarn::overlayVideoNaturalSize(whole.left(length)), fallback) << length;
    // A box claiming more than there is.
    QByteArray lying = movie(track("vide", 1920, 1080, 1, 0, 0, 1));
    // Offset 16 is just past `ftyp`, so this overwrites the length of `moov`, the box that holds
    // the track.
    qToBigEndian<quint32>(0x7fffffff, lying.data() + 16);
    EXPECT_EQ(sarn::overlayVideoNaturalSize(lying), fallback);
}

TEST(OverlayMimeType, comesFromTheKnownTypeElseTheExtensionElsePng)
{
    EXPECT_EQ(sarn::overlayMimeType(u"photo.png"_s), u"image/png"_s);
    // The extension is matched whatever its case.
    EXPECT_EQ(sarn::overlayMimeType(u"clip.MOV"_s), u"video/quicktime"_s);
    EXPECT_EQ(sarn::overlayMimeType(u"clip.qt"_s), u"video/quicktime"_s);
    EXPECT_EQ(sarn::overlayMimeType(u"clip.webm"_s), u"video/webm"_s);
    EXPECT_EQ(sarn::overlayMimeType(u"picture.unknownext"_s), u"image/png"_s);
    // SVG has a type of its own here even though reading one as an overlay is refused further
    // down.
    EXPECT_EQ(sarn::overlayMimeType(u"drawing.svg"_s), u"image/svg+xml"_s);
}

class OverlayMediaRead : public testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used
        // in a function that returns one. The file is closed, and so flushed, when `file` goes out
        // of scope.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray png(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static SarnOverlayImportError
    error(const std::variant<SarnOverlayMedia, SarnOverlayImportError> &r)
    {
        // A wrong alternative is reported as a failure and a default error returned, so that
        // `std::get` does not throw and end the test early.
        EXPECT_TRUE(std::holds_alternative<SarnOverlayImportError>(r));
        return std::holds_alternative<SarnOverlayImportError>(r)
                   ? std::get<SarnOverlayImportError>(r)
                   : SarnOverlayImportError{};
    }

    QTemporaryDir dir;
};

TEST_F(OverlayMediaRead, anImageBecomesADataUrlWithItsPixelSize)
{
    const QByteArray bytes = png(40, 30);
    const auto result = sarn::readOverlayMedia(write(u"logo.png"_s, bytes));
    ASSERT_TRUE(std::holds_alternative<SarnOverlayMedia>(result));
    const auto &media = std::get<SarnOverlayMedia>(result);
    EXPECT_EQ(media.mimeType, u"image/png"_s);
    EXPECT_FALSE(media.isVideo);
    EXPECT_EQ(media.naturalSize, QSizeF(40, 30));
    // The URL carries the file's own bytes, not the image encoded again.
    EXPECT_EQ(media.dataUrl, u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64()));
}

TEST_F(OverlayMediaRead, aVideoKeepsItsTypeAndSize)
{
    const auto result =
        sarn::readOverlayMedia(write(u"clip.mp4"_s, movie(track("vide", 1280, 720, 1, 0, 0, 1))));
    ASSERT_TRUE(std::holds_alternative<SarnOverlayMedia>(result));
    EXPECT_TRUE(std::get<SarnOverlayMedia>(result).isVideo);
    EXPECT_EQ(std::get<SarnOverlayMedia>(result).mimeType, u"video/mp4"_s);
    EXPECT_EQ(std::get<SarnOverlayMedia>(result).naturalSize, QSizeF(1280, 720));
}

TEST_F(OverlayMediaRead, anUnreadableImageSizeIsZero)
{
    // The name alone makes this an image. Content that cannot be decoded does not refuse the file,
    // it only leaves the size at zero.
    const auto result = sarn::readOverlayMedia(write(u"odd.bmp"_s, "BM not really"_ba));
    ASSERT_TRUE(std::holds_alternative<SarnOverlayMedia>(result));
    EXPECT_EQ(std::get<SarnOverlayMedia>(result).naturalSize, QSizeF(0, 0));
}

struct RefusalCase
{
    QString name;
    qint64 size;
    SarnOverlayImportError::Kind kind;
    QString message;
};

// Takes the file helpers from one base and the table row from the other.
class OverlayMediaRefusals : public OverlayMediaRead,
                             public testing::WithParamInterface<RefusalCase>
{};

TEST_P(OverlayMediaRefusals, sayWhy)
{
    const RefusalCase &c = GetParam();
    const QString path = write(c.name, {});
    // Gives the file its length without writing any content, so the cases past the limits stay
    // cheap. The refusal therefore has to come from the name and the length.
    QFile(path).resize(c.size);
    const SarnOverlayImportError refused = error(sarn::readOverlayMedia(path));
    EXPECT_EQ(refused.kind, c.kind);
    EXPECT_EQ(refused.description(), c.message);
}

// The size rows use one byte more than each limit, the smallest length that has to be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, OverlayMediaRefusals,
    testing::Values(
        RefusalCase{u"drawing.svg"_s, 10, SarnOverlayImportError::Kind::UnsupportedMedia,
                    u"Choose a raster image or video overlay. SVG files should be imported as "
                    u"assets."_s},
        RefusalCase{u"notes.txt"_s, 10, SarnOverlayImportError::Kind::UnsupportedMedia,
                    u"Choose a raster image or video overlay. SVG files should be imported as "
                    u"assets."_s},
        RefusalCase{u"huge.png"_s, sarn::overlaylimits::imageBytes + 1,
                    SarnOverlayImportError::Kind::TooLarge,
                    u"huge.png is too large. Choose a file up to 15.7 MB."_s},
        RefusalCase{u"huge.mp4"_s, sarn::overlaylimits::videoBytes + 1,
                    SarnOverlayImportError::Kind::TooLarge,
                    u"huge.mp4 is too large. Choose a file up to 62.9 MB."_s}));

TEST_F(OverlayMediaRead, takesOnlyRegularFiles)
{
    const QString pipe = dir.filePath(u"stream.png"_s);
    // All three paths end in `.png`, so the name gives no reason to refuse them. Simply opening a
    // pipe for reading would wait for a writer, so it has to be recognised before that.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(error(sarn::readOverlayMedia(pipe)).kind, SarnOverlayImportError::Kind::FileError);
    const QString folder = dir.filePath(u"folder.png"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(error(sarn::readOverlayMedia(folder)).kind, SarnOverlayImportError::Kind::FileError);
    EXPECT_EQ(error(sarn::readOverlayMedia(dir.filePath(u"missing.png"_s))).kind,
              SarnOverlayImportError::Kind::FileError);
}

TEST_F(OverlayMediaRead, aVideoMayBeLargerThanAnImage)
{
    const QString path = write(u"long.mp4"_s, movie(track("vide", 320, 240, 1, 0, 0, 1)));
    // The added zero bytes come after the movie's boxes. The same length under an image name is
    // refused in the table above.
    QFile(path).resize(sarn::overlaylimits::imageBytes + 1);
    EXPECT_TRUE(std::holds_alternative<SarnOverlayMedia>(sarn::readOverlayMedia(path)));
}

} // namespace

/*
 * Checks the way from a picture's data URL to a file on disk: the URL is decoded to PNG bytes, the
 * bytes are encoded in the chosen format, and the result is written with its folders. One small
 * half-transparent PNG, made in memory, serves the decoding and encoding tests. Errors are
 * expected as exceptions, whose kind or message is then checked. The label shown for a video's
 * extension is tested on its own.
 */
#include <capture/captureoutput.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A 4 × 2 picture: the left half opaque red, the right half fully transparent.
QByteArray halfTransparentPNG()
{
    // The format needs an alpha channel, or the transparent half would be lost before the PNG is
    // even written.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives a null image when the bytes cannot be read, which the size checks in the callers then
// catch.
QImage decoded(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

} // namespace

TEST(DecodePNGDataURL, acceptsOnlyAStrictBase64PNG)
{
    const QByteArray png = halfTransparentPNG();
    const QString payload = QString::fromLatin1(png.toBase64());
    struct Case
    {
        QString dataURL;
        bool decodes;
    };
    // Only the header and the Base64 form are judged, not the picture: "QUJD" decodes to the three
    // letters ABC and is still accepted. A line break, a space, a stray sign or missing padding
    // refuses the whole URL instead of being skipped.
    const Case cases[] = {
        {u"data:image/png;base64,"_s + payload, true},
        {u"DATA:IMAGE/PNG;BASE64,"_s + payload, true},
        {u"data:base64;image/png,"_s + payload, true}, // both words anywhere in the header
        {u"data:image/jpeg;base64,"_s + payload, false},
        {u"data:image/png,"_s + payload, false},
        {u"data:image/png;base64"_s, false}, // no comma
        {u"data:image/png;base64,"_s + payload.left(20) + u"\n"_s + payload.mid(20), false},
        {u"data:image/png;base64,"_s + payload.left(20) + u" "_s + payload.mid(20), false},
        {u"data:image/png;base64,"_s + payload + u"*"_s, false},
        {u"data:image/png;base64,QUJD"_s, true},
        {u"data:image/png;base64,QUI="_s, true},
        {u"data:image/png;base64,QUI"_s, false}, // padding missing
        {u"data:image/png;base64,QU=I"_s, false},
        {u"data:image/png;base64,QUJé"_s, false},
    };
    for (const Case &c : cases) {
        const auto bytes = sarn::decodePNGDataURL(c.dataURL);
        EXPECT_EQ(bytes.has_value(), c.decodes) << c.dataURL.left(40).toStdString();
        // The short accepted rows do not carry the PNG, so only rows ending in the full payload
        // can be compared with it.
        if (bytes && c.dataURL.endsWith(payload)) {
            EXPECT_EQ(*bytes, png);
        }
    }
}

TEST(EncodeStillImage, writesEachFormatAsPeopleExpect)
{
    const QByteArray png = halfTransparentPNG();
    // PNG is the renderer's bytes, byte for byte.
    EXPECT_EQ(sarn::encodeStillImage(png, SarnImageExportFormat::Png), png);

    // JPEG: the transparent half turns white.
    const QByteArray jpeg = sarn::encodeStillImage(png, SarnImageExportFormat::Jpeg);
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const QImage jpegImage = decoded(jpeg);
    ASSERT_EQ(jpegImage.size(), QSize(4, 2));
    // JPEG is lossy, so white is tested as a lightness above 230 instead of exactly 255, and red
    // likewise with a margin. The white sample is taken from the last column, away from the red
    // half.
    EXPECT_GT(jpegImage.pixelColor(3, 1).lightness(), 230);
    EXPECT_GT(jpegImage.pixelColor(0, 0).red(), 180);

    // WebP keeps the transparency.
    const QByteArray webp = sarn::encodeStillImage(png, SarnImageExportFormat::Webp);
    // A WebP file is a RIFF container: four bytes "RIFF", four bytes of length, then "WEBP" at
    // offset 8.
    EXPECT_TRUE(webp.startsWith("RIFF") && webp.mid(8, 4) == "WEBP");
    const QImage webpImage = decoded(webp);
    ASSERT_EQ(webpImage.size(), QSize(4, 2));
    EXPECT_EQ(webpImage.pixelColor(3, 1).alpha(), 0);
    EXPECT_EQ(webpImage.pixelColor(0, 0).alpha(), 255);
}

TEST(EncodeStillImage, refusesBytesThatAreNoPicture)
{
    // PNG is not in this list because its bytes are handed back as they are, as the test above
    // expects.
    for (const auto format : {SarnImageExportFormat::Jpeg, SarnImageExportFormat::Webp}) {
        try {
            sarn::encodeStillImage("not a picture", format);
            // Reached only when nothing was thrown; without it the test would pass silently.
            ADD_FAILURE() << "no error";
        } catch (const CaptureError &error) {
            EXPECT_EQ(error.kind(), CaptureError::Kind::InvalidSnapshot);
            EXPECT_EQ(error.message(),
                      u"The preview image was not ready. Try again in a moment."_s);
        }
    }
}

TEST(WriteCaptureFile, createsTheFoldersAndReplacesWholeFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = root.filePath(u"a/b/still.png"_s);
    // The first write has to make both folders, the second meets an existing file.
    sarn::writeCaptureFile(path, "first");
    sarn::writeCaptureFile(path, "second");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "second");
    // Nothing but the file is left behind in its folder.
    EXPECT_EQ(QDir(root.filePath(u"a/b"_s)).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(WriteCaptureFile, reportsAFolderThatCannotBeMade)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A file stands where the folder should go.
    QFile blocker(root.filePath(u"taken"_s));
    // Opening for writing creates the file, and no folder can be made under the name of a regular
    // file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        sarn::writeCaptureFile(root.filePath(u"taken/still.png"_s), "bytes");
        ADD_FAILURE() << "no error";
    } catch (const CaptureWriteError &error) {
        // The message has to name the path, so the user can tell which folder is meant.
        EXPECT_TRUE(error.message().contains(u"taken"_s)) << error.message().toStdString();
    }
}

TEST(VideoFormatLabel, followsTheExtension)
{
    // Letter case does not matter, and both a missing and an unknown extension fall back to "MP4".
    const std::pair<QString, QString> cases[] = {
        {u"/x/clip.mov"_s, u"MOV"_s}, {u"/x/clip.MOV"_s, u"MOV"_s}, {u"/x/clip.webm"_s, u"WebM"_s},
        {u"/x/clip.mp4"_s, u"MP4"_s}, {u"/x/clip"_s, u"MP4"_s},     {u"/x/clip.mkv"_s, u"MP4"_s},
    };
    for (const auto &[path, label] : cases)
        EXPECT_EQ(sarn::videoFormatLabel(path), label) << path.toStdString();
}

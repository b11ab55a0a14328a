#include <fcntl.h>
#include <imaging/imagedecoding.h>
#include <imaging/servicepictures.h>
#include <standinhostilepictures.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray encoded(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char((value >> shift) & 0xff));
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims the size, with a few bytes of pixel data after it.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray header("IHDR");
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (const QByteArray &chunk : {header, QByteArray("IDAT\x78\x9c\x63\x00\x00", 9)}) {
        appendBigEndian(png, quint32(chunk.size() - 4));
        png.append(chunk);
        appendBigEndian(png, crc32(chunk));
    }
    return png;
}

// A 1 x 1 GIF (Qt writes no GIF of its own).
QByteArray gifPixel()
{
    return QByteArray::fromHex(
        "47494638396101000100800000ffffff00000021f90401000000002c000000000100"
        "01000002024401003b");
}

// An SVG drawing whose one image is the file at the path: a reader that follows it opens it.
QByteArray svgNaming(const QString &path)
{
    return (uR"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64"><image x="0" y="0" width="64" height="64" xlink:href=")"_s +
            path + uR"("/></svg>)"_s)
        .toUtf8();
}

} // namespace

TEST(ImageDecoding, takesOnlyTheCoverFormatsToldByTheBytesThemselves)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<QSize> cover;   // what the cover rule decodes
        std::optional<QSize> withGif; // with GIF allowed as well
        std::optional<QSize> capture; // as a picture the page took
    } cases[] = {
        {"PNG", encoded(16, 9, "PNG"), QSize(16, 9), QSize(16, 9), QSize(16, 9)},
        {"JPEG", encoded(40, 30, "JPEG"), QSize(40, 30), QSize(40, 30), std::nullopt},
        {"WebP", encoded(20, 10, "WEBP"), QSize(20, 10), QSize(20, 10), std::nullopt},
        {"GIF", gifPixel(), std::nullopt, QSize(1, 1), std::nullopt},
        {"BMP", encoded(8, 8, "BMP"), std::nullopt, std::nullopt, std::nullopt},
        {"an SVG drawing", svgNaming(u"/nonexistent.png"_s), std::nullopt, std::nullopt,
         std::nullopt},
        {"a PNG signature over other data", QByteArray("\x89PNG\r\n\x1a\n<svg/>", 14), std::nullopt,
         std::nullopt, std::nullopt},
        {"the longest side allowed", encoded(sarn::kMaximumCoverSide, 1, "PNG"),
         QSize(sarn::kMaximumCoverSide, 1), QSize(sarn::kMaximumCoverSide, 1),
         QSize(sarn::kMaximumCoverSide, 1)},
        {"one pixel longer", encoded(1, sarn::kMaximumCoverSide + 1, "PNG"), std::nullopt,
         std::nullopt, std::nullopt},
        {"a header claiming 100000 x 100000", pngClaiming(100000, 100000), std::nullopt,
         std::nullopt, std::nullopt},
        {"no bytes", QByteArray(), std::nullopt, std::nullopt, std::nullopt},
    };
    SarnImageDecodeRule withGif;
    withGif.formats.append(SarnImageFormat::Gif);
    for (const auto &row : cases) {
        const std::optional<QImage> cover = sarn::decodeCoverImage(row.bytes);
        EXPECT_EQ(cover ? std::optional<QSize>(cover->size()) : std::nullopt, row.cover)
            << row.name;
        const std::optional<QImage> image = sarn::decodeImage(row.bytes, withGif);
        EXPECT_EQ(image ? std::optional<QSize>(image->size()) : std::nullopt, row.withGif)
            << row.name;
        const std::optional<QImage> capture = sarn::decodeCapturedPNG(row.bytes);
        EXPECT_EQ(capture ? std::optional<QSize>(capture->size()) : std::nullopt, row.capture)
            << row.name;
    }
    // The header's claim is read without decoding, and only for the formats taken.
    EXPECT_EQ(sarn::declaredImageSize(pngClaiming(100000, 100000), {}), QSize(100000, 100000));
    EXPECT_EQ(sarn::declaredImageSize(gifPixel(), {}), std::nullopt);
}

TEST(ImageDecoding, neverFollowsADrawingToAFileItNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath(u"cover.png"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // SVG bytes under a "PNG" label: a reader that took them would open the pipe and wait for
    // a writer that never comes.
    const QByteArray dataURLPayload = svgNaming(pipe);
    auto decoding = std::async(std::launch::async, [&] {
        return sarn::decodeImage(dataURLPayload, SarnImageDecodeRule{});
    });
    const bool finished = decoding.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!finished) {
        // Release the reader so that the test can end.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_TRUE(finished) << "the decoder opened the pipe the drawing names";
    EXPECT_EQ(decoding.get(), std::nullopt);
}

// What a service relays is decoded at the size it is shown, and a header that claims far more
// pixels than any card shows is refused before a pixel is decoded, however few bytes it takes.
TEST(ServicePictures, refuseBombsAndComeAtTheSizeTheyAreShown)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        int maxPixelSize;
        std::optional<QSize> decoded;
    } cases[] = {
        {"a 32-byte WebP of 8192 x 8192", sarn::standin::webpBomb(8192, 8192), 960, std::nullopt},
        {"a WebP of 16384 x 16384", sarn::standin::webpBomb(16384, 16384), 960, std::nullopt},
        {"one row past the pixel limit", sarn::standin::webpBomb(4096, 4097), 960, std::nullopt},
        {"the pixel limit itself", sarn::standin::webpBomb(4096, 4096), 640, QSize(640, 640)},
        {"a long thin one", sarn::standin::webpBomb(16384, 16), 960, QSize(960, 1)},
        {"a small one, never enlarged", sarn::standin::webpBomb(100, 50), 640, QSize(100, 50)},
        {"a JPEG", encoded(2000, 1000, "JPEG"), 640, QSize(640, 320)},
        {"a PNG", encoded(300, 600, "PNG"), 320, QSize(160, 320)},
        {"a header claiming 100000 x 100000", pngClaiming(100000, 100000), 960, std::nullopt},
        {"a GIF", gifPixel(), 960, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_LT(row.bytes.size(), 1024 * 1024);
        const std::optional<QImage> image = sarn::decodeServicePicture(row.bytes, row.maxPixelSize);
        EXPECT_EQ(image ? std::optional<QSize>(image->size()) : std::nullopt, row.decoded);
    }
    // The bomb is no bomb to the reader: it says what it claims.
    EXPECT_EQ(sarn::declaredImageSize(sarn::standin::webpBomb(8192, 8192), {}), QSize(8192, 8192));
    EXPECT_LE(sarn::standin::webpBomb(8192, 8192).size(), 40);
    EXPECT_EQ(sarn::servicePictureBudgetInUse(), 0);
}

TEST(ServicePictures, manyDecodingAtOnceHoldNoMoreThanTheirOneBudget)
{
    const QByteArray atTheLimit = sarn::standin::webpBomb(4096, 4096);
    const qint64 oneCost = sarn::servicePictureDecodeCost(QSize(4096, 4096), QSize(320, 320));
    EXPECT_GT(oneCost, sarn::kServicePictureDecodeBudget / 2) << "two would not fit together";
    std::vector<std::future<std::optional<QImage>>> decodes;
    for (int i = 0; i < 6; ++i)
        decodes.push_back(std::async(std::launch::async,
                                     [&] { return sarn::decodeServicePicture(atTheLimit, 320); }));
    const QByteArray small = encoded(200, 100, "PNG");
    for (int i = 0; i < 6; ++i)
        decodes.push_back(
            std::async(std::launch::async, [&] { return sarn::decodeServicePicture(small, 320); }));
    for (auto &decode : decodes) {
        const std::optional<QImage> image = decode.get();
        ASSERT_TRUE(image);
        EXPECT_LE(std::max(image->width(), image->height()), 320);
    }
    EXPECT_LE(sarn::servicePictureBudgetPeak(), sarn::kServicePictureDecodeBudget);
    EXPECT_GE(sarn::servicePictureBudgetPeak(),
              std::min(oneCost, sarn::kServicePictureDecodeBudget));
    EXPECT_EQ(sarn::servicePictureBudgetInUse(), 0);
}

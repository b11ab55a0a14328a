/*
 * Checks how picked file URLs become asset items, mainly through the blocking readAssetItems and
 * at the end through loadAssetItems, which delivers the same result in a future. The fixture tests
 * put small, sparse or special files into a temporary folder, wrap their URLs in a request and
 * compare the items or the exact error text. The expected errors also pin down the order of work:
 * the count is judged before files are read, and pipes, devices and folders are refused without
 * waiting on them. Where a selection is refused, the tests expect no partial list.
 */
#include <editor/sidebar/assetloader.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Test sizes are in powers of 1024 while the messages use powers of 1000, so 15 of these read as
// 15.7 MB.
constexpr qint64 mebibyte = 1024 * 1024;

// GoogleTest builds a new fixture for each test, and QTemporaryDir removes its folder when
// destroyed, so file names can be reused between tests.
class AssetLoaderTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The QFile closes when the function returns, which flushes the bytes before a loader opens
    // the path. EXPECT is used because the ASSERT macros need a function returning void.
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    // Sparse: the size is declared without writing the bytes.
    QUrl sized(const QString &name, qint64 bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(bytes));
        return QUrl::fromLocalFile(file.fileName());
    }
    // A file that does not exist: a call that reads it fails with a file error.
    QUrl missing(const QString &name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    QTemporaryDir folder;
};

// Without a field key the request stands for the global slot. There the MultiImage limit is 20
// whatever maxItems says, which is why many tests leave maxItems at 1 and still load several
// images.
SarnAssetLoadRequest request(const QList<QUrl> &urls, SarnAssetMode mode,
                             std::optional<QString> fieldKey = {}, qint64 maxItems = 1)
{
    SarnAssetLoadRequest made;
    made.urls = urls;
    made.mode = mode;
    made.fieldKey = fieldKey;
    made.maxItems = maxItems;
    made.isGlobalSlot = !fieldKey;
    return made;
}

// Gives an empty string on success, so the tables below can use an empty error text to mean that
// the load must succeed.
QString errorText(const SarnAssetLoadResult &result)
{
    return result.error ? result.error->description() : QString();
}

// Bit by bit checksum for PNG chunks. The term 0u - (crc & 1u) is all ones when the low bit is set
// and zero otherwise, so the constant is mixed in for set bits without a branch.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0x89 would be widened with ones and disturb the
        // upper 24 bits. The cast prevents that.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 16385, or 0x4001, becomes 00 00 40 01. The
// explicit length keeps zero bytes, at which a C string would end.
QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The length field counts the data alone, while the checksum covers type and data. An empty chunk
// therefore has length 0 but still carries a checksum.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A PNG whose header declares the given size; no pixel data follows.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // Width, height and these five bytes make up the 13 bytes of the header chunk. The length 5 is
    // needed because the literal contains zero bytes.
    const QByteArray header =
        bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", {}) +
           pngChunk("IEND", {});
}

// A field brings its own limit, raised to at least 1, and the global slot uses 20. Too many files
// refuse the whole selection instead of loading the first ones.
TEST_F(AssetLoaderTest, takesFilesByTheModesCountRule)
{
    struct Case
    {
        const char *name;
        SarnAssetMode mode;
        std::optional<QString> fieldKey;
        qint64 maxItems;
        int files;
        QString error;
        int loaded;
    };
    const std::vector<Case> cases{
        {"global set, 21 files",
         SarnAssetMode::MultiImage,
         {},
         1,
         21,
         u"Choose 20 images or fewer."_s,
         0},
        {"field of 3, 4 files", SarnAssetMode::MultiImage, u"gallery"_s, 3, 4,
         u"Choose 3 images or fewer."_s, 0},
        {"field of 0 counts as 1", SarnAssetMode::MultiImage, u"gallery"_s, 0, 2,
         u"Choose 1 images or fewer."_s, 0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // None of these files exist, so reading any of them would fail differently.
        QList<QUrl> urls;
        for (int index = 0; index < row.files; ++index)
            urls.append(missing(u"image%1.png"_s.arg(index)));
        const SarnAssetLoadResult result =
            sarn::readAssetItems(request(urls, row.mode, row.fieldKey, row.maxItems));
        EXPECT_EQ(errorText(result), row.error);
        EXPECT_TRUE(result.items.isEmpty());
    }
}

// The images hold just the text png, so loading them shows that content which cannot be decoded is
// no reason for refusal.
TEST_F(AssetLoaderTest, loadsTwentyImagesInOrderAndOnlyTheFirstFileOfOtherModes)
{
    QList<QUrl> images;
    for (int index = 0; index < 20; ++index)
        images.append(write(u"image%1.png"_s.arg(index), "png"));
    const SarnAssetLoadResult set =
        sarn::readAssetItems(request(images, SarnAssetMode::MultiImage));
    ASSERT_TRUE(set.succeeded()) << errorText(set).toStdString();
    ASSERT_EQ(set.items.size(), 20);
    for (int index = 0; index < 20; ++index)
        EXPECT_EQ(set.items.at(index).name, u"image%1.png"_s.arg(index));

    // The second and third videos do not exist. Success therefore proves that the loader neither
    // opens nor checks them in this mode.
    const QList<QUrl> videos{write(u"a.mp4"_s, "1"), missing(u"b.mp4"_s), missing(u"c.mp4"_s)};
    const SarnAssetLoadResult video = sarn::readAssetItems(request(videos, SarnAssetMode::Video));
    ASSERT_TRUE(video.succeeded()) << errorText(video).toStdString();
    ASSERT_EQ(video.items.size(), 1);
    EXPECT_EQ(video.items.first().name, u"a.mp4"_s);

    // An empty selection is a success without items in all these modes, not an error.
    for (SarnAssetMode mode :
         {SarnAssetMode::None, SarnAssetMode::SingleImage, SarnAssetMode::MultiImage,
          SarnAssetMode::Svg, SarnAssetMode::Model3d, SarnAssetMode::Video, SarnAssetMode::Audio}) {
        const SarnAssetLoadResult empty = sarn::readAssetItems(request({}, mode));
        EXPECT_TRUE(empty.succeeded() && empty.items.isEmpty())
            << sarn::assetModeRawValue(mode).toStdString();
    }
}

// Every file holds the same four bytes, so kind and type can come from the name alone. Upper case
// suffixes work as well, and an unknown or absent suffix counts as image/png.
TEST_F(AssetLoaderTest, comparesTheFilesKindWithTheMode)
{
    struct Case
    {
        QString file;
        SarnAssetMode mode;
        QString error; // empty: loads
        QString kind;
        QString mime;
    };
    // With the mode None the audio file loads, so no particular kind is demanded there. An .obj
    // file is refused in the Model3d mode, while .glb is taken.
    const std::vector<Case> cases{
        {u"drawing.svg"_s,
         SarnAssetMode::SingleImage,
         u"drawing.svg does not match this asset type."_s,
         {},
         {}},
        {u"MODEL.GLB"_s, SarnAssetMode::Model3d, {}, u"model3d"_s, u"model/gltf-binary"_s},
        {u"mesh.obj"_s,
         SarnAssetMode::Model3d,
         u"mesh.obj does not match this asset type."_s,
         {},
         {}},
        {u"picture.zzqx"_s, SarnAssetMode::SingleImage, {}, u"image"_s, u"image/png"_s},
        {u"noextension"_s, SarnAssetMode::SingleImage, {}, u"image"_s, u"image/png"_s},
        {u"photo.JPG"_s, SarnAssetMode::MultiImage, {}, u"image"_s, u"image/jpeg"_s},
        {u"clip.mp4"_s, SarnAssetMode::Video, {}, u"video"_s, u"video/mp4"_s},
        {u"clip.mp4"_s,
         SarnAssetMode::SingleImage,
         u"clip.mp4 does not match this asset type."_s,
         {},
         {}},
        {u"song.mp3"_s, SarnAssetMode::Audio, {}, u"audio"_s, u"audio/mpeg"_s},
        {u"song.mp3"_s, SarnAssetMode::None, {}, u"audio"_s, u"audio/mpeg"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.file.toStdString());
        const QUrl url = write(row.file, "data");
        const SarnAssetLoadResult result = sarn::readAssetItems(request({url}, row.mode));
        EXPECT_EQ(errorText(result), row.error);
        // A refused row has no item to compare, and asking the empty list for its first item would
        // be invalid.
        if (!row.error.isEmpty())
            continue;
        ASSERT_EQ(result.items.size(), 1);
        EXPECT_EQ(result.items.first().kind, row.kind);
        EXPECT_EQ(result.items.first().mime, row.mime);
    }
}

TEST_F(AssetLoaderTest, buildsTheItemFromTheFile)
{
    const QUrl url = write(u"dot.png"_s, "abc");
    const SarnAssetLoadResult result =
        sarn::readAssetItems(request({url}, SarnAssetMode::SingleImage, u"logo"_s, 1));
    ASSERT_TRUE(result.succeeded()) << errorText(result).toStdString();
    const SarnAssetItem &item = result.items.first();
    // QUuid::fromString gives a null id for text it cannot parse, so this checks the form of the
    // id as well as its presence.
    EXPECT_FALSE(QUuid::fromString(item.id).isNull());
    EXPECT_EQ(item.fieldKey, u"logo"_s);
    EXPECT_EQ(item.name, u"dot.png"_s);
    EXPECT_EQ(item.size, 3);
    // The three bytes abc encode to YWJj without padding, which leaves the expected data URL easy
    // to verify by hand.
    EXPECT_EQ(item.dataUrl, "data:image/png;base64,YWJj"_ba);
    EXPECT_FALSE(item.url || item.svgText || item.manifestJSON || item.generationContext);

    // Loading the same file again must give a new id, so ids cannot be derived from the path or
    // the content.
    const SarnAssetLoadResult again =
        sarn::readAssetItems(request({url}, SarnAssetMode::SingleImage));
    EXPECT_NE(again.items.first().id, item.id);
}

// Large files are read and encoded piece by piece; the data URL is still the whole file's.
TEST_F(AssetLoaderTest, encodesAFileReadInPiecesAsOneDataUrl)
{
    // Base64 turns 3 bytes into 4 characters, so a piece whose length is not a multiple of 3 must
    // hand its rest to the next one, or padding would appear in the middle. The two sizes leave
    // remainders of 2 and 1, which covers both forms of padding at the end.
    for (const qsizetype size : {qsizetype(mebibyte + 1), qsizetype(3 * mebibyte - 2)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The second term grows by one every 255 bytes, so bytes 256 apart differ. A piece that is
        // repeated, lost or swapped then changes the result, which a plain repeating pattern could
        // hide.
        for (qsizetype index = 0; index < size; ++index)
            bytes[index] = char(index * 31 + index / 255);
        const SarnAssetLoadResult result =
            sarn::readAssetItems(request({write(u"clip.mp4"_s, bytes)}, SarnAssetMode::Video));
        ASSERT_TRUE(result.succeeded()) << errorText(result).toStdString();
        EXPECT_EQ(result.items.first().size, size);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of several
        // megabytes on a failure.
        EXPECT_TRUE(result.items.first().dataUrl == "data:video/mp4;base64,"_ba + bytes.toBase64())
            << size;
    }
}

TEST_F(AssetLoaderTest, keepsTheSourceOfSvgFiles)
{
    // The tags take 5 and 6 characters, so 4989 letters bring the text to 5000, well past the 1200
    // that the preview keeps.
    const QString longText = u"<svg>"_s + QString(4989, u'x') + u"</svg>"_s;
    ASSERT_EQ(longText.size(), 5000);
    const SarnAssetLoadResult valid = sarn::readAssetItems(
        request({write(u"long.svg"_s, "\n  " + longText.toUtf8() + "  \n")}, SarnAssetMode::Svg));
    ASSERT_TRUE(valid.succeeded()) << errorText(valid).toStdString();
    const SarnAssetItem &svg = valid.items.first();
    EXPECT_EQ(svg.mime, u"image/svg+xml"_s);
    // The stored source keeps its outer white space, while the preview below starts at the trimmed
    // text and is cut after 1200 characters.
    EXPECT_EQ(svg.svgText, u"\n  "_s + longText + u"  \n"_s);
    EXPECT_EQ(svg.manifestJSON, u"{}"_s);
    EXPECT_EQ(svg.generationContext,
              u"Local SVG asset long.svg is available through __SARN_ASSET_RUNTIME.getSvg() and "
              u"field.getSvg(). SVG source preview:\n"_s +
                  longText.left(1200));

    // The bytes ff and fe cannot occur in UTF-8. The file still loads, but svgText stays unset,
    // and the generation context is set to an empty string rather than left out.
    const SarnAssetLoadResult invalid = sarn::readAssetItems(
        request({write(u"bad.svg"_s, "<svg>\xff\xfe</svg>")}, SarnAssetMode::Svg));
    ASSERT_TRUE(invalid.succeeded()) << errorText(invalid).toStdString();
    EXPECT_FALSE(invalid.items.first().svgText);
    EXPECT_EQ(invalid.items.first().manifestJSON, u"{}"_s);
    EXPECT_EQ(invalid.items.first().generationContext, QString());

    // Text that is blank after trimming gives no context at all, not an introduction followed by
    // an empty preview.
    EXPECT_EQ(sarn::svgGenerationContext(u"blank.svg"_s, u" \n\t "_s), QString());
}

// One file of 16 MiB gives two different errors. As an image it fits the mode and is over its
// limit of 15.7 MB, whereas as a model its kind is what gets reported. SVG files have a lower
// limit, 8.4 MB, which 9 MiB exceeds.
TEST_F(AssetLoaderTest, refusesFilesAboveTheModesLimitBeforeTheKindOfOthers)
{
    const QUrl big = sized(u"big.png"_s, 16 * mebibyte);
    EXPECT_EQ(errorText(sarn::readAssetItems(request({big}, SarnAssetMode::SingleImage))),
              u"big.png is too large. Choose a file up to 15.7 MB."_s);
    EXPECT_EQ(errorText(sarn::readAssetItems(request({big}, SarnAssetMode::Model3d))),
              u"big.png does not match this asset type."_s);
    EXPECT_EQ(errorText(sarn::readAssetItems(
                  request({sized(u"big.svg"_s, 9 * mebibyte)}, SarnAssetMode::Svg))),
              u"big.svg is too large. Choose a file up to 8.4 MB."_s);
}

TEST_F(AssetLoaderTest, refusesASelectionAboveTheTotalLimit)
{
    // At 14 MiB, or 14.7 MB, a part passes the limit for one image, so just the sum can fail.
    // Seven parts make 102.8 MB, over the 94.4 MB allowed, and six make 88.1 MB.
    QList<QUrl> urls;
    for (int index = 0; index < 7; ++index)
        urls.append(sized(u"part%1.png"_s.arg(index), 14 * mebibyte));
    const SarnAssetLoadResult seven =
        sarn::readAssetItems(request(urls, SarnAssetMode::MultiImage));
    EXPECT_EQ(errorText(seven),
              u"These assets are too large together. Keep the selection under 94.4 MB."_s);
    EXPECT_TRUE(seven.items.isEmpty()) << "no partial list";

    const SarnAssetLoadResult six =
        sarn::readAssetItems(request(urls.mid(0, 6), SarnAssetMode::MultiImage));
    EXPECT_TRUE(six.succeeded()) << errorText(six).toStdString();
}

// The limits hold for the set the files join, not only for one selection.
TEST_F(AssetLoaderTest, countsWhatTheSetAlreadyHolds)
{
    struct Case
    {
        const char *name;
        qsizetype existingItems;
        qint64 existingBytes;
        int files;
        QString error;
    };
    // With 18 images held there is room for 2, so 3 files are refused and the message names the
    // room left, not the limit of 20. A full set gets its own wording. For bytes, 80 MiB held plus
    // two files of 7 MiB make 98.6 MB and fail, while one file makes 91.2 MB and passes.
    const std::vector<Case> cases{
        {"room for all", 18, 0, 2, {}},
        {"room for two", 18, 0, 3, u"Choose 2 images or fewer."_s},
        {"full set", 20, 0, 1, u"This image set is full. Remove images before adding more."_s},
        {"bytes over the total", 1, 80 * mebibyte, 2,
         u"These assets are too large together. Keep the selection under 94.4 MB."_s},
        {"bytes within the total", 1, 80 * mebibyte, 1, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QList<QUrl> urls;
        for (int index = 0; index < row.files; ++index)
            urls.append(sized(u"more%1.png"_s.arg(index), 7 * mebibyte));
        SarnAssetLoadRequest append = request(urls, SarnAssetMode::MultiImage);
        // The loader sees the existing set only as these two numbers, so a caller that appends
        // must fill in both for the limits to cover the whole set.
        append.existingItemCount = row.existingItems;
        append.existingByteCount = row.existingBytes;
        const SarnAssetLoadResult result = sarn::readAssetItems(append);
        EXPECT_EQ(errorText(result), row.error);
        EXPECT_EQ(result.items.size(), row.error.isEmpty() ? row.files : 0);
    }
}

// These files carry no pixel data, so the refusal has to come from the size in the header, without
// decoding the picture.
TEST_F(AssetLoaderTest, refusesAnImageWhoseHeaderDeclaresAnAbsurdSize)
{
    EXPECT_EQ(
        errorText(sarn::readAssetItems(request({write(u"huge.png"_s, pngDeclaring(100000, 100000))},
                                               SarnAssetMode::SingleImage))),
        u"huge.png is too large to show. Choose an image up to 16384 \u00d7 16384 pixels."_s);
    // One side alone past the limit is refused too, however few pixels that makes.
    EXPECT_FALSE(sarn::readAssetItems(request({write(u"strip.png"_s, pngDeclaring(16385, 1))},
                                              SarnAssetMode::SingleImage))
                     .succeeded());

    QImage small(4, 3, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(folder.filePath(u"small.png"_s)));
    // The limit is inclusive: a side of exactly 16384 passes. A file whose header cannot be read
    // as a picture has no size to judge and loads as well.
    const QList<QUrl> fine{QUrl::fromLocalFile(folder.filePath(u"small.png"_s)),
                           write(u"wide.png"_s, pngDeclaring(16384, 2)),
                           write(u"garbage.png"_s, "not a picture")};
    const SarnAssetLoadResult loaded =
        sarn::readAssetItems(request(fine, SarnAssetMode::MultiImage));
    EXPECT_TRUE(loaded.succeeded()) << errorText(loaded).toStdString();
}

TEST_F(AssetLoaderTest, namesTheFileAndTheSystemsReasonWhenReadingFails)
{
    const SarnAssetLoadResult result =
        sarn::readAssetItems(request({missing(u"gone.png"_s)}, SarnAssetMode::SingleImage));
    // Stops the test before the missing error would be dereferenced below.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, SarnAssetLoadError::Kind::FileError);
    EXPECT_EQ(result.error->description(),
              u"gone.png could not be read: No such file or directory"_s);
}

// A pipe, device or folder picked as an asset is refused at once, before a byte is read, and the
// loads after it go on as usual.
TEST_F(AssetLoaderTest, refusesPipesDevicesAndFoldersWithoutHoldingLaterLoads)
{
    const QString pipe = folder.filePath(u"still.png"_s);
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A loader that simply opened this path would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The device is reached through a link with a model's name, so the loader has to look at the
    // link's target. Reading /dev/zero would go on without end.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, folder.filePath(u"zero.glb"_s)));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"album.png"_s));
    QImage small(4, 3, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(folder.filePath(u"small.png"_s)));

    // All names fit their modes, so a refusal can come just from what the path really is. The
    // ordinary image stands last to show that loading still works after the three refusals.
    const struct
    {
        QString name;
        SarnAssetMode mode;
        QString error;
    } cases[] = {
        {u"still.png"_s, SarnAssetMode::SingleImage,
         u"still.png could not be read: it is a pipe, not a file"_s},
        {u"zero.glb"_s, SarnAssetMode::Model3d,
         u"zero.glb could not be read: it is a device, not a file"_s},
        {u"album.png"_s, SarnAssetMode::SingleImage,
         u"album.png could not be read: it is a folder, not a file"_s},
        {u"small.png"_s, SarnAssetMode::SingleImage, QString()},
    };
    for (const auto &row : cases) {
        const SarnAssetLoadRequest asked =
            request({QUrl::fromLocalFile(folder.filePath(row.name))}, row.mode);
        // Runs the load on a thread of its own so that the test can give up waiting after ten
        // seconds. The request is captured by value and does not depend on the loop's variables.
        auto loading =
            std::async(std::launch::async, [asked] { return sarn::readAssetItems(asked); });
        const bool finished =
            loading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // This must come before the assertion below. The future from std::async waits for its task
        // when destroyed, so leaving the test with a stuck load would hang it. O_NONBLOCK makes
        // the open fail at once if no reader is waiting on the pipe.
        if (!finished) {
            // Release a load held by the pipe so that the test can end.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(finished) << qPrintable(row.name) << " held the load";
        // Reached once the load has finished, so fetching the result does not block.
        const SarnAssetLoadResult result = loading.get();
        EXPECT_EQ(errorText(result), row.error) << qPrintable(row.name);
        EXPECT_EQ(result.items.size(), row.error.isEmpty() ? 1 : 0) << qPrintable(row.name);
    }
}

// Units step by 1000 and keep one decimal: 15728640 bytes are 15.7 MB. Below 1000 the plain count
// is written, with the singular for 1.
TEST(AssetByteCount, writesDecimalUnitsWithAPoint)
{
    struct Case
    {
        qint64 bytes;
        QString text;
    };
    const std::vector<Case> cases{
        {0, u"0 bytes"_s},         {1, u"1 byte"_s},         {999, u"999 bytes"_s},
        {1500, u"1.5 kB"_s},       {15728640, u"15.7 MB"_s}, {94371840, u"94.4 MB"_s},
        {2500000000, u"2.5 GB"_s},
    };
    for (const Case &row : cases)
        EXPECT_EQ(sarn::formattedAssetByteCount(row.bytes), row.text) << row.bytes;
}

TEST_F(AssetLoaderTest, reportsProgressWhileReadingLargeFiles)
{
    const qint64 size = 10 * mebibyte;
    const QUrl url = sized(u"scene.glb"_s, size);
    std::vector<std::pair<qint64, qint64>> reports;
    const SarnAssetLoadResult result =
        sarn::readAssetItems(request({url}, SarnAssetMode::Model3d),
                             [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });
    ASSERT_TRUE(result.succeeded()) << errorText(result).toStdString();
    // A single report at the end would not count as progress, so at least two are required. This
    // also makes the comparison of neighbours below meaningful.
    ASSERT_GT(reports.size(), 1u);
    // Each report must be strictly higher than the one before, so a repeated value fails too. The
    // last one has to reach the full size.
    for (size_t index = 1; index < reports.size(); ++index)
        EXPECT_GT(reports[index].first, reports[index - 1].first);
    EXPECT_EQ(reports.back(), std::make_pair(size, size));

    // The future reports progress on a scale of 0 to 1000 instead of in bytes. QFuture holds
    // progress as int, which large byte counts would not fit.
    QFuture<SarnAssetLoadResult> future =
        sarn::loadAssetItems(request({url}, SarnAssetMode::Model3d));
    future.waitForFinished();
    ASSERT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result().items.size(), 1);
    EXPECT_EQ(future.progressMaximum(), 1000);
    EXPECT_EQ(future.progressValue(), 1000);

    // A refusal arrives as an ordinary result that carries an error, so callers of the future must
    // look at the result's error and not just at whether it finished.
    QFuture<SarnAssetLoadResult> refused =
        sarn::loadAssetItems(request({url}, SarnAssetMode::SingleImage));
    refused.waitForFinished();
    EXPECT_EQ(errorText(refused.result()), u"scene.glb does not match this asset type."_s);
}

} // namespace

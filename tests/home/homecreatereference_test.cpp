// A create draft's reference image from what arrives to what is sent: files and image data
// through the one decoding rule, kept within 2048 pixels a side, written anew without the
// original's metadata; what the clipboard or a drag offers; the flow model's latest-wins rule.
#include <home/create/homecreateflowmodel.h>
#include <home/create/homecreatepasteboard.h>
#include <home/create/homecreatereference.h>
#include <imaging/imagedecoding.h>
#include <support/eventloopwait.h>
#include <support/referenceimages.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace homecreatereference_test {

// Turns the payload's base64 back into pixels, so the tests judge the picture that is really sent
// and not the preview. Just PNG and JPEG are accepted. Anything else gives a null image, whose
// size matches no expected row.
QImage decodedSent(const HomeCreateReferencePayload &payload)
{
    SarnImageDecodeRule rule;
    rule.formats = {SarnImageFormat::Png, SarnImageFormat::Jpeg};
    return sarn::decodeImage(QByteArray::fromBase64(payload.base64.toLatin1()), rule)
        .value_or(QImage());
}

// For inputs that must succeed. A refusal is reported with its message and an empty payload comes
// back, so the caller's checks can run on without reading the wrong alternative.
HomeCreateReferencePayload built(const HomeCreateReferenceInput &input)
{
    HomeCreateReferenceResult result = sarn::buildReferencePayload(input);
    if (const auto *refusal = std::get_if<HomeCreateReferenceRefusal>(&result))
        ADD_FAILURE() << refusal->message.toStdString();
    // std::get<0> relies on the payload being the first alternative of the result, so a new
    // alternative must not be put in front of it.
    return std::get_if<HomeCreateReferencePayload>(&result) ? std::get<0>(result)
                                                            : HomeCreateReferencePayload{};
}

// For inputs that must be refused. A payload gives an empty string, which contains none of the
// expected words, so an unexpected success fails the caller's check.
QString refusalOf(const HomeCreateReferenceInput &input)
{
    const HomeCreateReferenceResult result = sarn::buildReferencePayload(input);
    const auto *refusal = std::get_if<HomeCreateReferenceRefusal>(&result);
    return refusal ? refusal->message : QString();
}

// Gives each test its own temporary directory, which is removed with everything in it when the
// fixture is destroyed. The URLs the helpers return are good just for the length of that test.
class ReferenceFiles : public testing::Test
{
protected:
    // The file object goes out of scope on return, which flushes and closes the file, so the bytes
    // are on disk before a caller opens the URL. Writing the same name twice replaces the first
    // content.
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // A pipe nothing writes to: a reader that opened it plainly would wait for good.
    QUrl fifo()
    {
        const QString path = dir.filePath(u"waiting.png"_s);
        // mkfifo takes a path in the file system's own encoding, hence encodeName. The mode lets
        // the owner read and write, so a refusal cannot come from missing permission.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir dir;
};

// Runs whole files through the building of a payload and checks the name, the format and the
// pixels together, since a change of format has to show in all three.
TEST_F(ReferenceFiles, picturesAreSentWithinTheirSizeAsPNGOrJPEGWithNamesThatSayWhich)
{
    struct Row
    {
        const char *name;
        QString fileName;
        QByteArray bytes;
        QString sentName;
        QString mime;
        QSize sentSize;
    };
    // The long side is brought down to 2048 and the other follows in proportion: 2160 * 2048 /
    // 3840 = 1152. The name changes just where its extension does not fit the format sent:
    // screen.png becomes screen.jpg, a bare name gains .png, and photo.JPG stays as it is,
    // capitals included.
    const Row rows[] = {
        {"a small PNG with transparency stays a PNG",
         u"dial.png"_s,
         sarn::test::pngPicture(40, 30, true),
         u"dial.png"_s,
         u"image/png"_s,
         {40, 30}},
        {"an opaque 4K PNG becomes a 2048 JPEG",
         u"screen.png"_s,
         sarn::test::pngPicture(3840, 2160),
         u"screen.jpg"_s,
         u"image/jpeg"_s,
         {2048, 1152}},
        {"a JPEG is sent upright as EXIF shows it",
         u"photo.JPG"_s,
         sarn::test::jpegTurnedByExif(60, 20),
         u"photo.JPG"_s,
         u"image/jpeg"_s,
         {20, 60}},
        {"a PNG without an extension",
         u"reference"_s,
         sarn::test::pngPicture(8, 8, true),
         u"reference.png"_s,
         u"image/png"_s,
         {8, 8}},
    };
    for (const Row &row : rows) {
        const HomeCreateReferencePayload payload =
            built(HomeCreateReferenceFile{write(row.fileName, row.bytes)});
        EXPECT_EQ(payload.name, row.sentName) << row.name;
        EXPECT_EQ(payload.mime, row.mime) << row.name;
        EXPECT_EQ(payload.dataURL, u"data:"_s + row.mime + u";base64,"_s + payload.base64)
            << row.name;
        // Measured on the decoded picture. For the EXIF row 60 by 20 comes back as 20 by 60, so
        // the turn is in the pixels themselves and does not depend on a tag the receiver would
        // have to read.
        EXPECT_EQ(decodedSent(payload).size(), row.sentSize) << row.name;
        // Counts the bytes of the encoded picture, not the characters of its base64, which are
        // about a third more.
        EXPECT_EQ(payload.encodedBytes, QByteArray::fromBase64(payload.base64.toLatin1()).size());
        EXPECT_FALSE(payload.previewImage.isNull()) << row.name;
    }
}

TEST_F(ReferenceFiles, aPhotosMetadataIsNotSent)
{
    const QByteArray photo = sarn::test::jpegTurnedByExif(60, 20);
    // Makes sure the source does hold the metadata. Without this the check on the sent bytes would
    // pass for a photo that had none to lose.
    ASSERT_TRUE(photo.contains("Exif"));
    const HomeCreateReferencePayload payload =
        built(HomeCreateReferenceFile{write(u"p.jpg"_s, photo)});
    EXPECT_FALSE(QByteArray::fromBase64(payload.base64.toLatin1()).contains("Exif"));
    // The upright picture: its top half is red, its bottom half blue.
    const QImage sent = decodedSent(payload);
    // The points lie in the middle of the 20-pixel width, near the top and the bottom of the
    // 60-pixel height. The limit is 200 and not 255 because JPEG does not keep colours exactly.
    EXPECT_GT(qRed(sent.pixel(10, 5)), 200);
    EXPECT_GT(qBlue(sent.pixel(10, 55)), 200);
}

// Each kind of bad input must give a reason of its own. The rows look for a fragment of the
// message, so the rest of the wording can change freely.
TEST_F(ReferenceFiles, whatGivesNoPictureIsRefusedWithItsReason)
{
    QByteArray truncated = sarn::test::pngPicture(64, 64);
    // Cutting at half the length leaves the start of the PNG in place. The input is therefore
    // still known as a picture and must be called damaged, not refused as something else.
    truncated.truncate(truncated.size() / 2);
    struct Row
    {
        const char *name;
        HomeCreateReferenceInput input;
        QString says;
    };
    // The two claimed sizes reach different limits. 16000 by 16000 is 256 million pixels, while
    // 40000 by 10 is just 400,000 and is refused for its one long side. The data row is a single
    // byte past the file limit, so it also shows that pasted data, not just files, is measured.
    // Files are written while the table is built, before the first row is tried.
    const Row rows[] = {
        {"a text file", HomeCreateReferenceFile{write(u"notes.txt"_s, "a dial with a knob")},
         u"\u201Cnotes.txt\u201D is not a picture"_s},
        {"SVG named as a PNG",
         HomeCreateReferenceData{"<svg xmlns='http://www.w3.org/2000/svg'/>",
                                 u"clipboard-reference.png"_s, u"image/png"_s},
         u"is not a picture"_s},
        {"a 16000-pixel square",
         HomeCreateReferenceData{sarn::test::pngClaimingSize(16000, 16000), u"huge.png"_s,
                                 u"image/png"_s},
         u"is too large for a reference (16000 \u00D7 16000 pixels)"_s},
        {"a side past the rule's",
         HomeCreateReferenceData{sarn::test::pngClaimingSize(40000, 10), u"long.png"_s,
                                 u"image/png"_s},
         u"is too large"_s},
        {"image data past the size a file may have",
         HomeCreateReferenceData{QByteArray(sarn::kReferenceMaximumFileBytes + 1, 'x'),
                                 u"clipboard-reference.png"_s, u"image/png"_s},
         u"over 100 MB"_s},
        {"a cut-off PNG", HomeCreateReferenceFile{write(u"cut.png"_s, truncated)}, u"damaged"_s},
        {"a folder", HomeCreateReferenceFile{QUrl::fromLocalFile(dir.path())}, u"not a file"_s},
        {"a pipe named like a picture", HomeCreateReferenceFile{fifo()}, u"pipe"_s},
        {"a missing file",
         HomeCreateReferenceFile{QUrl::fromLocalFile(dir.filePath(u"gone.png"_s))},
         u"could not be opened"_s},
    };
    // An input that is wrongly accepted gives an empty text here and fails as well. The whole
    // message is printed to show which reason came instead.
    for (const Row &row : rows)
        EXPECT_TRUE(refusalOf(row.input).contains(row.says))
            << row.name << ": " << refusalOf(row.input).toStdString();
}

// Fixes the order of preference when several things are offered at once, and the line between
// input that is refused and input that is not meant as a reference at all.
TEST_F(ReferenceFiles, theClipboardAndDragsOfferOneReferenceInTheirOrder)
{
    const QUrl png = write(u"a.png"_s, sarn::test::pngPicture(4, 4));
    // Has PNG content but no extension, so it can be accepted just by looking at the bytes.
    const QUrl unnamedPNG = write(u"picture"_s, sarn::test::pngPicture(4, 4));
    const QUrl text = write(u"notes.txt"_s, "words");
    const QByteArray pngData = sarn::test::pngPicture(4, 4);
    const QByteArray jpegData =
        sarn::test::encodedPicture(sarn::test::twoColourPicture(4, 4, false), "jpeg");
    const QByteArray tiffData = "II*\0fake tiff";

    using Data = QList<std::pair<QString, QByteArray>>;
    // The reading has three outcomes: an input to load, a refusal with a message, or monostate for
    // nothing of interest. canRead is true for the first two, so a refused file is still taken and
    // can be explained to the user.
    struct Row
    {
        const char *name;
        QList<QUrl> urls;
        QString text;
        Data data;
        HomeCreatePasteboardReading reading;
        bool canRead;
    };
    // Files are searched in order and the first picture wins, past a text file before it. Image
    // data beside a file that is no picture is preferred to a refusal. Text counts when, trimmed,
    // it is an absolute path or a file URL. A relative name such as a.png gives nothing, even
    // though a file of that name was written above.
    const Row rows[] = {
        {"the first image among files",
         {text, png},
         {},
         {},
         HomeCreateReferenceInput{HomeCreateReferenceFile{png}},
         true},
        {"a file that is no picture", {text}, {}, {}, HomeCreateReferenceRefusal{}, true},
        {"a picture without an extension",
         {unnamedPNG},
         {},
         {},
         HomeCreateReferenceInput{HomeCreateReferenceFile{unnamedPNG}},
         true},
        {"a copied path",
         {},
         u"  "_s + png.toLocalFile() + u"\n"_s,
         {},
         HomeCreateReferenceInput{HomeCreateReferenceFile{png}},
         true},
        {"a copied file URL",
         {},
         png.toString(),
         {},
         HomeCreateReferenceInput{HomeCreateReferenceFile{png}},
         true},
        {"a relative name names nothing", {}, u"a.png"_s, {}, std::monostate{}, false},
        {"a blank text", {}, u" \n "_s, {}, std::monostate{}, false},
        {"prompt text", {}, u"a dial with three knobs"_s, {}, std::monostate{}, false},
        {"PNG before TIFF",
         {},
         {},
         Data{{u"image/tiff"_s, tiffData}, {u"image/png"_s, pngData}},
         HomeCreateReferenceInput{
             HomeCreateReferenceData{pngData, u"clipboard-reference.png"_s, u"image/png"_s}},
         true},
        {"JPEG data",
         {},
         {},
         Data{{u"image/jpeg"_s, jpegData}},
         HomeCreateReferenceInput{
             HomeCreateReferenceData{jpegData, u"clipboard-reference.jpg"_s, u"image/jpeg"_s}},
         true},
        {"TIFF alone",
         {},
         {},
         Data{{u"image/tiff"_s, tiffData}},
         HomeCreateReferenceRefusal{},
         true},
        {"image data beside a non-picture file",
         {text},
         {},
         Data{{u"image/png"_s, pngData}},
         HomeCreateReferenceInput{
             HomeCreateReferenceData{pngData, u"clipboard-reference.png"_s, u"image/png"_s}},
         true},
    };
    for (const Row &row : rows) {
        QMimeData mime;
        // Set just when the row has something, so that a row without URLs or text offers no such
        // format at all, rather than an empty one.
        if (!row.urls.isEmpty())
            mime.setUrls(row.urls);
        if (!row.text.isEmpty())
            mime.setText(row.text);
        for (const auto &[format, bytes] : row.data)
            mime.setData(format, bytes);
        HomeCreatePasteboardReading reading = sarn::referenceInput(mime);
        // A refusal is compared by its kind; its words are the other test's.
        if (auto *refusal = std::get_if<HomeCreateReferenceRefusal>(&reading)) {
            EXPECT_FALSE(refusal->message.isEmpty()) << row.name;
            // The expected rows hold a refusal without words, so the message is cleared before
            // comparing, after checking that there was one.
            refusal->message.clear();
        }
        EXPECT_TRUE(reading == row.reading) << row.name;
        // Asks the quick question about the same data. It must agree with the full reading: false
        // exactly for the rows that read as monostate.
        EXPECT_EQ(sarn::canReadReferenceInput(mime), row.canRead) << row.name;
    }
}

// Loading runs on the global thread pool and its result comes back through the event loop, so an
// older request can end after a newer one. The test covers both ways a request becomes outdated: a
// newer file and a removal.
TEST_F(ReferenceFiles, onlyTheLatestRequestChangesTheDraft)
{
    HomeCreateFlowModel model;
    const QUrl large = write(u"large.png"_s, sarn::test::pngPicture(3840, 2160));
    const QUrl small = write(u"small.png"_s, sarn::test::pngPicture(16, 16, true));

    // The large picture is asked for first as it takes longer to decode and scale, which makes it
    // likely to finish after the small one.
    model.chooseReferenceFile(large);
    model.chooseReferenceFile(small);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !model.isLoadingReference(); }, 20000));
    // Whichever finishes last, the large picture's result is dropped.
    QThreadPool::globalInstance()->waitForDone();
    // Waiting for the pool ends the work but does not deliver its result. The queued events have
    // to run too, or a late result would go unnoticed and the checks below would prove nothing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(model.hasReference());
    EXPECT_EQ(model.referenceName(), u"small.png"_s);
    EXPECT_TRUE(model.referencePreview().startsWith(u"data:image/png;base64,"_s));
    EXPECT_TRUE(model.hasContent());

    model.chooseReferenceFile(large);
    model.removeReference();
    // Removing ends the loading state at once, without waiting for the work in the pool, which
    // cannot be assumed to have stopped.
    EXPECT_FALSE(model.isLoadingReference());
    EXPECT_FALSE(model.hasReference());
    // The removed request's result arrives and is dropped: wait for the pool to finish it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.hasReference());

    QMimeData textFile;
    textFile.setUrls({write(u"notes.txt"_s, "words")});
    // True means the paste was taken, though it brought no reference. The reason appears as the
    // error line and names the file.
    EXPECT_TRUE(model.paste(textFile));
    EXPECT_TRUE(model.errorLine().contains(u"notes.txt"_s));
    QMimeData prompt;
    prompt.setText(u"a dial"_s);
    // Ordinary text is not taken. The false result tells the caller that the paste is still free
    // to be used as prompt text.
    EXPECT_FALSE(model.paste(prompt));
}

} // namespace homecreatereference_test

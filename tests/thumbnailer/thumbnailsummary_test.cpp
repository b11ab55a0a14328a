// The thumbnail's summary of a document: the first cover data URL under the cover keys, decoded,
// and a title that falls back to the file name. Nothing a document holds makes it fail.
#include <sys/stat.h>
#include <thumbnailer/thumbnailsummary.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace thumbnailsummary_test {

// A 4 x 2 red PNG as base64.
QString coverBase64()
{
    // PNG is lossless, so the red that goes in here is the exact red the parameterized test
    // expects to read back from the decoded cover.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image is encoded into memory: the buffer writes straight into bytes, and it has to be
    // open for writing before save can use it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// The JSON is taken by value because replace edits the string in place. Each $PNG marker becomes
// the base64 text; JSON without a marker goes through unchanged, and the null string of the
// emptyFile row gives no bytes at all.
QByteArray withCover(QString json)
{
    return json.replace(u"$PNG"_s, coverBase64()).toUtf8();
}

// One row of the table: json and path are the input, title and hasCover the expected outcome.
struct SummaryCase
{
    // Used as the suffix of the generated test's name, so it has to be unique among the rows and
    // hold only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    QString json;
    QString path;
    QString title;
    bool hasCover;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SummaryCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const SummaryCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parameterized tests run under the name Documents/ThumbnailSummary, which keeps them apart
// from the plain TEST cases below that use ThumbnailSummary without a fixture class.
class ThumbnailSummary : public testing::TestWithParam<SummaryCase>
{};

TEST_P(ThumbnailSummary, findsTheCoverAndTheTitleOrFallsBackToTheFileName)
{
    const auto &c = GetParam();
    const auto summary = SarnThumbnailSummary::fromBytes(withCover(c.json), c.path);
    EXPECT_EQ(summary.title, c.title);
    // An assertion that stops the test, since the checks below dereference the cover. The title is
    // only an expectation, so a row wrong in both reports both.
    ASSERT_EQ(summary.cover.has_value(), c.hasCover);
    if (c.hasCover) {
        EXPECT_EQ(summary.cover->size(), QSize(4, 2));
        EXPECT_EQ(QColor(summary.cover->pixel(0, 0)), QColor(Qt::red));
    }
}

// Orbit, the name without its extension, is the title expected of the rows with this path whose
// JSON offers no usable title.
const QString kDoc = u"/docs/Orbit.sarn"_s;

// The rows pin the order of choice. A fileBaseName that is not empty beats title, and title beats
// name; the active version's title beats the root's, with the number 5 as activeVersionId matching
// the id "5". A null version title is skipped, which leads to Named, not Root. For covers, a
// remote address is passed over and the search goes on into history. The \n in the raw string is a
// JSON escape, so the parsed data URL holds a real line break and is refused.
INSTANTIATE_TEST_SUITE_P(
    Documents, ThumbnailSummary,
    testing::Values(
        SummaryCase{"rootPoster", uR"({"title": "Orbit Study",
            "posterDataUrl": "data:image/png;base64,$PNG"})"_s,
                    kDoc, u"Orbit Study"_s, true},
        SummaryCase{"nestedThumbnailBehindARemotePoster",
                    uR"({"posterDataUrl": "https://example.test/a.png",
            "history": [{"thumbnail": "data:image/png;base64,$PNG"}]})"_s,
                    kDoc, u"Orbit"_s, true},
        SummaryCase{"upperCasePrefix", uR"({"previewDataUrl": "DATA:IMAGE/PNG;BASE64,$PNG"})"_s,
                    kDoc, u"Orbit"_s, true},
        SummaryCase{"gifKindIsPassedOver", uR"({"thumbnail": "data:image/gif;base64,$PNG"})"_s,
                    kDoc, u"Orbit"_s, false},
        SummaryCase{"otherKeyIsNotACover", uR"({"dataUrl": "data:image/png;base64,$PNG"})"_s, kDoc,
                    u"Orbit"_s, false},
        SummaryCase{"lineBreakInTheBase64",
                    uR"({"thumbnail": "data:image/png;base64,iVBO\nRw0K"})"_s, kDoc, u"Orbit"_s,
                    false},
        SummaryCase{"pngLabelOverOtherBytes",
                    uR"({"thumbnail": "data:image/png;base64,PHN2Zz48L3N2Zz4="})"_s, kDoc,
                    u"Orbit"_s, false},
        SummaryCase{"emptyFileBaseNameFallsToTitle",
                    uR"({"fileBaseName": "", "title": "Poster"})"_s, kDoc, u"Poster"_s, false},
        SummaryCase{"fileBaseNameFirst",
                    uR"({"fileBaseName": "poster-v2", "title": "Poster", "name": "n"})"_s, kDoc,
                    u"poster-v2"_s, false},
        SummaryCase{"activeVersionTitle", uR"({"title": "Root", "activeVersionId": "b",
            "history": [{"id": "a", "title": "First"}, {"id": "b", "title": "Second"}]})"_s,
                    kDoc, u"Second"_s, false},
        SummaryCase{"activeVersionNumberIdMatchesText", uR"({"title": "Root", "activeVersionId": 5,
            "history": [{"id": "5", "title": "Fifth"}, {"id": "6", "title": "Sixth"}]})"_s,
                    kDoc, u"Fifth"_s, false},
        SummaryCase{"nullVersionTitleFallsToName", uR"({"title": "Root", "name": "Named",
            "history": [{"id": "a", "title": null}]})"_s,
                    kDoc, u"Named"_s, false},
        SummaryCase{"metadataTitleIsNotRead", uR"({"metadata": {"title": "Meta"}})"_s, kDoc,
                    u"Orbit"_s, false},
        SummaryCase{"brokenJsonKeepsAllButTheLastExtension",
                    uR"({"title": "Summer", "posterDataUrl": "data:image/png;base64,$PNG")"_s,
                    u"/docs/Summer.final.sarn"_s, u"Summer.final"_s, false},
        SummaryCase{"arrayRoot", uR"([{"posterDataUrl": "data:image/png;base64,$PNG"}])"_s, kDoc,
                    u"Orbit"_s, false},
        SummaryCase{"emptyFile", QString(), kDoc, u"Orbit"_s, false}),
    [](const auto &param) { return std::string(param.param.name); });

// The bytes FF and FE occur nowhere in valid UTF-8. The title around them is otherwise well
// formed, so the test shows that the document is given up as a whole instead of yielding a title
// with replacement characters.
TEST(ThumbnailSummary, takesTheFileNameForBytesThatAreNotUtf8)
{
    const auto summary =
        SarnThumbnailSummary::fromBytes(QByteArray("{\"title\": \"\xff\xfe\"}"), kDoc);
    EXPECT_EQ(summary.title, u"Orbit"_s);
    EXPECT_FALSE(summary.cover);
}

TEST(ThumbnailSummary, readsNothingButRegularFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(u"waiting.sarn"_s);
    // The call takes a path in the file system's encoding, hence encodeName, and returns 0 on
    // success. Mode 0600 lets the test's own user read the pipe, so permissions are not what keeps
    // it from being read.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The folder carries the document extension too, so its name alone does not tell it from a
    // document.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Folder.sarn"_s));

    // A pipe with no writer would hold a reader for good; it is refused before reading.
    for (const QString &name : {u"waiting.sarn"_s, u"Folder.sarn"_s, u"missing.sarn"_s}) {
        const auto summary = SarnThumbnailSummary::read(folder.filePath(name));
        // The title still comes from the path when nothing is read: waiting.sarn gives waiting,
        // and missing.sarn, which is never created, gives missing.
        EXPECT_EQ(summary.title, QFileInfo(name).completeBaseName()) << name.toStdString();
        EXPECT_FALSE(summary.cover) << name.toStdString();
    }
}

TEST(ThumbnailSummary, readsTheCoverOfADocumentFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(u"Orbit.sarn"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(withCover(uR"({"thumbnail": "data:image/png;base64,$PNG"})"_s));
    // Closing flushes the buffered bytes to disk; read opens the file anew by its name and could
    // otherwise find it empty or cut short.
    file.close();
    const auto summary = SarnThumbnailSummary::read(file.fileName());
    EXPECT_EQ(summary.title, u"Orbit"_s);
    ASSERT_TRUE(summary.cover);
    EXPECT_EQ(summary.cover->size(), QSize(4, 2));
}

} // namespace thumbnailsummary_test

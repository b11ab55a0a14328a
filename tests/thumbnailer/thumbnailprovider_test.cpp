// Which picture a document gets: its cover on a card, else the document icon, else the drawn
// page; and the PNG written in one step.
#include <imaging/imagedecoding.h>
#include <thumbnailer/thumbnailprovider.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace thumbnailprovider_test {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray filledPNG(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return png(image);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Colours compared loosely: antialiasing and colour rounding move them a step or two.
bool near(QRgb actual, QColor expected, int tolerance = 3)
{
    const QColor a = QColor::fromRgba(actual);
    return std::abs(a.red() - expected.red()) <= tolerance &&
           std::abs(a.green() - expected.green()) <= tolerance &&
           std::abs(a.blue() - expected.blue()) <= tolerance &&
           std::abs(a.alpha() - expected.alpha()) <= tolerance;
}

const QColor kRedCover(Qt::red);
const QColor kBlueIcon(Qt::blue);
const QColor kCard(11, 11, 11);
const QColor kPage(135, 26, 10);
const QColor kClear(0, 0, 0, 0);

struct Probe
{
    QPoint at;
    QColor color;
};

struct ChoiceCase
{
    const char *name;
    const char *document; // "$PNG" stands for the red 4 x 2 cover
    bool iconInstalled;
    QList<Probe> probes; // on a 256 x 256 thumbnail, y downwards
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class ThumbnailChoice : public testing::TestWithParam<ChoiceCase>
{};

TEST_P(ThumbnailChoice, drawsTheCoverElseTheIconElseThePage)
{
    const auto &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString icon = folder.filePath(u"icon.png"_s);
    if (c.iconInstalled) {
        ASSERT_TRUE(writeFile(icon, filledPNG({8, 8}, kBlueIcon)));
    }
    const QString document = folder.filePath(u"Doc.sarn"_s);
    ASSERT_TRUE(writeFile(
        document, QByteArray(c.document).replace("$PNG", filledPNG({4, 2}, kRedCover).toBase64())));

    const QImage image = SarnThumbnailProvider(icon).thumbnail(document, {256, 256}, {256, 256});
    ASSERT_EQ(image.size(), QSize(256, 256));
    for (const Probe &probe : c.probes) {
        EXPECT_TRUE(near(image.pixel(probe.at), probe.color))
            << "at " << probe.at.x() << "," << probe.at.y() << ": "
            << QColor::fromRgba(image.pixel(probe.at)).name(QColor::HexArgb).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Branches, ThumbnailChoice,
    testing::Values(
        // The 2:1 cover fills the card's width; the card shows above and below it.
        ChoiceCase{"coverOnACard",
                   R"({"posterDataUrl": "data:image/png;base64,$PNG"})",
                   true,
                   {{{128, 128}, kRedCover}, {{128, 40}, kCard}, {{1, 1}, kClear}}},
        ChoiceCase{"iconWithoutCover",
                   R"({"title": "No cover"})",
                   true,
                   {{{128, 128}, kBlueIcon}, {{0, 0}, kBlueIcon}, {{255, 255}, kBlueIcon}}},
        ChoiceCase{"iconForACoverThatDoesNotDecode",
                   R"({"thumbnail": "data:image/png;base64,AAAA"})",
                   true,
                   {{{128, 128}, kBlueIcon}}},
        // The page's body, its margin and the cut top-right corner.
        ChoiceCase{"pageWithoutIcon",
                   "not json",
                   false,
                   {{{205, 150}, kPage}, {{1, 1}, kClear}, {{230, 26}, kClear}}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(ThumbnailProvider, loadsTheDocumentIconOnceAndKeepsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString icon = folder.filePath(u"icon.png"_s);
    ASSERT_TRUE(writeFile(icon, filledPNG({8, 8}, kBlueIcon)));
    const SarnThumbnailProvider provider(icon);
    ASSERT_TRUE(provider.documentIcon());
    ASSERT_TRUE(QFile::remove(icon));
    EXPECT_TRUE(provider.documentIcon());
}

TEST(ThumbnailProvider, takesNoIconThatIsNotAPNG)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString icon = folder.filePath(u"icon.png"_s);
    ASSERT_TRUE(writeFile(icon, "<svg xmlns='http://www.w3.org/2000/svg'/>"));
    EXPECT_FALSE(SarnThumbnailProvider(icon).documentIcon());
}

TEST(ThumbnailProvider, writesThePNGOrSaysWhyNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SarnThumbnailProvider provider(QString{});
    const QString output = folder.filePath(u"out.png"_s);
    QString error;
    ASSERT_TRUE(
        provider.writeThumbnail(folder.filePath(u"missing.sarn"_s), {128, 128}, output, &error))
        << error.toStdString();
    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto image = sarn::decodeCapturedPNG(written.readAll());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(128, 128));

    const QString unwritable = folder.filePath(u"no-such-folder/out.png"_s);
    EXPECT_FALSE(provider.writeThumbnail(output, {128, 128}, unwritable, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(unwritable));
}

} // namespace thumbnailprovider_test

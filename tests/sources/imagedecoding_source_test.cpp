// Images from outside (a document's cover, the pictures the web page sends, a picture pasted
// or dropped) are decoded only by the rule of src/imaging, which tells the format by the bytes
// and never runs a reader that follows references out of the data. Any other decoder in src/
// fails here: Qt's own readers guess the format from the content, so a "PNG" that holds SVG
// opens the files it names.
// Images made from our own pixels (a size and a format, or a buffer of ours) are fine.
#include "cppsourcescan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace imagedecoding_source_test {

using sarn::test::SourceFinding;

// A QImage or QPixmap made from our own pixels: nothing, a pixel format (with a size or over a
// buffer of ours), or for a pixmap its size alone.
bool isOwnPixels(const QString &type, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return true;
    const bool hasFormat = std::any_of(arguments.cbegin(), arguments.cend(),
                                       [](auto &a) { return a.contains(u"Format"_s); });
    if (hasFormat)
        return true;
    if (type != u"QPixmap")
        return false;
    const bool hasText = std::any_of(arguments.cbegin(), arguments.cend(),
                                     [](auto &a) { return a.contains(u'"') || a == u"nullptr"; });
    return !hasText &&
           (arguments.size() == 2 || arguments.first().contains(u"size"_s, Qt::CaseInsensitive));
}

QList<SourceFinding> imageDecoding(const QString &code)
{
    QList<SourceFinding> found;
    static const QRegularExpression names(
        uR"(\b(?:Q(?:Image|Pixmap)\s*::\s*fromData|loadFromData|QImageReader|QImageIOHandler|QImageIOPlugin|QMovie|imageData(?=\s*\())\b)"_s);
    for (auto it = names.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified().remove(u' ')});
    }
    // QImage(…), QImage{…}, QImage name(…) and QImage name{…}; not QImage::…, QImage &, <QImage>.
    static const QRegularExpression construction(
        uR"((?<![\w:])(QImage|QPixmap)\b(?:\s+(\w+))?\s*([({]))"_s);
    QStringList variables;
    for (auto it = construction.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<QStringList> arguments =
            sarn::test::bracketArguments(code, match.capturedStart(3));
        if (!arguments)
            continue;
        const bool named = match.hasCaptured(2);
        // "QImage image()" and "QImage scaled(const QSize &size)" declare functions.
        const bool declaresFunction =
            match.captured(3) == u"(" &&
            (arguments->isEmpty() || sarn::test::declaresParameters(*arguments));
        if (named && declaresFunction)
            continue;
        if (named)
            variables.append(match.captured(2));
        if (!isOwnPixels(match.captured(1), *arguments))
            found.append({match.capturedStart(),
                          match.captured(1) + u'(' + arguments->join(u", "_s) + u')'});
    }
    // QImage name; or QImage name = …; and later name.load(…).
    static const QRegularExpression declaration(uR"((?<![\w:])Q(?:Image|Pixmap)\s+(\w+)\s*[;=])"_s);
    for (auto it = declaration.globalMatch(code); it.hasNext();)
        variables.append(it.next().captured(1));
    for (const QString &variable : std::as_const(variables)) {
        const QRegularExpression load(u"\\b"_s + variable + uR"(\s*\.\s*load\s*\()"_s);
        for (auto it = load.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            found.append({match.capturedStart(), variable + u".load"_s});
        }
    }
    std::sort(found.begin(), found.end(), [](const SourceFinding &a, const SourceFinding &b) {
        return a.position < b.position;
    });
    return found;
}

QStringList whatIsFound(const QString &source)
{
    const QString code = sarn::test::cppCodeOnly(source);
    QStringList what;
    for (const SourceFinding &finding : imageDecoding(code))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    return what;
}

TEST(ImageDecodingSources, theScanFindsEveryDecoderButImagesOfOurOwnPixels)
{
    const struct
    {
        const char *name;
        QString source;
        QStringList found;
    } cases[] = {
        {"decoders by name",
         u"#include <QImageReader>\nQImage a = QImage::fromData(bytes);\nimage.loadFromData(b, "
         u"\"PNG\");\nQPixmap :: fromData(x);\nclass H : public QImageIOHandler {};\nQMovie m;"_s,
         {u"1: QImageReader"_s, u"2: QImage::fromData"_s, u"3: loadFromData"_s,
          u"4: QPixmap::fromData"_s, u"5: QImageIOHandler"_s, u"6: QMovie"_s}},
        // A clipboard's or a drag's picture, decoded by whichever reader its type names.
        {"pasted pictures",
         u"QImage image = qvariant_cast<QImage>(mime->imageData());"_s,
         {u"1: imageData"_s}},
        {"made from a name or bytes",
         u"QImage image(path);\nreturn QImage(u\"cover.png\"_s, \"PNG\");\nQPixmap "
         u"shot{fileName};\nQImage copy(xpmData);"_s,
         {u"1: QImage(path)"_s, u"2: QImage(u\" \"_s, \" \")"_s, u"3: QPixmap(fileName)"_s,
          u"4: QImage(xpmData)"_s}},
        {"loaded by a variable",
         u"QImage image;\nif (!image.load(path))\n    return;"_s,
         {u"2: image.load"_s}},
        {"our own pixels",
         u"QImage canvas(size, QImage::Format_RGB32);\nQImage(w, h, QImage::Format_ARGB32);\n"
         u"QImage pixels{rect.size(), QImage::Format_RGBA8888_Premultiplied};\nQImage "
         u"view(buffer, w, h, stride, QImage::Format_RGB32);\nreturn QImage();\nQPixmap "
         u"blank(16, 16);\nQPixmap sized(iconSize);\nQImage picture = crop.mirrored();"_s,
         {}},
        {"declarations and other names",
         u"QImage drawnOnBlack(const QImage &image, const QSize &size, bool smooth);\nQImage "
         u"image() const { return m_image; }\nstd::optional<QImage> decode(const QByteArray "
         u"&bytes);\nSarnDocument::fromData(bytes, url);\nQImage::Format format = "
         u"QImage::Format_RGB32;\nQImageWriter writer(&buffer, \"jpeg\");\nMyQImage(x);"_s,
         {}},
        {"in comments and texts",
         u"// QImage::fromData(bytes)\n/* QImageReader reader; */\nconst char *tip = "
         u"\"QImage(path)\";\nauto raw = uR\"x(loadFromData)\")x\";\nint n = 1'000; char q = "
         u"'\"'; QImage(name);"_s,
         {u"5: QImage(name)"_s}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(whatIsFound(row.source), row.found) << row.name;
}

TEST(ImageDecodingSources, onlyTheImagingLibraryDecodesImages)
{
    int files = 0;
    const QStringList found = sarn::test::findingsUnderSources(
        QStringLiteral(SARN_SOURCE_DIR), {u"src/imaging"_s}, imageDecoding, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty())
        << "decode outside images with sarn::decodeImage (src/imaging/imagedecoding.h):\n"
        << found.join(u'\n').toStdString();
}

} // namespace imagedecoding_source_test

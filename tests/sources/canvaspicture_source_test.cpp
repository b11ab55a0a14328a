// The tool's picture is taken one way, by the canvas picture (src/app/capture/canvaspicture.cpp):
// stills, recorded frames, projected surfaces and the frame mirror all take it there. Another
// grab of an item or a window, a read of the frame's pixels, or a request for a picture of the
// page made from the window's code is a second way, and fails here. The screen recording films
// the window as the user sees it (windowcanvasframesource.cpp) and the previewer's --png writes
// its own window: neither takes the editor's picture.
#include "cppsourcescan.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace canvaspicture_source_test {

using sarn::test::SourceFinding;

QList<SourceFinding> pictureTakers(const QString &code)
{
    static const QRegularExpression taker(
        uR"(\b(grabToImage|grabWindow|grabFramebuffer|glReadPixels|readPixels)\s*\()"
        uR"(|\b(\w*[cC]oordinator\w*\s*(?:\(\s*\))?\s*(?:->|\.)\s*requestCapture)\b)"_s);
    QList<SourceFinding> found;
    for (auto it = taker.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString what =
            !match.captured(1).isEmpty() ? match.captured(1) : u"coordinator requestCapture"_s;
        found.append({match.capturedStart(), what});
    }
    return found;
}

QStringList whatIsFound(const QString &source)
{
    const QString code = sarn::test::cppCodeOnly(source);
    QStringList what;
    for (const SourceFinding &finding : pictureTakers(code))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    return what;
}

TEST(CanvasPictureSources, theScanFindsEveryOtherWayOfTakingAPicture)
{
    const struct
    {
        const char *name;
        QString source;
        QStringList found;
    } cases[] = {
        {"grabs and reads of pixels",
         u"auto g = item->grabToImage(size);\nconst QImage w = window->grabWindow();\n"
         u"gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p);\n"
         u"QImage f = widget.grabFramebuffer();"_s,
         {u"1: grabToImage"_s, u"2: grabWindow"_s, u"3: glReadPixels"_s, u"4: grabFramebuffer"_s}},
        {"the page asked for a picture",
         u"m_coordinator->requestCapture(request, this, answer);\n"
         u"view->coordinator().requestCapture(r, this, a);"_s,
         {u"1: coordinator requestCapture"_s, u"2: coordinator requestCapture"_s}},
        {"the canvas picture asked, comments and texts",
         u"m_picture.takePicture(size, this, done);\n// item->grabToImage(size);\n"
         u"const char *t = \"window->grabWindow()\";\nvoid requestCapture(const QUuid &id);"_s,
         {}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(whatIsFound(row.source), row.found) << row.name;
}

TEST(CanvasPictureSources, onlyTheCanvasPictureTakesTheToolsPicture)
{
    int files = 0;
    const QStringList found = sarn::test::findingsUnderSources(
        QStringLiteral(SARN_SOURCE_DIR),
        {u"src/app/capture/canvaspicture.cpp"_s, u"src/app/capture/windowcanvasframesource.cpp"_s,
         u"src/preview/main.cpp"_s, u"src/runtime/renderer"_s},
        [](const QString &code) { return pictureTakers(code); }, &files);
    EXPECT_GT(files, 400);
    EXPECT_TRUE(found.isEmpty())
        << "take the tool's picture with SarnCanvasPicture (src/app/capture/canvaspicture.h):\n"
        << found.join(u'\n').toStdString();
}

TEST(CanvasPictureSources, noViewGrabsAnItemOfItsOwn)
{
    QStringList found;
    for (QDirIterator it(QStringLiteral(SARN_SOURCE_DIR "/src"), {u"*.qml"_s}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (QString::fromUtf8(file.readAll()).contains(u"grabToImage"_s))
            found.append(file.fileName());
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace canvaspicture_source_test

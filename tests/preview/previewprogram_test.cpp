// sarn-preview as a user runs it, in a window on the test's own X server: each bundled sample
// rendered live, the static fallback for a tool whose page never confirms a render, and the
// read error for a broken file. Each picture is kept as preview-<name>.png in the working folder
// for a look by eye.
#include <imaging/toolpicture.h>
#include <preview/view/previewfile.h>
#include <preview/view/previewpanelsize.h>
#include <support/eventloopwait.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace previewprogram_test {

struct Preview
{
    int exitCode = -1;
    QString log;
    QImage picture;
    qint64 milliseconds = 0;
};

Preview runPreview(const QString &document)
{
    const QTemporaryDir folder;
    const QString output = folder.filePath(u"preview.png"_s);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(SARN_PREVIEW_PROGRAM), {u"--png"_s, output, document});
    Preview preview;
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
    }
    preview.milliseconds = timer.elapsed();
    preview.log = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        preview.exitCode = process.exitCode();
    preview.picture = QImage(output).convertToFormat(QImage::Format_RGB32);
    preview.picture.save(u"preview-"_s + QFileInfo(document).completeBaseName() + u".png"_s);
    return preview;
}

// The part of the window under the header, inside its margins: the live card, the cover card or
// the text panel.
QRect contentArea(const QImage &picture)
{
    return QRect(22, 60, picture.width() - 44, picture.height() - 82);
}

qsizetype brightPixels(const QImage &picture, const QRect &area)
{
    qsizetype count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (qGray(picture.pixel(x, y)) > 110)
                ++count;
        }
    }
    return count;
}

class PreviewProgramSample : public testing::TestWithParam<const char *>
{};

TEST_P(PreviewProgramSample, rendersTheToolLiveUnderTheHeader)
{
    const QString path =
        QStringLiteral(SARN_SAMPLES_DIR "/") + QString::fromLatin1(GetParam()) + u".sarn"_s;
    const Preview preview = runPreview(path);
    ASSERT_EQ(preview.exitCode, 0) << preview.log.toStdString();
    EXPECT_TRUE(preview.log.contains(u"document rendered"_s)) << preview.log.toStdString();
    EXPECT_FALSE(preview.log.contains(u"fallback"_s)) << preview.log.toStdString();
    // The size the window asks for: fitted to the document's cover, else 1100 x 820.
    const auto cover = SarnPreviewFile::read(path).summary.image;
    const QSizeF wanted = cover ? sarn::preferredPreviewSize(cover->size()) : QSizeF(1100, 820);
    ASSERT_NEAR(preview.picture.width(), wanted.width(), 1);
    ASSERT_NEAR(preview.picture.height(), wanted.height(), 1);
    // A drawn tool, not a blank card: many colours, none covering most of it.
    const SarnPicturePalette palette =
        sarn::picturePaletteOf(preview.picture.copy(contentArea(preview.picture)));
    EXPECT_TRUE(sarn::showsTool(palette)) << sarn::paletteText(palette).toStdString();
    EXPECT_GT(palette.distinct, 20);
    EXPECT_LT(palette.commonestShare, 0.9);
}

INSTANTIATE_TEST_SUITE_P(BundledSamples, PreviewProgramSample,
                         testing::Values("canvas-garden", "shader-flow", "type-poster"));

TEST(PreviewProgram, fallsBackToTheTextWhenThePageNeverConfirmsARender)
{
    const Preview preview =
        runPreview(QStringLiteral(SARN_FIXTURES_DIR "/preview/never-rendered.sarn"));
    ASSERT_EQ(preview.exitCode, 0) << preview.log.toStdString();
    EXPECT_TRUE(preview.log.contains(u"using static fallback"_s)) << preview.log.toStdString();
    EXPECT_FALSE(preview.log.contains(u"document rendered"_s)) << preview.log.toStdString();
    // The fallback comes at the latest 9 s after the document went to the page; the rest is the
    // program's start and the picture.
    EXPECT_LT(preview.milliseconds, 9000 + 6000);
    ASSERT_EQ(preview.picture.size(), QSize(1100, 820));
    // The document's text, light on the dark panel; none of the tool's own colour.
    EXPECT_GT(brightPixels(preview.picture, contentArea(preview.picture)), 500);
    const SarnPicturePalette palette =
        sarn::picturePaletteOf(preview.picture.copy(contentArea(preview.picture)));
    EXPECT_GT(palette.commonestShare, 0.6);
    EXPECT_FALSE(sarn::showsTool(palette)) << sarn::paletteText(palette).toStdString();
}

TEST(PreviewProgram, showsTheReadErrorForABrokenFile)
{
    const Preview preview = runPreview(QStringLiteral(SARN_FIXTURES_DIR "/inspect/not-utf8.sarn"));
    ASSERT_EQ(preview.exitCode, 0) << preview.log.toStdString();
    EXPECT_FALSE(preview.log.contains(u"document rendered"_s)) << preview.log.toStdString();
    ASSERT_EQ(preview.picture.size(), QSize(720, 420));
    // Three centred lines of light text, nothing at the edges.
    const QRect middle(720 * 0.14, 120, 720 * 0.72, 180);
    EXPECT_GT(brightPixels(preview.picture, middle), 100);
    EXPECT_EQ(brightPixels(preview.picture, QRect(0, 0, 720, 100)), 0);
}

// A logout's SIGTERM closes the window in order: the program's own quit, exit status 0, not the
// signal's default end.
TEST(PreviewProgram, quitsInOrderWhenAskedToTerminate)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(environment);
    QByteArray log;
    QObject::connect(&process, &QProcess::readyRead, [&] { log += process.readAll(); });
    process.start(QStringLiteral(SARN_PREVIEW_PROGRAM),
                  {QStringLiteral(SARN_SAMPLES_DIR "/canvas-garden.sarn")});
    ASSERT_TRUE(sarn::test::waitUntil([&] { return log.contains("document rendered"); }, 90000))
        << log.toStdString();
    process.terminate();
    const bool ended =
        sarn::test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_TRUE(ended) << log.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << log.toStdString();
}

} // namespace previewprogram_test

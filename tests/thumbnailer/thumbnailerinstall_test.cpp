// Installed into a prefix, the thumbnailer entry names the installed program, the command line a
// file manager fills in and the document type the installed MIME package declares; the
// previewer's entry offers the installed previewer for that type; the desktop entries pass
// desktop-file-validate.
#include <imaging/imagedecoding.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace thumbnailerinstall_test {

struct Ran
{
    int exitCode = -1;
    QByteArray output;
};

Ran run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAll()};
    return {process.exitCode(), process.readAll()};
}

// The keys of the one group of a key file.
QMap<QString, QString> keyFileGroup(const QString &path, QString *header)
{
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            *header = line;
        else if (const qsizetype equals = line.indexOf(u'='); equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

class InstalledThumbnailer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        for (const QString &component : {u"thumbnailer"_s, u"preview"_s, u"desktop"_s}) {
            const Ran installed = run(QStringLiteral(SARN_CMAKE_COMMAND),
                                      {u"--install"_s, QStringLiteral(SARN_BUILD_DIR),
                                       u"--prefix"_s, prefix.path(), u"--component"_s, component});
            ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
        }
    }

    QString installed(const QString &relative) const { return prefix.filePath(relative); }

    QTemporaryDir prefix;
};

TEST_F(InstalledThumbnailer, entryRunsTheInstalledProgramForTheInstalledDocumentType)
{
    QString header;
    const auto keys = keyFileGroup(installed(u"share/thumbnailers/sarn.thumbnailer"_s), &header);
    EXPECT_EQ(header, u"[Thumbnailer Entry]"_s);
    EXPECT_EQ(keys.value(u"Exec"_s), u"sarn-thumbnailer -s %s %i %o"_s);
    const QString program = installed(u"bin/"_s + keys.value(u"TryExec"_s));
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    QFile mime(installed(u"share/mime/packages/kelm-sarn.xml"_s));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const auto declared = QRegularExpression(u"<mime-type type=\"([^\"]+)\""_s)
                              .match(QString::fromUtf8(mime.readAll()));
    ASSERT_TRUE(declared.hasMatch());
    EXPECT_TRUE(
        keys.value(u"MimeType"_s).split(u';', Qt::SkipEmptyParts).contains(declared.captured(1)));

    // The command line as a file manager fills it in, run with the installed program.
    QStringList arguments = keys.value(u"Exec"_s).split(u' ');
    arguments.removeFirst();
    const QString output = prefix.filePath(u"thumbnail.png"_s);
    arguments.replaceInStrings(u"%s"_s, u"128"_s);
    arguments.replaceInStrings(u"%i"_s, QStringLiteral(SARN_SAMPLES_DIR) + u"/type-poster.sarn"_s);
    arguments.replaceInStrings(u"%o"_s, output);
    const Ran thumbnail = run(program, arguments);
    ASSERT_EQ(thumbnail.exitCode, 0) << thumbnail.output.toStdString();
    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto image = sarn::decodeCapturedPNG(written.readAll());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(128, 128));
}

TEST_F(InstalledThumbnailer, previewEntryOffersTheInstalledPreviewerForTheDocumentTypeOnly)
{
    QString header;
    const auto keys =
        keyFileGroup(installed(u"share/applications/kelm.sarn.preview.desktop"_s), &header);
    EXPECT_EQ(header, u"[Desktop Entry]"_s);
    EXPECT_EQ(keys.value(u"Exec"_s), u"sarn-preview %f"_s);
    // Under "Open With", never among the applications a launcher lists.
    EXPECT_EQ(keys.value(u"NoDisplay"_s), u"true"_s);
    const QString program = installed(u"bin/"_s + keys.value(u"TryExec"_s));
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    // The live preview runs the runtime installed beside it.
    EXPECT_TRUE(QFileInfo::exists(installed(u"share/sarn-kelm/viewer/viewer.js"_s)));

    QFile mime(installed(u"share/mime/packages/kelm-sarn.xml"_s));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const auto declared = QRegularExpression(u"<mime-type type=\"([^\"]+)\""_s)
                              .match(QString::fromUtf8(mime.readAll()));
    ASSERT_TRUE(declared.hasMatch());
    EXPECT_EQ(keys.value(u"MimeType"_s), declared.captured(1) + u';');
}

TEST_F(InstalledThumbnailer, desktopEntriesValidate)
{
    const QFileInfoList entries =
        QDir(installed(u"share/applications"_s)).entryInfoList({u"*.desktop"_s}, QDir::Files);
    ASSERT_FALSE(entries.isEmpty());
    for (const QFileInfo &entry : entries) {
        const Ran validated = run(u"desktop-file-validate"_s, {entry.filePath()});
        EXPECT_EQ(validated.exitCode, 0) << entry.fileName().toStdString()
                                         << " (desktop-file-validate comes with scripts/setup)";
        EXPECT_EQ(validated.output, QByteArray()) << validated.output.toStdString();
    }
}

} // namespace thumbnailerinstall_test

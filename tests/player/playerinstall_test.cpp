// Installed into a prefix, the player comes with the editor runtime it loads, its desktop entry
// (which names the installed program, opens the package type and passes desktop-file-validate),
// the package type for the desktop's MIME database and its icon.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace playerinstall_test {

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

TEST(InstalledPlayer, bringsItsRuntimeEntryAndIcon)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const Ran installed = run(QStringLiteral(SARN_CMAKE_COMMAND),
                              {u"--install"_s, QStringLiteral(SARN_BUILD_DIR), u"--prefix"_s,
                               prefix.path(), u"--component"_s, u"player"_s});
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();

    EXPECT_TRUE(QFileInfo(prefix.filePath(u"bin/sarn-player"_s)).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(u"share/sarn-kelm/viewer/viewer.js"_s)));
    EXPECT_TRUE(QFileInfo::exists(
        prefix.filePath(u"share/icons/hicolor/scalable/apps/kelm.sarn.player.svg"_s)));

    const QString entry = prefix.filePath(u"share/applications/kelm.sarn.player.desktop"_s);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(u"\nExec=sarn-player %F\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nIcon=kelm.sarn.player\n"_s)) << text.toStdString();

    const Ran validated = run(u"desktop-file-validate"_s, {entry});
    EXPECT_EQ(validated.exitCode, 0) << "desktop-file-validate comes with scripts/setup";
    EXPECT_EQ(validated.output, QByteArray()) << validated.output.toStdString();

    // The entry opens the package type the player installs, and the desktop's own tool takes
    // that type into its database.
    QFile mime(prefix.filePath(u"share/mime/packages/kelm-sarn-tool.xml"_s));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const auto declared = QRegularExpression(u"<mime-type type=\"([^\"]+)\""_s)
                              .match(QString::fromUtf8(mime.readAll()));
    ASSERT_TRUE(declared.hasMatch());
    EXPECT_EQ(declared.captured(1), u"application/x-sarn-tool"_s);
    EXPECT_TRUE(text.contains(u"\nMimeType="_s + declared.captured(1) + u";\n"_s))
        << text.toStdString();
    const Ran updated = run(u"update-mime-database"_s, {prefix.filePath(u"share/mime"_s)});
    EXPECT_EQ(updated.exitCode, 0) << updated.output.toStdString();
    QFile compiled(prefix.filePath(u"share/mime/application/x-sarn-tool.xml"_s));
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly)) << "update-mime-database left the type out";
    EXPECT_TRUE(compiled.readAll().contains("*.sarntool"));
}

} // namespace playerinstall_test

// What `cmake --install` puts into a prefix, read as the desktop reads it: every desktop entry
// passes desktop-file-validate and names an icon installed in the hicolor theme (as an SVG and at
// the usual PNG sizes), the editor's AppStream metainfo passes appstreamcli, and after the
// desktop's own tools have indexed the prefix, xdg-mime and gio both choose the editor for a
// .sarn document while the previewer is offered beside it; an earlier list of defaults in the
// prefix keeps its other lines.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace desktopinstall_test {

// The outcome of one child process. An exit code of -1 stands for a program that did not start,
// did not finish in time or crashed, so a check against 0 fails in those cases too.
struct Ran
{
    int exitCode = -1;
    QByteArray output;
};

// The desktop's tools see the prefix alone: its programs first on the path, its data the only
// data, and no desktop environment named, so that no desktop's own defaults come in.
QProcessEnvironment desktopOf(const QString &prefix, const QString &home)
{
    // It starts from the inherited environment so that the desktop's tools themselves are still
    // found; the lines below redirect only where they look for data, configuration and defaults.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // GLib passes over a desktop entry whose program it cannot find on the path, so the prefix's
    // programs have to be reachable here for gio to list their entries.
    environment.insert(u"PATH"_s, prefix + u"/bin:"_s + environment.value(u"PATH"_s));
    environment.insert(u"XDG_DATA_DIRS"_s, prefix + u"/share"_s);
    // The user-level directories lie in a separate temporary home, so the defaults and
    // associations of whoever runs the tests are not read.
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    // The system-wide configuration points at the same empty home, which keeps a list of defaults
    // under /etc/xdg from answering for the prefix.
    environment.insert(u"XDG_CONFIG_DIRS"_s, home + u"/config"_s);
    // These variables tell the tools which desktop is running. A named desktop can bring its own
    // list of defaults or its own backend for xdg-mime, and the answers would then depend on the
    // machine.
    for (const QString &name : {u"XDG_CURRENT_DESKTOP"_s, u"DESKTOP_SESSION"_s,
                                u"KDE_FULL_SESSION"_s, u"GNOME_DESKTOP_SESSION_ID"_s})
        environment.remove(name);
    return environment;
}

// Runs a program to its end and returns its exit code with standard output and standard error
// merged, so that a failing check can print all that the program said. It blocks for up to two
// minutes.
Ran run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is false both for a program that could not be started and for one still
    // running after 120 seconds; the exit status catches a crash. Only past these checks does
    // exitCode mean anything. A process still running here is killed when the QProcess is
    // destroyed.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, process.readAll()};
    return {process.exitCode(), process.readAll()};
}

// Installs the configured build directory into the prefix. The extra arguments go after the
// prefix, which lets a caller narrow the installation, for example to one component.
Ran install(const QString &prefix, const QStringList &extra = {})
{
    return run(QStringLiteral(SARN_CMAKE_COMMAND),
               QStringList{u"--install"_s, QStringLiteral(SARN_BUILD_DIR), u"--prefix"_s, prefix} +
                   extra);
}

// The keys of a key file's main group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    // A file that cannot be opened gives an empty map, so a caller sees empty values and fails on
    // those.
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Each group header switches collecting on or off. Without this, the Exec or Icon of a
        // later group, such as a desktop action, would replace the main one, because insert
        // overwrites an earlier value.
        if (line.startsWith(u'['))
            inMainGroup = line == u"[Desktop Entry]"_s;
        else if (const qsizetype equals = line.indexOf(u'='); inMainGroup && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// The whole file as text, or a null string when it cannot be opened, which compares unequal to the
// non-empty text a test expects.
QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One prefix, the whole build installed into it once for every case.
class InstalledDesktopFiles : public testing::Test
{
protected:
    // Runs once before the first case of the suite. The cases share this installation, so what one
    // of them writes into the prefix is there for those that run later.
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        s_home = new QTemporaryDir;
        ASSERT_TRUE(s_prefix->isValid() && s_home->isValid());
        const Ran installed = install(s_prefix->path());
        ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    }
    // Deleting a QTemporaryDir also removes its directory from the disk.
    static void TearDownTestSuite()
    {
        delete s_prefix;
        delete s_home;
        s_prefix = nullptr;
        s_home = nullptr;
    }

    // Both helpers read the shared directories, so they may be called only between the suite's
    // set-up and its tear-down.
    static QString installed(const QString &relative) { return s_prefix->filePath(relative); }
    static QProcessEnvironment desktop() { return desktopOf(s_prefix->path(), s_home->path()); }

    // These are static because googletest builds a new fixture object for each case, and pointers
    // so that the directories are made and removed with the suite, not with the program.
    static QTemporaryDir *s_prefix;
    static QTemporaryDir *s_home;
};

QTemporaryDir *InstalledDesktopFiles::s_prefix = nullptr;
QTemporaryDir *InstalledDesktopFiles::s_home = nullptr;

TEST_F(InstalledDesktopFiles, everyEntryValidatesRunsAnInstalledProgramAndNamesAnInstalledIcon)
{
    // QDir sorts by name unless told otherwise, which is why the names can be compared with a list
    // in fixed order. The filter also keeps out the cache that update-desktop-database writes into
    // the same folder.
    const QFileInfoList entries =
        QDir(installed(u"share/applications"_s)).entryInfoList({u"*.desktop"_s}, QDir::Files);
    QStringList names;
    for (const QFileInfo &entry : entries)
        names << entry.fileName();
    EXPECT_EQ(names, (QStringList{u"kelm.sarn.player.desktop"_s, u"kelm.sarn.preview.desktop"_s,
                                  u"kelm.sarn.viewer.desktop"_s}));
    for (const QFileInfo &entry : entries) {
        SCOPED_TRACE(entry.fileName().toStdString());
        const Ran validated = run(u"desktop-file-validate"_s, {entry.filePath()});
        EXPECT_EQ(validated.exitCode, 0) << "desktop-file-validate comes with scripts/setup";
        // The validator can print warnings and hints while still exiting with 0, so silence is
        // required as well.
        EXPECT_EQ(validated.output, QByteArray()) << validated.output.toStdString();

        const auto keys = desktopEntry(entry.filePath());
        // The first word of Exec is the program; field codes such as %f and other arguments follow
        // it. It must be a bare name, since it is looked up in the prefix's bin folder.
        const QString program = keys.value(u"Exec"_s).section(u' ', 0, 0);
        EXPECT_TRUE(QFileInfo(installed(u"bin/"_s + program)).isExecutable())
            << program.toStdString();
        const QString icon = keys.value(u"Icon"_s);
        // This check ends the test, because without a name the icon paths below would point at
        // files such as "apps/.svg".
        ASSERT_FALSE(icon.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(
            installed(u"share/icons/hicolor/scalable/apps/"_s + icon + u".svg"_s)))
            << icon.toStdString() << " has no scalable icon";
        // A size of 48 leads to share/icons/hicolor/48x48/apps/, followed by the icon's name and
        // ".png".
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            const QString side = QString::number(size);
            const QString path = installed(u"share/icons/hicolor/"_s + side + u'x' + side +
                                           u"/apps/"_s + icon + u".png"_s);
            // A file that is missing or unreadable gives a null image of size 0 by 0, so the size
            // check covers existence too.
            QImage picture(path);
            EXPECT_EQ(picture.size(), QSize(size, size)) << path.toStdString();
            // Drawn, not empty: the middle of the icon is opaque.
            EXPECT_GT(qAlpha(picture.pixel(size / 2, size / 2)), 200) << path.toStdString();
        }
    }
}

TEST_F(InstalledDesktopFiles, theEditorsMetainfoValidatesAndLaunchesItsEntry)
{
    const QString metainfo = installed(u"share/metainfo/kelm.sarn.viewer.metainfo.xml"_s);
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    // With --no-net the validator does not try to reach the links in the metainfo, so the result
    // does not depend on a connection.
    const Ran validated = run(u"appstreamcli"_s, {u"validate"_s, u"--no-net"_s, metainfo});
    EXPECT_EQ(validated.exitCode, 0)
        << "appstream comes with scripts/setup: " << validated.output.toStdString();
    // Takes the desktop file's name out of the launchable element; that name must be an entry in
    // share/applications, or a software centre could not start the application.
    const auto launchable =
        QRegularExpression(u"<launchable type=\"desktop-id\">([^<]+)</launchable>"_s)
            .match(textOf(metainfo));
    ASSERT_TRUE(launchable.hasMatch());
    EXPECT_TRUE(QFileInfo::exists(installed(u"share/applications/"_s + launchable.captured(1))));
}

TEST_F(InstalledDesktopFiles, xdgMimeAndGioOpenDocumentsInTheEditorAndOfferThePreviewer)
{
    // As a packager's triggers would, and as the brief's user does after installing.
    const Ran mime = run(u"update-mime-database"_s, {installed(u"share/mime"_s)}, desktop());
    ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    // This writes the cache that maps each MIME type to the entries declaring it. The queries
    // below depend on it, so both indexing steps come before them.
    const Ran indexed =
        run(u"update-desktop-database"_s, {installed(u"share/applications"_s)}, desktop());
    ASSERT_EQ(indexed.exitCode, 0) << indexed.output.toStdString();

    const Ran xdgDefault =
        run(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"application/x-sarn"_s}, desktop());
    EXPECT_EQ(xdgDefault.output.trimmed(), "kelm.sarn.viewer.desktop");

    // The offered entries are written in sorted order, because the list read from gio is sorted
    // before it is compared.
    const struct
    {
        const char *type;
        const char *defaultEntry;
        QStringList offered;
    } types[] = {
        {"application/x-sarn",
         "kelm.sarn.viewer.desktop",
         {u"kelm.sarn.preview.desktop"_s, u"kelm.sarn.viewer.desktop"_s}},
        {"application/x-sarn-tool", "kelm.sarn.player.desktop", {u"kelm.sarn.player.desktop"_s}},
    };
    for (const auto &row : types) {
        SCOPED_TRACE(row.type);
        const Ran gio = run(u"gio"_s, {u"mime"_s, QString::fromLatin1(row.type)}, desktop());
        const QString answer = QString::fromUtf8(gio.output);
        // The answer has several lines, so ^ and $ must match at each line for the default's line
        // to be found among them.
        const auto chosen = QRegularExpression(u"^Default application for .*: (\\S+)$"_s,
                                               QRegularExpression::MultilineOption)
                                .match(answer);
        ASSERT_TRUE(chosen.hasMatch()) << answer.toStdString();
        EXPECT_EQ(chosen.captured(1), QString::fromLatin1(row.defaultEntry))
            << answer.toStdString();
        // Keeps all that follows the heading. If the heading is missing the result is empty, and
        // the comparison below fails rather than passing over it.
        const QString recommended = answer.section(u"Recommended applications:"_s, 1);
        QStringList listed;
        for (const QString &line : recommended.split(u'\n', Qt::SkipEmptyParts))
            listed << line.trimmed();
        // The order in which gio lists applications is not part of this check.
        listed.sort();
        EXPECT_EQ(listed, row.offered) << answer.toStdString();
    }
}

// The list of defaults a prefix had before: the type's default becomes the editor, whatever it
// was, and every other line stays.
TEST(DesktopDefaults, anEarlierListOfDefaultsKeepsItsOtherLines)
{
    const struct
    {
        const char *name;
        // A null string means that no list is written before the installation.
        QString before;
        // The exact text expected afterwards. A new line goes directly below its group's header;
        // an existing one is replaced in place, and only within [Default Applications], so the
        // same key under [Added Associations] stays. Where the group is missing it is appended,
        // after a line break if the old text lacked one.
        QString after;
    } cases[] = {
        {"no list", QString(),
         u"[Default Applications]\napplication/x-sarn=kelm.sarn.viewer.desktop;\n"_s},
        {"other defaults",
         u"[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\n"
         "image/png=viewer.desktop;\n"_s,
         u"[Default Applications]\napplication/x-sarn=kelm.sarn.viewer.desktop;\ntext/plain="
         "editor.desktop;\n\n[Added Associations]\nimage/png=viewer.desktop;\n"_s},
        {"the previewer chosen before",
         u"[Added Associations]\napplication/x-sarn=kelm.sarn.preview.desktop;\n\n"
         "[Default Applications]\napplication/x-sarn=kelm.sarn.preview.desktop;\n"
         "text/plain=editor.desktop;\n"_s,
         u"[Added Associations]\napplication/x-sarn=kelm.sarn.preview.desktop;\n\n"
         "[Default Applications]\napplication/x-sarn=kelm.sarn.viewer.desktop;\n"
         "text/plain=editor.desktop;\n"_s},
        {"no group of defaults", u"[Added Associations]\nimage/png=viewer.desktop"_s,
         u"[Added Associations]\nimage/png=viewer.desktop\n[Default Applications]\n"
         "application/x-sarn=kelm.sarn.viewer.desktop;\n"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a prefix of its own, so no list carries over to the next.
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QString list = prefix.filePath(u"share/applications/mimeapps.list"_s);
        if (!row.before.isNull()) {
            ASSERT_TRUE(QDir(prefix.path()).mkpath(u"share/applications"_s));
            // The file is closed at the end of this block, which flushes the text to disk before
            // the installation reads it.
            QFile file(list);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.before.toUtf8());
        }
        // Only the desktop component is installed, since the list of defaults is all that is
        // compared here.
        const Ran installed = install(prefix.path(), {u"--component"_s, u"desktop"_s});
        ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
        EXPECT_EQ(textOf(list), row.after);
    }
}

} // namespace desktopinstall_test

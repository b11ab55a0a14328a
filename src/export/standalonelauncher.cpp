/*
 * Composes the texts of the launcher files and writes them beside the player. The same package
 * folder name goes into the script, the desktop entry's file name and the read-me, so write()
 * passes one value to all of them. Starting runs in a chain: the desktop entry starts the script
 * in its own folder, and the script starts the player on the package. Names from outside are
 * quoted for the shell or escaped for the entry, while the read-me takes them as plain text.
 */
#include "standalonelauncher.h"

#include "standaloneexporter.h"
#include "standaloneexporterror.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// The folder must exist already, as QSaveFile creates none.
void writeText(const QString &path, const QByteArray &text, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw SarnStandaloneExportError::file(u"The launcher file \u201C"_s + path +
                                              u"\u201D could not be written: "_s +
                                              file.errorString());
    // Follows the commit, since only then does the new file stand under its final name.
    QFile::setPermissions(path, permissions);
}

} // namespace

QString SarnStandaloneLauncher::shellQuoted(const QString &text)
{
    // For example, it's becomes 'it'\''s', which the shell joins back into one word. Empty text
    // becomes '', still an argument of its own.
    QString quoted = text;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

// Clearing CDPATH keeps cd from searching other folders or printing a path into the captured
// output. The quoted "$here"/ and the quoted folder name touch, so the shell sees one argument
// even with blanks in either. Through exec the player takes the shell's place, and its exit status
// is the script's.
QByteArray SarnStandaloneLauncher::script(const QString &packageFolderName)
{
    return (u"#!/bin/sh\n"
            "# Starts the tool in the player beside this script, from wherever it was unpacked.\n"
            "here=$(CDPATH= cd -- \"$(dirname -- \"$0\")\" && pwd) || exit 1\n"
            "exec \"$here/"_s +
            SarnStandaloneExporter::playerExecutableName + u"\" \"$here\"/"_s +
            shellQuoted(packageFolderName) + u" \"$@\"\n"_s)
        .toUtf8();
}

QString SarnStandaloneLauncher::desktopEntryName(const QString &packageFolderName)
{
    QString name = packageFolderName;
    // The suffix has 9 characters, so "Clock.sarntool" gives "Clock.desktop"; a name without it is
    // kept whole.
    if (name.endsWith(u".sarntool"_s, Qt::CaseInsensitive))
        name.chop(9);
    return name + u".desktop"_s;
}

// Escaping line breaks is what keeps a name from adding keys: a tool called "A", line break,
// "Exec=x" stays on the Name line as A\nExec=x. The tests for line break, tab and return must come
// before the one for control characters, which would otherwise drop them. Only the first blank is
// written as \s, because value is no longer empty after it: two leading blanks become \s and a
// plain blank.
QString SarnStandaloneLauncher::desktopEntryValue(const QString &text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += u"\\\\"_s;
        else if (c == u'\n')
            value += u"\\n"_s;
        else if (c == u'\t')
            value += u"\\t"_s;
        else if (c == u'\r')
            value += u"\\r"_s;
        else if (c.category() == QChar::Other_Control)
            continue;
        else if (c == u' ' && value.isEmpty())
            value += u"\\s"_s;
        else
            value += c;
    }
    return value;
}

// Only the Name line holds text from the tool; the command reaches the script through the entry's
// own path, so no tool name needs shell quoting here. The C++ literal adds one more layer of
// escapes: five backslashes and a quote in the source are \\" in the file, \" once read as a
// value, and a bare quote for sh.
QByteArray SarnStandaloneLauncher::desktopEntry(const QString &appName)
{
    // The command runs `sh -c 'exec "$(dirname "$1")/start.sh"' sh <this entry's path>`: quoted
    // as a desktop entry's command line quotes (\" \$), then escaped as its values are (\\).
    return (u"[Desktop Entry]\n"
            "Type=Application\n"
            "Name="_s +
            desktopEntryValue(appName) +
            u"\n"
            "Comment=Start this tool in the player beside it\n"
            "Exec=sh -c \"exec \\\\\"\\\\$(dirname \\\\\"\\\\$1\\\\\")/"_s +
            scriptName +
            u"\\\\\"\" sh %k\n"
            "Icon=application-x-executable\n"
            "Terminal=false\n"
            "Categories=Graphics;\n"_s)
        .toUtf8();
}

// Takes the entry's name from desktopEntryName(), so the text names the very file that write()
// makes.
QByteArray SarnStandaloneLauncher::readMe(const QString &appName, const QString &packageFolderName)
{
    return (appName +
            u"\n\n"
            "An interactive tool, shown by the player that lies beside it.\n\n"
            "To start it, in this folder:\n"
            "  - double-click \""_s +
            desktopEntryName(packageFolderName) +
            u"\", sarn-player or start.sh (your file manager may ask\n"
            "    whether to trust and run it), or\n"
            "  - run ./start.sh in a terminal (./sarn-player does the same).\n\n"
            "What it needs: a 64-bit Linux desktop (X11 or Wayland) with Qt 6.4 or newer, its\n"
            "Qt Quick and Qt WebEngine modules, and the FFmpeg, libarchive, SDL2 and RtMidi\n"
            "libraries. On Debian 12:\n\n"
            "  sudo apt install libqt6webenginequick6 libqt6svg6 libqt6keychain1 \\\n"
            "    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-dialogs \\\n"
            "    qml6-module-qtquick-layouts qml6-module-qtquick-shapes \\\n"
            "    qml6-module-qtquick-templates qml6-module-qtquick-window \\\n"
            "    qml6-module-qtqml-workerscript qml6-module-qtwebengine qml6-module-qtcore \\\n"
            "    qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-qmlmodels \\\n"
            "    qml6-module-qt-labs-folderlistmodel qt6-image-formats-plugins \\\n"
            "    qt6-qpa-plugins libavformat59 libswscale6 libarchive13 libsdl2-2.0-0 \\\n"
            "    librtmidi6 libqrencode4 libsodium23 libavahi-compat-libdnssd1\n\n"
            "What is here: sarn-player (the player), share/ (the files it loads), \""_s +
            packageFolderName + u"\" (the tool), start.sh and \""_s +
            desktopEntryName(packageFolderName) + u"\" (its launchers).\n"_s)
        .toUtf8();
}

void SarnStandaloneLauncher::write(const QString &stagingFolder, const QString &appName,
                                   const QString &packageFolderName)
{
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Adds execute rights for everyone to 0644, giving 0755; without them ./start.sh, as the
    // read-me suggests it, would be refused.
    const QFileDevice::Permissions runnable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The first failure throws and leaves the files written before it in the staging folder, so
    // cleaning up falls to the caller.
    writeText(stagingFolder + u'/' + scriptName, script(packageFolderName), runnable);
    writeText(stagingFolder + u'/' + desktopEntryName(packageFolderName), desktopEntry(appName),
              runnable);
    writeText(stagingFolder + u'/' + readMeName, readMe(appName, packageFolderName), readable);
}

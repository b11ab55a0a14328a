// What makes an unpacked standalone export start with one command or a double click: a launcher
// script that runs the player on the package beside it from wherever the folder was unpacked, a
// desktop entry named after the tool that a file manager starts with a double click (the package
// itself is a folder, which a file manager only opens), and a short read-me that says how and
// what the player needs. The entry finds the folder it lies in through its own location, which a
// file manager hands to it (the %k of its command line), and runs the script there. The tool's
// name comes from its document: it is quoted where it lands, never run.
#pragma once

#include <QByteArray>
#include <QString>

class SarnStandaloneLauncher
{
public:
    SarnStandaloneLauncher() = delete;

    static constexpr QStringView scriptName = u"start.sh";
    static constexpr QStringView readMeName = u"README.txt";

    // The script's text: the player beside it on the named package folder, and any arguments.
    static QByteArray script(const QString &packageFolderName);
    // The desktop entry's file name and text: the tool's name shown, the script beside it run.
    static QString desktopEntryName(const QString &packageFolderName);
    static QByteArray desktopEntry(const QString &appName);
    static QByteArray readMe(const QString &appName, const QString &packageFolderName);

    // The text as one argument of a POSIX shell: in single quotes, each quote of its own closed,
    // escaped and opened again.
    static QString shellQuoted(const QString &text);

    // The text as a value of a desktop entry: its backslashes, line breaks, tabs and a leading
    // blank escaped, any other control character left out, so it stays one value of one key.
    static QString desktopEntryValue(const QString &text);

    // Writes the three files into the staging folder (the script and the entry executable).
    // Throws SarnStandaloneExportError.
    static void write(const QString &stagingFolder, const QString &appName,
                      const QString &packageFolderName);
};

// What makes an unpacked standalone export start with one command or a double click: a launcher
// script that runs the player on the package beside it from wherever the folder was unpacked,
// and a short read-me that says how and what the player needs. (A desktop entry cannot: it has no
// portable way to find the folder it lies in.) The tool's name comes from its document: it is
// quoted where it lands, never run.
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
    static QByteArray readMe(const QString &appName, const QString &packageFolderName);

    // The text as one argument of a POSIX shell: in single quotes, each quote of its own closed,
    // escaped and opened again.
    static QString shellQuoted(const QString &text);

    // Writes both files into the staging folder (the script executable). Throws
    // SarnStandaloneExportError.
    static void write(const QString &stagingFolder, const QString &appName,
                      const QString &packageFolderName);
};

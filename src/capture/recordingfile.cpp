#include "recordingfile.h"

#include <sys/stat.h>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The process's file-creation mask, read without changing it (umask() can only be read by
// setting it, which would race with other threads creating files).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

} // namespace

std::optional<QString> sarn::moveRecordingIntoPlace(const QString &temporaryPath,
                                                    const QString &targetPath)
{
    const QByteArray temporary = QFile::encodeName(temporaryPath);
    // Temporary files are created readable by their owner alone; a saved capture is as any other
    // file the user makes.
    if (::chmod(temporary.constData(), 0666 & ~currentUmask()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (std::rename(temporary.constData(), QFile::encodeName(targetPath).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

#include "documentfilestamp.h"

#include <sys/stat.h>

#include <QFile>

std::optional<SarnFileStamp> SarnFileStamp::of(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // To the nanosecond: two writes within one millisecond must still differ.
    struct stat status = {};
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &status) != 0)
        return std::nullopt;
    SarnFileStamp stamp;
    stamp.modifiedNanoseconds =
        qint64(status.st_mtim.tv_sec) * 1'000'000'000 + qint64(status.st_mtim.tv_nsec);
    stamp.size = qint64(status.st_size);
    return stamp;
}

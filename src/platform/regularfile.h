// Opening a file named by a document or picked by the user, for reading, only when it is a
// regular file. A pipe would hold the reader until something writes to it (for good, when nothing
// does), a device such as /dev/zero never ends, and a folder holds no bytes: each is refused before
// a single byte is read, with a sentence that says what it is.
#pragma once

#include <QFile>
#include <QString>

#include <optional>

struct SarnRegularFileRefusal
{
    // The errno of the failing call; absent when the file opened but is not a regular file.
    std::optional<int> systemCode;
    // The system's words, or what the item is instead of a file: "it is a pipe, not a file".
    QString reason;
};

namespace sarn {

// Opens the path into file (read-only) when it names a regular file, else tells why not. The path
// is opened without waiting (a pipe with no writer does not block) and checked on the open handle,
// so what was checked is what is read, even if the path is swapped meanwhile.
std::optional<SarnRegularFileRefusal> openRegularFile(QFile &file, const QString &path);

// At most limit + 1 bytes of the open file, so that a caller can tell a file over the limit from
// one at it without ever holding more; absent when reading fails (file.errorString() says why).
std::optional<QByteArray> readAtMost(QFile &file, qint64 limit);

} // namespace sarn

// What a document's file looked like when the window last read or wrote it: its modification
// time and size. A file whose stamp has moved on since was changed by another program, and a
// save would silently replace that change.
#pragma once

#include <QUrl>
#include <QtGlobal>

#include <optional>

struct SarnFileStamp
{
    qint64 modifiedNanoseconds = 0; // since the epoch
    qint64 size = 0;

    bool operator==(const SarnFileStamp &) const = default;

    // The file's stamp now; none for a file that is not there or not a local file.
    static std::optional<SarnFileStamp> of(const QUrl &url);
};

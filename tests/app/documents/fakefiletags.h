// File tags kept in memory: what was written, and an errno every write can be made to fail with.
#pragma once

#include <app/documents/filetagaccess.h>
#include <app/window/fileerrors.h>

#include <QList>
#include <QMap>

#include <optional>

namespace sarn::test {

struct TagWrite
{
    QString path;
    QStringList tags;
    bool operator==(const TagWrite &) const = default;
};

class FakeFileTags : public FileTagAccess
{
public:
    QStringList read(const QString &path) const override
    {
        // The replacing write really drops a file's tags; a forgetful store does the same.
        return forgetsOnRead ? std::exchange(stored[path], {}) : stored.value(path);
    }
    void write(const QString &path, const QStringList &tags) const override
    {
        writes.append({path, tags});
        if (writeFailure)
            throw SarnSystemError::posix(*writeFailure);
        stored.insert(path, tags);
    }

    mutable QMap<QString, QStringList> stored;
    mutable QList<TagWrite> writes;
    std::optional<int> writeFailure;
    bool forgetsOnRead = false;
};

} // namespace sarn::test

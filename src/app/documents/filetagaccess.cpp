/*
 * Reads and writes file tags through the platform helpers, with one stateless object shared by
 * callers.
 */
#include "filetagaccess.h"

#include <app/window/fileerrors.h>
#include <platform/filetags.h>

namespace {

class ExtendedAttributeTags final : public FileTagAccess
{
public:
    QStringList read(const QString &path) const override { return sarn::fileTags(path); }
    void write(const QString &path, const QStringList &tags) const override
    {
        int error = 0;
        // The helper reports failure by return value and code; callers expect an exception.
        if (!sarn::setFileTags(path, tags, &error))
            throw SarnSystemError::posix(error);
    }
};

} // namespace

const FileTagAccess &FileTagAccess::system()
{
    static const ExtendedAttributeTags tags;
    return tags;
}

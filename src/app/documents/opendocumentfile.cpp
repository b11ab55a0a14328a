#include "opendocumentfile.h"

#include <platform/securityscopedfileaccess.h>

bool OpenDocumentFile::isChangedElsewhere(const SarnDocument &document,
                                          const QUrl &destination) const
{
    if (!m_stamp || !document.url.isLocalFile() || !destination.isLocalFile() ||
        SecurityScopedFileAccess::standardizedPath(destination) !=
            SecurityScopedFileAccess::standardizedPath(document.url))
        return false;
    // A file that is gone holds no one's changes: the save puts it back.
    const std::optional<SarnFileStamp> now = SarnFileStamp::of(destination);
    return now && *now != *m_stamp;
}

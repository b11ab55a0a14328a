/*
 * Gives neutral defaults, no jobs, time 0 and not new, for stores that do not override them.
 */
#include "galleryitemsource.h"

const QList<SarnDesktopGenerationJob> &SarnGalleryItemSource::generationJobs() const
{
    static const QList<SarnDesktopGenerationJob> none;
    return none;
}

qint64 SarnGalleryItemSource::firstSeenMs(const QString &) const
{
    return 0;
}

bool SarnGalleryItemSource::isMarkedNew(const SarnGalleryItem &) const
{
    return false;
}

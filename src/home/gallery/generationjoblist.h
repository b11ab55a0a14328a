// The generation jobs the cloud library shows, newest first, with when each was first seen (the
// countdown's start when the service's createdAt is unreadable) and the jobs dismissed here,
// which stay hidden whatever the service reports. What is listed is decided by the rules of
// generationjobrules.h against the listed items; every change says whether the list changed.
#pragma once

#include "galleryrecords.h"

#include <service/desktopgenerationrecords.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

class SarnServiceClock;

class SarnGenerationJobList
{
public:
    explicit SarnGenerationJobList(SarnServiceClock &clock);

    const QList<SarnDesktopGenerationJob> &jobs() const { return m_jobs; }
    bool contains(const QString &jobID) const;
    bool hasRunningJobs() const;
    qint64 firstSeenMs(const QString &jobID) const;
    bool isVisible(const SarnDesktopGenerationJob &job, const QList<SarnGalleryItem> &items) const;
    QList<SarnDesktopGenerationJob> visible(const QList<SarnDesktopGenerationJob> &jobs,
                                            const QList<SarnGalleryItem> &items) const;

    bool set(QList<SarnDesktopGenerationJob> jobs);
    // Replaced in place or put first; removed when the rules hide it.
    bool upsert(const SarnDesktopGenerationJob &job, const QList<SarnGalleryItem> &items);
    bool remove(const QStringList &ids);
    // The jobs the rules now hide go.
    bool prune(const QList<SarnGalleryItem> &items);
    // Hidden here for good.
    bool dismiss(const QString &jobID);
    // Nothing listed, dismissed or seen: the user before is gone.
    bool reset();

private:
    QDateTime now() const;

    SarnServiceClock &m_clock;
    QList<SarnDesktopGenerationJob> m_jobs;
    QSet<QString> m_dismissedIDs;
    QHash<QString, qint64> m_firstSeenMs;
};

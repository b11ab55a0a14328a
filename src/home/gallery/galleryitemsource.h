// What the gallery's grid shows: a list of items and, for the cloud library, the generation jobs
// beside them; the grid asks for the next page as its end comes near. The public gallery's store
// and the cloud library's store are both one.
#pragma once

#include "galleryrecords.h"

#include <service/desktopgenerationrecords.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

class SarnGalleryItemSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A store is one.")

public:
    using QObject::QObject;

    virtual const QList<SarnGalleryItem> &items() const = 0;
    // Empty unless the source follows generation jobs.
    virtual const QList<SarnDesktopGenerationJob> &generationJobs() const;
    // When each job was first seen here (ms since the epoch): where a countdown starts when the
    // job's own creation time cannot be read.
    virtual qint64 firstSeenMs(const QString &jobID) const;
    // Whether the card marks the item as new (a generated tool not opened yet).
    virtual bool isMarkedNew(const SarnGalleryItem &item) const;
    Q_INVOKABLE virtual void loadNextPage() = 0;

Q_SIGNALS:
    void itemsChanged();
    void generationJobsChanged();
};

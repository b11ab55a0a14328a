// The process's in-memory caches of decoded gallery pictures: covers (at most 180 entries and
// 192 MiB) and blur placeholders (64 MiB). An entry costs its decoded bytes, 4 per pixel; the
// least recently used entries leave first. Safe from any thread: covers are written by the
// decoding threads and read by the image provider's.
#pragma once

#include "galleryrecords.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <list>
#include <optional>

class SarnGalleryImageCache
{
public:
    // countLimit 0: no count limit.
    SarnGalleryImageCache(qsizetype countLimit, qint64 costLimit);

    static SarnGalleryImageCache &covers();
    static SarnGalleryImageCache &blurPlaceholders();

    // 4 × pixels, at least 1.
    static qint64 cost(const QImage &image);

    std::optional<QImage> find(const QString &key);
    // An image dearer than the whole limit is not kept.
    void insert(const QString &key, const QImage &image);
    bool contains(const QString &key) const;
    qint64 totalCost() const;
    qsizetype count() const;
    qint64 costLimit() const { return m_costLimit; }
    void clear();

private:
    struct Entry
    {
        QString key;
        QImage image;
        qint64 cost = 0;
    };
    void evict();

    const qsizetype m_countLimit;
    const qint64 m_costLimit;
    mutable QMutex m_mutex;
    std::list<Entry> m_entries; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_totalCost = 0;
};

namespace sarn {

// The item's tiny blurred cover from its coverBlurDataUrl: the text after the first "base64,"
// as strict Base64 (a space or line break fails it), decoded by the cover rule; kept under
// "<id>-blur". None for an absent, marker-less, over-long or undecodable text.
std::optional<QImage> galleryBlurPlaceholder(const SarnGalleryItem &item);

} // namespace sarn

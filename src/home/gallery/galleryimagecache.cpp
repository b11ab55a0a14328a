/*
 * Each cache pairs a list kept in order of last use with a hash from key to list node, so lookup,
 * promotion and eviction never walk the list; one mutex guards both and the running cost. A lookup
 * moves its entry to the head, and an insertion replaces the entry under its key, then trims from
 * the tail. The placeholder function works on top of this: it tries the shared placeholder cache,
 * decodes on a miss and stores the result under the key the image provider looks up.
 */
#include "galleryimagecache.h"

#include <imaging/imagedecoding.h>

#include <QMutexLocker>

using namespace Qt::Literals::StringLiterals;

SarnGalleryImageCache::SarnGalleryImageCache(qsizetype countLimit, qint64 costLimit)
    : m_countLimit(countLimit)
    , m_costLimit(costLimit)
{}

SarnGalleryImageCache &SarnGalleryImageCache::covers()
{
    // The cost limit holds 48 pictures of 1024 × 1024 at 4 MiB each, so with large pictures it is
    // reached long before 180 entries.
    static SarnGalleryImageCache cache(180, 201'326'592);
    return cache;
}

SarnGalleryImageCache &SarnGalleryImageCache::blurPlaceholders()
{
    static SarnGalleryImageCache cache(0, 67'108'864);
    return cache;
}

qint64 SarnGalleryImageCache::cost(const QImage &image)
{
    // Each side is widened to 64 bits before multiplying, so large dimensions cannot overflow int.
    // A null image is 0 × 0 and still costs 1.
    return std::max<qint64>(1, 4 * qint64(image.width()) * qint64(image.height()));
}

std::optional<QImage> SarnGalleryImageCache::find(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return std::nullopt;
    // Splicing relinks the node without copying it and keeps its iterator valid, so the index
    // needs no update.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return m_entries.front().image;
}

bool SarnGalleryImageCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_index.contains(key);
}

void SarnGalleryImageCache::insert(const QString &key, const QImage &image)
{
    const qint64 imageCost = cost(image);
    QMutexLocker lock(&m_mutex);
    if (const auto found = m_index.constFind(key); found != m_index.cend()) {
        // The old entry goes before the size check, so a replacement that is too dear leaves the
        // key absent instead of serving the old picture.
        m_totalCost -= (*found)->cost;
        m_entries.erase(*found);
        m_index.remove(key);
    }
    if (imageCost > m_costLimit)
        return;
    m_entries.push_front(Entry{key, image, imageCost});
    m_index.insert(key, m_entries.begin());
    m_totalCost += imageCost;
    evict();
}

void SarnGalleryImageCache::evict()
{
    // Runs with the mutex already held by insert(); locking here would deadlock, since QMutex is
    // not recursive by default. With a limit of 100 and costs 60, 30, 20 from the head, the 20
    // leaves and the loop stops at 90.
    while (!m_entries.empty() &&
           (m_totalCost > m_costLimit ||
            (m_countLimit > 0 && qsizetype(m_entries.size()) > m_countLimit))) {
        m_totalCost -= m_entries.back().cost;
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

qint64 SarnGalleryImageCache::totalCost() const
{
    QMutexLocker lock(&m_mutex);
    return m_totalCost;
}

qsizetype SarnGalleryImageCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return qsizetype(m_entries.size());
}

void SarnGalleryImageCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_index.clear();
    m_totalCost = 0;
}

namespace sarn {

std::optional<QImage> galleryBlurPlaceholder(const SarnGalleryItem &item)
{
    // A placeholder is a few hundred bytes by design; a longer text is no placeholder.
    constexpr qsizetype longestText = 64 * 1024;
    if (!item.coverBlurDataUrl || item.coverBlurDataUrl->size() > longestText)
        return std::nullopt;
    const QString &text = *item.coverBlurDataUrl;
    const qsizetype marker = text.indexOf("base64,"_L1);
    if (marker < 0)
        return std::nullopt;
    SarnGalleryImageCache &cache = SarnGalleryImageCache::blurPlaceholders();
    const QString key = item.id + u"-blur"_s;
    if (auto hit = cache.find(key))
        return hit;
    const QString encoded = text.mid(marker + 7);
    // Checked before toLatin1(), whose result is undefined for characters outside Latin-1.
    for (const QChar c : encoded) {
        const bool inAlphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                (c >= u'0' && c <= u'9') || c == u'+' || c == u'/' || c == u'=';
        if (!inAlphabet)
            return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    SarnImageDecodeRule rule;
    // A placeholder is shown blurred and small: never decoded larger than this.
    rule.maximumSide = 256;
    std::optional<QImage> image = decodeImage(*decoded, rule);
    if (!image)
        return std::nullopt;
    cache.insert(key, *image);
    return image;
}

} // namespace sarn

/*
 * The provider only looks pictures up: an id from an image URL becomes a cache key, and a miss
 * yields a null image without starting a load. The cover source does the asking: a change of
 * address or card size leads to request(), which shows a cached picture at once or starts a load
 * on the shared loader. The loader's finished signal reaches every source, so each compares the
 * request key with its own before it shows the picture or marks failure.
 */
#include "galleryimageprovider.h"

#include "gallerycoverloader.h"
#include "galleryimagecache.h"
#include "galleryrecords.h"

#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

SarnGalleryImageProvider::SarnGalleryImageProvider(Cache cache)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_cache(cache)
{}

QImage SarnGalleryImageProvider::requestImage(const QString &id, QSize *size,
                                              const QSize &requestedSize)
{
    // Undoes the percent-encoding applied in show(), so the lookup uses the exact cache key.
    const QString key = QUrl::fromPercentEncoding(id.toLatin1());
    std::optional<QImage> image;
    if (m_cache == Cache::Covers)
        image = SarnGalleryImageCache::covers().find(key);
    else
        image = SarnGalleryImageCache::blurPlaceholders().find(key + u"-blur"_s);
    if (!image)
        return {};
    // Reports the size before scaling, as Qt expects of a provider, even when a scaled copy is
    // returned.
    if (size)
        *size = image->size();
    // The result covers the requested size and may exceed it on one side: 400 × 200 asked for at
    // 100 × 100 becomes 200 × 100. A request with a zero side gets the picture unscaled.
    if (requestedSize.isValid() && !requestedSize.isEmpty())
        return image->scaled(requestedSize, Qt::KeepAspectRatioByExpanding,
                             Qt::SmoothTransformation);
    return *image;
}

namespace sarn {
void installGalleryImageProviders(QQmlEngine &engine)
{
    // Adding a provider under a name in use would replace the old one, hence the check. The engine
    // takes ownership of the new object.
    if (!engine.imageProvider(u"gallerycover"_s))
        engine.addImageProvider(u"gallerycover"_s, new SarnGalleryImageProvider(
                                                       SarnGalleryImageProvider::Cache::Covers));
    if (!engine.imageProvider(u"galleryblur"_s))
        engine.addImageProvider(
            u"galleryblur"_s,
            new SarnGalleryImageProvider(SarnGalleryImageProvider::Cache::BlurPlaceholders));
}
} // namespace sarn

HomeGalleryCoverSource::HomeGalleryCoverSource(QObject *parent)
    : QObject(parent)
{
    // Passing this as context ends the connection when the source is destroyed, so the lambda
    // never runs on a dead object.
    connect(&SarnGalleryCoverLoader::shared(), &SarnGalleryCoverLoader::finished, this,
            [this](const QString &requestKey, const QString &key) {
                if (requestKey != m_requestKey)
                    return;
                if (key.isEmpty())
                    setFailed(true);
                else
                    show(key);
            });
}

void HomeGalleryCoverSource::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    Q_EMIT requestChanged();
    request();
}

void HomeGalleryCoverSource::setCardSize(const QSizeF &size)
{
    if (size == m_cardSize)
        return;
    const int before = pixelSize();
    m_cardSize = size;
    Q_EMIT requestChanged();
    // A card's width and height arrive one at a time: a size still empty asked for nothing, so
    // the same bucket is no reason to keep waiting.
    if (pixelSize() == before && !m_requestKey.isEmpty())
        return;
    request();
}

int HomeGalleryCoverSource::pixelSize() const
{
    return SarnGalleryCoverLoader::pixelBucket(m_cardSize.width(), m_cardSize.height());
}

void HomeGalleryCoverSource::request()
{
    const std::optional<QUrl> url = sarn::galleryWebAddress(m_address);
    setFailed(!url);
    // Clearing the key disowns any load still under way. A missing size keeps the current picture
    // while waiting; an unusable address also removes it.
    if (!url || m_cardSize.isEmpty()) {
        m_requestKey.clear();
        if (!url && !m_source.isEmpty()) {
            m_source = QUrl();
            Q_EMIT sourceChanged();
        }
        return;
    }
    SarnGalleryCoverLoader &loader = SarnGalleryCoverLoader::shared();
    // Set before load(), so the finished handler recognises the answer however soon it arrives.
    m_requestKey = SarnGalleryCoverLoader::cacheKey(*url, pixelSize());
    if (const QString cached = loader.cachedKey(*url, pixelSize()); !cached.isEmpty()) {
        show(cached);
        return;
    }
    loader.load(*url, pixelSize());
}

void HomeGalleryCoverSource::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT sourceChanged();
}

void HomeGalleryCoverSource::show(const QString &key)
{
    const QUrl source(u"image://gallerycover/"_s +
                      QString::fromLatin1(QUrl::toPercentEncoding(key)));
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
}

/*
 * Brings a cover from its address to a decoded image in the shared cache and tells the outcome by
 * a signal that carries the request's key. start() marks the key pending and fetches, a pool
 * thread decodes and fills the cache, and a call queued to the main thread ends in decoded(),
 * which clears the key and emits. The pending set is changed by start() and decoded(), never by a
 * pool thread.
 */
#include "gallerycoverloader.h"

#include "galleryimagecache.h"
#include "galleryrecords.h"

#include <imaging/servicepictures.h>
#include <service/desktopcall.h>
#include <service/serviceclock.h>
#include <service/servicemedia.h>

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

SarnGalleryCoverLoader::SarnGalleryCoverLoader(SarnServiceMedia *media, QObject *parent)
    : QObject(parent)
    , m_media(media ? *media : SarnServiceMedia::shared())
{
    // The budget of service pictures bounds their memory; two threads keep many covers from
    // holding the process's pool while they wait for it.
    m_decoders.setMaxThreadCount(2);
}

// Decodes still running finish first: they hold the loader's pool.
SarnGalleryCoverLoader::~SarnGalleryCoverLoader()
{
    // Reports these decodes have queued to the main thread find self null once the loader is gone,
    // and do nothing.
    m_decoders.waitForDone();
}

SarnGalleryCoverLoader &SarnGalleryCoverLoader::shared()
{
    // The application object is the parent, so the first call must come after it exists, and the
    // reference is good only while it lives.
    static auto *loader = new SarnGalleryCoverLoader(nullptr, QCoreApplication::instance());
    return *loader;
}

int SarnGalleryCoverLoader::pixelBucket(double width, double height)
{
    const double longest = std::max({width, height, 0.0});
    // A card of 250 × 180 gives 500 / 80 = 6.25, rounded up to 7, so 560. Longest sides above 240
    // and up to 280 share that size, and so one cache entry; small or negative sizes end at 320.
    return std::max(320, int(std::ceil(2 * longest / 80.0)) * 80);
}

QString SarnGalleryCoverLoader::cacheKey(const QUrl &url, int pixelSize)
{
    return url.toString(QUrl::FullyEncoded) + u'#' + QString::number(pixelSize);
}

QString SarnGalleryCoverLoader::preloadKey(const QUrl &url)
{
    // The size is left out, so cachedKey() finds a preloaded cover whatever size it was decoded
    // at.
    return url.toString(QUrl::FullyEncoded) + u"#preloaded"_s;
}

QString SarnGalleryCoverLoader::cachedKey(const QUrl &url, int pixelSize) const
{
    SarnGalleryImageCache &cache = SarnGalleryImageCache::covers();
    if (const QString own = cacheKey(url, pixelSize); cache.contains(own))
        return own;
    if (const QString preloaded = preloadKey(url); cache.contains(preloaded))
        return preloaded;
    return {};
}

void SarnGalleryCoverLoader::load(const QUrl &url, int pixelSize)
{
    const QString key = cacheKey(url, pixelSize);
    if (SarnGalleryImageCache::covers().contains(key)) {
        // Emitted before load() returns, so a receiver has to be connected before it calls.
        Q_EMIT finished(key, key);
        return;
    }
    start(url, pixelSize, key);
}

void SarnGalleryCoverLoader::preload(const QUrl &url, int maxPixelSize)
{
    // This key differs from the one load() uses, so a preload and a load of one address do not
    // join each other.
    const QString key = preloadKey(url);
    if (SarnGalleryImageCache::covers().contains(key))
        return;
    start(url, maxPixelSize, key);
}

void SarnGalleryCoverLoader::start(const QUrl &url, int maxPixelSize, const QString &requestKey)
{
    // The running request's finished signal carries the same key and answers this call too.
    if (m_pending.contains(requestKey))
        return;
    // Checked here, where the connection is made, whatever the caller checked.
    if (!sarn::galleryWebAddress(url.toString(QUrl::FullyEncoded))) {
        Q_EMIT finished(requestKey, QString());
        return;
    }
    // Marked before the fetch, so decoded() finds the key to remove however soon the reply comes.
    m_pending.insert(requestKey);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    const std::chrono::milliseconds thirtySeconds{30'000};
    m_media.fetch(
        request, SarnReplyKind::Record, SarnServiceClock::system(), {thirtySeconds, thirtySeconds},
        this, [this, requestKey, maxPixelSize](const SarnHttpOutcome &outcome) {
            // A failure also ends in decoded(): the key leaves the pending set, and a later load
            // can try again.
            if (!outcome.isHTTP || outcome.status < 200 || outcome.status > 299) {
                decoded(requestKey, false);
                return;
            }
            QPointer<SarnGalleryCoverLoader> self(this);
            m_decoders.start([self, requestKey, maxPixelSize, bytes = outcome.body] {
                std::optional<QImage> image = sarn::decodeServicePicture(bytes, maxPixelSize);
                if (image)
                    SarnGalleryImageCache::covers().insert(requestKey, *image);
                const bool ok = image.has_value();
                // The application object is the target because the pool thread must not
                // dereference self; the loader is tested and used on the main thread alone.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, requestKey, ok] {
                        if (self)
                            self->decoded(requestKey, ok);
                    },
                    Qt::QueuedConnection);
            });
        });
}

void SarnGalleryCoverLoader::decoded(const QString &requestKey, bool ok)
{
    // Removed before the signal, so a slot that calls load() again starts a new request instead of
    // being taken for a duplicate.
    m_pending.remove(requestKey);
    // A cover dearer than the cache's whole limit was decoded but is not kept.
    const bool kept = ok && SarnGalleryImageCache::covers().contains(requestKey);
    Q_EMIT finished(requestKey, kept ? requestKey : QString());
}

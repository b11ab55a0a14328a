// Fetches gallery covers and learn pictures and decodes them off the GUI thread, by the rule of
// service pictures (imaging/servicepictures.h), at the pixel size they are shown at (or 960 for
// the stores' preloads), into the shared cover cache. Addresses go the service media's roads
// (service/servicemedia.h): anything they refuse is "no cover". Requests for one address and size
// while one runs join it. A cover is read up to 4 MiB, and its header is checked before a pixel
// is decoded; two decode at a time, on threads of the loader's own.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

class SarnServiceMedia;

class SarnGalleryCoverLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr int preloadPixelSize = 960;

    // media: the roads requests go; the process's unless given.
    explicit SarnGalleryCoverLoader(SarnServiceMedia *media = nullptr, QObject *parent = nullptr);
    ~SarnGalleryCoverLoader() override;

    // The process's loader, on the GUI thread.
    static SarnGalleryCoverLoader &shared();

    // The decode size for a card w × h points: max(320, ⌈2 max(w, h) / 80⌉ · 80).
    static int pixelBucket(double width, double height);
    static QString cacheKey(const QUrl &url, int pixelSize);
    static QString preloadKey(const QUrl &url);

    // The cache key a card of this size shows now: its own size's, else the preloaded one;
    // empty when neither is cached.
    QString cachedKey(const QUrl &url, int pixelSize) const;
    // Fetches and decodes the cover for this size unless it is cached or already coming;
    // finished follows either way once it is known.
    void load(const QUrl &url, int pixelSize);
    // The stores' fetch ahead of display, at 960 unless told; nothing when already preloaded.
    void preload(const QUrl &url, int maxPixelSize = preloadPixelSize);
    int pendingCount() const { return int(m_pending.size()); }

Q_SIGNALS:
    // key: the cache key now holding the cover; empty when it could not be fetched or decoded.
    void finished(const QString &requestKey, const QString &key);

private:
    void start(const QUrl &url, int maxPixelSize, const QString &requestKey);
    void decoded(const QString &requestKey, bool ok);

    SarnServiceMedia &m_media;
    QSet<QString> m_pending;
    QThreadPool m_decoders;
};

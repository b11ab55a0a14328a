// The QML side of the gallery's pictures: an image provider over the two caches
// ("image://gallerycover/<key>", "image://galleryblur/<item id>", keys percent-encoded) and the
// source object a card binds its Image to, which asks the cover loader for its size's picture
// and keeps showing the picture it has until the new one is decoded.
#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

class SarnGalleryImageProvider : public QQuickImageProvider
{
public:
    enum class Cache { Covers, BlurPlaceholders };
    explicit SarnGalleryImageProvider(Cache cache);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    Cache m_cache;
};

namespace sarn {
// Adds both providers to the engine, once.
void installGalleryImageProviders(QQmlEngine &engine);
} // namespace sarn

class HomeGalleryCoverSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // clang-format off
    // The cover's address as the record gives it; anything but http(s) is no cover.
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY requestChanged)
    // The card's size in points, which picks the decode size.
    Q_PROPERTY(QSizeF cardSize READ cardSize WRITE setCardSize NOTIFY requestChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(int pixelSize READ pixelSize NOTIFY requestChanged)
    // No picture will come: no web address, or it could not be fetched or decoded.
    Q_PROPERTY(bool failed READ failed NOTIFY sourceChanged)
    // clang-format on

public:
    explicit HomeGalleryCoverSource(QObject *parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString &address);
    QSizeF cardSize() const { return m_cardSize; }
    void setCardSize(const QSizeF &size);
    QUrl source() const { return m_source; }
    int pixelSize() const;
    bool failed() const { return m_failed; }

Q_SIGNALS:
    void requestChanged();
    void sourceChanged();

private:
    void request();
    void show(const QString &key);
    void setFailed(bool failed);

    QString m_address;
    QSizeF m_cardSize;
    QUrl m_source;
    QString m_requestKey;
    bool m_failed = false;
};

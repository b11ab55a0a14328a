// The pictures of the sidebar's asset tiles and thumbnails, served to QML as
// image://sarnasset/<item id>. The catalog holds the items shown now; the provider decodes their
// embedded content on a worker thread. Nothing here reads a file or the network: an item's url
// comes from the document, so only content the document carries itself is decoded.
#pragma once

#include <document/assetitem.h>

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QRunnable>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// The items whose previews may be asked for, by id; any thread.
class SarnAssetPreviewCatalog
{
public:
    // Replaces the items; the first of several with one id wins.
    void setItems(const QList<SarnAssetItem> &items);
    std::optional<SarnAssetItem> item(const QString &id) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, SarnAssetItem> m_items;
};

namespace sarn {

// The item's picture: the data URL's content (or a url that is a data URL) for image and SVG
// items, scaled down to cover requestedSize where one is given. Absent when there is none,
// when it does not decode, or when its declared size is absurd.
std::optional<QImage> decodeAssetPreview(const SarnAssetItem &item, const QSize &requestedSize);

} // namespace sarn

class SarnAssetPreviewProvider : public QQuickAsyncImageProvider
{
public:
    explicit SarnAssetPreviewProvider(std::shared_ptr<SarnAssetPreviewCatalog> catalog);

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

private:
    std::shared_ptr<SarnAssetPreviewCatalog> m_catalog;
};

// One decode on the global thread pool; reports to its response through a queued signal, so a
// response the engine dropped meanwhile is never touched.
class SarnAssetPreviewJob : public QObject, public QRunnable
{
    Q_OBJECT

public:
    SarnAssetPreviewJob(std::optional<SarnAssetItem> item, const QSize &requestedSize);
    void run() override;

Q_SIGNALS:
    void decoded(const QImage &image);

private:
    std::optional<SarnAssetItem> m_item;
    QSize m_requestedSize;
};

class SarnAssetPreviewResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    explicit SarnAssetPreviewResponse(SarnAssetPreviewJob *job);
    // No error text: a missing picture shows the placeholder, not a warning.
    QQuickTextureFactory *textureFactory() const override;

private:
    QImage m_image;
};

#include "assetpreviews.h"

#include "assetloader.h"

#include <imaging/imagedecoding.h>

#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// A preview never needs more than this on a side; also bounds what a request can make us draw.
constexpr int largestPreviewSide = 4096;

std::optional<QByteArray> embeddedBytes(const SarnAssetItem &item)
{
    if (auto bytes = item.previewImageData())
        return bytes;
    if (!item.dataUrl.trimmed().isEmpty() || !item.url ||
        !item.url->trimmed().startsWith(u"data:"_s, Qt::CaseInsensitive))
        return std::nullopt;
    SarnAssetItem fromURL = item;
    fromURL.dataUrl = item.url->trimmed().toUtf8();
    return fromURL.previewImageData();
}

// The factor that makes the source cover the request (keeping its proportions); 1 without one.
double coverFactor(const QSize &source, const QSize &requested)
{
    if (requested.width() > 0 && requested.height() > 0)
        return std::max(double(requested.width()) / source.width(),
                        double(requested.height()) / source.height());
    if (requested.width() > 0)
        return double(requested.width()) / source.width();
    if (requested.height() > 0)
        return double(requested.height()) / source.height();
    return 1;
}

QSize scaledBy(const QSize &source, double factor)
{
    factor =
        std::min(factor, double(largestPreviewSide) / std::max(source.width(), source.height()));
    return QSize(std::max(1, int(std::lround(source.width() * factor))),
                 std::max(1, int(std::lround(source.height() * factor))));
}

// The drawing without the pictures it would fetch: an <image> whose address is not inline data
// would have the renderer read a local file (or wait on a pipe) named by the document. The
// document type declaration goes too. Nothing when the text is not well-formed XML.
std::optional<QByteArray> selfContainedSvg(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    QByteArray cleaned;
    QXmlStreamWriter writer(&cleaned);
    int skippedDepth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return std::nullopt;
        if (skippedDepth > 0) {
            if (reader.isStartElement())
                ++skippedDepth;
            else if (reader.isEndElement())
                --skippedDepth;
            continue;
        }
        if (reader.isStartElement() && reader.name() == u"image") {
            const QXmlStreamAttributes attributes = reader.attributes();
            const bool isInline = std::all_of(
                attributes.cbegin(), attributes.cend(), [](const QXmlStreamAttribute &attribute) {
                    return attribute.name() != u"href" ||
                           attribute.value().trimmed().startsWith(u"data:", Qt::CaseInsensitive);
                });
            if (!isInline) {
                skippedDepth = 1;
                continue;
            }
        }
        if (reader.tokenType() == QXmlStreamReader::DTD)
            continue;
        writer.writeCurrentToken(reader);
    }
    return cleaned;
}

std::optional<QImage> renderSvg(const QByteArray &source, const QSize &requested)
{
    const std::optional<QByteArray> bytes = selfContainedSvg(source);
    if (!bytes)
        return std::nullopt;
    QSvgRenderer renderer(*bytes);
    if (!renderer.isValid())
        return std::nullopt;
    QSize natural = renderer.defaultSize();
    if (natural.isEmpty())
        natural = QSize(256, 256);
    // Vector art is drawn at the requested size, larger than declared if need be.
    const QSize target = scaledBy(natural, coverFactor(natural, requested));
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    painter.end();
    return image;
}

std::optional<QImage> readRaster(const QByteArray &bytes, const QSize &requested)
{
    // The document's rule for images, with GIF beside the cover formats: an image asset may be
    // any of them.
    SarnImageDecodeRule rule;
    rule.formats.append(SarnImageFormat::Gif);
    rule.maximumSide = sarn::assetlimits::maximumImageSide;
    rule.autoTransform = true;
    // Pixels are only ever dropped, never invented.
    rule.scaledSize = [requested](const QSize &declared) {
        return scaledBy(declared, std::min(1.0, coverFactor(declared, requested)));
    };
    return sarn::decodeImage(bytes, rule);
}

} // namespace

void SarnAssetPreviewCatalog::setItems(const QList<SarnAssetItem> &items)
{
    QHash<QString, SarnAssetItem> byID;
    for (const SarnAssetItem &item : items) {
        if (!byID.contains(item.id))
            byID.insert(item.id, item);
    }
    const QMutexLocker lock(&m_mutex);
    m_items.swap(byID);
}

std::optional<SarnAssetItem> SarnAssetPreviewCatalog::item(const QString &id) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_items.constFind(id);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

namespace sarn {

std::optional<QImage> decodeAssetPreview(const SarnAssetItem &item, const QSize &requestedSize)
{
    const auto bytes = embeddedBytes(item);
    if (!bytes)
        return std::nullopt;
    if (item.kind == u"svg")
        return renderSvg(*bytes, requestedSize);
    return readRaster(*bytes, requestedSize);
}

} // namespace sarn

SarnAssetPreviewProvider::SarnAssetPreviewProvider(std::shared_ptr<SarnAssetPreviewCatalog> catalog)
    : m_catalog(std::move(catalog))
{}

QQuickImageResponse *SarnAssetPreviewProvider::requestImageResponse(const QString &id,
                                                                    const QSize &requestedSize)
{
    // The id arrives as written in the source, percent-encoded.
    const QString itemID = QUrl::fromPercentEncoding(id.toUtf8());
    auto *job = new SarnAssetPreviewJob(m_catalog->item(itemID), requestedSize);
    auto *response = new SarnAssetPreviewResponse(job);
    QThreadPool::globalInstance()->start(job);
    return response;
}

SarnAssetPreviewJob::SarnAssetPreviewJob(std::optional<SarnAssetItem> item,
                                         const QSize &requestedSize)
    : m_item(std::move(item))
    , m_requestedSize(requestedSize)
{
    setAutoDelete(true);
}

void SarnAssetPreviewJob::run()
{
    std::optional<QImage> image;
    if (m_item)
        image = sarn::decodeAssetPreview(*m_item, m_requestedSize);
    Q_EMIT decoded(image.value_or(QImage()));
}

SarnAssetPreviewResponse::SarnAssetPreviewResponse(SarnAssetPreviewJob *job)
{
    connect(job, &SarnAssetPreviewJob::decoded, this, [this](const QImage &image) {
        m_image = image;
        Q_EMIT finished();
    });
}

QQuickTextureFactory *SarnAssetPreviewResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

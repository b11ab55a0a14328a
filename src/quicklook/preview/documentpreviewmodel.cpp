#include "documentpreviewmodel.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>

namespace sarn {

QImage decodeCoverImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kCoverAllocationLimitMB);
    // Only the formats a cover's data URL may announce, recognised from the bytes: the other
    // decoders installed on the system are no business of a document.
    static const std::array<QByteArray, 3> coverFormats = {"png", "jpeg", "webp"};
    if (std::find(coverFormats.begin(), coverFormats.end(), reader.format()) == coverFormats.end())
        return QImage();
    // The size comes from the header alone; a reader that cannot tell it is not trusted either.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || declared.width() > kMaximumCoverSide ||
        declared.height() > kMaximumCoverSide)
        return QImage();
    QImage image = reader.read();
    if (image.width() > kMaximumCoverSide || image.height() > kMaximumCoverSide)
        return QImage();
    return image;
}

} // namespace sarn

DocumentPreviewModel::DocumentPreviewModel(QObject *parent)
    : QObject(parent)
    , m_preview(SarnPreview::fromDocument(m_document))
{}

void DocumentPreviewModel::setDocument(const SarnDocument &document)
{
    if (document == m_document)
        return;
    m_document = document;
    m_preview = SarnPreview::fromDocument(document);
    m_image = m_preview.imageData ? sarn::decodeCoverImage(*m_preview.imageData) : QImage();
    Q_EMIT changed();
}

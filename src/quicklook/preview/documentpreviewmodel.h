// A document and its summary, as the preview view reads them. The cover image is decoded here,
// once, and only when its declared size is sane.
#pragma once

#include <document/documentpreview.h>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sarn {

// Larger sides than this are refused before any pixel is decoded: a few bytes of header can
// claim gigabytes of pixels.
inline constexpr int kMaximumCoverSide = 16384;
inline constexpr int kCoverAllocationLimitMB = 256;

// The decoded cover (PNG, JPEG or WebP, told by its bytes); a null image for anything else and
// for images that declare an absurd size.
QImage decodeCoverImage(const QByteArray &bytes);

} // namespace sarn

class DocumentPreviewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    // The title found in the document, else its display name.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "1920 x 1080"; empty when the document gives no size.
    Q_PROPERTY(QString dimensions READ dimensions NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit DocumentPreviewModel(QObject *parent = nullptr);

    // Summarises the document once; emits changed only when the document differs.
    void setDocument(const SarnDocument &document);

    const SarnDocument &document() const { return m_document; }
    const SarnPreview &preview() const { return m_preview; }

    QString displayName() const { return m_document.displayName; }
    QString title() const { return m_preview.title.value_or(m_document.displayName); }
    QString dimensions() const { return m_preview.dimensions.value_or(QString()); }
    bool hasImage() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }
    QString text() const { return m_preview.text; }

Q_SIGNALS:
    void changed();

private:
    SarnDocument m_document;
    SarnPreview m_preview;
    QImage m_image;
};

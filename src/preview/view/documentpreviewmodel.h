// A document and its summary, as the preview view reads them. The cover image is decoded here,
// once, by the decoding rule every document image follows (imaging/imagedecoding.h).
#pragma once

#include <document/documentpreview.h>
#include <imaging/imagedecoding.h>

#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

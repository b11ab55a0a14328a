/*
 * Keeps a document, its summary and its decoded cover in step, rebuilding them only for a
 * differing document and announcing the change last.
 */
#include "documentpreviewmodel.h"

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
    m_image = m_preview.imageData ? sarn::decodeCoverImage(*m_preview.imageData).value_or(QImage())
                                  : QImage();
    Q_EMIT changed();
}

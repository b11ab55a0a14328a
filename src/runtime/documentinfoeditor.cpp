/*
 * Stores the popover's drafts and flags, each setter emitting its own signal only when
 * storeIfChanged() reports a change, so a slot writing the same value back does not start a loop.
 * No setter touches another field: a caller that fills several drafts has its slots run in
 * between, when only some are new.
 */
#include "documentinfoeditor.h"

#include "observedstore.h"

DocumentInfoEditor::DocumentInfoEditor(QObject *parent)
    : QObject(parent)
{}

void DocumentInfoEditor::setIsDocumentInfoPopoverPresented(bool value)
{
    if (sarn::storeIfChanged(m_isDocumentInfoPopoverPresented, value))
        Q_EMIT isDocumentInfoPopoverPresentedChanged();
}

void DocumentInfoEditor::setShouldApplyDocumentInfoOnClose(bool value)
{
    if (sarn::storeIfChanged(m_shouldApplyDocumentInfoOnClose, value))
        Q_EMIT shouldApplyDocumentInfoOnCloseChanged();
}

void DocumentInfoEditor::setDocumentTitleDraft(const QString &value)
{
    if (sarn::storeIfChanged(m_documentTitleDraft, value))
        Q_EMIT documentTitleDraftChanged();
}

void DocumentInfoEditor::setDocumentTagsDraft(const QString &value)
{
    if (sarn::storeIfChanged(m_documentTagsDraft, value))
        Q_EMIT documentTagsDraftChanged();
}

void DocumentInfoEditor::setOriginalDocumentTagsDraft(const QString &value)
{
    if (sarn::storeIfChanged(m_originalDocumentTagsDraft, value))
        Q_EMIT originalDocumentTagsDraftChanged();
}

// An absent folder and an empty URL are different values, so going from one to the other notifies.
void DocumentInfoEditor::setDocumentInfoDirectoryURL(const std::optional<QUrl> &value)
{
    if (sarn::storeIfChanged(m_documentInfoDirectoryURL, value))
        Q_EMIT documentInfoDirectoryURLChanged();
}

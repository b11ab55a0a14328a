/*
 * Keeps the draft and the display state of the sheet and announces changes by signals. Its owner
 * calls present() first, supplies the byte count when it is known, and marks the export's start
 * and end. Setters given the current value stay silent.
 */
#include "webexportsheet.h"

using namespace Qt::Literals::StringLiterals;

WebExportSheet::WebExportSheet(QObject *parent)
    : QObject(parent)
{}

QString WebExportSheet::title() const
{
    return u"Export "_s + sarn::webExportFormatTitle(m_draft.format);
}

void WebExportSheet::setIsAdvancedMode(bool value)
{
    if (value == m_draft.isAdvancedMode())
        return;
    m_draft.setIsAdvancedMode(value);
    Q_EMIT draftChanged();
    // The estimate is worked out from the draft as well as the byte count, so its text is
    // announced too.
    Q_EMIT estimateChanged();
}

void WebExportSheet::setLocksRatio(bool value)
{
    if (value == m_draft.locksRatio())
        return;
    m_draft.setLocksRatio(value);
    Q_EMIT draftChanged();
}

QString WebExportSheet::estimateText() const
{
    return u"Estimated size "_s +
           sarn::webExportSizeText(sarn::webExportEstimatedSize(m_documentBytes, m_draft));
}

void WebExportSheet::present(SarnWebExportFormat format, bool locksRatioByDefault)
{
    m_draft = SarnWebExportDraft(format, locksRatioByDefault);
    m_documentBytes = 0;
    m_isPresented = true;
    // The fields are set before the first signal, so a slot that reads several properties sees the
    // new state throughout.
    Q_EMIT draftChanged();
    Q_EMIT estimateChanged();
    Q_EMIT presentedChanged();
}

void WebExportSheet::dismiss()
{
    if (!m_isPresented)
        return;
    m_isPresented = false;
    Q_EMIT presentedChanged();
}

void WebExportSheet::setDocumentByteCount(qint64 bytes)
{
    if (bytes == m_documentBytes)
        return;
    m_documentBytes = bytes;
    Q_EMIT estimateChanged();
}

void WebExportSheet::setIsExporting(bool exporting)
{
    if (exporting == m_isExporting)
        return;
    m_isExporting = exporting;
    Q_EMIT exportingChanged();
}

void WebExportSheet::exportFile()
{
    if (m_isPresented && !m_isExporting)
        Q_EMIT exportRequested(m_draft);
}

void WebExportSheet::cancel()
{
    if (m_isPresented && !m_isExporting)
        Q_EMIT cancelRequested();
}

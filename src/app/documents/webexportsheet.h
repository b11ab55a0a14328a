// The web export sheet as its view shows it: the format it exports (fixed while it is shown),
// the two switches over the draft, the size estimate and whether an export runs. It holds no
// export logic: "Export File" hands the draft on, "Cancel" asks to close; the flow that owns it
// decides.
#pragma once

#include <export/webexportrecords.h>

#include <QObject>
#include <QString>

class WebExportSheet : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    // "Export HTML" or "Export React".
    Q_PROPERTY(QString title READ title NOTIFY presentedChanged)
    Q_PROPERTY(bool isAdvancedMode READ isAdvancedMode WRITE setIsAdvancedMode NOTIFY draftChanged)
    Q_PROPERTY(bool locksRatio READ locksRatio WRITE setLocksRatio NOTIFY draftChanged)
    // "Estimated size " and the size the draft would give.
    Q_PROPERTY(QString estimateText READ estimateText NOTIFY estimateChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY exportingChanged)
    // clang-format on

public:
    explicit WebExportSheet(QObject *parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    QString title() const;
    const SarnWebExportDraft &draft() const { return m_draft; }
    bool isAdvancedMode() const { return m_draft.isAdvancedMode(); }
    void setIsAdvancedMode(bool value);
    bool locksRatio() const { return m_draft.locksRatio(); }
    void setLocksRatio(bool value);
    QString estimateText() const;
    bool isExporting() const { return m_isExporting; }

    // Shows the sheet with a new draft of the format; the estimate starts at 0 bytes until
    // setDocumentByteCount gives the document's.
    void present(SarnWebExportFormat format, bool locksRatioByDefault);
    void dismiss();
    void setDocumentByteCount(qint64 bytes);
    void setIsExporting(bool exporting);

    // The buttons; both do nothing while an export runs.
    Q_INVOKABLE void exportFile();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void presentedChanged();
    void draftChanged();
    void estimateChanged();
    void exportingChanged();
    void exportRequested(const SarnWebExportDraft &draft);
    void cancelRequested();

private:
    SarnWebExportDraft m_draft;
    qint64 m_documentBytes = 0;
    bool m_isPresented = false;
    bool m_isExporting = false;
};

// The drafts of the document info popover of one editor window: whether it is shown, whether
// closing it commits, the title and tags being edited and the folder chosen for the document.
// The document flows fill, cancel and commit them; this object only stores and announces, and
// every write of an equal value is silent.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class DocumentInfoEditor : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isDocumentInfoPopoverPresented
               READ isDocumentInfoPopoverPresented
               WRITE setIsDocumentInfoPopoverPresented
               NOTIFY isDocumentInfoPopoverPresentedChanged)
    // Closing the popover commits the drafts while this is set; the document flows clear it to
    // cancel, while a commit runs and while the folder chooser stands in for the popover.
    Q_PROPERTY(bool shouldApplyDocumentInfoOnClose
               READ shouldApplyDocumentInfoOnClose
               WRITE setShouldApplyDocumentInfoOnClose
               NOTIFY shouldApplyDocumentInfoOnCloseChanged)
    Q_PROPERTY(QString documentTitleDraft
               READ documentTitleDraft
               WRITE setDocumentTitleDraft
               NOTIFY documentTitleDraftChanged)
    // The file's tag names joined by ", ".
    Q_PROPERTY(QString documentTagsDraft
               READ documentTagsDraft
               WRITE setDocumentTagsDraft
               NOTIFY documentTagsDraftChanged)
    // The tags text when the popover opened: tags are written only when the draft differs.
    Q_PROPERTY(QString originalDocumentTagsDraft
               READ originalDocumentTagsDraft
               WRITE setOriginalDocumentTagsDraft
               NOTIFY originalDocumentTagsDraftChanged)
    // The document's folder or the one chosen for it; absent for a cloud-library document.
    Q_PROPERTY(std::optional<QUrl> documentInfoDirectoryURL
               READ documentInfoDirectoryURL
               WRITE setDocumentInfoDirectoryURL
               NOTIFY documentInfoDirectoryURLChanged)
    // clang-format on

public:
    explicit DocumentInfoEditor(QObject *parent = nullptr);

    bool isDocumentInfoPopoverPresented() const { return m_isDocumentInfoPopoverPresented; }
    void setIsDocumentInfoPopoverPresented(bool value);
    bool shouldApplyDocumentInfoOnClose() const { return m_shouldApplyDocumentInfoOnClose; }
    void setShouldApplyDocumentInfoOnClose(bool value);
    const QString &documentTitleDraft() const { return m_documentTitleDraft; }
    void setDocumentTitleDraft(const QString &value);
    const QString &documentTagsDraft() const { return m_documentTagsDraft; }
    void setDocumentTagsDraft(const QString &value);
    const QString &originalDocumentTagsDraft() const { return m_originalDocumentTagsDraft; }
    void setOriginalDocumentTagsDraft(const QString &value);
    const std::optional<QUrl> &documentInfoDirectoryURL() const
    {
        return m_documentInfoDirectoryURL;
    }
    void setDocumentInfoDirectoryURL(const std::optional<QUrl> &value);

Q_SIGNALS:
    void isDocumentInfoPopoverPresentedChanged();
    void shouldApplyDocumentInfoOnCloseChanged();
    void documentTitleDraftChanged();
    void documentTagsDraftChanged();
    void originalDocumentTagsDraftChanged();
    void documentInfoDirectoryURLChanged();

private:
    bool m_isDocumentInfoPopoverPresented = false;
    // The only flag that starts set.
    bool m_shouldApplyDocumentInfoOnClose = true;
    QString m_documentTitleDraft;
    QString m_documentTagsDraft;
    QString m_originalDocumentTagsDraft;
    std::optional<QUrl> m_documentInfoDirectoryURL;
};

// The document info popover's flow in the window: filling its drafts from a document, the folder
// chooser, cancelling, closing, and committing the title, folder and tags. The drafts live in the
// window's DocumentInfoEditor; the popover view binds to this object's properties and calls its
// invokables. Moving the file itself (name clashes, the folder-access retry, the record, bookmarks
// and recent files following it) is DocumentRenaming's.
#pragma once

#include "documentrenaming.h"
#include "filetagaccess.h"

#include <app/window/errornotice.h>
#include <document/sarndocument.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class DocumentInfoEditor;
class FileFlowHost;
class MainWindowState;

// Where a cloud-library document's new title goes: the window's library, which renames the item
// on the service, says a failure itself and announces the new title to every window.
class CloudItemRenaming
{
public:
    virtual ~CloudItemRenaming() = default;
    virtual void renameCloudItem(const QString &libraryItemID, const QString &title) = 0;
};

class DocumentInfoController : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString tags READ tags WRITE setTags NOTIFY tagsChanged)
    Q_PROPERTY(QUrl locationURL READ locationURL NOTIFY locationChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY locationChanged)
    Q_PROPERTY(bool isCloudDocument READ isCloudDocument NOTIFY documentChanged)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    // clang-format on

public:
    // The document's file moves through `relocation` (the window's DocumentRenaming).
    DocumentInfoController(MainWindowState &state, FileFlowHost &host, SarnErrorNotice &notice,
                           DocumentFileRelocation &relocation,
                           const FileTagAccess &tags = FileTagAccess::system(),
                           QObject *parent = nullptr);

    // The window's library, once it is made; none in a run without the hosted services, where
    // committing a cloud document's title says why it stays.
    void setCloudRenaming(CloudItemRenaming *renaming) { m_cloudRenaming = renaming; }

    QString name() const;
    void setName(const QString &value);
    QString tags() const;
    void setTags(const QString &value);
    // The folder chosen, else the folder of the presented document; empty before any.
    QUrl locationURL() const;
    QString folderName() const { return folderName(locationURL()); }
    bool isCloudDocument() const;
    bool isPresented() const;

    // Fills the drafts from the document and opens the popover for it.
    void presentDocumentInfo(const SarnDocument &document);
    void chooseDocumentInfoLocation(const SarnDocument &document);
    void commitDocumentInfo(const SarnDocument &document);
    void cancelDocumentInfo();

    // The popover's actions, for the document it was opened for.
    Q_INVOKABLE void chooseLocation();
    Q_INVOKABLE void commit();
    Q_INVOKABLE void cancel();
    // The popover went away (also by a click outside it): commits unless that was called off.
    Q_INVOKABLE void popoverDidClose();

    // The title as a file name in the chosen folder: trimmed, "/" as "-", one trailing ".sarn"
    // (any case) dropped, leading dots and spaces dropped (sarn::cleanedFileTitle).
    static QString cleanedDocumentTitle(const QString &text);
    // What committing a title that leaves no file name says.
    static QString emptyNameMessage();
    // Tag names from the text: split at ",", each trimmed, empty ones dropped.
    static QStringList parseTagList(const QString &text);
    static QString tagListText(const QStringList &tags);
    // What committing a new title for a cloud-library document says without a library to ask.
    static QString cloudRenameUnavailableMessage();
    // The folder holding a file URL (no trailing slash but for "/").
    static QUrl folderURL(const QUrl &fileURL);
    // The folder's last path component, or its whole path when that is empty ("/").
    static QString folderName(const QUrl &folder);

Q_SIGNALS:
    void nameChanged();
    void tagsChanged();
    void locationChanged();
    void documentChanged();
    void isPresentedChanged();

private:
    DocumentInfoEditor &editor() const;
    QString readTagsText(const QUrl &fileURL) const;
    // A failure is shown.
    void writeTags(const QUrl &fileURL, const QStringList &tags) const;
    void commitLocalDocument(const SarnDocument &document, const QString &title);
    void finishMove(const QUrl &folder, const QUrl &movedTo,
                    const std::optional<QStringList> &newTags);

    MainWindowState &m_state;
    FileFlowHost &m_host;
    SarnErrorNotice &m_notice;
    DocumentFileRelocation &m_relocation;
    const FileTagAccess &m_tags;
    CloudItemRenaming *m_cloudRenaming = nullptr;
    // The document the popover was last opened for.
    std::optional<SarnDocument> m_document;
};

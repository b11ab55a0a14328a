// What the cloud library's card menu means for the window's documents. The open document of an
// item renamed there, in any window (libraryitemchanges.h), takes the item's new title; the open
// document of an item deleted there stops being a cloud document (it becomes a gallery document
// under its title, so Save asks where to write it and never uploads into the item that is gone);
// either way its edits, its canvas and its undo steps stay as they are and nothing is loaded again.
// And an item's document downloaded to a file the user picks, written whole or not at all; the
// alert that shows a copied public link.
#pragma once

#include "documentflowscontext.h"
#include "libraryitemchanges.h"

#include <app/window/fileflowhost.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class LibraryDocumentFlows : public QObject
{
    Q_OBJECT

public:
    // Follows the changes the process's windows announce.
    explicit LibraryDocumentFlows(const DocumentFlowsContext &context,
                                  LibraryItemChanges &changes = LibraryItemChanges::shared(),
                                  QObject *parent = nullptr);

    // The panel that asks where an item's document goes, proposing the title as a file name;
    // done learns the chosen file (".sarn" added when it has no extension), or nothing.
    void chooseDownloadDestination(const QString &title,
                                   std::function<void(std::optional<QUrl>)> done);
    // Copies a downloaded document to the chosen file on the file worker, atomically; a failure
    // is shown in the notice and leaves no part of a file. done learns whether it was written.
    void writeDownload(const QString &downloadedPath, const QUrl &destination,
                       std::function<void(bool written)> done);

    // An item's public link is on the clipboard: an alert says so and shows the link.
    void presentCopiedPublicLink(const QString &link);
    // A generated document too large for the library, kept as a file instead: the panel (in
    // Downloads, proposing the title as a file name, with the message and confirm button given),
    // then the text written whole on the file worker and the file remembered. done learns
    // whether it was written, or the words of why not (none when the panel was cancelled).
    void saveGeneratedDocument(
        const QString &title, const QString &text, const QString &message, const QString &prompt,
        std::function<void(bool written, const std::optional<QString> &error)> done);
    // A question of the library's, in the window's alert.
    void askLibraryQuestion(const FileFlowHost::Alert &alert, std::function<void(int)> done);

    // "Title.sarn" from the item's title: trimmed, "/" as "-", a trailing ".sarn" dropped;
    // "Untitled.sarn" when nothing is left.
    static QString suggestedFileName(const QString &title);

private:
    // The service renamed the item: the open document of it, if any, shows the title.
    void itemRenamed(const QString &libraryItemID, const QString &title);
    // The service deleted the item: the open document of it, if any, is no longer tied to it.
    void itemDeleted(const QString &libraryItemID);

    const DocumentFlowsContext &m_context;
};

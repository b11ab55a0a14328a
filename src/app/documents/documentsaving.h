// Writing the open document back to disk: the text with the editor's live state folded in, the
// name the save panel proposes, the atomic writer that keeps the file's tags, and the questions
// asked before a save replaces another program's change or unsaved edits are dropped.
#pragma once

#include "filetagaccess.h"

#include <app/window/fileflowhost.h>
#include <document/sarndocument.h>
#include <editor/session/dirtysnapshot.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class EditorSession;

namespace sarn {

// The document's text with the session's whole editor state written into it. Throws
// SarnDocumentReadError.
QByteArray documentTextWithCurrentState(const SarnDocument &document, const EditorSession &session);

// A file title from a display title: trimmed, "/" and control characters as "-", at most 200
// bytes of UTF-8, one trailing ".sarn" (any case) removed, then leading dots and spaces removed,
// so that it names one visible file in the folder it is put in; empty when nothing is left.
QString cleanedFileTitle(const QString &title);
// What Save says about a cloud-library document in a run that cannot upload it.
QString cloudSaveUnavailableMessage();
// The name the save panel proposes; "Untitled.sarn" when the title leaves no file name.
QString suggestedSaveFileName(const SarnDocument &document, bool isGalleryDocument);
// A chosen save location without an extension gets ".sarn"; any other extension stays.
QUrl normalizedSaveDestination(const QUrl &chosen);

// Writes the text to the file atomically: the old file stays whole until the new one is
// complete, whatever fails on the way. The file's tags are read before and put back after.
// Throws SarnSystemError.
void writeDocumentText(const QByteArray &text, const QUrl &destination,
                       const FileTagAccess &tags = FileTagAccess::system());

// The question asked before a save replaces a file another program changed since the window
// read or wrote it; buttons: "Save anyway", "Cancel".
FileFlowHost::Alert changedElsewhereAlert(const QUrl &file);
// The question asked before unsaved edits would be dropped, naming the kinds of edit there are
// (all of them said as one, "your changes", when none is known); buttons: save, "Don't Save",
// "Cancel".
FileFlowHost::Alert saveChangesAlert(const SarnDocument &document,
                                     const QList<SarnUnsavedChange> &changes);

} // namespace sarn

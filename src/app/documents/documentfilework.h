// The slow part of opening and saving a document, run on a worker thread so that the window
// keeps drawing while a large file is read, parsed, rewritten or written. Each job works on
// values handed to it and hands values back; the window applies them on its own thread.
#pragma once

#include "documentfilestamp.h"
#include "filetagaccess.h"

#include <document/sarndocument.h>

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

class QThreadPool;

// What the renderer is handed for a document: its payload, and whether the viewer page finds the
// editor's asset state in it (or needs it sent once the document has rendered).
struct SarnRendererPayload
{
    // Base64 (ASCII) of the active version's JSON: tens of megabytes for a large document, kept
    // as the bytes the page reads, never widened to a QString.
    QByteArray base64;
    bool carriesAssets = false;
};

// A document file read and parsed, with the renderer's payload made from it; or why not.
struct SarnDocumentRead
{
    std::optional<SarnDocument> document;
    SarnRendererPayload rendererPayload;
    // The file as it was just before the read: a change made while it ran shows later.
    std::optional<SarnFileStamp> stamp;
    std::exception_ptr error;
};

// The editor's state written into a document and the text written to a file; or why not.
struct SarnDocumentWrite
{
    QUrl destination;
    // The document as written: local, at the destination.
    std::optional<SarnDocument> saved;
    std::optional<SarnFileStamp> stamp;
    std::exception_ptr error;
};

// The open document made ready for the editor again (after a version switch or deletion, or for a
// page rebuilt after its process ended): the unsaved edits folded in, the change made, the
// renderer's payload made; or why not.
struct SarnDocumentPreparation
{
    std::optional<SarnDocument> document;
    SarnRendererPayload rendererPayload;
    std::exception_ptr error;
};

// A change of the document made on the worker; it may throw SarnDocumentReadError.
using SarnDocumentChange = std::function<SarnDocument(const SarnDocument &)>;

namespace sarn {

SarnRendererPayload rendererPayloadOf(const SarnDocument &document);

QFuture<SarnDocumentRead> startDocumentRead(QThreadPool &pool, const QUrl &url,
                                            const SarnDocumentSource &source,
                                            const std::optional<QString> &titleOverride);

// edits: the editor's state to write into the document first, when it has unsaved edits. change
// may be empty.
QFuture<SarnDocumentPreparation>
startDocumentPreparation(QThreadPool &pool, const SarnDocument &document,
                         const std::optional<SarnDocument::EditorState> &edits,
                         const SarnDocumentChange &change);

// The tags must outlive the job.
QFuture<SarnDocumentWrite> startDocumentWrite(QThreadPool &pool, const SarnDocument &document,
                                              const SarnDocument::EditorState &editorState,
                                              const QUrl &destination, const FileTagAccess &tags);

} // namespace sarn

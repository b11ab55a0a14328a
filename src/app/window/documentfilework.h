// The slow part of opening and saving a document, run on a worker thread so that the window
// keeps drawing while a large file is read, parsed, rewritten or written. Each job works on
// values handed to it and hands values back; the window applies them on its own thread.
#pragma once

#include "documentfilestamp.h"
#include "filetagaccess.h"

#include <document/sarndocument.h>

#include <QFuture>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

class QThreadPool;

// A document file read and parsed, with the renderer's payload made from it; or why not.
struct SarnDocumentRead
{
    std::optional<SarnDocument> document;
    QString rendererPayload;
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

namespace sarn {

QFuture<SarnDocumentRead> startDocumentRead(QThreadPool &pool, const QUrl &url,
                                            const SarnDocumentSource &source,
                                            const std::optional<QString> &titleOverride);

// The tags must outlive the job.
QFuture<SarnDocumentWrite> startDocumentWrite(QThreadPool &pool, const SarnDocument &document,
                                              const SarnDocument::EditorState &editorState,
                                              const QUrl &destination, const FileTagAccess &tags);

} // namespace sarn

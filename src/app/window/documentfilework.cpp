/*
 * Two pool jobs, a read and a write, that hand back one result struct through a future. The
 * lambdas copy their arguments except the tags, which are captured by reference. An exception
 * thrown inside either try block travels in the struct's error field, so the receiver tests the
 * optional document before using it.
 */
#include "documentfilework.h"

#include "documentsaving.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace sarn {

QFuture<SarnDocumentRead> startDocumentRead(QThreadPool &pool, const QUrl &url,
                                            const SarnDocumentSource &source,
                                            const std::optional<QString> &titleOverride)
{
    return QtConcurrent::run(&pool, [url, source, titleOverride] {
        SarnDocumentRead read;
        read.stamp = SarnFileStamp::of(url);
        try {
            read.document = SarnDocument::load(url, source, titleOverride);
            read.rendererPayload = QString::fromLatin1(read.document->rendererPayload());
        } catch (...) {
            // rendererPayload() can throw after document was filled; the reset keeps an empty
            // document as the sign of failure.
            read.document.reset();
            read.error = std::current_exception();
        }
        return read;
    });
}

QFuture<SarnDocumentWrite> startDocumentWrite(QThreadPool &pool, const SarnDocument &document,
                                              const SarnDocument::EditorState &editorState,
                                              const QUrl &destination, const FileTagAccess &tags)
{
    return QtConcurrent::run(&pool, [document, editorState, destination, &tags] {
        SarnDocumentWrite write;
        write.destination = destination;
        try {
            const QByteArray text = document.applyingEditorState(editorState);
            writeDocumentText(text, destination, tags);
            write.saved =
                document.withText(text, destination, SarnDocumentSource::local(), QString());
            // Taken after the write, so it describes the file this job left at the destination.
            write.stamp = SarnFileStamp::of(destination);
        } catch (...) {
            write.saved.reset();
            write.error = std::current_exception();
        }
        return write;
    });
}

} // namespace sarn

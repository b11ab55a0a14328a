/*
 * Loads, edits and saves documents on a caller's thread pool, each start function returning a
 * future at once. The tasks work on captured copies of the document, URL and edits, so the
 * caller's own may change meanwhile. Whatever a step throws is caught in the task and travels in
 * the result's error field, with the document left empty.
 */
#include "documentfilework.h"

#include "documentsaving.h"

#include <document/activeversion.h>
#include <document/payloadassets.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace sarn {

SarnRendererPayload rendererPayloadOf(const SarnDocument &document)
{
    SarnRendererPayload payload;
    payload.base64 = document.rendererPayload();
    payload.carriesAssets = storedAssetsCarryState(
        activeVersionDocumentObject(document.jsonRoot()).value(u"assets"), document.session.assets);
    return payload;
}

QFuture<SarnDocumentRead> startDocumentRead(QThreadPool &pool, const QUrl &url,
                                            const SarnDocumentSource &source,
                                            const std::optional<QString> &titleOverride)
{
    return QtConcurrent::run(&pool, [url, source, titleOverride] {
        SarnDocumentRead read;
        // Taken before the load: a change made to the file during the read leaves this stamp older
        // than the file's, so a later comparison still shows it.
        read.stamp = SarnFileStamp::of(url);
        try {
            read.document = SarnDocument::load(url, source, titleOverride);
            read.rendererPayload = rendererPayloadOf(*read.document);
        } catch (...) {
            // The document is already set if making its payload throws; dropping it keeps a failed
            // result from holding both.
            read.document.reset();
            read.error = std::current_exception();
        }
        return read;
    });
}

QFuture<SarnDocumentPreparation>
startDocumentPreparation(QThreadPool &pool, const SarnDocument &document,
                         const std::optional<SarnDocument::EditorState> &edits,
                         const SarnDocumentChange &change)
{
    return QtConcurrent::run(&pool, [document, edits, change] {
        SarnDocumentPreparation prepared;
        try {
            // Edits go in first, so the change sees the user's latest state; with neither, the
            // result is a plain copy.
            SarnDocument edited =
                edits ? document.withText(document.applyingEditorState(*edits)) : document;
            prepared.document = change ? change(edited) : std::move(edited);
            prepared.rendererPayload = rendererPayloadOf(*prepared.document);
        } catch (...) {
            prepared.document.reset();
            prepared.error = std::current_exception();
        }
        return prepared;
    });
}

QFuture<SarnDocumentWrite> startDocumentWrite(QThreadPool &pool, const SarnDocument &document,
                                              const SarnDocument::EditorState &editorState,
                                              const QUrl &destination, const FileTagAccess &tags)
{
    // The tags are captured by reference, unlike the rest, and must outlive the task.
    return QtConcurrent::run(&pool, [document, editorState, destination, &tags] {
        SarnDocumentWrite write;
        write.destination = destination;
        try {
            const QByteArray text = document.applyingEditorState(editorState);
            writeDocumentText(text, destination, tags);
            write.saved =
                document.withText(text, destination, SarnDocumentSource::local(), QString());
            // Taken after the write, so the stamp describes the new file, not the replaced one.
            write.stamp = SarnFileStamp::of(destination);
        } catch (...) {
            write.saved.reset();
            write.error = std::current_exception();
        }
        return write;
    });
}

} // namespace sarn

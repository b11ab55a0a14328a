// Saving the open document, in place or under a new name. The editor state is taken when the save
// starts; the rewrite and the write run on the flows' worker, and a document replaced meanwhile
// (the file record's generation moved on, or another record open) does not take the saved state.
// A file another program changed since it was read or last saved is replaced only after the user
// says so.
#pragma once

#include "documentflowscontext.h"

#include <document/sarndocument.h>
#include <editor/session/dirtysnapshot.h>

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

struct SarnDocumentWrite;

class DocumentSaver : public QObject
{
    Q_OBJECT

public:
    explicit DocumentSaver(const DocumentFlowsContext &context, QObject *parent = nullptr);

    // done receives whether the document was written or handed to the cloud save.
    void saveDocument(bool saveAs, std::function<void(bool saved)> done = {});
    void requestSaveDestination(const SarnDocument &document, bool isGalleryDocument,
                                std::function<void(std::optional<QUrl>)> done);
    // Whether a write, wanted or not any more, has not finished yet.
    bool hasWritesRunning() const { return m_runningWrites > 0; }

private:
    // Writes the document to the destination, first asking when that is the document's own file
    // and another program changed it since the window read or wrote it.
    void writeUnlessChangedElsewhere(const SarnDocument &document, const QUrl &destination,
                                     std::function<void(bool saved)> done);
    void writeSavedDocument(const SarnDocument &document, const QUrl &destination,
                            std::function<void(bool saved)> done);
    void writeFinished(quint64 documentGeneration, const SarnDocument &document,
                       const SarnDocumentDirtySnapshot &written, const SarnDocumentWrite &write,
                       const std::function<void(bool saved)> &done);

    const DocumentFlowsContext m_context;
    // The document the last save started from and the one it made: a second save started
    // before the first answered still belongs to the open document.
    std::optional<std::pair<SarnDocument, SarnDocument>> m_lastSave;
    int m_runningWrites = 0;
};

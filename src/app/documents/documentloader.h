// Loading a document into the editor and emptying the editor again. The file is read and parsed
// on the flows' worker while the canvas shows its loading state; a newer load or a close makes a
// read still running void. The open document is made ready again on the same worker when a flow
// needs it with the unsaved edits folded in. A standalone package opens its own document once.
#pragma once

#include "documentfilework.h"
#include "documentflowscontext.h"
#include "documentloading.h"

#include <app/window/canvaspresentation.h>
#include <document/sarndocument.h>

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DocumentLoadWatch;

class DocumentLoader : public QObject
{
    Q_OBJECT

public:
    // The watch arms the time-out of every load this loader starts and ends it on a close.
    DocumentLoader(const DocumentFlowsContext &context, DocumentLoadWatch &loadWatch,
                   QObject *parent = nullptr);

    // done learns whether the document opened. A file that cannot be read leaves the open
    // document as it is, its unsaved edits too. A newer load, a close or a reload makes a read
    // still running void: its result is dropped and done learns false.
    void loadDocument(const QUrl &url, const SarnDocumentSource &source,
                      const std::optional<QString> &titleOverride,
                      std::function<void(bool opened)> done);
    bool isReadingDocument() const { return m_pendingRead.has_value(); }
    // Whether a read or a preparation, wanted or not any more, has not finished yet.
    bool hasFileWorkRunning() const { return m_runningReads > 0 || m_runningPreparations > 0; }
    // As DocumentStateHost has them.
    void applyDocumentState(const SarnDocument &document, const SarnDocumentStateOptions &options,
                            const SarnRendererPayload &rendererPayload);
    void prepareDocument(const SarnDocument &document, const SarnDocumentChange &change,
                         std::function<void(const SarnDocumentPreparation &)> done);
    void loadEmbeddedStandaloneDocument();
    void closeDocument();

Q_SIGNALS:
    // A document was loaded from a file: the window grows to show it, unless its frame is to be
    // kept (a document that did not come from a local file).
    void documentLoaded(bool preservesWindowFrame);

private:
    // The two ways the editor is emptied: after a failed read, and when the document is closed.
    enum class Reset { Failure, Close };

    void resetDocumentState(Reset reset);
    void readFinished(quint64 generation, const SarnDocumentRead &read);
    // Makes every read still running void.
    void dropPendingRead();

    const DocumentFlowsContext m_context;
    DocumentLoadWatch &m_loadWatch;
    // A standalone package opens its own document once, when its window first appears.
    bool m_hasLoadedStandaloneDocument = false;

    // A read running for the editor, with what the window showed before it.
    struct PendingRead
    {
        QUrl url;
        CanvasPresentation::State canvasBefore;
        std::function<void(bool opened)> done;
    };
    std::optional<PendingRead> m_pendingRead;
    // Moves on with every read started and every close: a read finishing under another
    // generation is void.
    quint64 m_readGeneration = 0;
    int m_runningReads = 0;
    int m_runningPreparations = 0;
};

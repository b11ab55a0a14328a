#include "documentsaver.h"

#include "documentfilework.h"
#include "documentsaving.h"

#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>
#include <files/recentfilerecording.h>
#include <platform/securityscopedfileaccess.h>
#include <settings/preferencesstore.h>

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

DocumentSaver::DocumentSaver(const DocumentFlowsContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{}

void DocumentSaver::saveDocument(bool saveAs, std::function<void(bool saved)> done)
{
    auto finish = [done = std::move(done)](bool saved) {
        if (done)
            done(saved);
    };
    if (!m_context.state.session().hasDocument()) {
        finish(false);
        return;
    }
    // A save to the cloud library under way may yet make the document its item: a Save now
    // would go where that one no longer does (the local file). A press meanwhile does nothing, as
    // a second Save to My Sarns does; the save's pill shows it running. Save As asks for a file.
    if (!saveAs && m_context.window.isSavingToMySarns()) {
        finish(false);
        return;
    }
    const SarnDocument document = *m_context.state.session().document();
    const SarnDocumentSource::Kind kind = document.source.kind();
    if (!saveAs && kind == SarnDocumentSource::Kind::MySarns) {
        // A library item goes back to the library; the local file, if any, is never written.
        if (m_context.window.saveToMySarns(finish))
            return;
        // A run without the hosted services cannot upload: say so, and keep the edits unsaved.
        m_context.notice.presentErrorNotice(sarn::cloudSaveUnavailableMessage());
        finish(false);
        return;
    }
    if (!saveAs && kind == SarnDocumentSource::Kind::Local) {
        writeUnlessChangedElsewhere(document, document.url, std::move(finish));
        return;
    }
    QPointer<DocumentSaver> self(this);
    requestSaveDestination(document, kind == SarnDocumentSource::Kind::Gallery,
                           [self, document, finish](std::optional<QUrl> destination) {
                               // Another document opened while the panel was up: this save is
                               // void, the editor state belongs to that one now.
                               if (!self || !destination ||
                                   self->m_context.state.session().document() != document) {
                                   finish(false);
                                   return;
                               }
                               self->m_context.panelFolders.rememberChoice(*destination);
                               self->writeUnlessChangedElsewhere(document, *destination, finish);
                           });
}

void DocumentSaver::writeUnlessChangedElsewhere(const SarnDocument &document,
                                                const QUrl &destination,
                                                std::function<void(bool saved)> done)
{
    if (!m_context.file.isChangedElsewhere(document, destination)) {
        writeSavedDocument(document, destination, std::move(done));
        return;
    }
    QPointer<DocumentSaver> self(this);
    m_context.host.presentAlert(sarn::changedElsewhereAlert(destination),
                                [self, document, destination, done](int button, const QString &) {
                                    if (!self || button != 0 ||
                                        self->m_context.state.session().document() != document) {
                                        done(false);
                                        return;
                                    }
                                    self->writeSavedDocument(document, destination, done);
                                });
}

void DocumentSaver::writeSavedDocument(const SarnDocument &document, const QUrl &destination,
                                       std::function<void(bool saved)> done)
{
    // The state is taken now, as values: edits made while the worker writes stay unsaved.
    const EditorSession &session = m_context.state.session();
    const SarnDocument::EditorState editorState = session.editorState();
    const SarnDocumentDirtySnapshot written = session.dirtySnapshot();
    const quint64 generation = m_context.file.generation();
    ++m_runningWrites;
    auto *watcher = new QFutureWatcher<SarnDocumentWrite>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, document, written, done = std::move(done)] {
                watcher->deleteLater();
                --m_runningWrites;
                writeFinished(generation, document, written, watcher->result(), done);
            });
    watcher->setFuture(sarn::startDocumentWrite(m_context.fileWork, document, editorState,
                                                destination, m_context.fileTags));
}

void DocumentSaver::writeFinished(quint64 documentGeneration, const SarnDocument &document,
                                  const SarnDocumentDirtySnapshot &written,
                                  const SarnDocumentWrite &write,
                                  const std::function<void(bool saved)> &done)
{
    auto finish = [this, &done](bool saved) {
        // Kept only while a later save may still answer: it holds two whole documents.
        if (m_runningWrites == 0)
            m_lastSave.reset();
        if (done)
            done(saved);
    };
    if (!write.saved) {
        try {
            std::rethrow_exception(write.error);
        } catch (const std::exception &error) {
            m_context.notice.presentError(error, sarn::noticeFileName(write.destination));
        }
        finish(false);
        return;
    }
    // The file is written; a document that replaced this one meanwhile is not what was saved,
    // and keeps its own record, snapshot and dirty flag. An earlier save of the same document
    // that answered first replaced it only by what it wrote.
    EditorSession &session = m_context.state.session();
    const std::optional<SarnDocument> &current = session.document();
    const bool isStillOpen = current == document || (m_lastSave && m_lastSave->first == document &&
                                                     current == m_lastSave->second);
    if (documentGeneration != m_context.file.generation() || !isStillOpen) {
        finish(true);
        return;
    }
    const SarnDocument &saved = *write.saved;
    m_context.file.rememberStamp(write.stamp);
    m_lastSave = {document, saved};
    // Edits made while the file was written are not in it: they stay unsaved.
    session.markSaved(saved, written);
    SecurityScopedFileAccess::rememberBookmark(saved.url);
    if (!m_context.isStandaloneMode())
        sarn::recordRecentSarnFile(saved.url, saved.displayName, m_context.now(),
                                   m_context.preferences.settings());
    finish(true);
}

void DocumentSaver::requestSaveDestination(const SarnDocument &document, bool isGalleryDocument,
                                           std::function<void(std::optional<QUrl>)> done)
{
    QUrl startDirectory;
    if (isGalleryDocument)
        startDirectory = SarnMainWindowSettings::downloadsDirectoryURL().value_or(QUrl());
    else if (document.url.isLocalFile())
        startDirectory = QUrl::fromLocalFile(QFileInfo(document.url.toLocalFile()).absolutePath());
    const QString message = isGalleryDocument
                                ? u"Choose where to save this gallery Sarn on this computer."_s
                                : u"Save this Sarn session."_s;
    m_context.host.presentSavePanel(
        startDirectory, sarn::suggestedSaveFileName(document, isGalleryDocument), message,
        u"Save"_s, [done = std::move(done)](std::optional<QUrl> chosen) {
            done(chosen ? std::optional(sarn::normalizedSaveDestination(*chosen)) : std::nullopt);
        });
}

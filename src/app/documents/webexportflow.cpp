/*
 * Carries a web export from the open sheet to a written file in stages: save panel, a worker that
 * makes the payload, the renderer page, a worker that writes the file. Between stages, control
 * returns through future watchers and handleAnswer(). The stages share m_pending, whose id lets a
 * late result be recognised and dropped, and m_isFinishing, which shuts out further answers once
 * writing starts. Failures after begin() has set m_pending go through endWebExport(), which makes
 * the sheet usable again.
 */
#include "webexportflow.h"

#include "documentsaving.h"

#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <editor/session/editorsession.h>
#include <platform/fileviewer.h>

#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString noWebDocumentMessage = u"Open a .sarn before exporting for web."_s;

QStringList nameFilters(SarnWebExportFormat format)
{
    if (format == SarnWebExportFormat::React)
        return {u"React component (*.jsx)"_s};
    return {u"HTML page (*.html)"_s};
}

} // namespace

// What the worker made of the document: the text with the editor's state, as the renderer
// payload the page reads, or the sentence saying why there is none.
struct WebExportFlow::Prepared
{
    QByteArray payloadJson;
    qint64 byteCount = 0;
    QString errorMessage;
};

WebExportFlow::WebExportFlow(MainWindowState &state, WindowDialogs &dialogs,
                             SarnErrorNotice &notice, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_notice(notice)
    , m_sheet(new WebExportSheet(this))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(answerTimeout);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (!m_pending || m_isFinishing)
            return;
        // The page is told first, while m_pending still holds the id; handleEvent() then clears
        // m_pending and shows the notice.
        if (m_port)
            m_port->cancelWebExport(m_pending->id);
        handleEvent(
            {m_pending->id, {}, {}, {}, u"The web export did not finish in time. Try again."_s});
    });
    connect(m_sheet, &WebExportSheet::exportRequested, this, &WebExportFlow::exportWeb);
    connect(m_sheet, &WebExportSheet::cancelRequested, this, &WebExportFlow::dismissSheet);
}

WebExportFlow::~WebExportFlow() = default;

void WebExportFlow::presentWebExportSheet(SarnWebExportFormat format)
{
    const auto &document = m_state.session().document();
    if (!document) {
        m_notice.presentErrorNotice(noWebDocumentMessage);
        return;
    }
    const std::optional<QString> ratio = m_state.session().editorState().ratio;
    // The editor's ratio wins over the one kept in the document, even when it is blank. After
    // trimming, "16:9" turns the lock on by default, while " free " or blank text leaves it off.
    const QString current = ratio.value_or(document->session.ratio).trimmed();
    m_sheet->present(format, !current.isEmpty() && current != u"free");
    // Has to follow present(), which sets the byte count back to 0; a result is also dropped
    // unless the sheet is presented.
    refreshEstimate();
}

void WebExportFlow::refreshEstimate()
{
    const auto &document = m_state.session().document();
    if (!document)
        return;
    // The rewrite of a large document takes a while: it runs on a worker, and the sheet shows
    // the estimate of an empty document until it is done.
    const quint64 generation = ++m_estimateGeneration;
    auto *watcher = new QFutureWatcher<qint64>(this);
    connect(watcher, &QFutureWatcher<qint64>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Opening the sheet twice in a row starts, say, estimates 1 and 2; if 1 finishes last it
        // no longer equals the counter and is ignored, as is a result for a sheet already closed.
        if (generation == m_estimateGeneration && m_sheet->isPresented())
            m_sheet->setDocumentByteCount(watcher->result());
    });
    // The worker gets its own copies of the document and the editor state, so edits made
    // meanwhile, or another document opened, do not reach it.
    watcher->setFuture(QtConcurrent::run(
        [document = *document, editorState = m_state.session().editorState()]() -> qint64 {
            try {
                return document.applyingEditorState(editorState).size();
            } catch (...) {
                return document.text.size();
            }
        }));
}

void WebExportFlow::dismissSheet()
{
    if (!isWebExporting())
        m_sheet->dismiss();
}

void WebExportFlow::exportWeb(const SarnWebExportDraft &draft)
{
    // m_pending is set only in begin(), so this does not stop a second call while the save panel
    // is still open; begin() checks again.
    if (isWebExporting())
        return;
    const auto &document = m_state.session().document();
    if (!document) {
        m_notice.presentErrorNotice(noWebDocumentMessage);
        return;
    }
    const QUrl startFolder = document->localFolderURL().value_or(
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)));
    // The proposed name is made of the title with every path character taken out: a document's
    // title never picks another folder than the one the user chooses.
    m_dialogs.presentTypedSavePanel(
        startFolder, sarn::webExportFileName(draft.format, document->displayTitle()),
        u"Choose where to save the web export."_s, u"Export"_s, nameFilters(draft.format),
        sarn::webExportFormatFileExtension(draft.format),
        [this, draft, guard = QPointer<WebExportFlow>(this)](const std::optional<QUrl> &chosen) {
            // No URL means the panel gave no choice: nothing has been started yet, so nothing
            // needs undoing. The guard covers a flow destroyed while the panel was open.
            if (guard && chosen)
                chooseOutput(draft, *chosen);
        });
}

void WebExportFlow::chooseOutput(const SarnWebExportDraft &draft, const QUrl &chosen)
{
    const QUrl output = sarn::normalizedWebExportURL(chosen, draft.format);
    // The panel asked before replacing the name it was given; a name the extension changed that
    // names another existing file is asked about again.
    if (output != chosen && QFileInfo::exists(output.toLocalFile())) {
        m_dialogs.presentAlert(WindowDialogs::replaceFileAlert(output),
                               [this, draft, output, guard = QPointer<WebExportFlow>(this)](
                                   int button, const QString &) {
                                   if (guard && button == 0)
                                       begin(draft, output);
                               });
        return;
    }
    begin(draft, output);
}

void WebExportFlow::begin(const SarnWebExportDraft &draft, const QUrl &output)
{
    // Looked up again because the panel and the alert answer later: what is exported is the
    // document open now, which may not be the one the name was proposed for.
    const auto &document = m_state.session().document();
    if (!document) {
        m_notice.presentErrorNotice(noWebDocumentMessage);
        return;
    }
    if (isWebExporting())
        return;
    const QUuid id = QUuid::createUuid();
    m_pending = SarnPendingWebExport{id, output, draft};
    m_isFinishing = false;
    m_sheet->setIsExporting(true);
    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcher<Prepared>::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        if (!m_pending || m_pending->id != id)
            return;
        const Prepared prepared = watcher->result();
        if (!prepared.errorMessage.isEmpty()) {
            // The text could not be made: no export was asked for.
            endWebExport();
            m_notice.presentErrorNotice(prepared.errorMessage);
            return;
        }
        send(id, prepared);
    });
    watcher->setFuture(QtConcurrent::run(
        [document = *document, editorState = m_state.session().editorState()]() -> Prepared {
            Prepared prepared;
            try {
                // The root the text was written from stands for its parse: a large document's
                // text is not read again.
                const SarnDocument::WrittenText written = document.writingEditorState(editorState);
                prepared.byteCount = written.text.size();
                prepared.payloadJson = document.withWrittenText(written).rendererPayloadBytes();
            } catch (const std::exception &error) {
                prepared.errorMessage = sarn::userFacingMessage(error);
            }
            return prepared;
        }));
}

void WebExportFlow::send(const QUuid &id, const Prepared &prepared)
{
    // Started only now, so making the text does not use up the 120 seconds, and before the request
    // goes out, so an answer given from within requestWebExport() still finds a running timer to
    // stop.
    m_timeout.start();
    if (!m_port) {
        handleEvent({id, {}, {}, {}, u"The preview was not ready. Try again in a moment."_s});
        return;
    }
    m_port->requestWebExport(id, prepared.payloadJson, sarn::webExportOptions(m_pending->draft));
}

void WebExportFlow::handleAnswer(const QJsonObject &answer)
{
    handleEvent(SarnWebExportEvent::fromMessage(answer));
}

void WebExportFlow::handleEvent(const SarnWebExportEvent &event)
{
    // Drops what no longer belongs to the running export: an answer after the timeout ended it,
    // one with another id, or a second one while the file is being written.
    if (!m_pending || m_pending->id != event.id || m_isFinishing)
        return;
    m_timeout.stop();
    if (event.errorMessage) {
        endWebExport();
        m_notice.presentErrorNotice(*event.errorMessage);
        return;
    }
    // Checked before writing, so an empty answer does not replace an existing file with an empty
    // one.
    if (event.content.isEmpty()) {
        endWebExport();
        m_notice.presentErrorNotice(u"The web export did not return a file."_s);
        return;
    }
    writeFile(event);
}

void WebExportFlow::writeFile(const SarnWebExportEvent &event)
{
    // A file of tens of megabytes is turned to UTF-8 and written on a worker, so the window keeps
    // drawing meanwhile; no other answer or the timeout counts once the file is being written.
    const QUrl output = m_pending->outputURL;
    const QUuid id = m_pending->id;
    m_isFinishing = true;
    auto *watcher = new QFutureWatcher<std::exception_ptr>(this);
    connect(watcher, &QFutureWatcher<std::exception_ptr>::finished, this,
            [this, watcher, id, output] {
                watcher->deleteLater();
                if (m_pending && m_pending->id == id)
                    finishWrite(output, watcher->result());
            });
    watcher->setFuture(QtConcurrent::run([content = event.content, output]() -> std::exception_ptr {
        try {
            sarn::writeDocumentText(content.toUtf8(), output);
        } catch (const std::exception &) {
            // The failure travels as the future's value: a null pointer means the file was
            // written, otherwise finishWrite() rethrows it on the window's thread.
            return std::current_exception();
        }
        return {};
    }));
}

void WebExportFlow::finishWrite(const QUrl &output, const std::exception_ptr &failure)
{
    if (failure) {
        endWebExport();
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            m_notice.presentError(error);
        }
        return;
    }
    // Called on the sheet directly: dismissSheet() would refuse, as m_pending is still set and
    // stays so until the alert is answered.
    m_sheet->dismiss();
    Q_EMIT webExportWritten(output);
    FileFlowHost::Alert alert;
    alert.messageText = u"Web export created"_s;
    alert.informativeText = output.fileName() + u" was saved for web."_s;
    alert.buttons = {u"Show in Folder"_s, u"OK"_s};
    m_dialogs.presentAlert(
        alert, [this, output, guard = QPointer<WebExportFlow>(this)](int button, const QString &) {
            if (!guard)
                return;
            // The index follows the order of alert.buttons: 0 is "Show in Folder", 1 is "OK", and
            // both end the export.
            if (button == 0)
                sarn::showInFileManager(output);
            endWebExport();
        });
}

// Puts the flow back to idle from whatever stage it is in. The sheet is not closed here, so after
// a failure it stays with its draft and the export can be tried again.
void WebExportFlow::endWebExport()
{
    m_timeout.stop();
    m_pending.reset();
    m_isFinishing = false;
    m_sheet->setIsExporting(false);
}

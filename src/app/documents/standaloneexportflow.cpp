/*
 * Takes one window's standalone export from the sheet to a written archive. A request passes
 * through the save panel, a check of the output name that may ask about replacing a file, and
 * begin, which gathers the inputs on the GUI thread and hands copies to a worker. The worker's
 * Outcome comes back through a future watcher, and finish turns it into an alert or an error
 * notice. The panels answer later, so begin checks again for a document and for a running export.
 * m_isExporting is set from begin to finish and keeps a second export out.
 */
#include "standaloneexportflow.h"

#include "canvasiconsource.h"

#include <app/shell/viewerresources.h>
#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <editor/session/editorsession.h>
#include <export/standaloneexporter.h>
#include <platform/fileviewer.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString noDocumentMessage = u"Open a .sarn before exporting a standalone app."_s;

QString formatTitle(SarnStandaloneDistributionFormat format)
{
    return sarn::standaloneDistributionFormatTitle(format);
}

QStringList archiveFilters(SarnStandaloneDistributionFormat format)
{
    // The extension comes without its dot, which the pattern adds: a title T with the extension
    // zip gives "T archive (*.zip)".
    const QString extension = sarn::standaloneDistributionFormatFileExtension(format);
    return {formatTitle(format) + u" archive (*."_s + extension + u')'};
}

// The application's window icon (read on the GUI thread, which owns it).
std::optional<QImage> windowIconImage()
{
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return std::nullopt;
    // The pixmap can be smaller than the size asked for. A QImage, unlike a QPixmap, may be used
    // outside the GUI thread, so the worker can take it.
    const QImage image = icon.pixmap(QSize(1024, 1024)).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The application's own artwork drawn at the icon's full size: slow enough to be the worker's.
std::optional<QImage> artworkIconImage()
{
    QSvgRenderer renderer(u":/sarn/viewer/sarn-viewer.svg"_s);
    if (!renderer.isValid())
        return std::nullopt;
    QImage artwork(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before the artwork is drawn over
    // it.
    artwork.fill(Qt::transparent);
    QPainter painter(&artwork);
    renderer.render(&painter);
    return artwork;
}

QString viewerFolderOf(const QString &root)
{
    // The viewer subfolder counts only when viewer.js is in it; otherwise the root itself is the
    // viewer folder.
    const QString folder = root + u"/viewer"_s;
    return QFileInfo::exists(folder + u"/viewer.js"_s) ? folder : root;
}

} // namespace

StandalonePlayerFiles StandaloneExportFlow::locatedPlayerFiles()
{
    StandalonePlayerFiles files;
    const QString beside = QCoreApplication::applicationDirPath() + u"/sarn-player"_s;
    // isExecutable is also false for a missing file, so either case falls back to the path
    // compiled in, which is not checked here.
    files.executable =
        QFileInfo(beside).isExecutable() ? beside : QStringLiteral(SARN_PLAYER_BUILD_PATH);
    files.viewerFolder = viewerFolderOf(sarn::viewerResourceRoot());
    return files;
}

// What the worker made of the export: the archive's path, or the sentence saying what failed.
struct StandaloneExportFlow::Outcome
{
    QString outputPath;
    // finish tells failure from success by this text alone: empty means the archive was written.
    QString errorMessage;
};

StandaloneExportFlow::StandaloneExportFlow(MainWindowState &state, WindowDialogs &dialogs,
                                           SarnErrorNotice &notice, CanvasIconSource *canvasIcon,
                                           QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_notice(notice)
    , m_canvasIcon(canvasIcon)
    , m_sheet(new StandaloneExportSheet(this))
{
    // Without a canvas source the sheet keeps its canvas button off, since canUseCanvasAsIcon
    // needs this flag.
    m_sheet->setCanCaptureCanvasIcon(m_canvasIcon != nullptr);
    connect(m_sheet, &StandaloneExportSheet::canvasIconRequested, this,
            &StandaloneExportFlow::useCanvasAsIcon);
    connect(m_sheet, &StandaloneExportSheet::exportRequested, this,
            &StandaloneExportFlow::exportStandaloneApp);
    connect(m_sheet, &StandaloneExportSheet::cancelRequested, this, [this] {
        if (!m_isExporting)
            m_sheet->dismiss();
    });
    connect(m_sheet, &StandaloneExportSheet::iconImageRequested, this,
            &StandaloneExportFlow::chooseIconImage);
}

StandaloneExportFlow::~StandaloneExportFlow() = default;

void StandaloneExportFlow::presentStandaloneExportSheet()
{
    const auto &document = m_state.session().document();
    if (!document) {
        m_notice.presentErrorNotice(noDocumentMessage);
        return;
    }
    // A capture begun in showing 1 carries that number; once the sheet is presented again the
    // count is 2 and the late picture is dropped.
    ++m_showing;
    m_sheet->present(&*document);
}

void StandaloneExportFlow::useCanvasAsIcon()
{
    // The sheet has already marked a capture as running, so it needs an answer even here, or its
    // canvas button would stay off.
    if (!m_canvasIcon)
        return m_sheet->finishCanvasIconCapture(std::nullopt);
    // The answer may come after the flow is gone, which the guard catches. An answer without a
    // picture is passed on too, because it ends the sheet's capture.
    m_canvasIcon->captureCanvasIcon([guard = QPointer<StandaloneExportFlow>(this),
                                     showing = m_showing](const std::optional<QUrl> &icon) {
        if (guard && guard->m_showing == showing)
            guard->m_sheet->finishCanvasIconCapture(icon);
    });
}

void StandaloneExportFlow::chooseIconImage()
{
    m_dialogs.presentAssetOpenPanel(
        QUrl::fromLocalFile(QDir::homePath()), u"Choose an image for this tool's icon."_s,
        u"Choose Image"_s, {u"Images (*.png *.jpg *.jpeg *.webp *.gif)"_s}, false,
        [guard = QPointer<StandaloneExportFlow>(this)](const QList<QUrl> &urls) {
            if (guard && !urls.isEmpty())
                guard->m_sheet->setIconURL(urls.first());
        });
}

void StandaloneExportFlow::exportStandaloneApp(const SarnStandaloneExportDraft &draft)
{
    // Stops a second request before it opens a panel. begin repeats this check, because two panels
    // could be answered one after the other.
    if (m_isExporting)
        return;
    if (!m_state.session().document()) {
        m_notice.presentErrorNotice(noDocumentMessage);
        return;
    }
    const SarnStandaloneDistributionFormat format = draft.distributionFormat;
    const QUrl proposed =
        SarnStandaloneExporter::defaultOutputURL(draft.configuration.appName, format);
    // The panel starts in the document's folder, as the web exports' does; a document that is
    // no local file starts on the Desktop.
    const QUrl startFolder = m_state.session().document()->localFolderURL().value_or(
        proposed.adjusted(QUrl::RemoveFilename));
    // The draft is captured by value, so edits made in the sheet while the panel is open do not
    // change what this export writes.
    m_dialogs.presentTypedSavePanel(
        startFolder, proposed.fileName(),
        u"Choose where to create the standalone "_s + formatTitle(format) + u"."_s, u"Export"_s,
        archiveFilters(format), sarn::standaloneDistributionFormatFileExtension(format),
        [this, draft,
         guard = QPointer<StandaloneExportFlow>(this)](const std::optional<QUrl> &chosen) {
            if (guard && chosen)
                chooseOutput(draft, *chosen);
        });
}

void StandaloneExportFlow::chooseOutput(const SarnStandaloneExportDraft &draft, const QUrl &chosen)
{
    const QUrl output =
        SarnStandaloneExporter::normalizedOutputURL(chosen, draft.distributionFormat);
    // The panel asked before replacing the name it was given; a name the extension changed that
    // names another existing file is asked about again.
    if (output != chosen && QFileInfo::exists(output.toLocalFile())) {
        // Only button 0, the replacing one, goes on. With another answer nothing has started yet,
        // so the sheet stays open with its draft.
        m_dialogs.presentAlert(WindowDialogs::replaceFileAlert(output),
                               [this, draft, output, guard = QPointer<StandaloneExportFlow>(this)](
                                   int button, const QString &) {
                                   if (guard && button == 0)
                                       begin(draft, output);
                               });
        return;
    }
    begin(draft, output);
}

void StandaloneExportFlow::begin(const SarnStandaloneExportDraft &draft, const QUrl &output)
{
    // The document may have been closed while the save panel or the replace alert was open, so the
    // earlier check no longer holds.
    const auto &document = m_state.session().document();
    if (!document) {
        m_notice.presentErrorNotice(noDocumentMessage);
        return;
    }
    if (m_isExporting)
        return;
    m_isExporting = true;
    m_sheet->setIsExporting(true);

    SarnStandaloneExportJob job;
    job.draft = draft;
    // Read here because the worker may not touch the window icon. When it is empty, the worker can
    // draw the artwork instead.
    job.applicationIcon = windowIconImage();
    const StandalonePlayerFiles player = locatedPlayerFiles();
    job.playerExecutable = player.executable;
    job.viewerFolder = player.viewerFolder;
    job.outputPath = output.toLocalFile();
    job.temporaryFolder = m_temporaryFolder;

    // The watcher is the flow's child and reports on the GUI thread, so its handlers may use the
    // sheet. It is connected before setFuture so that no signal of a quick worker is missed.
    auto *watcher = new QFutureWatcher<Outcome>(this);
    // Progress travels as whole thousandths: a fraction of 0.4567 is sent as 456 and shown as
    // 0.456.
    connect(watcher, &QFutureWatcher<Outcome>::progressValueChanged, this,
            [this](int value) { m_sheet->setProgress(value / 1000.0); });
    connect(watcher, &QFutureWatcher<Outcome>::finished, this,
            [this, watcher, format = draft.distributionFormat] {
                // Deletion waits for the event loop, so the result can still be read on the next
                // line.
                watcher->deleteLater();
                finish(watcher->result(), format);
            });
    // The document's rewrite, the icon, the copies and the compression all run on the worker:
    // a large document never holds the window.
    watcher->setFuture(QtConcurrent::run(
        [job = std::move(job), document = *document,
         editorState = m_state.session().editorState()](QPromise<Outcome> &promise) mutable {
            promise.setProgressRange(0, 1000);
            Outcome outcome;
            try {
                // The slow drawing is done only when neither the window icon nor a picked picture
                // can serve.
                if (!job.applicationIcon && !job.draft.iconURL)
                    job.applicationIcon = artworkIconImage();
                // Edits still held by the editor are folded into a copy of the document, so the
                // export includes unsaved changes and the session stays as it is.
                job.documentText = document.applyingEditorState(editorState);
                outcome.outputPath = SarnStandaloneExporter::run(job, [&promise](double fraction) {
                    promise.setProgressValue(int(fraction * 1000));
                });
            } catch (const std::exception &error) {
                // An error without a user-facing sentence falls back to its own what() text.
                outcome.errorMessage = sarn::userFacingMessage(error);
                if (outcome.errorMessage.isEmpty())
                    outcome.errorMessage = QString::fromUtf8(error.what());
            }
            // Reached after a caught exception as well, so finish gets an Outcome for a failed
            // export too.
            promise.addResult(outcome);
        }));
}

void StandaloneExportFlow::finish(const Outcome &outcome, SarnStandaloneDistributionFormat format)
{
    // Cleared before the signals and the alert, so a listener or the user can start another export
    // at once.
    m_isExporting = false;
    m_sheet->setIsExporting(false);
    // After a failure the sheet stays open with its draft, so the user can change something and
    // try again.
    if (!outcome.errorMessage.isEmpty()) {
        m_notice.presentErrorNotice(outcome.errorMessage);
        Q_EMIT standaloneExportFailed(outcome.errorMessage);
        return;
    }
    const QUrl output = QUrl::fromLocalFile(outcome.outputPath);
    m_sheet->dismiss();
    Q_EMIT standaloneExportWritten(output);
    FileFlowHost::Alert alert;
    alert.messageText = u"Standalone "_s + formatTitle(format) + u" exported"_s;
    alert.informativeText =
        output.fileName() + u" was created with Sarn.Player and the .sarntool package."_s;
    alert.buttons = {u"Show in Folder"_s, u"OK"_s};
    // Captures only the output address, so the answer needs no guard for a flow that has gone.
    m_dialogs.presentAlert(alert, [output](int button, const QString &) {
        if (button == 0)
            sarn::showInFileManager(output);
    });
}

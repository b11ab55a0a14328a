// The renderer web view's coordinator: the one long-lived object per placement of the renderer
// that keeps the viewer page's state and runs the bridge to it. The web view wrapper hands it the
// view's inputs once per update, forwards the engine's events to it, and implements ScriptHost
// for it; the editor's commands reach it as they are made. Everything the page tells the
// application comes back as the signals below, always later (queued), in the order the page
// posted it.
#pragma once

#include "capturecommandreports.h"
#include "documenttransferreports.h"
#include "pageendreason.h"
#include "rendererrecords.h"
#include "runtimepagereports.h"
#include "scripthost.h"
#include "webexportreports.h"

#include <capture/capturerecords.h>
#include <document/assetplayback.h>
#include <document/controlmessages.h>
#include <document/overlayguides.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>
#include <document/webcam.h>
#include <export/webexportrecords.h>
#include <runtime/editorclock.h>
#include <runtime/rendererrecord.h>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The renderer's level inputs, as the canvas has them at one update; each update reconciles the
// page with them.
struct RendererInputs
{
    // Base64 of the open document's renderer payload (ASCII bytes, shared, never copied here);
    // absent or empty: no document.
    std::optional<QByteArray> documentBase64;
    // A new identifier reloads the viewer page.
    QUuid reloadID;
    RendererAppearance appearanceMode = RendererAppearance::Auto;
    RendererGridSettings gridSettings;
    SarnRenderSettings renderSettings = SarnRenderSettings::defaultValue();
    bool allowsOverlayEditing = true;
    // The editor's identifier of the current document load.
    QUuid previewLoadID;
    // The document uses the camera and the user switched it on (the view's engine grants it).
    bool allowsCamera = false;
};

class CaptureCommands;
class SparePageSource;
class PageReplacement;
class DocumentTransfer;
class OutboundCommands;
class PageMemoryWatch;
class PageResponsiveness;
class PageState;
class RuntimeMessageDispatch;
class ScriptRunner;
class ViewerReadiness;
class WebExportCommands;

class RendererCoordinator : public QObject,
                            private DocumentTransferReports,
                            private CaptureCommandReports,
                            private RuntimePageReports,
                            private WebExportReports
{
    Q_OBJECT

public:
    // How long a page whose process was ended is left alone for the engine to see the end.
    static constexpr std::chrono::milliseconds processEndWait{3000};

    explicit RendererCoordinator(EditorClock &clock = EditorClock::system(),
                                 QObject *parent = nullptr);
    ~RendererCoordinator() override;

    // Where the editor runtime's files are: the root's "viewer" folder, else the root.
    void setViewerResourceRoot(const QString &resourceRoot);

    // The web view was made. The reload identifier it was made with does not reload the page.
    void attachHost(ScriptHost *host, const QUuid &reloadID);
    // Keeps the page warm: a new reload identifier that comes with a document, while the page
    // has never been given one (the viewer's page loaded since the last reload, its process
    // alive, still in its window, no command run in it, ready or still being probed), hands the
    // document to this page instead of loading another. The window's view loads its page as it
    // opens, so the first document costs only its transfer and the tool's own load. Off by
    // default: every new reload identifier then loads a new page.
    void setReusesFreshPage(bool reuses) { m_reusesFreshPage = reuses; }
    // Whether the page could take a document in place of a reload now.
    bool isPageFresh() const;
    // Where a spare page comes from: a new reload identifier that comes with a document, while
    // the page cannot take it, goes into a spare page that is ready instead of loading another.
    // None (the default): every such reload loads a new page.
    void setSparePages(SparePageSource *source) { m_spares = source; }
    // Where a page comes from that takes the place of one whose tool is ended, the page before
    // going with its process. None: the page's process is ended and the page kept.
    void setPageReplacement(PageReplacement *replacement) { m_replacement = replacement; }
    // The view reached a window: the viewer page is loaded 0.05 s later, once per reload.
    void windowAttached();
    // The view left its window: the tool and its media stop.
    void windowDetached();
    // One update of the view's inputs: page state first, then a reload, or else the document.
    // Before a host is attached only the load identifier is kept.
    void update(const RendererInputs &inputs);

    // A record of the editor's, handed to the page once by its kind's policy (see
    // rendererrecordpolicy.h): at once when the page is ready for it, else held until it is. A
    // new page drops what is held.
    void send(const RendererRecord &record);
    // A picture of the canvas. Requests never replace one another: each waits its turn for the
    // viewer, is handed to the page once, and goes again to a new page when the old one did not
    // answer it. An id already asked for is ignored. The answer (the page's picture, or why there
    // is none) runs once, on a later turn, for this request alone; never once the context object
    // is gone, the request was cancelled, or the view was dismantled.
    void requestCapture(const SarnCaptureRequest &request, QObject *context,
                        std::function<void(const SarnCaptureEvent &)> answer);
    // The asker no longer wants the answer; a request still held is not sent.
    void cancelCapture(const QUuid &requestID);
    // A web export of the document (its UTF-8 JSON) with the options {format, mode,
    // layout}: answered once by webExportAnswered with the same id, by the page or, when the page
    // is not ready, cannot be asked or goes away first, with an error of this side's.
    void requestWebExport(const QUuid &id, const QByteArray &documentJson,
                          const QJsonObject &options);
    // The most characters the page may answer one export with; a larger file is answered with an
    // error by the page itself.
    void setWebExportCharacterLimit(qsizetype limit);
    // The most characters of a built file the page hands over in one call.
    void setWebExportPieceCharacters(qsizetype characters);
    // The asker no longer wants the export: no answer comes, and the page frees its file.
    void cancelWebExport(const QUuid &id);
    // The view goes away: the page is stopped and emptied, and its messages reach no one.
    void dismantle();
    void stopPreviewExecution();

    // The engine's events.
    void navigationStarted();
    void navigationCommitted();
    void navigationFinished();
    void navigationFailed(const QString &error, bool provisional);
    void renderProcessTerminated();
    // A message the page posted; the body is its JSON text.
    void receiveScriptMessage(const QString &handlerName, const QString &bodyText);
    // The same, already read from a JSON text of textLength characters.
    void receiveScriptMessage(const QString &handlerName, const QJsonObject &body,
                              qsizetype textLength);

    bool isViewerLoaded() const { return m_isViewerLoaded; }
    // Whether a control-schema report is still being read, with the messages after it waiting.
    bool isReadingReport() const;
    bool isDocumentRendered() const { return m_isDocumentRendered; }
    bool hasLoadedLocalViewer() const { return m_hasLoadedLocalViewer; }
    // The appearance last asked for, for the view's own colours.
    RendererAppearance appearanceMode() const;
    std::optional<QUuid> activeLoadID() const;

Q_SIGNALS:
    // The page rendered the document of this load.
    void documentRendered(const QUuid &loadID);
    // The page could not take, or could not render, the document of this load; it will be sent
    // again by the next update.
    void documentLoadFailed(const QUuid &loadID, const QString &message);
    void webcamEvent(const SarnWebcamRuntimeEvent &event);
    // The user edited overlays on the canvas of this load.
    void overlayEvent(const SarnOverlayRuntimeEvent &event, const QUuid &loadID);
    void overlayUIEvent(const SarnOverlayUIRuntimeEvent &event);
    // Where the window draws the selected overlay's frame and handles over the canvas; none
    // when nothing is selected or editing is off.
    void overlayGuidesEvent(const std::optional<SarnOverlayGuides> &guides);
    void controlSchemaEvent(const SarnControlSchemaEvent &event);
    void assetPlaybackEvent(const SarnAssetPlaybackState &state);
    void renderMetrics(const SarnRenderMetricsEvent &event);
    // The answer to a web export, matched to its request by the id it carries.
    void webExportAnswered(const SarnWebExportEvent &answer);
    // The page's process ended (it crashed or was killed): the page shows nothing until it is
    // loaded again.
    void pageProcessEnded();
    // The page showing this load was ended by the renderer's own watch: it left a question
    // unanswered for too long (a tool caught in an endless loop holds the page's thread), or its
    // process grew past its memory cap. Its process was ended, and the page shows nothing until
    // it is loaded again. No pageProcessEnded follows for it.
    void pageEnded(const QUuid &loadID, PageEndReason reason);

private:
    // What the coordinator's parts report back to it.
    void transferStarted() override;
    void transferDispatched() override;
    void captureAnswered(const SarnCaptureEvent &event) override;
    void viewerReported() override;
    void documentRenderReported(bool rendered) override;
    bool takeWebExportAnswer(const QJsonObject &body) override;
    void exportAnswerReady(const SarnWebExportEvent &answer) override;

    void reloadViewer(const std::optional<QByteArray> &text, const QUuid &loadID);
    void adoptFreshPage(const QByteArray &text, const QUuid &loadID);
    void adoptSparePage(ScriptHost *host, const QByteArray &text, const QUuid &loadID);
    void loadLocalViewer();
    void handleViewerReady(const QString &reason);
    void scheduleAfterDispatch();
    void logPageSnapshot(const QString &label);
    // The watches of the page that holds a document: whether it answers, how much it holds.
    void watchPage();
    void endPageWatch();
    void endStoppedPage(PageEndReason reason);
    void finishEndingStoppedPage();
    void takeReplacementPage(ScriptHost *host);
    void forwardPageSignals();
    // Runs the callable on a later turn of the event loop, unless this coordinator is gone.
    template<typename F>
    void deliverLater(F &&deliver)
    {
        QMetaObject::invokeMethod(this, std::forward<F>(deliver), Qt::QueuedConnection);
    }

    EditorClock &m_clock;
    std::unique_ptr<ScriptRunner> m_runner;
    std::unique_ptr<PageState> m_pageState;
    std::unique_ptr<DocumentTransfer> m_transfer;
    std::unique_ptr<ViewerReadiness> m_readiness;
    std::unique_ptr<OutboundCommands> m_commands;
    std::unique_ptr<CaptureCommands> m_captures;
    std::unique_ptr<WebExportCommands> m_webExports;
    std::unique_ptr<PageResponsiveness> m_responsiveness;
    std::unique_ptr<PageMemoryWatch> m_memory;
    RuntimeMessageDispatch *m_messages = nullptr;
    SparePageSource *m_spares = nullptr;
    PageReplacement *m_replacement = nullptr;

    QString m_resourceRoot;
    std::optional<QUuid> m_reloadID;
    QUuid m_previewLoadID;
    bool m_isViewerLoaded = false;
    bool m_isDocumentRendered = false;
    bool m_hasLoadedLocalViewer = false;
    // From asking for a page until it has loaded: a "viewer-ready" then comes from the page being
    // replaced (or from the new one before it is in), and the loaded page's readiness decides.
    bool m_isPageLoading = false;
    bool m_dismantled = false;
    bool m_reusesFreshPage = false;
    // The page loaded is the viewer's (not the fallback page), and it has not been given a
    // document, failed, lost its process or been stopped since.
    bool m_isPageFresh = false;
    // The page's process is being ended by a watch: its end is no crash to recover from.
    // Until the engine has seen the end, the page is not touched (the engine does not bear a page
    // whose process vanished under it being shown, hidden or loaded); updates wait.
    bool m_isEndingStoppedPage = false;
    std::optional<RendererInputs> m_inputsAfterEnd;
};

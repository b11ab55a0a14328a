/*
 * Connects the cloud flows to the window's own capture and document machinery. Captures, feedback
 * and preparation are passed on, with results repacked into the Prepared form that the flows
 * expect. Writing a changed document is the one job done here: it runs on a worker thread and
 * reports back through a watcher. Failures reach the caller as message text in Prepared, not as
 * exceptions.
 */
#include "cloudwindowwork.h"

#include <app/capture/accountcovercapture.h>
#include <app/capture/accountpreviewvideo.h>
#include <app/capture/capturefeedbackbadge.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/documents/documentflows.h>
#include <app/documents/documentsaving.h>
#include <app/window/fileerrors.h>

#include <QFutureWatcher>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

CloudWindowWork::CloudWindowWork(WindowCapture &capture, DocumentFileFlows &flows)
    : m_capture(capture)
    , m_flows(flows)
{}

void CloudWindowWork::captureAccountCoverImage(std::optional<SarnRenderSize> outputSize,
                                               CoverDone done)
{
    m_capture.accountCover().capture(outputSize, std::move(done));
}

void CloudWindowWork::captureAccountPreviewVideo(VideoDone done)
{
    AccountPreviewVideo &preview = m_capture.accountPreview();
    // The preview is captured by reference, so it must live until the capture answers. Its failure
    // text is read only when no video came; with a video the reason is empty.
    preview.capture(
        [&preview, done = std::move(done)](std::optional<SarnDesktopUploadMedia> video) {
            const QString whyNone = video ? QString() : preview.failure();
            done(std::move(video), whyNone);
        });
}

void CloudWindowWork::cancelAccountCaptures()
{
    m_capture.accountCover().cancel();
    m_capture.accountPreview().cancel();
}

bool CloudWindowWork::isUserCaptureUnderWay() const
{
    // A recording still counts after it has stopped, until it is saved, so a backfill does not
    // start in between.
    const CaptureRecordingController &state = *m_capture.state();
    return state.isStillCapturePending() || state.isRecordingVideo() || state.isSavingRecording();
}

bool CloudWindowWork::isCoverCaptureUnderWay() const
{
    return m_capture.accountCover().isCapturing();
}

void CloudWindowWork::showCaptureFeedback(const CaptureFeedback &feedback)
{
    m_capture.feedbackBadge().show(feedback, true);
}

// The change runs on the worker thread, so it must work only on the document it is given and what
// it holds itself, not on the window or its session.
void CloudWindowWork::writeChangedDocument(const SarnDocument &document, Change change, Done done)
{
    auto *watcher = new QFutureWatcher<Prepared>(&m_flows);
    // Connected before setFuture, so that a task which finishes at once is not missed. With the
    // flows as context, done runs on their thread, and is not called once they are gone.
    QObject::connect(watcher, &QFutureWatcherBase::finished, &m_flows,
                     [watcher, done = std::move(done)] {
                         // The watcher is the sender of this signal and its result is read next,
                         // so it is deleted later rather than here.
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run([document, change = std::move(change)] {
        Prepared written;
        try {
            SarnDocument changed = change(document);
            // The document is handed over only after the write has succeeded. If the change or the
            // write throws, only the error is set, and callers tell success by the document's
            // presence.
            sarn::writeDocumentText(changed.text, changed.url);
            written.document = std::move(changed);
        } catch (const std::exception &error) {
            written.error = sarn::userFacingMessage(error);
        }
        return written;
    }));
}

void CloudWindowWork::saveFullCopyLocally(std::function<void(bool saved)> done)
{
    m_flows.saveDocument(true, std::move(done));
}

void CloudWindowWork::prepareDocument(const SarnDocument &document, Change change, Done done)
{
    m_flows.prepareDocument(document, std::move(change),
                            [done = std::move(done)](const SarnDocumentPreparation &prepared) {
                                Prepared answer;
                                if (prepared.document) {
                                    answer.document = prepared.document;
                                    answer.payload = prepared.rendererPayload.base64;
                                    answer.payloadCarriesAssets =
                                        prepared.rendererPayload.carriesAssets;
                                } else {
                                    // The failure arrives as a stored exception, and throwing it
                                    // again is the way to reach its message. The preparation must
                                    // therefore carry an error whenever it has no document.
                                    try {
                                        std::rethrow_exception(prepared.error);
                                    } catch (const std::exception &error) {
                                        answer.error = sarn::userFacingMessage(error);
                                    }
                                }
                                done(answer);
                            });
}

void CloudWindowWork::openAsChanged(const Prepared &prepared)
{
    // A fresh load ID makes this a new load, so work tied to the earlier one no longer matches.
    // Without a document nothing is opened.
    if (prepared.document)
        m_flows.applyDocumentState(*prepared.document,
                                   {.isDirty = true, .loadID = QUuid::createUuid()},
                                   {prepared.payload, prepared.payloadCarriesAssets});
}

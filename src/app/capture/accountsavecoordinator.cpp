/*
 * Turns a save's wish for a cover into a still request and, when the answer comes, into a resumed
 * context. captureAccountCover files the request under the context's id; takeCover matches each
 * answer by that id, first against the current context, then against the earlier attempts. An
 * answer that matches neither is dropped. Of the matched answer only the data URL goes to the
 * worker, and the watcher brings the cover back to this object.
 */
#include "accountsavecoordinator.h"

#include "captureports.h"

#include <capture/accountcover.h>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

AccountSaveCoordinator::AccountSaveCoordinator(CaptureRequestPort &captures, QObject *parent)
    : QObject(parent)
    , m_captures(captures)
{}

void AccountSaveCoordinator::cancelEarlierAttempts()
{
    for (const auto &earlier : std::as_const(m_earlierAttempts))
        m_captures.cancelCapture(earlier->requestID());
    m_earlierAttempts.clear();
}

void AccountSaveCoordinator::captureAccountCover(
    std::shared_ptr<SarnAccountCoverCaptureContext> context,
    std::optional<SarnRenderSize> outputSize, bool askedAgain)
{
    // Only a repeated ask with a new context keeps the current request answerable; a fresh ask, or
    // a null context, cancels it.
    if (m_coverCapture && askedAgain && context)
        m_earlierAttempts.append(m_coverCapture);
    else if (m_coverCapture)
        m_captures.cancelCapture(m_coverCapture->requestID());
    if (!askedAgain || !context)
        cancelEarlierAttempts();
    m_coverCapture = std::move(context);
    // With a null context the call only gives up what was pending.
    if (!m_coverCapture)
        return;
    SarnCaptureRequest request(SarnCaptureRequest::Kind::Still, outputSize);
    request.id = m_coverCapture->requestID();
    m_captures.requestCapture(request, this,
                              [this](const SarnCaptureEvent &event) { takeCover(event); });
}

void AccountSaveCoordinator::takeCover(const SarnCaptureEvent &event)
{
    std::shared_ptr<SarnAccountCoverCaptureContext> context;
    if (m_coverCapture && m_coverCapture->requestID() == event.id) {
        context = m_coverCapture;
    } else {
        for (const auto &earlier : std::as_const(m_earlierAttempts))
            if (earlier->requestID() == event.id)
                context = earlier;
    }
    if (!context)
        return;
    // Cleared before the save flow runs on, so that whatever it does next starts clean; the
    // other attempts' answers are no longer wanted.
    m_earlierAttempts.removeAll(context);
    // An earlier attempt answered first, so the current request is withdrawn as well.
    if (m_coverCapture && m_coverCapture != context)
        m_captures.cancelCapture(m_coverCapture->requestID());
    m_coverCapture = nullptr;
    cancelEarlierAttempts();
    // Decoding the picture and encoding the cover take a worker's while, not the window's.
    ++m_coversBeingMade;
    auto *watcher = new QFutureWatcher<std::optional<SarnAccountCoverImage>>(this);
    // Connected before the future is set, so that a cover finished at once is not missed. The
    // lambda's copy of the context keeps it alive until then.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, context] {
        watcher->deleteLater();
        --m_coversBeingMade;
        context->resume(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        [dataURL = event.dataURL] { return sarn::makeAccountCoverImage(dataURL); }));
}

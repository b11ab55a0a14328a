#include "accountsavecoordinator.h"

#include "captureports.h"

#include <capture/accountcover.h>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

AccountSaveCoordinator::AccountSaveCoordinator(CaptureRequestPort &captures, QObject *parent)
    : QObject(parent)
    , m_captures(captures)
{}

void AccountSaveCoordinator::captureAccountCover(
    std::shared_ptr<SarnAccountCoverCaptureContext> context,
    std::optional<SarnRenderSize> outputSize)
{
    if (m_coverCapture)
        m_captures.cancelCapture(m_coverCapture->requestID());
    m_coverCapture = std::move(context);
    if (!m_coverCapture)
        return;
    SarnCaptureRequest request(SarnCaptureRequest::Kind::Still, outputSize);
    request.id = m_coverCapture->requestID();
    m_captures.requestCapture(request, this,
                              [this](const SarnCaptureEvent &event) { takeCover(event); });
}

void AccountSaveCoordinator::takeCover(const SarnCaptureEvent &event)
{
    if (!m_coverCapture || m_coverCapture->requestID() != event.id)
        return;
    // Cleared before the save flow runs on, so that whatever it does next starts clean.
    const std::shared_ptr<SarnAccountCoverCaptureContext> context =
        std::exchange(m_coverCapture, nullptr);
    // Decoding the picture and encoding the cover take a worker's while, not the window's.
    ++m_coversBeingMade;
    auto *watcher = new QFutureWatcher<std::optional<SarnAccountCoverImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, context] {
        watcher->deleteLater();
        --m_coversBeingMade;
        context->resume(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        [dataURL = event.dataURL] { return sarn::makeAccountCoverImage(dataURL); }));
}

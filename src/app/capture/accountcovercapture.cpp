#include "accountcovercapture.h"

#include "accountsavecoordinator.h"

#include <runtime/editorclock.h>

#include <QPointer>
#include <QUuid>

AccountCoverCapture::AccountCoverCapture(AccountSaveCoordinator &coordinator, EditorClock &clock,
                                         QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_clock(clock)
{}

void AccountCoverCapture::capture(std::optional<SarnRenderSize> outputSize, Done done)
{
    cancel();
    m_outputSize = outputSize;
    m_done = std::move(done);
    m_attempt = 0;
    attempt();
}

void AccountCoverCapture::cancel()
{
    if (!m_done)
        return;
    finish(std::nullopt);
}

void AccountCoverCapture::attempt()
{
    ++m_attempt;
    const QUuid id = QUuid::createUuid();
    QPointer<AccountCoverCapture> self(this);
    m_context = std::make_shared<SarnAccountCoverCaptureContext>(
        id, [self, id](std::optional<SarnAccountCoverImage> cover) {
            if (self)
                self->attemptFinished(id, std::move(cover));
        });
    m_coordinator.captureAccountCover(m_context, m_outputSize);
    m_clock.cancel(m_timer);
    m_timer = m_clock.schedule(answerTimeout, this, [this, id] {
        m_timer = 0;
        // Still unanswered: the coordinator lets go of the request, and the attempt failed.
        attemptFinished(id, std::nullopt);
    });
}

void AccountCoverCapture::attemptFinished(const QUuid &requestID,
                                          std::optional<SarnAccountCoverImage> cover)
{
    if (!m_context || m_context->requestID() != requestID)
        return;
    if (m_coordinator.accountCoverCapture() == m_context)
        m_coordinator.captureAccountCover(nullptr);
    m_context.reset();
    m_clock.cancel(m_timer);
    m_timer = 0;
    if (cover || m_attempt >= attempts) {
        finish(std::move(cover));
        return;
    }
    m_timer = m_clock.schedule(pauseBetweenAttempts, this, [this] {
        m_timer = 0;
        if (m_done)
            attempt();
    });
}

void AccountCoverCapture::finish(std::optional<SarnAccountCoverImage> cover)
{
    m_clock.cancel(m_timer);
    m_timer = 0;
    if (m_context && m_coordinator.accountCoverCapture() == m_context)
        m_coordinator.captureAccountCover(nullptr);
    m_context.reset();
    const Done done = std::exchange(m_done, nullptr);
    if (done)
        done(std::move(cover));
}

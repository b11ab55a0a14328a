#include "accountcovercapture.h"

#include "accountsavecoordinator.h"

#include <runtime/editorclock.h>

#include <QPointer>
#include <QUuid>

#include <algorithm>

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
    m_emptyAnswers = 0;
    m_earlierIDs.clear();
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
    // An attempt still unanswered stays asked.
    const bool askedAgain = m_context && m_coordinator.accountCoverCapture() == m_context;
    if (askedAgain)
        m_earlierIDs.append(m_context->requestID());
    m_context = std::make_shared<SarnAccountCoverCaptureContext>(
        id, [self, id](std::optional<SarnAccountCoverImage> cover) {
            if (self)
                self->attemptFinished(id, std::move(cover));
        });
    m_coordinator.captureAccountCover(m_context, m_outputSize, askedAgain);
    m_clock.cancel(m_timer);
    m_timer = m_clock.schedule(answerTimeout, this, [this] {
        m_timer = 0;
        // The picture came and its cover is being made: that is waited for.
        if (m_coordinator.accountCoverCapture() != m_context)
            return;
        tryAgain(pauseBetweenAttempts);
    });
}

void AccountCoverCapture::tryAgain(std::chrono::milliseconds pause)
{
    if (m_attempt >= attempts) {
        finish(std::nullopt);
        return;
    }
    m_timer = m_clock.schedule(pause, this, [this] {
        m_timer = 0;
        if (m_done)
            attempt();
    });
}

void AccountCoverCapture::attemptFinished(const QUuid &requestID,
                                          std::optional<SarnAccountCoverImage> cover)
{
    if (!m_context || (m_context->requestID() != requestID && !m_earlierIDs.contains(requestID)))
        return;
    // The coordinator has let go of every attempt of this capture.
    m_earlierIDs.clear();
    m_clock.cancel(m_timer);
    m_timer = 0;
    if (cover) {
        finish(std::move(cover));
        return;
    }
    // A picture with nothing on it: on a slow machine the canvas may not show the tool yet a
    // moment after it loaded, so each such answer waits twice as long before the next.
    ++m_emptyAnswers;
    tryAgain(std::min(pauseBetweenAttempts * (1 << std::min(m_emptyAnswers - 1, 8)),
                      std::chrono::milliseconds(answerTimeout)));
}

void AccountCoverCapture::finish(std::optional<SarnAccountCoverImage> cover)
{
    m_clock.cancel(m_timer);
    m_timer = 0;
    if (m_context && m_coordinator.accountCoverCapture() == m_context)
        m_coordinator.captureAccountCover(nullptr);
    m_context.reset();
    m_earlierIDs.clear();
    const Done done = std::exchange(m_done, nullptr);
    if (done)
        done(std::move(cover));
}

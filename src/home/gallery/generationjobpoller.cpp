/*
 * Polls one job in a loop: wait() arms a timer, the timer queues fetch(), which asks for a token
 * and then for the job, and the answer leads back to wait() or to the ended signal. Errors go
 * through failed(), which lengthens the wait or gives up. The next wait starts only after an
 * answer or a failure, so polls do not overlap. Connect to the signals before calling start().
 */
#include "generationjobpoller.h"

#include "generationjobrules.h"
#include "sessiontokensource.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGenerationJobs, "kelm.sarn.viewer.generation")

using namespace Qt::Literals::StringLiterals;

SarnGenerationJobPoller::SarnGenerationJobPoller(QString jobID, SarnDesktopAccountClient client,
                                                 SarnSessionTokenSource &tokens,
                                                 SarnServiceClock &clock, QObject *parent)
    : QObject(parent)
    , m_jobID(std::move(jobID))
    , m_client(std::move(client))
    , m_tokens(tokens)
    , m_clock(clock)
{}

SarnGenerationJobPoller::~SarnGenerationJobPoller() = default;

void SarnGenerationJobPoller::start()
{
    wait(pollInterval);
}

void SarnGenerationJobPoller::wait(std::chrono::milliseconds delay)
{
    m_isWaiting = true;
    // The fetch runs after the timer's own call: a failure starts the next wait, which
    // replaces this timer.
    m_timer = m_clock.start(delay, this, [this] {
        // From here until the next wait begins, isWaiting() is false, also while the fetch is only
        // queued.
        m_isWaiting = false;
        QMetaObject::invokeMethod(
            this, [this] { fetch(false); }, Qt::QueuedConnection);
    });
}

void SarnGenerationJobPoller::fetch(bool freshToken)
{
    // The last request's answer is being handled right now: its context goes once that is done.
    if (m_request)
        m_request.release()->deleteLater();
    m_request = std::make_unique<QObject>();
    QObject *request = m_request.get();
    m_tokens.sessionToken(
        freshToken, request, [this, request, freshToken](const std::optional<QString> &token) {
            // An empty token counts as a failure just like a missing one, and no job request is
            // sent.
            if (!token || token->isEmpty()) {
                failed(SarnDesktopAccountError::missingToken().errorDescription());
                return;
            }
            m_client.fetchGenerationJob(
                *token, m_jobID, request,
                [this, freshToken](const SarnDesktopResult<SarnDesktopGenerationJobEnvelope> &r) {
                    if (!r.ok()) {
                        // The kept token may have expired on the way: one retry with a new one.
                        if (r.error().kind() == SarnDesktopAccountError::Kind::Unauthorized &&
                            !freshToken) {
                            // This refusal is not counted as a failure; a second one arrives with
                            // freshToken set and falls through to failed().
                            fetch(true);
                            return;
                        }
                        failed(r.error().errorDescription());
                        return;
                    }
                    m_failures = 0;
                    const SarnDesktopGenerationJob job = r.value().job;
                    const bool settled = sarn::generation::isTerminal(job);
                    Q_EMIT fetched(job);
                    if (settled) {
                        if (!m_ended) {
                            m_ended = true;
                            Q_EMIT ended(m_jobID);
                        }
                        return;
                    }
                    wait(pollInterval);
                });
        });
}

void SarnGenerationJobPoller::failed(const QString &message)
{
    ++m_failures;
    qCInfo(lcGenerationJobs).noquote() << u"Sarn generation polling failed (attempt "_s +
                                              QString::number(m_failures) + u"): "_s + message;
    if (m_failures >= failureLimit) {
        // No wait follows, so polling stops here although the job itself may still be running.
        m_ended = true;
        Q_EMIT ended(m_jobID);
        return;
    }
    // The first failure waits 2 + 1.6 = 3.6 s, the fourth 16 + 1.6 = 17.6 s; the fifth has
    // returned above.
    wait(std::chrono::seconds(1 << m_failures) + pollInterval);
}

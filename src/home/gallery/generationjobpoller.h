// Follows one generation job until it ends: a fetch 1.6 s after the start and 1.6 s after each
// answer, a fresh token for every fetch, one retry with a newly made token when the service
// refuses the token (401), and after a failure a pause of 2^n s before the usual interval;
// the fifth failure in a row ends it. Every answer goes out as fetched(); it ends itself after
// an answer that finishes or fails the job, and its owner ends it by deleting it.
#pragma once

#include <service/desktopaccountclient.h>
#include <service/serviceclock.h>

#include <QObject>

#include <chrono>
#include <memory>

class SarnSessionTokenSource;

class SarnGenerationJobPoller : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{1600};
    static constexpr int failureLimit = 5;

    SarnGenerationJobPoller(QString jobID, SarnDesktopAccountClient client,
                            SarnSessionTokenSource &tokens, SarnServiceClock &clock,
                            QObject *parent = nullptr);
    ~SarnGenerationJobPoller() override;

    const QString &jobID() const { return m_jobID; }
    int failures() const { return m_failures; }
    // Between two fetches: no request on its way.
    bool isWaiting() const { return m_isWaiting; }
    void start();

Q_SIGNALS:
    void fetched(const SarnDesktopGenerationJob &job);
    // Finished, failed, or given up; the owner deletes it.
    void ended(const QString &jobID);

private:
    void wait(std::chrono::milliseconds delay);
    void fetch(bool freshToken);
    void failed(const QString &message);

    QString m_jobID;
    SarnDesktopAccountClient m_client;
    SarnSessionTokenSource &m_tokens;
    SarnServiceClock &m_clock;
    std::unique_ptr<SarnServiceTimer> m_timer;
    // A context per fetch: ending the poller drops its request and its answer.
    std::unique_ptr<QObject> m_request;
    int m_failures = 0;
    bool m_isWaiting = false;
    bool m_ended = false;
};

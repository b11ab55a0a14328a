// Whether a freshly loaded viewer page is ready: a short probe script, asked again every 0.08 s
// until the bridge and the desktop runtime are in place or 13 probes have gone unanswered. Each
// page load is one generation; answers and retries of an older one are dropped.
#pragma once

#include "scriptrunner.h"

#include <runtime/editorclock.h>

#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>

class QObject;

class ViewerReadiness
{
public:
    static constexpr int lastAttempt = 12;
    static constexpr std::chrono::milliseconds retryDelay{80};

    // Retries are cancelled when the context goes away; ready gets the reason of the probing.
    ViewerReadiness(ScriptRunner &runner, EditorClock &clock, QObject *context,
                    std::function<void(const QString &reason)> ready);

    // Probes the current page, starting at attempt 0.
    void start(const QString &reason);
    // A new page: the probing of the old one stops by itself.
    void reset();
    // The current page went unanswered to its last probe.
    bool hasGivenUp() const { return m_hasGivenUp; }

private:
    void probe(int attempt, const QString &reason);
    void handleResult(const ScriptOutcome &outcome, const QUuid &generation, const QString &reason,
                      int attempt);

    ScriptRunner &m_runner;
    EditorClock &m_clock;
    QObject *m_context;
    std::function<void(const QString &)> m_ready;
    QUuid m_loadGeneration;
    bool m_hasGivenUp = false;
};

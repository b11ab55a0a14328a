// Whether a freshly loaded viewer page is ready: a short probe script, asked again every 0.08 s
// until the bridge and the desktop runtime are in place or 13 probes have gone unanswered. Each
// page load is one generation; answers and retries of an older one are dropped.
#pragma once

#include "scriptrunner.h"

#include <runtime/editorclock.h>

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>

class ViewerReadiness : public QObject
{
    Q_OBJECT

public:
    static constexpr int lastAttempt = 12;
    static constexpr std::chrono::milliseconds retryDelay{80};

    // Retries are cancelled when the context goes away.
    ViewerReadiness(ScriptRunner &runner, EditorClock &clock, QObject *context,
                    QObject *parent = nullptr);

    // Probes the current page, starting at attempt 0.
    void start(const QString &reason);
    // A new page: the probing of the old one stops by itself.
    void reset();
    // The current page went unanswered to its last probe.
    bool hasGivenUp() const { return m_hasGivenUp; }

Q_SIGNALS:
    // The page answered a probe: with the reason of the probing.
    void ready(const QString &reason);

private:
    void probe(int attempt, const QString &reason);
    void handleResult(const ScriptOutcome &outcome, const QUuid &generation, const QString &reason,
                      int attempt);

    ScriptRunner &m_runner;
    EditorClock &m_clock;
    QObject *m_context;
    QUuid m_loadGeneration;
    bool m_hasGivenUp = false;
};

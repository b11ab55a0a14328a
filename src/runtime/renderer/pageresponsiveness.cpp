#include "pageresponsiveness.h"

#include <runtime/engine/pagewatchrules.h>

#include <algorithm>
#include <utility>

PageResponsiveness::Times PageResponsiveness::times()
{
    const sarn::PageAnswerTimes times = sarn::pageAnswerTimes();
    return {times.probeInterval, times.answerTimeout};
}

void PageResponsiveness::setTimesForTests(Times times)
{
    sarn::setPageAnswerTimesForTests({times.probeInterval, times.answerTimeout});
}

PageResponsiveness::PageResponsiveness(ScriptRunner &runner, EditorClock &clock, QObject *context,
                                       QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_clock(clock)
    , m_context(context)
{}

void PageResponsiveness::watch()
{
    if (m_isWatching)
        return;
    m_isWatching = true;
    const quint64 question = ++m_question;
    m_clock.schedule(times().probeInterval, m_context, [this, question] {
        if (question == m_question)
            ask();
    });
}

void PageResponsiveness::end()
{
    m_isWatching = false;
    ++m_question;
}

void PageResponsiveness::ask()
{
    const quint64 question = ++m_question;
    // Any answer will do, an error too: the page's thread ran the script.
    if (!m_runner.run(QStringLiteral("1"), [this, question](const ScriptOutcome &) {
            if (question != m_question)
                return;
            const quint64 next = ++m_question;
            m_clock.schedule(times().probeInterval, m_context, [this, next] {
                if (next == m_question)
                    ask();
            });
        })) {
        // No page to ask: nothing to watch.
        end();
        return;
    }
    const ScriptHost *host = m_runner.host();
    const std::optional<std::chrono::nanoseconds> ranBefore =
        host ? host->pageThreadRunTime() : std::nullopt;
    const std::chrono::milliseconds timeout = times().answerTimeout;
    m_clock.schedule(timeout, m_context,
                     [this, question, ranBefore, timeout] { judge(question, ranBefore, timeout); });
}

void PageResponsiveness::judge(quint64 question, std::optional<std::chrono::nanoseconds> ranBefore,
                               std::chrono::milliseconds waited)
{
    if (question != m_question)
        return;
    const std::chrono::milliseconds timeout = times().answerTimeout;
    const std::chrono::milliseconds longest = timeout * longestWaitInAnswerTimes;
    const ScriptHost *host = m_runner.host();
    const std::optional<std::chrono::nanoseconds> ranNow =
        host && ranBefore ? host->pageThreadRunTime() : std::nullopt;
    if (ranNow && *ranNow >= *ranBefore && waited < longest) {
        const auto ran =
            std::chrono::duration_cast<std::chrono::milliseconds>(*ranNow - *ranBefore);
        if (ran < timeout) {
            // Looked at again once the thread could have made up the rest of its time.
            const std::chrono::milliseconds next = std::min(timeout - ran, longest - waited);
            m_clock.schedule(next, m_context, [this, question, ranBefore, waited, next] {
                judge(question, ranBefore, waited + next);
            });
            return;
        }
    }
    end();
    Q_EMIT stopped();
}

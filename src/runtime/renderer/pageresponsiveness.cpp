#include "pageresponsiveness.h"

#include <runtime/engine/pagewatchrules.h>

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
    m_clock.schedule(times().answerTimeout, m_context, [this, question] {
        if (question != m_question)
            return;
        end();
        Q_EMIT stopped();
    });
}

// Whether the page still answers. While it holds a document it is asked the smallest question
// there is every two seconds; a page that gives no answer within eight has stopped responding. A
// tool caught in an endless loop holds the thread it shares with the page, so its page can answer
// nothing, and the engine would keep that process (and every document opened into it) stuck.
// The times are those of every page we show (runtime/engine/pagewatchrules.h).
//
// The eight seconds are of the page's own work: where the page's thread can be seen, the time it
// spent waiting for a processor or for another thread (a busy computer, software GL compiling a
// tool's shaders) is not counted against it, up to four times the answer's time in all. A tool
// spinning in a loop has its process ended as soon as on an idle computer; one whose first frame
// is merely slow on a loaded one is let finish.
#pragma once

#include "scriptrunner.h"

#include <runtime/editorclock.h>
#include <runtime/engine/pagewatchrules.h>

#include <QObject>

#include <chrono>
#include <optional>

class PageResponsiveness : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds probeInterval =
        sarn::PageAnswerTimes{}.probeInterval;
    static constexpr std::chrono::milliseconds answerTimeout =
        sarn::PageAnswerTimes{}.answerTimeout;
    // However little the page's thread ran, a question unanswered this many answer times ends it.
    static constexpr int longestWaitInAnswerTimes = 4;

    // The times a watch keeps: the two above, unless a test of the real window shortened them
    // (otherwise each tool it hangs on purpose spins a whole core for ten seconds).
    struct Times
    {
        std::chrono::milliseconds probeInterval;
        std::chrono::milliseconds answerTimeout;
    };
    static Times times();
    // For tests only; a watch already waiting keeps the time it was given.
    static void setTimesForTests(Times times);

    // Questions and their time-outs are cancelled when the context goes away.
    PageResponsiveness(ScriptRunner &runner, EditorClock &clock, QObject *context,
                       QObject *parent = nullptr);

    // Watches the current page from now on; a watch already running goes on.
    void watch();
    // Ends the watch: an answer or a time-out of an earlier question counts for nothing.
    void end();
    bool isWatching() const { return m_isWatching; }

Q_SIGNALS:
    // Once for each watch that ends unanswered; the watch ends with it.
    void stopped();

private:
    void ask();
    // The question's answer time is over: the page has stopped, unless its thread ran less than
    // that since it was asked, and the longest wait is not over either.
    void judge(quint64 question, std::optional<std::chrono::nanoseconds> ranBefore,
               std::chrono::milliseconds waited);

    ScriptRunner &m_runner;
    EditorClock &m_clock;
    QObject *m_context;
    bool m_isWatching = false;
    // Moves on with every question and every end: an answer or a time-out of another is void.
    quint64 m_question = 0;
};

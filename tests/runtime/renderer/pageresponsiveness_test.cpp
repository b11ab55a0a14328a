// The watch of whether the page still answers: a question every two seconds while it watches, a
// page that leaves one unanswered for eight has stopped responding, once; an answer, an end or a
// new watch puts an older question out of the count.
#include "fakescripthost.h"

#include <runtime/renderer/pageresponsiveness.h>

#include <QObject>

#include <gtest/gtest.h>

namespace pageresponsiveness_test {

using namespace std::chrono_literals;

struct Watched
{
    Watched()
    {
        host.responder = [](const QString &) { return FakeScriptHost::returns(1); };
        runner.setHost(&host);
        QObject::connect(&watch, &PageResponsiveness::stopped, [this] { ++stopped; });
    }

    FakeScriptHost host;
    ScriptRunner runner;
    ManualEditorClock clock;
    QObject context;
    int stopped = 0;
    PageResponsiveness watch{runner, clock, &context};
};

TEST(PageResponsiveness, asksEveryTwoSecondsWhileThePageAnswers)
{
    Watched page;
    page.watch.watch();
    page.watch.watch();
    page.clock.advance(PageResponsiveness::probeInterval - 1ms);
    EXPECT_EQ(page.host.scripts.size(), 0);
    for (int question = 1; question <= 20; ++question) {
        page.clock.advance(1ms);
        EXPECT_EQ(page.host.scripts.size(), question);
        page.host.settle();
        page.clock.advance(PageResponsiveness::probeInterval - 1ms);
    }
    EXPECT_EQ(page.stopped, 0);
    EXPECT_TRUE(page.watch.isWatching());
}

TEST(PageResponsiveness, aPageThatLeavesAQuestionUnansweredHasStoppedRespondingOnce)
{
    Watched page;
    page.watch.watch();
    page.clock.advance(PageResponsiveness::probeInterval);
    ASSERT_EQ(page.host.scripts.size(), 1);
    page.clock.advance(PageResponsiveness::answerTimeout - 1ms);
    EXPECT_EQ(page.stopped, 0);
    page.clock.advance(1ms);
    EXPECT_EQ(page.stopped, 1);
    EXPECT_FALSE(page.watch.isWatching());
    // The late answer, and the time that passes after, count for nothing.
    page.host.settle();
    page.clock.advance(60s);
    EXPECT_EQ(page.stopped, 1);
    EXPECT_EQ(page.host.scripts.size(), 1);
}

// Time passes; the page's thread runs for the given share of it.
void pass(Watched &page, std::chrono::milliseconds time, double share)
{
    constexpr auto step = 10ms;
    for (auto passed = 0ms; passed < time; passed += step) {
        *page.host.threadRunTime +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(step * share);
        page.clock.advance(step);
    }
}

TEST(PageResponsiveness, onlyThePageThreadsOwnRunningCountsAgainstItsAnswer)
{
    constexpr auto answer = PageResponsiveness::answerTimeout;
    const struct
    {
        const char *name;
        double share; // of the time the page's thread runs, the rest waiting for a processor
        std::chrono::milliseconds stopsAfter;
    } cases[] = {
        {"running all along, as a tool in an endless loop", 1.0, answer},
        {"running half the time on a busy computer", 0.5, answer * 2},
        {"running a quarter of the time", 0.25, answer * 4},
        {"never running, held by another thread", 0.0, answer * 4},
    };
    for (const auto &row : cases) {
        Watched page;
        page.host.threadRunTime = 0ns;
        page.watch.watch();
        pass(page, PageResponsiveness::probeInterval, 1.0);
        ASSERT_EQ(page.host.scripts.size(), 1) << row.name;
        pass(page, row.stopsAfter - 20ms, row.share);
        EXPECT_EQ(page.stopped, 0) << row.name << ": ended before its time";
        pass(page, 40ms, row.share);
        EXPECT_EQ(page.stopped, 1) << row.name << ": never ended";
    }
}

TEST(PageResponsiveness, aSlowPageThatAnswersLateOnABusyComputerIsStillWatched)
{
    Watched page;
    page.host.threadRunTime = 0ns;
    page.watch.watch();
    pass(page, PageResponsiveness::probeInterval, 1.0);
    pass(page, PageResponsiveness::answerTimeout * 3 / 2, 0.5);
    page.host.settle();
    EXPECT_EQ(page.stopped, 0);
    EXPECT_TRUE(page.watch.isWatching());
    // Its next question, left unanswered by a thread that spins, ends it in the usual time.
    pass(page, PageResponsiveness::probeInterval, 1.0);
    ASSERT_EQ(page.host.scripts.size(), 2);
    pass(page, PageResponsiveness::answerTimeout + 20ms, 1.0);
    EXPECT_EQ(page.stopped, 1);
}

TEST(PageResponsiveness, anEndOrAFreshWatchPutsTheQuestionAskedBeforeOutOfTheCount)
{
    const struct
    {
        const char *name;
        bool watchesAgain;
    } cases[] = {{"ended", false}, {"ended and watched again", true}};
    for (const auto &row : cases) {
        Watched page;
        page.watch.watch();
        page.clock.advance(PageResponsiveness::probeInterval);
        ASSERT_EQ(page.host.scripts.size(), 1) << row.name;
        page.watch.end();
        if (row.watchesAgain)
            page.watch.watch();
        // The old question is never answered: its time-out stops nothing. A fresh watch's own
        // questions are answered as they come.
        for (auto passed = 0ms; passed < PageResponsiveness::answerTimeout * 2;
             passed += PageResponsiveness::probeInterval) {
            page.clock.advance(PageResponsiveness::probeInterval);
            if (page.host.waitingCount() > 1)
                page.host.answerLast();
        }
        EXPECT_EQ(page.stopped, 0) << row.name;
        EXPECT_EQ(page.host.waitingCount(), 1) << row.name << ": the old question still waits";
        EXPECT_EQ(page.watch.isWatching(), row.watchesAgain) << row.name;
    }
}

TEST(PageResponsiveness, withoutAPageThereIsNothingToWatch)
{
    Watched page;
    page.runner.setHost(nullptr);
    page.watch.watch();
    page.clock.advance(PageResponsiveness::answerTimeout * 2);
    EXPECT_EQ(page.stopped, 0);
    EXPECT_FALSE(page.watch.isWatching());
}

} // namespace pageresponsiveness_test

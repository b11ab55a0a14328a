/*
 * Exercises a process-wide queue of URLs to open, which takes entries from several threads and
 * hands them all over in one go. Waiting URLs are announced by a notifier signal that comes out of
 * the main thread's event loop, so the tests enqueue, check that nothing was said yet, then run
 * processEvents() and look again. Because the queue is shared by the whole process, the fixture
 * resets it before and after each of its tests. The URL matching test enqueues nothing and does
 * without the fixture.
 */
#include "app/shell/openurlqueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

class OpenURLQueue : public ::testing::Test
{
protected:
    void SetUp() override { SarnViewerOpenURLQueue::resetForTesting(); }
    void TearDown() override
    {
        // The reset comes before the events are run, so an announcement still posted by this test
        // finds an empty queue here and cannot reach the spy of the next test.
        SarnViewerOpenURLQueue::resetForTesting();
        QCoreApplication::processEvents();
    }
};

const QUrl fileA = QUrl::fromLocalFile(u"/tmp/a.sarn"_s);
const QUrl fileB = QUrl::fromLocalFile(u"/tmp/b.sarn"_s);

} // namespace

TEST_F(OpenURLQueue, tellsOfWaitingURLsOnceTheMainThreadIsFree)
{
    QSignalSpy pending(&SarnViewerOpenURLQueue::notifier(),
                       &SarnViewerOpenURLQueueNotifier::urlsPending);
    SarnViewerOpenURLQueue::enqueue(fileA);
    SarnViewerOpenURLQueue::enqueue(fileA);
    SarnViewerOpenURLQueue::enqueue(fileB);
    // No events have run since the enqueues, so a signal counted here would have been sent from
    // inside enqueue().
    EXPECT_EQ(pending.size(), 0) << "told before the enqueuing work finished";

    QCoreApplication::processEvents();
    // Three enqueues may be announced together or one by one; the test asks only for at least one
    // signal.
    EXPECT_GE(pending.size(), 1);
    // The second fileA must survive: the queue keeps duplicates and the order of arrival.
    EXPECT_EQ(SarnViewerOpenURLQueue::drainAll(), (QList<QUrl>{fileA, fileA, fileB}));
}

TEST_F(OpenURLQueue, tellsNothingOfURLsTakenBeforeTheMainThreadGotToThem)
{
    QSignalSpy pending(&SarnViewerOpenURLQueue::notifier(),
                       &SarnViewerOpenURLQueueNotifier::urlsPending);
    SarnViewerOpenURLQueue::enqueue(fileA);
    SarnViewerOpenURLQueue::enqueue(fileB);
    EXPECT_EQ(SarnViewerOpenURLQueue::drainAll(), (QList<QUrl>{fileA, fileB}));

    // Whatever enqueue() posted still runs now, and must stay silent because the queue was drained
    // in the meantime.
    QCoreApplication::processEvents();
    EXPECT_EQ(pending.size(), 0);
    EXPECT_TRUE(SarnViewerOpenURLQueue::drainAll().isEmpty());
}

TEST(OpenURLQueueMatching, comparesFilePathsAfterResolvingDotsAndOtherURLsByTheirText)
{
    struct Case
    {
        const char *name;
        QUrl lhs;
        QUrl rhs;
        bool matches;
    };
    // Dot segments are resolved for local files only: /tmp/a/../b.sarn equals /tmp/b.sarn, yet the
    // web URL with /t/../a.sarn differs from the one with /a.sarn. Letter case counts for both
    // kinds.
    const Case cases[] = {
        {"dot-dot segment", QUrl::fromLocalFile(u"/tmp/a/../b.sarn"_s),
         QUrl::fromLocalFile(u"/tmp/b.sarn"_s), true},
        {"dot segment", QUrl::fromLocalFile(u"/tmp/./b.sarn"_s), QUrl(u"file:///tmp/b.sarn"_s),
         true},
        {"other file", QUrl::fromLocalFile(u"/tmp/a.sarn"_s), QUrl::fromLocalFile(u"/tmp/b.sarn"_s),
         false},
        {"file names differing in case", QUrl::fromLocalFile(u"/tmp/B.sarn"_s),
         QUrl::fromLocalFile(u"/tmp/b.sarn"_s), false},
        {"same web URL", QUrl(u"https://example.com/t/a.sarn"_s),
         QUrl(u"https://example.com/t/a.sarn"_s), true},
        {"web URLs differing in case", QUrl(u"https://example.com/t/A.sarn"_s),
         QUrl(u"https://example.com/t/a.sarn"_s), false},
        {"web URL with dot-dot against the plain one", QUrl(u"https://example.com/t/../a.sarn"_s),
         QUrl(u"https://example.com/a.sarn"_s), false},
        {"file against web URL with the same path", QUrl::fromLocalFile(u"/t/a.sarn"_s),
         QUrl(u"https://example.com/t/a.sarn"_s), false},
    };
    for (const Case &row : cases) {
        // Each pair is compared both ways round, as matching has to be symmetric.
        EXPECT_EQ(SarnViewerOpenURLQueue::urlsMatch(row.lhs, row.rhs), row.matches) << row.name;
        EXPECT_EQ(SarnViewerOpenURLQueue::urlsMatch(row.rhs, row.lhs), row.matches) << row.name;
    }
}

TEST_F(OpenURLQueue, drainingAnEmptyQueueGivesAnEmptyList)
{
    EXPECT_TRUE(SarnViewerOpenURLQueue::drainAll().isEmpty());
    EXPECT_FALSE(SarnViewerOpenURLQueue::contains(fileA));
}

TEST_F(OpenURLQueue, keepsEveryURLEnqueuedFromSeveralThreads)
{
    constexpr int threadCount = 4;
    constexpr int perThread = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // are running.
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                SarnViewerOpenURLQueue::enqueue(QUrl::fromLocalFile(
                    u"/tmp/%1-%2.sarn"_s.arg(QString::number(t), QString::number(i))));
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        ASSERT_TRUE(thread->wait());

    const QList<QUrl> drained = SarnViewerOpenURLQueue::drainAll();
    ASSERT_EQ(drained.size(), threadCount * perThread);
    for (int t = 0; t < threadCount; ++t) {
        // Each thread's URLs keep their own order.
        int next = 0;
        const QString prefix = u"/tmp/%1-"_s.arg(QString::number(t));
        // How the threads interleave is left open. The counter moves only on this thread's URLs,
        // so after /tmp/2-0.sarn the next one with that prefix has to be /tmp/2-1.sarn.
        for (const QUrl &url : drained) {
            if (url.path().startsWith(prefix)) {
                EXPECT_EQ(url.path(), prefix + QString::number(next++) + u".sarn"_s);
            }
        }
        EXPECT_EQ(next, perThread);
    }
}

/*
 * Drives ManualEditorClock by hand, with no real waiting: callbacks are scheduled with a delay and
 * run when advance reaches their due time.
 */
#include <runtime/editorclock.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ManualEditorClock, runsDueCallbacksInOrderAndSkipsCancelledOnes)
{
    ManualEditorClock clock;
    QObject context;
    QStringList ran;
    clock.schedule(16ms, &context, [&] { ran.append(QStringLiteral("b")); });
    clock.schedule(6ms, &context, [&] {
        ran.append(QStringLiteral("a"));
        // Scheduled from a callback, due inside the same advance.
        clock.schedule(4ms, &context, [&] { ran.append(QStringLiteral("a2")); });
    });
    const auto cancelled = clock.schedule(10ms, &context, [&] { ran.append(QStringLiteral("x")); });
    clock.cancel(cancelled);

    clock.advance(5ms);
    EXPECT_TRUE(ran.isEmpty());
    // Time goes from 5ms to 16ms, so a callback due exactly at the end still runs. "a2" is due at
    // 6 + 4 = 10ms and therefore lands between "a" and "b".
    clock.advance(11ms);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("b")}));
    EXPECT_EQ(clock.now().time_since_epoch(), std::chrono::steady_clock::duration(16ms));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualEditorClock, dropsCallbacksWhoseContextIsGone)
{
    ManualEditorClock clock;
    bool ran = false;
    {
        QObject context;
        clock.schedule(1ms, &context, [&] { ran = true; });
    }
    // The context was destroyed at the end of the block, before its callback fell due.
    clock.advance(2ms);
    EXPECT_FALSE(ran);
    EXPECT_EQ(clock.currentDateTime().msecsTo(clock.currentDateTime()), 0);
}

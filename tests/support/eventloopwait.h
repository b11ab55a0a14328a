// Waiting in GUI tests by running the event loop, not by sleeping between passes: Qt WebEngine
// does the browser's UI work on the GUI thread, and QTest::qWaitFor's sleeps starve it (a page
// reload then takes tens of seconds instead of a fraction of one).
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace sarn::test {

// Runs the event loop until the condition holds or the time is up; answers the condition.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // A heartbeat, so the deadline is looked at even when nothing else happens.
    QTimer heartbeat;
    heartbeat.start(50);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

// Runs the event loop for a while: for animations to settle before a shot.
inline void runEventLoop(int durationMs)
{
    waitUntil([] { return false; }, durationMs);
}

} // namespace sarn::test

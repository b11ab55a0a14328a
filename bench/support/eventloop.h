// Waiting and summing up in the benchmarks that run a real web engine.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace sarn::bench {

// Runs the event loop as the application does. QTest::qWaitFor sleeps 10 ms between passes, and
// the engine's browser side runs on this thread: every step of a navigation and every script
// answer would wait for the next pass, which measured the waiting rather than the renderer. The
// heartbeat keeps the deadline checked when nothing else happens.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer heartbeat;
    heartbeat.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop for the given time.
inline void runFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
}

// The processor time the calling thread has used, in milliseconds: what it did itself, apart from
// the time it waited or was not scheduled.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The machine's load as /proc/loadavg gives it (one, five and fifteen minutes, then the rest),
// printed beside every run's figures: the floors run in the same minutes, the load says how busy.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown\n");
    return QString::fromLatin1(file.readAll());
}

// The value below which the given share of the values lie (the nearest rank).
inline double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace sarn::bench

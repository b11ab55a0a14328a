// The time the hosted-service clients measure their time-outs and token lives by. The
// application runs on the system's clock; tests and the service stand-in share a manual one
// they move forward themselves, so a time-out or an expired token needs no real waiting.
#pragma once

#include <QObject>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

// A started wait; dropping it cancels the callback.
class SarnServiceTimer
{
public:
    virtual ~SarnServiceTimer() = default;
    // Starts the same wait again from now.
    virtual void restart() = 0;
};

class SarnServiceClock
{
public:
    virtual ~SarnServiceClock() = default;

    // Milliseconds since the epoch.
    virtual qint64 nowMs() const = 0;
    // Calls back once, on the context's thread, after the delay; never after the context or the
    // returned timer is gone.
    virtual std::unique_ptr<SarnServiceTimer>
    start(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback) = 0;

    static SarnServiceClock &system();
};

// A clock that moves only when told; its waits run inside advance().
class SarnManualServiceClock : public SarnServiceClock
{
public:
    explicit SarnManualServiceClock(qint64 startMs = 1'767'225'600'000); // 2026-01-01
    ~SarnManualServiceClock() override;

    qint64 nowMs() const override { return m_nowMs; }
    std::unique_ptr<SarnServiceTimer> start(std::chrono::milliseconds delay, QObject *context,
                                            std::function<void()> callback) override;
    // Moves the time on and runs every wait that comes due, in the order of their ends.
    void advance(std::chrono::milliseconds step);
    // Waits not yet run.
    int pendingCount() const;

private:
    class ManualTimer;
    friend class ManualTimer;

    qint64 m_nowMs;
    QList<ManualTimer *> m_timers;
};

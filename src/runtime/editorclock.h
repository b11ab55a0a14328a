// Time for the editor state objects: a steady clock, the wall clock and single-shot callbacks.
// The window uses the system's; tests use a manual one, so that timelines (16 ms batching,
// 0.5 s undo coalescing, 0.06 s end of drag, the saved pill) are exact and quick.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class EditorClock
{
public:
    using Callback = std::function<void()>;
    // Cancels a scheduled callback when destroyed or reset (a generation token, not a timer).
    using Token = quint64;

    virtual ~EditorClock() = default;

    // Monotonic time, for rate limits.
    virtual std::chrono::steady_clock::time_point now() const = 0;
    // Wall-clock time, for what the user sees as "just now".
    virtual QDateTime currentDateTime() const = 0;
    // Runs the callback once, on the object's thread, after the delay; the context object
    // going away cancels it.
    virtual Token schedule(std::chrono::milliseconds delay, QObject *context,
                           Callback callback) = 0;
    virtual void cancel(Token token) = 0;

    // The process-wide clock of the running application.
    static EditorClock &system();
};

// A clock that moves only when told to: advance() runs the callbacks that fall due, in order.
class ManualEditorClock : public EditorClock
{
public:
    std::chrono::steady_clock::time_point now() const override { return m_now; }
    QDateTime currentDateTime() const override;
    Token schedule(std::chrono::milliseconds delay, QObject *context, Callback callback) override;
    void cancel(Token token) override;

    void advance(std::chrono::milliseconds step);
    int pendingCount() const;

private:
    struct Pending
    {
        Token token;
        std::chrono::steady_clock::time_point due;
        QPointer<QObject> context;
        bool hasContext;
        Callback callback;
    };

    std::chrono::steady_clock::time_point m_now{};
    QDateTime m_start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    QList<Pending> m_pending;
    Token m_nextToken = 1;
};

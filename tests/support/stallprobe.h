// The longest time the GUI thread's event loop was held up: a timer due every millisecond fires
// late by as much as the loop was busy elsewhere.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace sarn::test {

class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.start();
            ++m_turns;
        });
    }

    void start()
    {
        m_longest = 0;
        m_turns = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    // The longest gap in milliseconds, the one up to now included.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
        return double(m_longest) / 1e6;
    }
    // How often the probe ran since it started.
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_turns = 0;
};

} // namespace sarn::test

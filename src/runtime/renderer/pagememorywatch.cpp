#include "pagememorywatch.h"

#include <runtime/engine/pagewatchrules.h>

#include <utility>

qint64 PageMemoryWatch::defaultCap()
{
    return sarn::defaultPageMemoryCap();
}

qint64 PageMemoryWatch::cap()
{
    return sarn::pageMemoryCap();
}

void PageMemoryWatch::setCapForTests(std::optional<qint64> cap)
{
    sarn::setPageMemoryCapForTests(cap);
}

PageMemoryWatch::PageMemoryWatch(ScriptRunner &runner, EditorClock &clock, QObject *context,
                                 QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_clock(clock)
    , m_context(context)
{}

void PageMemoryWatch::watch()
{
    if (m_isWatching)
        return;
    m_isWatching = true;
    ++m_round;
    scheduleLook();
}

void PageMemoryWatch::end()
{
    m_isWatching = false;
    ++m_round;
}

void PageMemoryWatch::scheduleLook()
{
    const quint64 round = m_round;
    m_clock.schedule(lookInterval, m_context, [this, round] {
        if (round != m_round)
            return;
        const ScriptHost *host = m_runner.host();
        const std::optional<qint64> resident = host ? host->processResidentBytes() : std::nullopt;
        if (resident && *resident > cap()) {
            end();
            Q_EMIT exceeded(*resident);
            return;
        }
        // A page whose process cannot be read now (it is being made) is looked at again.
        scheduleLook();
    });
}

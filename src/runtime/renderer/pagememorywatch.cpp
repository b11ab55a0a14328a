#include "pagememorywatch.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

std::optional<qint64> &capForTests()
{
    static std::optional<qint64> cap;
    return cap;
}

} // namespace

qint64 PageMemoryWatch::defaultCap()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return largestCap;
    return std::min(largestCap, qint64(pages) * pageSize / 2);
}

qint64 PageMemoryWatch::cap()
{
    static const qint64 computed = defaultCap();
    return capForTests().value_or(computed);
}

void PageMemoryWatch::setCapForTests(std::optional<qint64> cap)
{
    capForTests() = cap;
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

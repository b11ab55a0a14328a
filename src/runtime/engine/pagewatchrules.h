// What every page we show is held to, a tool's or one the service chose (a learn article's
// embedded page): a process holding more memory than the cap has it ended, and so has one that
// leaves the smallest question unanswered for the answer's time. The tool's watches
// (runtime/renderer) and the contained pages' (containedpageengine.h) read both from here; it is
// all inline, so a library that shows no page itself needs no link to the engine for it.
#pragma once

#include <unistd.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <optional>

namespace sarn {

inline constexpr qint64 kLargestPageMemoryCap = qint64(2) << 30;

// The lesser of kLargestPageMemoryCap and half of this computer's memory: far beyond what a
// graphic tool needs, and well short of what the rest of the desktop needs.
inline qint64 defaultPageMemoryCap()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kLargestPageMemoryCap;
    return std::min(kLargestPageMemoryCap, qint64(pages) * pageSize / 2);
}

namespace pagewatchrules_detail {
inline std::optional<qint64> &capForTests()
{
    static std::optional<qint64> cap;
    return cap;
}
} // namespace pagewatchrules_detail

// The default, unless a test set another.
inline qint64 pageMemoryCap()
{
    static const qint64 computed = defaultPageMemoryCap();
    return pagewatchrules_detail::capForTests().value_or(computed);
}
// For tests only (none: the default again).
inline void setPageMemoryCapForTests(std::optional<qint64> cap)
{
    pagewatchrules_detail::capForTests() = cap;
}

struct PageAnswerTimes
{
    // How often a page is asked, and how long it has to answer.
    std::chrono::milliseconds probeInterval{2000};
    std::chrono::milliseconds answerTimeout{8000};
};

namespace pagewatchrules_detail {
inline PageAnswerTimes &currentTimes()
{
    static PageAnswerTimes times;
    return times;
}
} // namespace pagewatchrules_detail

// The default times, unless a test of the real window shortened them (otherwise each page it
// hangs on purpose spins a whole core for ten seconds).
inline PageAnswerTimes pageAnswerTimes()
{
    return pagewatchrules_detail::currentTimes();
}
// For tests only.
inline void setPageAnswerTimesForTests(PageAnswerTimes times)
{
    pagewatchrules_detail::currentTimes() = times;
}

} // namespace sarn

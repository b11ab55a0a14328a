// What the kernel says of this process: its memory in /proc/self/status, the peak reset to the
// memory now, and the processor time of all its threads.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>

namespace sarn::bench {

// A line of /proc/self/status in KiB ("VmHWM:", "VmRSS:"); -1 without it.
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Resets the peak (VmHWM) to the memory now (Linux 4.0 and later), or the run stops.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qFatal("the peak memory cannot be reset");
}

// User and system time of every thread so far, in milliseconds.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace sarn::bench

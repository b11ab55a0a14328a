// How much memory another process of ours holds (the page's renderer process), read from
// /proc/<pid>/statm: one small read, cheap enough to repeat several times a second.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

class QObject;

namespace sarn {

// The process a web view's page runs in (its renderProcessPid); 0 before it has one, and never
// this process nor a process group.
qint64 renderProcessOf(const QObject *view);
// Ends that process at once; whether there was one to end.
bool endRenderProcessOf(const QObject *view);

// The process's resident memory in bytes (what /proc/<pid>/status calls VmRSS); none when there
// is no such process or it cannot be read.
std::optional<qint64> residentBytesOfProcess(qint64 pid);

// How long the process's main thread has run on a processor, time spent waiting for one left
// out (the first figure of /proc/<pid>/task/<pid>/schedstat); none when it cannot be read.
std::optional<std::chrono::nanoseconds> mainThreadRunTimeOfProcess(qint64 pid);

} // namespace sarn

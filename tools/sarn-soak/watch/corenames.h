// Cores of a run's processes, one file each, named by the process they are of. The kernel writes
// every core of a folder under one name ("core"): the next would take the place of the last. A
// second name is given to each as soon as it appears, so a later one only takes the first name,
// and once written it is named core.<pid> from the process record it holds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sarn::soakwatch {

// The process a core is of, from its process record (NT_PRPSINFO); pid 0 when the file holds none
// (yet).
struct CoreProcess
{
    pid_t pid = 0;
    std::string name;
};
CoreProcess coreProcessOf(const std::string &path);

// Ended, or a zombie its parent has not reaped yet.
bool processHasEnded(pid_t pid);

class CoreNames
{
public:
    using Report = std::function<void(const std::string &line)>;

    // Watches the folder; false when it cannot (the folder is not there).
    bool watch(const std::string &folder, Report report);
    int descriptor() const { return m_inotify; }

    // The folder's new files, read from the watch.
    void handleEvents();
    // Names the cores written whole: their process has ended.
    void settle();
    // At the end: every core left is named, written whole or not after `grace`.
    void finish(std::chrono::seconds grace);

    int named() const { return m_named; }

private:
    struct Pending
    {
        std::string path;
        ino_t inode = 0;
        std::chrono::steady_clock::time_point seen;
    };

    // Gives the kernel's "core" a name of its own, if it is one not taken yet.
    void take();
    bool name(const Pending &pending, bool force);

    std::string m_folder;
    Report m_report;
    int m_inotify = -1;
    int m_sequence = 0;
    int m_named = 0;
    std::vector<Pending> m_pending;
};

} // namespace sarn::soakwatch

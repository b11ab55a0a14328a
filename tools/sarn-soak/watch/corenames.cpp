/*
 * Turns the one "core" the kernel leaves in a folder into a file per process. After watch() has
 * set up the inotify descriptor, handleEvents() drains it and has take() hard-link a new "core"
 * under a temporary name and list it in m_pending. settle(), called repeatedly, reads the pid from
 * the notes of each listed core and renames the file once that process has ended. finish() comes
 * last: it repeats both steps until the list is empty or the grace is over, then names the rest by
 * force.
 */
#include "corenames.h"

#include <elf.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

namespace sarn::soakwatch {

namespace {

template<typename T>
bool readAt(std::ifstream &file, std::streamoff offset, T &value)
{
    file.seekg(offset);
    return bool(file.read(reinterpret_cast<char *>(&value), sizeof value));
}

} // namespace

bool processHasEnded(pid_t pid)
{
    // Signal 0 only asks whether the pid exists; a refusal for lack of rights (EPERM) means it
    // does. Below, a stat file that cannot be read counts as ended.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows the last ')', as the program's name may hold brackets itself: in
    // "42 (a) b) Z 1" the first ')' would give 'b'.
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
           line[close + 2] == 'X';
}

CoreProcess coreProcessOf(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header;
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_CORE ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return {};
    for (int index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment;
        if (!readAt(file, std::streamoff(header.e_phoff + Elf64_Off(index) * sizeof segment),
                    segment))
            return {};
        if (segment.p_type != PT_NOTE)
            continue;
        // Notes: a header, the name and the description, each padded to four bytes.
        Elf64_Off at = segment.p_offset;
        const Elf64_Off end = segment.p_offset + std::min<Elf64_Xword>(segment.p_filesz, 1 << 24);
        while (at + sizeof(Elf64_Nhdr) <= end) {
            Elf64_Nhdr note;
            if (!readAt(file, std::streamoff(at), note))
                return {};
            // A name of 5 bytes ("CORE" and its null) is padded to 8, so the description starts 12
            // + 8 = 20 bytes into the note.
            const Elf64_Off description = at + sizeof note + ((note.n_namesz + 3) & ~3u);
            // 56 bytes reach just to the end of pr_fname: 40 + 16.
            if (note.n_type == NT_PRPSINFO && note.n_descsz >= 56) {
                // struct elf_prpsinfo: pr_pid at 24, pr_fname[16] at 40.
                CoreProcess process;
                char name[17] = {};
                if (!readAt(file, std::streamoff(description + 24), process.pid))
                    return {};
                file.seekg(std::streamoff(description + 40));
                file.read(name, 16);
                process.name = name;
                return process;
            }
            at = description + ((note.n_descsz + 3) & ~3u);
        }
    }
    return {};
}

bool CoreNames::watch(const std::string &folder, Report report)
{
    m_folder = folder;
    m_report = std::move(report);
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0 || inotify_add_watch(m_inotify, folder.c_str(), IN_CREATE) < 0)
        return false;
    // A core already there raises no event. Looking only after the watch is set leaves no gap
    // between the two, and one seen both ways is taken once, by its inode.
    take();
    return true;
}

void CoreNames::handleEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool sawCore = false;
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->len > 0 && std::strcmp(event->name, "core") == 0)
                sawCore = true;
            // Events differ in size: len counts the name with its padding, and is 0 without one.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (sawCore)
        take();
}

void CoreNames::take()
{
    const std::string kernelName = m_folder + "/core";
    struct stat status;
    if (::lstat(kernelName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    if (std::any_of(m_pending.cbegin(), m_pending.cend(),
                    [&](const Pending &pending) { return pending.inode == status.st_ino; }))
        return;
    // A hard link shares the inode, so the kernel goes on writing into it and the data outlives
    // the name "core". A number in use already gives EEXIST, and the next one is tried.
    for (;;) {
        const std::string path = m_folder + "/core.being-written-" + std::to_string(++m_sequence);
        if (::link(kernelName.c_str(), path.c_str()) == 0) {
            m_pending.push_back({path, status.st_ino, std::chrono::steady_clock::now()});
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

bool CoreNames::name(const Pending &pending, bool force)
{
    const CoreProcess process = coreProcessOf(pending.path);
    // Pid 0 means the process record could not be read yet; the core stays listed for a later
    // settle().
    if (!force && (process.pid == 0 || !processHasEnded(process.pid)))
        return false;
    const std::string stem =
        m_folder + "/core." +
        (process.pid ? std::to_string(process.pid) : "unknown-" + std::to_string(m_sequence));
    std::string target = stem;
    // rename() would replace a file of that name, so a second core of pid 42 becomes core.42.2 and
    // a third core.42.3.
    for (int copy = 2; ::access(target.c_str(), F_OK) == 0; ++copy)
        target = stem + "." + std::to_string(copy);
    if (::rename(pending.path.c_str(), target.c_str()) != 0)
        return false;
    // The kernel's name of the same file goes, so a later look finds no core twice.
    const std::string kernelName = m_folder + "/core";
    struct stat status;
    // By now "core" may be a newer file with another inode, which take() has still to link.
    if (::lstat(kernelName.c_str(), &status) == 0 && status.st_ino == pending.inode)
        ::unlink(kernelName.c_str());
    ++m_named;
    m_report("core: " + target.substr(m_folder.size() + 1) + " of " +
             (process.name.empty() ? std::string("an unknown program") : process.name) +
             (process.pid ? ", pid " + std::to_string(process.pid) : std::string()) +
             (force ? " (perhaps not written whole)" : ""));
    return true;
}

void CoreNames::settle()
{
    take();
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const Pending &pending) { return name(pending, false); }),
                    m_pending.end());
}

void CoreNames::finish(std::chrono::seconds grace)
{
    const auto until = std::chrono::steady_clock::now() + grace;
    for (;;) {
        handleEvents();
        settle();
        // Checked after a full pass, so even a grace of zero gives each core one regular try.
        if (m_pending.empty() || std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const Pending &pending : m_pending)
        name(pending, true);
    m_pending.clear();
}

} // namespace sarn::soakwatch

// The heartbeat of a program's GUI thread, watched from outside it: the window manager's ping
// (_NET_WM_PING) sent through the X server to one of the program's windows, which the toolkit
// answers from the thread that handles its window events. A ping left unanswered longer than the
// limit is a freeze; a window that went away meanwhile takes its ping with it.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sarn::soakwatch {

using Clock = std::chrono::steady_clock;

class Heartbeat
{
public:
    // What the heartbeat tells: a line for the log, and whether it is a freeze.
    using Report = std::function<void(const std::string &line, bool isFreeze)>;

    Heartbeat(xcb_connection_t *connection, int pid, std::chrono::milliseconds limit,
              std::chrono::milliseconds interval, Report report);

    // The X connection's events (the pings' answers come to the root window).
    void handle(const xcb_generic_event_t *event);
    // Sends the next ping when it is time, and tells a freeze once its ping outlives the limit.
    void tick();
    // Ends a freeze still under way (the program ended during it), as one that lasted until now.
    void finish();

    int answered() const { return m_answered; }
    int freezes() const { return m_freezes; }
    std::chrono::milliseconds longest() const { return m_longest; }

private:
    // The GUI thread's time on a processor and waiting in the run queue for one, as the kernel
    // counts them: over a freeze they tell work from a machine too busy to run it, and both from
    // a thread asleep (a lock, a file, a pipe).
    struct ThreadTimes
    {
        uint64_t ranNs = 0;
        uint64_t queuedNs = 0;
    };

    struct Ping
    {
        uint32_t serial = 0;
        xcb_window_t window = 0;
        Clock::time_point sent;
        ThreadTimes times;
        bool toldAsFreeze = false;
    };

    xcb_atom_t atom(const char *name) const;
    // A viewable top-level window of the program that takes pings; none when it shows none.
    std::optional<xcb_window_t> programWindow() const;
    bool isViewable(xcb_window_t window) const;
    ThreadTimes guiThreadTimes() const;
    // How the GUI thread spent the time since the ping went: ran, queued, asleep.
    std::string spentSince(const Ping &ping, std::chrono::milliseconds waited) const;

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    int m_pid;
    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_interval;
    Report m_report;
    xcb_atom_t m_protocols;
    xcb_atom_t m_ping;
    xcb_atom_t m_pidAtom;
    std::optional<Ping> m_waiting;
    Clock::time_point m_nextPing;
    uint32_t m_serial = 0;
    int m_answered = 0;
    int m_freezes = 0;
    std::chrono::milliseconds m_longest{0};
};

} // namespace sarn::soakwatch

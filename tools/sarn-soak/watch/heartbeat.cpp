/*
 * Measures how long a program's GUI thread takes to answer a ping sent through the X server.
 * tick() finds a window of the program, sends it a ping and keeps that ping in m_waiting; handle()
 * matches the answer by its serial, clears m_waiting and sets when the next is due. At most one
 * ping is under way, and while it waits tick() judges it against the limit instead of sending
 * another. The caller must pass in the connection's events and call tick() often, then finish()
 * once the program or the connection is gone.
 */
#include "heartbeat.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace sarn::soakwatch {

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> owned(T *reply)
{
    // xcb allocates its replies with malloc, so free() releases them. A null reply stays null, and
    // the callers test for it.
    return Reply<T>(reply, &std::free);
}

std::string seconds(std::chrono::milliseconds duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", double(duration.count()) / 1000.0);
    return text;
}

} // namespace

// atom() asks the server while the members are being initialised, so m_connection must stay
// declared before the atoms, and the connection must already work. Starting m_nextPing at now
// makes the first ping due at once.
Heartbeat::Heartbeat(xcb_connection_t *connection, int pid, std::chrono::milliseconds limit,
                     std::chrono::milliseconds interval, Report report)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    , m_pid(pid)
    , m_limit(limit)
    , m_interval(interval)
    , m_report(std::move(report))
    , m_protocols(atom("WM_PROTOCOLS"))
    , m_ping(atom("_NET_WM_PING"))
    , m_pidAtom(atom("_NET_WM_PID"))
    , m_nextPing(Clock::now())
{
    // The toolkit sends its answer to the root window for its structure's listeners (where a
    // window manager hears it); any client may listen there.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

xcb_atom_t Heartbeat::atom(const char *name) const
{
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool Heartbeat::isViewable(xcb_window_t window) const
{
    const auto attributes = owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // A destroyed window gives no reply and so counts as not viewable.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<xcb_window_t> Heartbeat::programWindow() const
{
    const auto tree =
        owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    // The children lie inside the reply, so tree has to outlive their use.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Asked of every window at once, answered in turn.
    std::vector<xcb_get_property_cookie_t> pids;
    // Sending the requests together costs about one round trip to the server rather than one per
    // window.
    for (int index = 0; index < count; ++index)
        pids.push_back(
            xcb_get_property(m_connection, 0, children[index], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1));
    std::vector<xcb_window_t> own;
    for (int index = 0; index < count; ++index) {
        const auto property =
            owned(xcb_get_property_reply(m_connection, pids[size_t(index)], nullptr));
        // The length is in bytes: 4 is the single 32-bit value asked for, and 0 means the window
        // has no such property.
        if (property && xcb_get_property_value_length(property.get()) == 4 &&
            *static_cast<const uint32_t *>(xcb_get_property_value(property.get())) ==
                uint32_t(m_pid))
            own.push_back(children[index]);
    }
    for (const xcb_window_t window : own) {
        if (!isViewable(window))
            continue;
        const auto protocols = owned(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_protocols, XCB_ATOM_ATOM, 0, 32), nullptr));
        if (!protocols)
            continue;
        const auto *atoms =
            static_cast<const xcb_atom_t *>(xcb_get_property_value(protocols.get()));
        const int atomCount = xcb_get_property_value_length(protocols.get()) / 4;
        for (int index = 0; index < atomCount; ++index)
            if (atoms[index] == m_ping)
                return window;
    }
    return std::nullopt;
}

void Heartbeat::handle(const xcb_generic_event_t *event)
{
    // The top bit marks an event sent by another client, as the answer is: 161 & 0x7f is 33, a
    // client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return;
    const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
    // The serial keeps out a late answer to a ping that was given up.
    if (message->window != m_root || message->type != m_protocols ||
        message->data.data32[0] != m_ping || !m_waiting ||
        message->data.data32[1] != m_waiting->serial)
        return;
    const Clock::time_point now = Clock::now();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_waiting->sent);
    const bool wasFreeze = m_waiting->toldAsFreeze;
    // Worked out before the reset below, which destroys the ping it reads.
    const std::string spent = wasFreeze ? spentSince(*m_waiting, took) : std::string();
    // Pings are spaced from sending to sending. With an interval of 250 ms, an answer after 3 ms
    // puts the next ping at 250 ms, and one after 400 ms makes it due at once.
    m_nextPing = std::max(now, m_waiting->sent + m_interval);
    m_waiting.reset();
    ++m_answered;
    m_longest = std::max(m_longest, took);
    if (wasFreeze)
        m_report("freeze ended: the GUI thread answered after " + seconds(took) + spent, false);
}

Heartbeat::ThreadTimes Heartbeat::guiThreadTimes() const
{
    // The process's first thread is the one its main() runs on, the toolkit's GUI thread.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", m_pid, m_pid);
    ThreadTimes times;
    if (FILE *file = std::fopen(path, "r")) {
        // The first two fields are nanoseconds run and nanoseconds queued. Times that cannot be
        // read are left at zero.
        if (std::fscanf(file, "%" SCNu64 " %" SCNu64, &times.ranNs, &times.queuedNs) != 2)
            times = {};
        std::fclose(file);
    }
    return times;
}

std::string Heartbeat::spentSince(const Ping &ping, std::chrono::milliseconds waited) const
{
    const ThreadTimes now = guiThreadTimes();
    // The counters only grow, so a lower value means they could not be read this time, and the
    // line goes without the split.
    if (now.ranNs < ping.times.ranNs || now.queuedNs < ping.times.queuedNs)
        return {};
    const auto ms = [](uint64_t ns) { return std::chrono::milliseconds(ns / 1000000); };
    const auto ran = ms(now.ranNs - ping.times.ranNs);
    const auto queued = ms(now.queuedNs - ping.times.queuedNs);
    // Of 2000 ms waited, 300 run and 100 queued leave 1600 asleep. The counters are not read at
    // the same instants as the clock, so the sum can pass the wait; the floor keeps the rest from
    // going negative.
    const auto asleep = std::max(std::chrono::milliseconds(0), waited - ran - queued);
    return "; meanwhile it ran " + seconds(ran) + ", waited " + seconds(queued) +
           " for a processor, slept " + seconds(asleep);
}

void Heartbeat::tick()
{
    const Clock::time_point now = Clock::now();
    if (m_waiting) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - m_waiting->sent);
        if (waited < m_limit)
            return;
        // A window destroyed before its ping was handled never answers: not the thread's doing.
        if (!isViewable(m_waiting->window)) {
            if (m_waiting->toldAsFreeze)
                m_report("freeze ended: its window went after " + seconds(waited), false);
            m_waiting.reset();
            // The next tick() may ping another window straight away.
            m_nextPing = now;
            return;
        }
        // A freeze is told and counted once. The ping stays in m_waiting, so that handle(), a
        // vanished window or finish() can tell its end.
        if (!m_waiting->toldAsFreeze) {
            m_waiting->toldAsFreeze = true;
            ++m_freezes;
            m_report("FREEZE: the GUI thread has answered no ping for " + seconds(waited) +
                         spentSince(*m_waiting, waited),
                     true);
        }
        return;
    }
    if (now < m_nextPing)
        return;
    const std::optional<xcb_window_t> window = programWindow();
    if (!window) {
        m_nextPing = now + m_interval;
        return;
    }
    xcb_client_message_event_t ping;
    std::memset(&ping, 0, sizeof ping);
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = *window;
    ping.type = m_protocols;
    ping.data.data32[0] = m_ping;
    // The serial travels where the protocol has a timestamp; the toolkit sends the data back
    // unchanged, and handle() compares it.
    ping.data.data32[1] = ++m_serial;
    ping.data.data32[2] = *window;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_connection, 0, *window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&ping));
    xcb_flush(m_connection);
    m_waiting = Ping{m_serial, *window, now, guiThreadTimes(), false};
}

void Heartbeat::finish()
{
    if (m_waiting && m_waiting->toldAsFreeze)
        m_report("freeze ended: the program ended after " +
                     seconds(std::chrono::duration_cast<std::chrono::milliseconds>(
                         Clock::now() - m_waiting->sent)),
                 false);
    // With the ping cleared, a second finish() tells nothing more.
    m_waiting.reset();
}

} // namespace sarn::soakwatch

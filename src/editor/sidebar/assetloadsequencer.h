// Applies the results of asset loads in the order the loads were asked for. Loads run in
// parallel and can finish in any order; a slow earlier load must never land after (and so on
// top of) a later choice. A finished load waits until every earlier one has been applied.
#pragma once

#include <QMap>

#include <functional>

class AssetLoadSequencer
{
public:
    using Ticket = quint64;

    // A ticket for a load that is starting; tickets grow with every call.
    Ticket begin();
    // The load of this ticket is done: apply runs now when every earlier ticket has finished,
    // else once they have, in ticket order. An unknown or already finished ticket is ignored.
    void finish(Ticket ticket, std::function<void()> apply);
    // Forgets every load in flight (a new document): their results are dropped when they come.
    void reset();

    // Loads begun and not yet applied.
    int pendingCount() const;

private:
    Ticket m_next = 1;
    QMap<Ticket, std::function<void()>> m_waiting;
    QMap<Ticket, bool> m_open; // begun, not applied; ordered, so the first key is the oldest
};

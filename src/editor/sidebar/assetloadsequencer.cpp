#include "assetloadsequencer.h"

AssetLoadSequencer::Ticket AssetLoadSequencer::begin()
{
    const Ticket ticket = m_next++;
    m_open.insert(ticket, true);
    return ticket;
}

void AssetLoadSequencer::finish(Ticket ticket, std::function<void()> apply)
{
    if (!m_open.contains(ticket) || m_waiting.contains(ticket))
        return;
    m_waiting.insert(ticket, std::move(apply));
    // Taken out of the maps before it runs: an apply may begin, finish or reset loads itself.
    while (!m_open.isEmpty() && m_waiting.contains(m_open.firstKey())) {
        const Ticket first = m_open.firstKey();
        std::function<void()> next = m_waiting.take(first);
        m_open.remove(first);
        if (next)
            next();
    }
}

void AssetLoadSequencer::reset()
{
    m_open.clear();
    m_waiting.clear();
}

int AssetLoadSequencer::pendingCount() const
{
    return int(m_open.size());
}

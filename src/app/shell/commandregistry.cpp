/*
 * Keeps a window's commands with their gates and actions, and runs a command only if its gates
 * pass at that moment. Gates are not watched: whoever changes what a gate reads must call refresh,
 * which recomputes the performable set and signals if it differs.
 */
#include "commandregistry.h"

#include <algorithm>

void WindowCommandRegistry::add(WindowCommand command, QList<Gate> gates, Action action)
{
    m_entries.insert_or_assign(command, Entry{std::move(gates), std::move(action)});
    refresh();
}

bool WindowCommandRegistry::isRegistered(WindowCommand command) const
{
    return m_entries.contains(command);
}

bool WindowCommandRegistry::canPerform(WindowCommand command) const
{
    const auto entry = m_entries.find(command);
    if (entry == m_entries.cend())
        return false;
    const QList<Gate> &gates = entry->second.gates;
    // A command registered without gates passes, since all_of is true for an empty list.
    return std::all_of(gates.cbegin(), gates.cend(), [](const Gate &gate) { return gate(); });
}

void WindowCommandRegistry::perform(WindowCommand command, const QUrl &url)
{
    if (!canPerform(command))
        return;
    // A copy: the action may register commands anew.
    const Action action = m_entries.at(command).action;
    action(url);
}

void WindowCommandRegistry::performNumber(int command, const QUrl &url)
{
    if (const auto known = sarn::windowCommandFromNumber(command))
        perform(*known, url);
}

QSet<WindowCommand> WindowCommandRegistry::performable() const
{
    QSet<WindowCommand> commands;
    for (const auto &[command, entry] : m_entries) {
        if (canPerform(command))
            commands.insert(command);
    }
    return commands;
}

void WindowCommandRegistry::refresh()
{
    QSet<WindowCommand> now = performable();
    if (now == m_performable)
        return;
    // Stored before the signal, so a slot that calls refresh again finds the set current and does
    // not signal endlessly.
    m_performable = std::move(now);
    Q_EMIT availabilityChanged();
}

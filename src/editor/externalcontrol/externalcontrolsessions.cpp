#include "externalcontrolsessions.h"

#include "externalcontrolsessionstore.h"

#include <algorithm>

ExternalControlSessions &ExternalControlSessions::shared()
{
    static ExternalControlSessions *const sessions = new ExternalControlSessions;
    return *sessions;
}

qsizetype ExternalControlSessions::bindingCount() const
{
    qsizetype count = 0;
    for (const ExternalControlSessionStore *store : m_stores)
        count += store->bindingCount();
    return count;
}

bool ExternalControlSessions::hasSessionBindings() const
{
    return std::any_of(m_stores.cbegin(), m_stores.cend(),
                       [](const auto *store) { return store->hasSessionBindings(); });
}

void ExternalControlSessions::clearSessionBindings()
{
    // A copy: clearing may make a listener drop a store.
    const QList<ExternalControlSessionStore *> stores = m_stores;
    for (ExternalControlSessionStore *store : stores) {
        if (m_stores.contains(store))
            store->clearSessionBindings();
    }
}

void ExternalControlSessions::add(ExternalControlSessionStore &store)
{
    m_stores.append(&store);
    connect(&store, &ExternalControlSessionStore::bindingsChanged, this,
            &ExternalControlSessions::changed);
    connect(&store, &ExternalControlSessionStore::wordListsChanged, this,
            &ExternalControlSessions::changed);
    Q_EMIT changed();
}

void ExternalControlSessions::remove(ExternalControlSessionStore &store)
{
    if (m_stores.removeAll(&store) == 0)
        return;
    disconnect(&store, nullptr, this, nullptr);
    Q_EMIT changed();
}

void ExternalControlSessions::recordInput(const SarnExternalControlEvent &event)
{
    m_lastInput = event;
    Q_EMIT changed();
}

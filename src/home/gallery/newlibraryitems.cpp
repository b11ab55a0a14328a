/*
 * Holds a set of item ids in memory and rewrites the whole stored list after each real change.
 */
#include "newlibraryitems.h"

#include <QSettings>
#include <QStringList>

SarnNewLibraryItems::SarnNewLibraryItems()
{
    const QStringList stored = QSettings().value(settingsKey).toStringList();
    m_ids = QSet<QString>(stored.begin(), stored.end());
}

bool SarnNewLibraryItems::mark(const QString &libraryItemID)
{
    if (m_ids.contains(libraryItemID))
        return false;
    m_ids.insert(libraryItemID);
    store();
    return true;
}

bool SarnNewLibraryItems::unmark(const QString &libraryItemID)
{
    if (!m_ids.remove(libraryItemID))
        return false;
    store();
    return true;
}

void SarnNewLibraryItems::store() const
{
    QStringList ids(m_ids.begin(), m_ids.end());
    // A QSet has no dependable order, so sorting gives equal sets the same stored list.
    ids.sort();
    QSettings().setValue(settingsKey, ids);
}

// The library items generated here and not opened since, marked "new" on their cards and kept
// in the settings across runs (a sign-out keeps them: they name items, not a user's data).
#pragma once

#include <QSet>
#include <QString>

class SarnNewLibraryItems
{
public:
    static inline const QString settingsKey = QStringLiteral("SarnNewGeneratedMySarnsItemIDs");

    // The set the settings hold.
    SarnNewLibraryItems();

    const QSet<QString> &ids() const { return m_ids; }
    bool contains(const QString &libraryItemID) const { return m_ids.contains(libraryItemID); }
    // Each returns whether the set changed (and was stored again).
    bool mark(const QString &libraryItemID);
    bool unmark(const QString &libraryItemID);

private:
    void store() const;

    QSet<QString> m_ids;
};

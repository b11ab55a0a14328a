// What the cloud library's service did to an item from any window's card menu, told to every
// window of the process: a window showing that item's document follows it, whichever window's
// home asked. One per process.
#pragma once

#include <QObject>
#include <QString>

class LibraryItemChanges : public QObject
{
    Q_OBJECT

public:
    static LibraryItemChanges &shared();

    void announceRenamed(const QString &libraryItemID, const QString &title)
    {
        Q_EMIT renamed(libraryItemID, title);
    }
    void announceDeleted(const QString &libraryItemID) { Q_EMIT deleted(libraryItemID); }

Q_SIGNALS:
    void renamed(const QString &libraryItemID, const QString &title);
    void deleted(const QString &libraryItemID);

private:
    LibraryItemChanges() = default;
};

// The sidebar's cards as a list model that diffs each new list against the shown one: gone
// cards are removed, moved cards are moved, new cards inserted, and only the roles whose shown
// data changed are reported, so the views rebuild no more than what changed.
#pragma once

#include "sectionlist.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SidebarCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model owns its card list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        CardIDRole = Qt::UserRole + 1,
        TitleRole,
        KindRole,
        PositionRole,
        IsFirstRole,
        IsLastRole,
        IsBeingDraggedRole,
        IsExpandedRole,
        ShowsSeparatorRole,
        SpacingBelowRole,
        ShowsSectionViewRole,
        HasContextMenuRole,
        GroupNameRole,
        ControlsRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    // Diffs against the shown entries; entries are identified by their card id (the first of
    // two entries with one id wins, later ones are left out).
    void setEntries(const QList<SidebarSectionEntry> &entries);
    const QList<SidebarSectionEntry> &entries() const { return m_entries; }
    // The shown entry of a card, or null.
    const SidebarSectionEntry *entry(const QString &cardID) const;

    int count() const { return int(m_entries.size()); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What a role shows for an entry.
    static QVariant roleValue(const SidebarSectionEntry &entry, int role);
    // One map per control: key, label, type, rowKind, min, max, step, unit, options.
    static QVariantList controlRows(const SidebarSectionEntry &entry);

Q_SIGNALS:
    void countChanged();

private:
    qsizetype indexOf(const QString &cardID) const;
    QSet<QString> longestOrderedRun(const QList<QString> &keptOrder) const;

    QList<SidebarSectionEntry> m_entries;
};

// The sidebar's cards as a list model keyed by card id, diffed against each new list, so the
// views rebuild no more than what changed.
#pragma once

#include "keyedlistmodel.h"
#include "sectionlist.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SidebarCardListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model owns its card list.")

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

    explicit SidebarCardListModel(QObject *parent = nullptr);

    // Diffs against the shown entries; entries are identified by their card id (the first of
    // two entries with one id wins, later ones are left out).
    void setEntries(const QList<SidebarSectionEntry> &entries);
    const QList<SidebarSectionEntry> &entries() const { return m_entries; }
    // The shown entry of a card, or null.
    const SidebarSectionEntry *entry(const QString &cardID) const;

    QHash<int, QByteArray> roleNames() const override;
    // The controls role is one map per control: key, label, type, rowKind, min, max, step,
    // unit, options; made when it is read.
    QVariant data(const QModelIndex &index, int role) const override;

    // What a row holds for a role: what the role shows, except the controls role, which holds
    // the group's controls themselves. A list is diffed on every edit, and only an open card
    // reads its rows: thousands of maps would be made and compared for nothing.
    static QVariant roleValue(const SidebarSectionEntry &entry, int role);

private:
    QList<SidebarSectionEntry> m_entries;
};

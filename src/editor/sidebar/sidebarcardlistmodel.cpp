#include "sidebarcardlistmodel.h"

#include "sidebarpaneldata.h"

#include <QSet>

namespace {

constexpr int firstRole = SidebarCardListModel::CardIDRole;
constexpr int lastRole = SidebarCardListModel::ControlsRole;

} // namespace

void SidebarCardListModel::setEntries(const QList<SidebarSectionEntry> &given)
{
    QList<SidebarSectionEntry> next;
    QSet<QString> nextIDs;
    for (const SidebarSectionEntry &entry : given) {
        if (!nextIDs.contains(entry.card.id)) {
            nextIDs.insert(entry.card.id);
            next.append(entry);
        }
    }
    const int countBefore = count();

    // 1. Rows whose card is gone, from the end so the indexes ahead stay valid.
    for (qsizetype row = m_entries.size() - 1; row >= 0; --row) {
        if (nextIDs.contains(m_entries.at(row).card.id))
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_entries.removeAt(row);
        endRemoveRows();
    }

    // 2. The kept rows into their new relative order. The longest run already in order stays;
    // every other row moves once, to just after the row that precedes it in the new order.
    QList<QString> keptOrder;
    for (const SidebarSectionEntry &entry : next) {
        if (indexOf(entry.card.id) >= 0)
            keptOrder.append(entry.card.id);
    }
    const QSet<QString> staying = longestOrderedRun(keptOrder);
    for (qsizetype i = 0; i < keptOrder.size(); ++i) {
        if (staying.contains(keptOrder.at(i)))
            continue;
        const qsizetype source = indexOf(keptOrder.at(i));
        const qsizetype destination = i == 0 ? 0 : indexOf(keptOrder.at(i - 1)) + 1;
        if (destination == source || destination == source + 1)
            continue;
        beginMoveRows({}, int(source), int(source), {}, int(destination));
        m_entries.move(source, source < destination ? destination - 1 : destination);
        endMoveRows();
    }

    // 3. New cards at their places; the kept rows are now a subsequence of the new list.
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (row < m_entries.size() && m_entries.at(row).card.id == next.at(row).card.id)
            continue;
        beginInsertRows({}, int(row), int(row));
        m_entries.insert(row, next.at(row));
        endInsertRows();
    }

    // 4. The rest of each row's data, reporting only the roles that show something new.
    for (qsizetype row = 0; row < next.size(); ++row) {
        QList<int> changed;
        for (int role = firstRole; role <= lastRole; ++role) {
            if (roleValue(m_entries.at(row), role) != roleValue(next.at(row), role))
                changed.append(role);
        }
        m_entries[row] = next.at(row);
        if (!changed.isEmpty()) {
            const QModelIndex at = index(int(row));
            Q_EMIT dataChanged(at, at, changed);
        }
    }

    if (count() != countBefore)
        Q_EMIT countChanged();
}

const SidebarSectionEntry *SidebarCardListModel::entry(const QString &cardID) const
{
    const qsizetype row = indexOf(cardID);
    return row < 0 ? nullptr : &m_entries.at(row);
}

int SidebarCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SidebarCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(m_entries.at(index.row()), role);
}

QHash<int, QByteArray> SidebarCardListModel::roleNames() const
{
    return {
        {CardIDRole, "cardID"},
        {TitleRole, "title"},
        {KindRole, "kind"},
        {PositionRole, "position"},
        {IsFirstRole, "isFirst"},
        {IsLastRole, "isLast"},
        {IsBeingDraggedRole, "isBeingDragged"},
        {IsExpandedRole, "isExpanded"},
        {ShowsSeparatorRole, "showsSeparator"},
        {SpacingBelowRole, "spacingBelow"},
        {ShowsSectionViewRole, "showsSectionView"},
        {HasContextMenuRole, "hasContextMenu"},
        {GroupNameRole, "groupName"},
        {ControlsRole, "controls"},
    };
}

QVariant SidebarCardListModel::roleValue(const SidebarSectionEntry &entry, int role)
{
    switch (role) {
    case CardIDRole:
        return entry.card.id;
    case TitleRole:
        return entry.card.title;
    case KindRole:
        return SarnSidebarCard::kindName(entry.card.kind);
    case PositionRole:
        return int(entry.position);
    case IsFirstRole:
        return entry.isFirst;
    case IsLastRole:
        return entry.isLast;
    case IsBeingDraggedRole:
        return entry.isBeingDragged;
    case IsExpandedRole:
        return entry.isExpanded;
    case ShowsSeparatorRole:
        return entry.showsSeparator;
    case SpacingBelowRole:
        return entry.spacingBelow;
    case ShowsSectionViewRole:
        return entry.showsSectionView;
    case HasContextMenuRole:
        return !sarn::sidebarCardContextMenu(entry.card).isEmpty();
    case GroupNameRole:
        return entry.card.group ? entry.card.group->name : QString();
    case ControlsRole:
        return controlRows(entry);
    default:
        return {};
    }
}

QVariantList SidebarCardListModel::controlRows(const SidebarSectionEntry &entry)
{
    QVariantList rows;
    if (!entry.card.group)
        return rows;
    for (const SarnControl &control : entry.card.group->controls)
        rows.append(sarn::sidebarControlRow(control));
    return rows;
}

QSet<QString> SidebarCardListModel::longestOrderedRun(const QList<QString> &keptOrder) const
{
    // The shown rows' places, in the new order; the longest increasing subsequence of them.
    const qsizetype n = keptOrder.size();
    QList<qsizetype> place(n), length(n, 1), previous(n, -1);
    for (qsizetype i = 0; i < n; ++i)
        place[i] = indexOf(keptOrder.at(i));
    qsizetype best = -1;
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (place.at(j) < place.at(i) && length.at(j) + 1 > length.at(i)) {
                length[i] = length.at(j) + 1;
                previous[i] = j;
            }
        }
        if (best < 0 || length.at(i) > length.at(best))
            best = i;
    }
    QSet<QString> run;
    for (qsizetype i = best; i >= 0; i = previous.at(i))
        run.insert(keptOrder.at(i));
    return run;
}

qsizetype SidebarCardListModel::indexOf(const QString &cardID) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).card.id == cardID)
            return row;
    }
    return -1;
}

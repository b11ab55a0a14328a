/*
 * Offers the section entries to QML as keyed rows, one per card id. setEntries works out the value
 * of every role in advance and hands the rows to KeyedListModel, so data mainly passes on what is
 * held there and converts only the controls when they are read. The entries are kept beside the
 * rows so that a card can be looked up by id.
 */
#include "sidebarcardlistmodel.h"

#include "sidebarpaneldata.h"

#include <QSet>

namespace {

constexpr int firstRole = SidebarCardListModel::CardIDRole;
// setEntries fills the roles from firstRole to lastRole, so a role numbered after this one would
// get no value until this bound is moved.
constexpr int lastRole = SidebarCardListModel::ControlsRole;

} // namespace

SidebarCardListModel::SidebarCardListModel(QObject *parent)
    : KeyedListModel(firstRole, parent)
{}

void SidebarCardListModel::setEntries(const QList<SidebarSectionEntry> &given)
{
    QList<SidebarSectionEntry> shown;
    QList<Row> rows;
    QSet<QString> ids;
    for (const SidebarSectionEntry &entry : given) {
        // The first entry with an id wins: cards A, B, A give the rows A and B, which keeps the
        // row keys unique.
        if (ids.contains(entry.card.id))
            continue;
        ids.insert(entry.card.id);
        shown.append(entry);
        Row row{entry.card.id, {}};
        // Values are appended in role order, so each sits at its role minus firstRole, with the
        // card id at 0. Skipping a role here would shift the ones after it.
        for (int role = firstRole; role <= lastRole; ++role)
            row.values.append(roleValue(entry, role));
        rows.append(row);
    }
    // Replaced before setRows, so code that runs while the rows change already finds the new
    // entries through entry().
    m_entries = shown;
    setRows(rows);
}

const SidebarSectionEntry *SidebarCardListModel::entry(const QString &cardID) const
{
    for (const SidebarSectionEntry &shown : m_entries) {
        // The pointer leads into m_entries and must not be kept past the next setEntries, which
        // replaces that list.
        if (shown.card.id == cardID)
            return &shown;
    }
    return nullptr;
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
        // Held as the typed list, which data takes out again by that same type. A card without a
        // group holds an empty list, so QML still gets a list.
        return QVariant::fromValue(entry.card.group ? entry.card.group->controls
                                                    : QList<SarnControl>());
    default:
        return {};
    }
}

QVariant SidebarCardListModel::data(const QModelIndex &index, int role) const
{
    QVariant held = KeyedListModel::data(index, role);
    // An invalid value is handed back as it is, so a read that found nothing does not look like a
    // card with no controls.
    if (role != ControlsRole || !held.isValid())
        return held;
    QVariantList rows;
    const QList<SarnControl> controls = held.value<QList<SarnControl>>();
    rows.reserve(controls.size());
    for (const SarnControl &control : controls)
        rows.append(sarn::sidebarControlRow(control));
    return rows;
}

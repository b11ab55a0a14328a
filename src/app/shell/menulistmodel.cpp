/*
 * Keeps a list of menu items as the rows of a Qt list model, with a child model for each row that
 * has a submenu. setMenus turns menus into rows and passes them to setItems, which either writes
 * the new rows over the old ones and hands submenu items down to the child models, or calls reset
 * to rebuild the whole list. m_items and m_submenus run in parallel by row, so their sizes must
 * change together.
 */
#include "menulistmodel.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

SarnMenuListModel::SarnMenuListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

SarnMenuListModel::~SarnMenuListModel() = default;

// The separator flag is tested first, so it wins even over an item that carries submenu items. An
// item with an empty submenu counts as a command whether or not it has one.
SarnMenuListModel::Kind SarnMenuListModel::kindOf(const SarnMenuItem &item)
{
    if (item.isSeparator)
        return Kind::Separator;
    return item.submenu.isEmpty() ? Kind::Command : Kind::Submenu;
}

void SarnMenuListModel::setMenus(const QList<SarnMenu> &menus)
{
    QList<SarnMenuItem> rows;
    rows.reserve(menus.size());
    for (const SarnMenu &menu : menus) {
        SarnMenuItem row;
        row.title = menu.title;
        row.submenu = menu.items;
        // The menus leave out a menu without items; a row without them would be no menu.
        if (row.submenu.isEmpty())
            continue;
        rows.append(row);
    }
    setItems(rows);
}

void SarnMenuListModel::setItems(const QList<SarnMenuItem> &items)
{
    // A different size makes this false before the loop starts, so m_items is not read past its
    // end. Going from command, separator to command, command stops at row 1 and leads to a reset.
    bool sameKinds = items.size() == m_items.size();
    for (qsizetype row = 0; sameKinds && row < items.size(); ++row)
        sameKinds = kindOf(items[row]) == kindOf(m_items[row]);
    if (!sameKinds) {
        reset(items);
        return;
    }
    for (qsizetype row = 0; row < items.size(); ++row) {
        SarnMenuItem old = m_items[row];
        // Stored before the child model and the signal below run, so a view that reads the row in
        // answer gets the new values.
        m_items[row] = items[row];
        if (SarnMenuListModel *submenu = m_submenus[size_t(row)])
            submenu->setItems(items[row].submenu);
        // What a row shows besides its submenu, which reports its own changes.
        old.submenu = items[row].submenu;
        if (old == items[row])
            continue;
        const QModelIndex changed = index(int(row));
        // Without a list of roles, the signal means that any role of this row may have changed.
        Q_EMIT dataChanged(changed, changed);
    }
}

void SarnMenuListModel::reset(const QList<SarnMenuItem> &items)
{
    const bool countChanges = items.size() != m_items.size();
    beginResetModel();
    // The old submenus go once the views that showed them have let go.
    for (SarnMenuListModel *submenu : m_submenus)
        if (submenu)
            submenu->deleteLater();
    m_submenus.clear();
    m_items = items;
    for (const SarnMenuItem &item : m_items) {
        SarnMenuListModel *submenu = nullptr;
        if (kindOf(item) == Kind::Submenu) {
            submenu = new SarnMenuListModel(this);
            // The new child has no rows, so its size differs from the submenu's and it goes
            // through reset too, which builds deeper levels the same way.
            submenu->setItems(item.submenu);
        }
        m_submenus.push_back(submenu);
    }
    endResetModel();
    // Sent after the reset has ended, when count() and the rows agree. Three rows replaced by
    // three of other kinds send nothing here.
    if (countChanges)
        Q_EMIT countChanged();
}

SarnMenuListModel *SarnMenuListModel::submenuAt(int row) const
{
    if (row < 0 || size_t(row) >= m_submenus.size())
        return nullptr;
    return m_submenus[size_t(row)];
}

int SarnMenuListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: submenus are separate models reached through SubmenuRole, not child rows
    // of an index.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SarnMenuListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SarnMenuItem &item = m_items[index.row()];
    switch (role) {
    case TitleRole:
        return item.title;
    case SymbolNameRole:
        return item.symbolName;
    case ShortcutRole:
        return item.shortcut;
    case EnabledRole:
        return item.enabled;
    case ToolTipRole:
        return item.toolTip;
    case IsSeparatorRole:
        return item.isSeparator;
    case KindRole:
        switch (kindOf(item)) {
        case Kind::Separator:
            return u"separator"_s;
        case Kind::Submenu:
            return u"submenu"_s;
        case Kind::Command:
            return u"command"_s;
        }
        return {};
    case SubmenuRole:
        return QVariant::fromValue(static_cast<QObject *>(submenuAt(index.row())));
    case CommandRole:
        // -1 stands for a row without a command.
        return item.command ? sarn::windowCommandNumber(*item.command) : -1;
    case URLRole:
        return item.url;
    default:
        return {};
    }
}

QHash<int, QByteArray> SarnMenuListModel::roleNames() const
{
    return {
        {TitleRole, "title"},
        {SymbolNameRole, "symbolName"},
        {ShortcutRole, "shortcut"},
        // Not "enabled": a delegate's own property has that name.
        {EnabledRole, "isEnabled"},
        {ToolTipRole, "toolTip"},
        {IsSeparatorRole, "isSeparator"},
        {KindRole, "kind"},
        {SubmenuRole, "submenu"},
        {CommandRole, "command"},
        {URLRole, "url"},
    };
}

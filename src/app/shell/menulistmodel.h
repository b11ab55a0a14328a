// The command menus as list models for the menu bar: the bar's menus are the rows of one model,
// and every submenu is a model of its own. A new list of menus is taken in place where it can be:
// rows that keep their kind (separator, submenu, item) only report the roles that changed, and a
// list whose rows changed kind is reset alone, so an open, a close or a focus change leaves the
// bar's menus as they are and a recent file more remakes only the Open Recent submenu.
#pragma once

#include "commandmenus.h"

#include <QAbstractListModel>
#include <QList>

#include <vector>

class SarnMenuListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SymbolNameRole,
        ShortcutRole,
        EnabledRole,
        ToolTipRole,
        IsSeparatorRole,
        KindRole,
        SubmenuRole,
        CommandRole,
        URLRole,
    };
    Q_ENUM(Role)

    explicit SarnMenuListModel(QObject *parent = nullptr);
    ~SarnMenuListModel() override;

    // The bar's menus: each menu becomes a row with its items as the row's submenu.
    void setMenus(const QList<SarnMenu> &menus);
    void setItems(const QList<SarnMenuItem> &items);
    const QList<SarnMenuItem> &items() const { return m_items; }
    // The row's submenu; null for a separator or a command item.
    SarnMenuListModel *submenuAt(int row) const;

    int count() const { return int(m_items.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    enum class Kind { Separator, Submenu, Command };
    static Kind kindOf(const SarnMenuItem &item);
    void reset(const QList<SarnMenuItem> &items);

    QList<SarnMenuItem> m_items;
    // One per row; null where the row has no submenu. Owned.
    std::vector<SarnMenuListModel *> m_submenus;
};

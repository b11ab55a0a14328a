// The menu bar's items as the window shows them, and the keys the window gives them, for tests
// that check a key is in step with its item.
#pragma once

#include <app/contentview.h>
#include <app/shell/menulistmodel.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <optional>
#include <utility>

namespace sarn::test {

// Each command item of the menu bar's menus, as (title, shortcut, enabled), submenus included.
struct MenuBarItem
{
    QString title;
    QString shortcut;
    bool enabled = false;
};

inline void appendMenuBarItems(const SarnMenuListModel &menu, QList<MenuBarItem> &items)
{
    for (int row = 0; row < menu.rowCount(); ++row) {
        const QModelIndex index = menu.index(row);
        if (const auto *submenu =
                index.data(SarnMenuListModel::SubmenuRole).value<SarnMenuListModel *>())
            appendMenuBarItems(*submenu, items);
        else
            items.append({index.data(SarnMenuListModel::TitleRole).toString(),
                          index.data(SarnMenuListModel::ShortcutRole).toString(),
                          index.data(SarnMenuListModel::EnabledRole).toBool()});
    }
}

inline QList<MenuBarItem> menuBarItems(const ContentView &content)
{
    QList<MenuBarItem> items;
    appendMenuBarItems(*content.menuModel(), items);
    return items;
}

inline std::optional<bool> menuBarItemEnabled(const ContentView &content, const QString &title)
{
    for (const MenuBarItem &item : menuBarItems(content))
        if (item.title == title)
            return item.enabled;
    return std::nullopt;
}

// The window's key of that sequence (a Shortcut object of an item of its scene), if any.
inline QObject *menuKey(const QQuickWindow *window, const QString &sequence)
{
    QList<QQuickItem *> items{window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        items += item->childItems();
        for (QObject *child : item->children())
            if (child->inherits("QQuickShortcut") &&
                child->property("sequence").toString() == sequence)
                return child;
    }
    return nullptr;
}

} // namespace sarn::test

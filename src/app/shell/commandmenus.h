// The command menus of the main window as plain values, rebuilt from their inputs whenever one
// changes; the QML menu bar renders them, and every item hands its command to the window whose
// menu it is. Linux has no application menu, so About and the update check sit in a closing
// "Help" menu.
#pragma once

#include "export/standaloneconfiguration.h"
#include "windowcommand.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <optional>

struct SarnMenuItem
{
    QString title;
    // The system symbol shown beside the title; empty for none.
    QString symbolName;
    // Portable QKeySequence text (Ctrl for Command, Alt for Option); empty for none.
    QString shortcut;
    bool enabled = true;
    QString toolTip;
    bool isSeparator = false;
    // Non-empty for a submenu.
    QList<SarnMenuItem> submenu;
    // None for a separator, a submenu or an item that only informs.
    std::optional<WindowCommand> command;
    // The file an Open Recent item opens.
    QUrl url;

    static SarnMenuItem separator();

    bool operator==(const SarnMenuItem &) const = default;
};

struct SarnMenu
{
    QString title;
    QList<SarnMenuItem> items;

    bool operator==(const SarnMenu &) const = default;
};

struct SarnCommandMenuInputs
{
    // Present: standalone mode, fixed for the run.
    std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration;
    // The window's commands that would run now: the others show disabled.
    QSet<WindowCommand> performable;
    // The focused main window's values; absent when none is focused or it published none.
    std::optional<bool> canSaveLocalFile;
    std::optional<bool> canSaveToMySarns;
    // Why the account and cloud commands are off in this run (no hosted service); empty when
    // one is configured.
    QString accountUnavailableReason;
    // In standalone mode, the File menu opens tool packages (the player's view).
    bool opensToolPackages = false;
    // The stored recent-files text ("SarnViewerRecentSarnFiles").
    QString recentFilesJSON = QStringLiteral("[]");

    bool operator==(const SarnCommandMenuInputs &) const = default;
};

namespace sarn {

// File, Edit, Export, Canvas, Window, Help; a menu left without items is omitted.
QList<SarnMenu> commandMenus(const SarnCommandMenuInputs &inputs);

// The desktop's key for Quit, Ctrl+Q where it names none.
QString quitShortcut();
// The key that stops casting the frame mirror, in the editor's window and on the mirror itself.
QString stopCastingShortcut();

// The Open Recent submenu's items alone; they can be chosen while their commands would run.
QList<SarnMenuItem> openRecentMenuItems(const QString &recentFilesJSON,
                                        const QSet<WindowCommand> &performable);

// [{title, items: [{title, symbolName, shortcut, enabled, toolTip, isSeparator, submenu,
//   command, url}]}] for QML; command is the command's number, -1 for none.
QVariantList menusToVariant(const QList<SarnMenu> &menus);

} // namespace sarn

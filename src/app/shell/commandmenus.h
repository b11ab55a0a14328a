// The command menus of the main window as plain values, rebuilt from their inputs whenever one
// changes; the QML menu bar renders them. Apart from About, "Check for Updates..." and the
// recent files' "Clear Menu", every item posts an app-wide notification (appnotifications.h).
// Linux has no application menu, so About and the update check sit in a closing "Help" menu.
#pragma once

#include "export/standaloneconfiguration.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

enum class SarnMenuActionKind { None, PostNotification, About, CheckForUpdates, ClearRecentFiles };

namespace sarn {
QString menuActionKindRawValue(SarnMenuActionKind kind);
std::optional<SarnMenuActionKind> menuActionKindFromRawValue(const QString &text);
} // namespace sarn

struct SarnMenuAction
{
    SarnMenuActionKind kind = SarnMenuActionKind::None;
    // Only for PostNotification: the name and the object to post (none, the web-export format's
    // raw text, or a QUrl).
    QString notificationName;
    QVariant notificationObject;

    static SarnMenuAction post(const QString &name, const QVariant &object = {});
    static SarnMenuAction special(SarnMenuActionKind kind);

    bool operator==(const SarnMenuAction &) const = default;
};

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
    SarnMenuAction action;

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
    bool canCheckForUpdates = false;
    // The focused main window's values; absent when none is focused or it published none.
    std::optional<bool> canSaveLocalFile;
    std::optional<bool> canSaveToMySarns;
    // The stored recent-files text ("SarnViewerRecentSarnFiles").
    QString recentFilesJSON = QStringLiteral("[]");

    bool operator==(const SarnCommandMenuInputs &) const = default;
};

namespace sarn {

// File, Edit, Export, Canvas, Window, Help; a menu left without items is omitted.
QList<SarnMenu> commandMenus(const SarnCommandMenuInputs &inputs);

// The Open Recent submenu's items alone.
QList<SarnMenuItem> openRecentMenuItems(const QString &recentFilesJSON);

// [{title, items: [{title, symbolName, shortcut, enabled, toolTip, isSeparator, submenu,
//   action: {kind, notificationName, notificationObject}}]}] for QML.
QVariantList menusToVariant(const QList<SarnMenu> &menus);

} // namespace sarn

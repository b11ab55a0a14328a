#include "app/shell/commandmenus.h"

#include "app/shell/appnotifications.h"
#include "files/recentsarnfilestore.h"

#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ActionKindName
{
    SarnMenuActionKind kind;
    QString raw;
};

const QList<ActionKindName> &actionKindNames()
{
    static const QList<ActionKindName> names{
        {SarnMenuActionKind::None, u"none"_s},
        {SarnMenuActionKind::PostNotification, u"notification"_s},
        {SarnMenuActionKind::About, u"about"_s},
        {SarnMenuActionKind::CheckForUpdates, u"checkForUpdates"_s},
        {SarnMenuActionKind::ClearRecentFiles, u"clearRecentFiles"_s},
    };
    return names;
}

SarnMenuItem item(const QString &title, const QString &symbol, const QString &shortcut,
                  const SarnMenuAction &action, bool enabled = true)
{
    SarnMenuItem made;
    made.title = title;
    made.symbolName = symbol;
    made.shortcut = shortcut;
    made.enabled = enabled;
    made.action = action;
    return made;
}

SarnMenuItem posting(const QString &title, const QString &symbol, const QString &shortcut,
                     const QString &notification, bool enabled = true)
{
    return item(title, symbol, shortcut, SarnMenuAction::post(notification), enabled);
}

QList<SarnMenuItem> fileItems(const SarnCommandMenuInputs &inputs)
{
    namespace N = SarnViewerNotification;
    SarnMenuItem openRecent = item(u"Open Recent"_s, u"clock.arrow.circlepath"_s, {}, {});
    openRecent.submenu = sarn::openRecentMenuItems(inputs.recentFilesJSON);
    // An absent focused value (no focused main window) disables like false.
    return {
        posting(u"Open .sarn..."_s, u"folder"_s, u"Ctrl+O"_s, N::requestOpenPanel),
        openRecent,
        SarnMenuItem::separator(),
        posting(u"Save"_s, u"square.and.arrow.down"_s, u"Ctrl+S"_s, N::requestSave),
        posting(u"Save As..."_s, u"doc.badge.plus"_s, u"Ctrl+Shift+S"_s, N::requestSaveAs),
        posting(u"Save to My Sarns"_s, u"icloud.and.arrow.up"_s, u"Ctrl+Alt+S"_s,
                N::requestSaveToMySarns, inputs.canSaveToMySarns.value_or(false)),
        posting(u"Save Local File..."_s, u"externaldrive"_s, {}, N::requestSaveAs,
                inputs.canSaveLocalFile.value_or(false)),
    };
}

QList<SarnMenuItem> editItems()
{
    return {
        posting(u"Undo"_s, {}, u"Ctrl+Z"_s, SarnViewerNotification::requestUndo),
        posting(u"Redo"_s, {}, u"Ctrl+Shift+Z"_s, SarnViewerNotification::requestRedo),
    };
}

QList<SarnMenuItem> exportItems(const std::optional<SarnStandaloneAppConfiguration> &standalone)
{
    namespace N = SarnViewerNotification;
    QList<SarnMenuItem> items;
    if (!standalone) {
        items << posting(u"Export Standalone App..."_s, u"app.badge"_s, u"Ctrl+Shift+E"_s,
                         N::requestStandaloneExport)
              << SarnMenuItem::separator()
              << item(u"Export HTML..."_s, u"chevron.left.forwardslash.chevron.right"_s, {},
                      SarnMenuAction::post(N::requestWebExport, u"html"_s))
              << item(u"Export for React..."_s, u"curlybraces"_s, {},
                      SarnMenuAction::post(N::requestWebExport, u"react"_s))
              << SarnMenuItem::separator();
    }
    const bool showsStill = !standalone || standalone->allowStillCapture;
    const bool showsVideo = !standalone || standalone->allowVideoCapture;
    if (showsStill)
        items << posting(u"Capture Image"_s, u"camera.fill"_s, {}, N::requestStillCapture);
    if (showsVideo)
        items << posting(u"Capture Video"_s, u"record.circle"_s, u"Ctrl+Shift+R"_s,
                         N::requestVideoCapture);
    if (showsStill || showsVideo)
        items << SarnMenuItem::separator();
    items << posting(u"Export Settings..."_s, u"gearshape"_s, {}, N::requestExportSettings);
    return items;
}

QList<SarnMenuItem> canvasItems()
{
    return {
        posting(u"Resolution..."_s, u"aspectratio"_s, {},
                SarnViewerNotification::requestResolutionOptions),
        posting(u"Grid..."_s, u"grid"_s, {}, SarnViewerNotification::requestGridOptions),
    };
}

QList<SarnMenuItem> windowItems(const std::optional<SarnStandaloneAppConfiguration> &standalone)
{
    namespace N = SarnViewerNotification;
    QList<SarnMenuItem> items;
    if (standalone) {
        items << posting(u"Reload Sarn"_s, {}, u"Ctrl+R"_s, N::requestReload);
        if (standalone->showsControlsSidebar)
            items << posting(u"Toggle Sidebar"_s, {}, u"Ctrl+Alt+B"_s, N::toggleSidebar);
    } else {
        items << posting(u"Reload Sarn"_s, u"arrow.clockwise"_s, u"Ctrl+R"_s, N::requestReload)
              << posting(u"Manage Controls"_s, u"slider.horizontal.3"_s, u"Ctrl+E"_s,
                         N::requestManageControls);
    }
    if (!standalone || standalone->allowsFullscreen)
        items << posting(u"Sarn Full Screen"_s, u"arrow.up.left.and.arrow.down.right"_s,
                         u"Ctrl+Shift+F"_s, N::togglePreviewFullscreen);
    return items;
}

QList<SarnMenuItem> helpItems(const SarnCommandMenuInputs &inputs)
{
    const auto &standalone = inputs.standaloneConfiguration;
    const QString appName = standalone ? standalone->appName : u"Sarn.Kelm"_s;
    QList<SarnMenuItem> items{
        item(u"About "_s + appName, {}, {}, SarnMenuAction::special(SarnMenuActionKind::About))};
    if (!standalone)
        items << item(u"Check for Updates..."_s, {}, {},
                      SarnMenuAction::special(SarnMenuActionKind::CheckForUpdates),
                      inputs.canCheckForUpdates);
    return items;
}

QVariantMap actionToVariant(const SarnMenuAction &action)
{
    return {{u"kind"_s, sarn::menuActionKindRawValue(action.kind)},
            {u"notificationName"_s, action.notificationName},
            {u"notificationObject"_s, action.notificationObject}};
}

QVariantList itemsToVariant(const QList<SarnMenuItem> &items)
{
    QVariantList list;
    for (const SarnMenuItem &entry : items) {
        list.append(QVariantMap{{u"title"_s, entry.title},
                                {u"symbolName"_s, entry.symbolName},
                                {u"shortcut"_s, entry.shortcut},
                                {u"enabled"_s, entry.enabled},
                                {u"toolTip"_s, entry.toolTip},
                                {u"isSeparator"_s, entry.isSeparator},
                                {u"submenu"_s, itemsToVariant(entry.submenu)},
                                {u"action"_s, actionToVariant(entry.action)}});
    }
    return list;
}

} // namespace

QString sarn::menuActionKindRawValue(SarnMenuActionKind kind)
{
    for (const ActionKindName &name : actionKindNames()) {
        if (name.kind == kind)
            return name.raw;
    }
    return {};
}

std::optional<SarnMenuActionKind> sarn::menuActionKindFromRawValue(const QString &text)
{
    for (const ActionKindName &name : actionKindNames()) {
        if (name.raw == text)
            return name.kind;
    }
    return std::nullopt;
}

SarnMenuAction SarnMenuAction::post(const QString &name, const QVariant &object)
{
    return {SarnMenuActionKind::PostNotification, name, object};
}

SarnMenuAction SarnMenuAction::special(SarnMenuActionKind kind)
{
    return {kind, {}, {}};
}

SarnMenuItem SarnMenuItem::separator()
{
    SarnMenuItem made;
    made.isSeparator = true;
    return made;
}

QList<SarnMenuItem> sarn::openRecentMenuItems(const QString &recentFilesJSON)
{
    const QList<RecentSarnFileEntry> entries = RecentSarnFileStore::decodeEntries(recentFilesJSON);
    if (entries.isEmpty())
        return {item(u"No Recent Files"_s, {}, {}, {}, false)};
    QList<SarnMenuItem> items;
    for (const RecentSarnFileEntry &entry : entries) {
        SarnMenuItem recent =
            item(entry.resolvedDisplayName(), u"doc"_s, {},
                 SarnMenuAction::post(SarnViewerNotification::openURL, entry.fileURL()));
        recent.toolTip = QFileInfo(entry.path).path();
        items << recent;
    }
    items << SarnMenuItem::separator()
          << item(u"Clear Menu"_s, u"xmark.circle"_s, {},
                  SarnMenuAction::special(SarnMenuActionKind::ClearRecentFiles));
    return items;
}

QList<SarnMenu> sarn::commandMenus(const SarnCommandMenuInputs &inputs)
{
    const auto &standalone = inputs.standaloneConfiguration;
    // Standalone mode removes the file, recent-files, undo and redo commands outright.
    const QList<SarnMenu> menus{
        {u"File"_s, standalone ? QList<SarnMenuItem>() : fileItems(inputs)},
        {u"Edit"_s, standalone ? QList<SarnMenuItem>() : editItems()},
        {u"Export"_s, exportItems(standalone)},
        {u"Canvas"_s, canvasItems()},
        {u"Window"_s, windowItems(standalone)},
        {u"Help"_s, helpItems(inputs)},
    };
    QList<SarnMenu> shown;
    for (const SarnMenu &menu : menus) {
        if (!menu.items.isEmpty())
            shown << menu;
    }
    return shown;
}

QVariantList sarn::menusToVariant(const QList<SarnMenu> &menus)
{
    QVariantList list;
    for (const SarnMenu &menu : menus)
        list.append(
            QVariantMap{{u"title"_s, menu.title}, {u"items"_s, itemsToVariant(menu.items)}});
    return list;
}

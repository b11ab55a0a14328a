/*
 * Builds the main window's menu bar from one set of inputs and turns it into plain variants for
 * QML. commandMenus calls one builder per menu; the builders pick their entries by whether a
 * standalone configuration is present, and most entries pass through an item helper that disables
 * those whose command is not in the performable set. Menus that end up empty are dropped. Nothing
 * is kept between calls, so a change of inputs shows only after the menus are built again.
 */
#include "app/shell/commandmenus.h"

#include "files/recentsarnfilestore.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QUrl>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace {

using C = WindowCommand;

// Takes the enabled flag as given, without asking the performable set. Used directly for entries
// that have no command, such as the Open Recent parent, and for those whose caller checks the set
// itself. Submenu, tooltip and URL keep their defaults until the caller fills them.
SarnMenuItem item(const QString &title, const QString &symbol, const QString &shortcut,
                  std::optional<WindowCommand> command, bool enabled = true)
{
    SarnMenuItem made;
    made.title = title;
    made.symbolName = symbol;
    made.shortcut = shortcut;
    made.command = command;
    made.enabled = enabled;
    return made;
}

// An item of the window's command: it can be chosen while the command would run.
SarnMenuItem item(const SarnCommandMenuInputs &inputs, const QString &title, const QString &symbol,
                  const QString &shortcut, WindowCommand command, bool enabled = true)
{
    // Both conditions must hold. If canSaveToMySarns is true but SaveToMySarns is not performable,
    // the item is still disabled.
    return item(title, symbol, shortcut, command, enabled && inputs.performable.contains(command));
}

// Quit closes the File menu, as on the desktop's other applications, and stays in a standalone
// package, which has nothing else there.
SarnMenuItem quitItem(const SarnCommandMenuInputs &inputs)
{
    // Quit is gated like the other commands: if the performable set lacks it, the item stays
    // visible but disabled.
    return item(inputs, u"Quit"_s, {}, sarn::quitShortcut(), C::Quit);
}

// A disabled item says why it is off.
SarnMenuItem withReason(SarnMenuItem made, const QString &reason)
{
    // Only the final enabled flag is tested, so the reason appears whichever condition turned the
    // item off.
    if (!made.enabled && !reason.isEmpty())
        made.toolTip = reason;
    return made;
}

// Save As and Save Local File run the same SaveAs command and differ in their gate: with
// canSaveLocalFile absent, the first can be enabled while the second is not.
QList<SarnMenuItem> fileItems(const SarnCommandMenuInputs &inputs)
{
    // The parent has no command and stays enabled even with no recent files; its submenu then
    // holds one disabled line saying so.
    SarnMenuItem openRecent = item(u"Open Recent"_s, u"clock.arrow.circlepath"_s, {}, {});
    openRecent.submenu = sarn::openRecentMenuItems(inputs.recentFilesJSON, inputs.performable);
    // An absent focused value (no focused main window) disables like false.
    return {
        item(inputs, u"Open .sarn..."_s, u"folder"_s, u"Ctrl+O"_s, C::OpenPanel),
        openRecent,
        SarnMenuItem::separator(),
        item(inputs, u"Save"_s, u"square.and.arrow.down"_s, u"Ctrl+S"_s, C::Save),
        item(inputs, u"Save As..."_s, u"doc.badge.plus"_s, u"Ctrl+Shift+S"_s, C::SaveAs),
        withReason(item(inputs, u"Save to My Sarns"_s, u"icloud.and.arrow.up"_s, u"Ctrl+Alt+S"_s,
                        C::SaveToMySarns, inputs.canSaveToMySarns.value_or(false)),
                   inputs.accountUnavailableReason),
        item(inputs, u"Save Local File..."_s, u"externaldrive"_s, {}, C::SaveAs,
             inputs.canSaveLocalFile.value_or(false)),
        SarnMenuItem::separator(),
        quitItem(inputs),
    };
}

// A standalone package has only Quit there; the player opens another package from it too.
QList<SarnMenuItem> standaloneFileItems(const SarnCommandMenuInputs &inputs)
{
    // Quit stands alone here, without a separator that would have nothing above it.
    if (!inputs.opensToolPackages)
        return {quitItem(inputs)};
    // The same OpenPanel command and Ctrl+O as in the editor's File menu; just the title differs.
    return {item(inputs, u"Open Sarn Tool..."_s, u"folder"_s, u"Ctrl+O"_s, C::OpenPanel),
            SarnMenuItem::separator(), quitItem(inputs)};
}

// Used outside standalone mode only. Settings sits in this list, so it disappears together with
// the Edit menu when commandMenus passes an empty list instead.
QList<SarnMenuItem> editItems(const SarnCommandMenuInputs &inputs)
{
    return {
        item(inputs, u"Undo"_s, {}, u"Ctrl+Z"_s, C::Undo),
        item(inputs, u"Redo"_s, {}, u"Ctrl+Shift+Z"_s, C::Redo),
        SarnMenuItem::separator(),
        item(inputs, u"Settings..."_s, u"gearshape"_s, u"Ctrl+,"_s, C::Settings),
    };
}

QList<SarnMenuItem> exportItems(const SarnCommandMenuInputs &inputs)
{
    const auto &standalone = inputs.standaloneConfiguration;
    QList<SarnMenuItem> items;
    if (!standalone) {
        items << item(inputs, u"Export Standalone App..."_s, u"app.badge"_s, u"Ctrl+Shift+E"_s,
                      C::StandaloneExport)
              << SarnMenuItem::separator()
              << item(inputs, u"Export HTML..."_s, u"chevron.left.forwardslash.chevron.right"_s, {},
                      C::WebExportHTML)
              << item(inputs, u"Export for React..."_s, u"curlybraces"_s, {}, C::WebExportReact)
              << SarnMenuItem::separator();
    }
    // The editor offers both captures; a standalone package offers what its configuration allows.
    // The left side of each test also guards the dereference, since the configuration is read only
    // when present.
    const bool showsStill = !standalone || standalone->allowStillCapture;
    const bool showsVideo = !standalone || standalone->allowVideoCapture;
    if (showsStill)
        items << item(inputs, u"Capture Image"_s, u"camera.fill"_s, u"Ctrl+Shift+C"_s,
                      C::StillCapture);
    if (showsVideo)
        items << item(inputs, u"Capture Video"_s, u"record.circle"_s, u"Ctrl+Shift+R"_s,
                      C::VideoCapture);
    // The separator needs a capture item above it. A standalone package that allows neither
    // capture would otherwise open its Export menu with a divider; instead it shows Export
    // Settings alone.
    if (showsStill || showsVideo)
        items << SarnMenuItem::separator();
    items << item(inputs, u"Export Settings..."_s, u"gearshape"_s, {}, C::ExportSettings);
    return items;
}

QList<SarnMenuItem> canvasItems(const SarnCommandMenuInputs &inputs)
{
    QList<SarnMenuItem> items{
        item(inputs, u"Resolution..."_s, u"aspectratio"_s, {}, C::ResolutionOptions),
        item(inputs, u"Grid..."_s, u"grid"_s, {}, C::GridOptions),
    };
    // A standalone package opens its canvas in a second window from here; the editor casts it
    // from the top bar's display menu.
    if (inputs.standaloneConfiguration)
        items << SarnMenuItem::separator()
              << item(inputs, u"Open Sarn Canvas in other Window"_s, u"rectangle.on.rectangle"_s,
                      u"Ctrl+Shift+M"_s, C::LivePreviewWindow);
    return items;
}

// Reload is present in both modes, so this menu is never empty. A standalone package without a
// controls sidebar and without full screen gets Reload as its single entry.
QList<SarnMenuItem> windowItems(const SarnCommandMenuInputs &inputs)
{
    const auto &standalone = inputs.standaloneConfiguration;
    QList<SarnMenuItem> items;
    if (standalone) {
        items << item(inputs, u"Reload Sarn"_s, {}, u"Ctrl+R"_s, C::Reload);
        if (standalone->showsControlsSidebar)
            items << item(inputs, u"Toggle Sidebar"_s, {}, u"Ctrl+Alt+B"_s, C::ToggleSidebar);
    } else {
        items << item(inputs, u"Reload Sarn"_s, u"arrow.clockwise"_s, u"Ctrl+R"_s, C::Reload)
              << item(inputs, u"Manage Controls"_s, u"slider.horizontal.3"_s, u"Ctrl+E"_s,
                      C::ManageControls);
    }
    // The display menu, which casts, shows where full screen is allowed.
    if (!standalone || standalone->allowsFullscreen)
        items << item(inputs, u"Sarn Full Screen"_s, u"arrow.up.left.and.arrow.down.right"_s,
                      u"Ctrl+Shift+F"_s, C::TogglePreviewFullscreen)
              << item(inputs, u"Stop Casting"_s, u"airplayvideo"_s, sarn::stopCastingShortcut(),
                      C::StopCasting);
    return items;
}

QList<SarnMenuItem> helpItems(const SarnCommandMenuInputs &inputs)
{
    const auto &standalone = inputs.standaloneConfiguration;
    const QString appName = standalone ? standalone->appName : u"Sarn.Kelm"_s;
    QList<SarnMenuItem> items{item(inputs, u"About "_s + appName, {}, {}, C::About)};
    if (!standalone)
        items << item(inputs, u"Check for Updates..."_s, {}, {}, C::CheckForUpdates)
              << withReason(item(inputs, u"Account..."_s, u"person.crop.circle"_s, {}, C::Account),
                            inputs.accountUnavailableReason);
    return items;
}

// Calls itself for each submenu and stops where a submenu is empty. Each map carries the same nine
// keys, separators included, so QML finds every role on every entry.
QVariantList itemsToVariant(const QList<SarnMenuItem> &items)
{
    QVariantList list;
    for (const SarnMenuItem &entry : items) {
        list.append(QVariantMap{
            {u"title"_s, entry.title},
            {u"symbolName"_s, entry.symbolName},
            {u"shortcut"_s, entry.shortcut},
            {u"enabled"_s, entry.enabled},
            {u"toolTip"_s, entry.toolTip},
            {u"isSeparator"_s, entry.isSeparator},
            {u"submenu"_s, itemsToVariant(entry.submenu)},
            {u"command"_s, entry.command ? sarn::windowCommandNumber(*entry.command) : -1},
            {u"url"_s, entry.url}});
    }
    return list;
}

} // namespace

// Only the flag is set: enabled stays true and the title empty, so a consumer has to test
// isSeparator before treating the entry as a choice.
SarnMenuItem SarnMenuItem::separator()
{
    SarnMenuItem made;
    made.isSeparator = true;
    return made;
}

QString sarn::quitShortcut()
{
    // Portable text keeps the untranslated "Ctrl+..." spelling that the other shortcuts here use.
    // The text is empty when the platform binds no key to Quit, and the fallback below then
    // applies.
    const QString standard = QKeySequence(QKeySequence::Quit).toString(QKeySequence::PortableText);
    return standard.isEmpty() ? u"Ctrl+Q"_s : standard;
}

QString sarn::stopCastingShortcut()
{
    return u"Ctrl+Shift+D"_s;
}

QList<SarnMenuItem> sarn::openRecentMenuItems(const QString &recentFilesJSON,
                                              const QSet<WindowCommand> &performable)
{
    const QList<RecentSarnFileEntry> entries = RecentSarnFileStore::decodeEntries(recentFilesJSON);
    // Returns early, so Clear Menu is offered only when there is something to clear.
    if (entries.isEmpty())
        return {item(u"No Recent Files"_s, {}, {}, {}, false)};
    QList<SarnMenuItem> items;
    for (const RecentSarnFileEntry &entry : entries) {
        // All recent entries share the OpenRecentFile command. The URL set below tells them apart
        // and is what the command's action receives to know which file to open.
        SarnMenuItem recent = item(entry.resolvedDisplayName(), u"doc"_s, {}, C::OpenRecentFile,
                                   performable.contains(C::OpenRecentFile));
        recent.url = entry.fileURL();
        // The folder part of the path, so files with the same name can be told apart:
        // "/home/a/demo.sarn" gives "/home/a".
        recent.toolTip = QFileInfo(entry.path).path();
        items << recent;
    }
    items << SarnMenuItem::separator()
          << item(u"Clear Menu"_s, u"xmark.circle"_s, {}, C::ClearRecentFiles,
                  performable.contains(C::ClearRecentFiles));
    return items;
}

QList<SarnMenu> sarn::commandMenus(const SarnCommandMenuInputs &inputs)
{
    const auto &standalone = inputs.standaloneConfiguration;
    // Standalone mode removes the file, recent-files, undo and redo commands outright; Quit stays.
    const QList<SarnMenu> menus{
        {u"File"_s, standalone ? standaloneFileItems(inputs) : fileItems(inputs)},
        {u"Edit"_s, standalone ? QList<SarnMenuItem>() : editItems(inputs)},
        {u"Export"_s, exportItems(inputs)},
        {u"Canvas"_s, canvasItems(inputs)},
        {u"Window"_s, windowItems(inputs)},
        {u"Help"_s, helpItems(inputs)},
    };
    QList<SarnMenu> shown;
    // Keeps the order of the list above. In standalone mode Edit is the empty one, which leaves
    // File, Export, Canvas, Window and Help.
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

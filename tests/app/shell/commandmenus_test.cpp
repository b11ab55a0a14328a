/*
 * Builds the application's menus as plain data with sarn::commandMenus and checks their titles,
 * order, symbols, shortcuts, commands and enabled state. The inputs hold the commands the window
 * can perform, its two save flags, the recent files as JSON and, for a packaged tool, a standalone
 * configuration. Layout depends on the configuration, while enabling depends on the commands and
 * flags, so the tests vary them separately. Helper functions reduce a menu to a list of titles, or
 * flatten all menus into a map by title. The last tests follow the recent files from QSettings
 * into the submenu and the whole model into the variants handed to QML.
 */
#include "app/shell/commandmenus.h"
#include "files/recentsarnfilestore.h"

#include <QKeySequence>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using C = WindowCommand;

// Stands for a separator in title lists, so that comparing two lists also checks where the
// separators are.
const QString separatorTitle = u"---"_s;

// Every command the menus carry, as a window that registered them all would answer.
QSet<WindowCommand> everyCommand()
{
    QSet<WindowCommand> commands;
    // Relies on command numbers starting at 0 without gaps: the loop ends at the first number that
    // has no command, so commands after a gap would be left out.
    for (int number = 0; sarn::windowCommandFromNumber(number); ++number)
        commands.insert(*sarn::windowCommandFromNumber(number));
    return commands;
}

// The flags are positional: still capture, video capture, sidebar, full screen. The fixed name
// turns up in the title of the About item.
SarnStandaloneAppConfiguration standaloneConfiguration(bool still, bool video, bool sidebar,
                                                       bool fullscreen)
{
    SarnStandaloneAppConfiguration configuration;
    configuration.appName = u"Poster Tool"_s;
    configuration.allowStillCapture = still;
    configuration.allowVideoCapture = video;
    configuration.showsControlsSidebar = sidebar;
    configuration.allowsFullscreen = fullscreen;
    return configuration;
}

QStringList menuTitles(const QList<SarnMenu> &menus)
{
    QStringList titles;
    for (const SarnMenu &menu : menus)
        titles << menu.title;
    return titles;
}

QStringList itemTitles(const QList<SarnMenuItem> &items)
{
    QStringList titles;
    for (const SarnMenuItem &item : items)
        titles << (item.isSeparator ? separatorTitle : item.title);
    return titles;
}

// Returns the items of the first menu with this title. If there is none, the test is marked as
// failed but goes on with an empty list, which is why callers read single items with value(),
// which gives a default item where an index would be out of range.
QList<SarnMenuItem> itemsOf(const QList<SarnMenu> &menus, const QString &title)
{
    for (const SarnMenu &menu : menus) {
        if (menu.title == title)
            return menu.items;
    }
    ADD_FAILURE() << "no menu " << title.toStdString();
    return {};
}

// Every item with an action, submenus included, by title.
QMap<QString, SarnMenuItem> itemsByTitle(const QList<SarnMenuItem> &items)
{
    QMap<QString, SarnMenuItem> found;
    for (const SarnMenuItem &item : items) {
        if (!item.isSeparator)
            found.insert(item.title, item);
        // Adds the submenu's items to the same flat map, next to their parent item. Inserting a
        // map overwrites equal keys, so of two items with one title the later is kept.
        found.insert(itemsByTitle(item.submenu));
    }
    return found;
}

// Titles have to be unique across all menus for a lookup here to be reliable, because a later menu
// replaces an equal title from an earlier one.
QMap<QString, SarnMenuItem> allItems(const QList<SarnMenu> &menus)
{
    QMap<QString, SarnMenuItem> found;
    for (const SarnMenu &menu : menus)
        found.insert(itemsByTitle(menu.items));
    return found;
}

TEST(CommandMenus, laysOutEveryMenuInOrderOutsideStandaloneMode)
{
    // Default inputs carry no standalone configuration and no performable command, so this also
    // shows that items which cannot be chosen keep their place in the menu.
    const QList<SarnMenu> menus = sarn::commandMenus({});

    EXPECT_EQ(menuTitles(menus), (QStringList{u"File"_s, u"Edit"_s, u"Export"_s, u"Canvas"_s,
                                              u"Window"_s, u"Help"_s}));
    const QString s = separatorTitle;
    EXPECT_EQ(itemTitles(itemsOf(menus, u"File"_s)),
              (QStringList{u"Open .sarn..."_s, u"Open Recent"_s, s, u"Save"_s, u"Save As..."_s,
                           u"Save to My Sarns"_s, u"Save Local File..."_s, s, u"Quit"_s}));
    EXPECT_EQ(itemTitles(itemsOf(menus, u"Edit"_s)),
              (QStringList{u"Undo"_s, u"Redo"_s, s, u"Settings..."_s}));
    EXPECT_EQ(itemTitles(itemsOf(menus, u"Export"_s)),
              (QStringList{u"Export Standalone App..."_s, s, u"Export HTML..."_s,
                           u"Export for React..."_s, s, u"Capture Image"_s, u"Capture Video"_s, s,
                           u"Export Settings..."_s}));
    EXPECT_EQ(itemTitles(itemsOf(menus, u"Canvas"_s)),
              (QStringList{u"Resolution..."_s, u"Grid..."_s}));
    EXPECT_EQ(itemTitles(itemsOf(menus, u"Window"_s)),
              (QStringList{u"Reload Sarn"_s, u"Manage Controls"_s, u"Sarn Full Screen"_s,
                           u"Stop Casting"_s}));
    EXPECT_EQ(itemTitles(itemsOf(menus, u"Help"_s)),
              (QStringList{u"About Sarn.Kelm"_s, u"Check for Updates..."_s, u"Account..."_s}));
}

TEST(CommandMenus, givesEachItemItsSymbolShortcutAndCommand)
{
    struct Row
    {
        QString title;
        QString symbol;
        QString shortcut;
        WindowCommand command;
    };
    // "Save As..." and "Save Local File..." share one command, but only the first has a shortcut.
    // Giving it to both would break the uniqueness check at the end.
    const Row rows[] = {
        {u"Undo"_s, {}, u"Ctrl+Z"_s, C::Undo},
        {u"Redo"_s, {}, u"Ctrl+Shift+Z"_s, C::Redo},
        {u"Settings..."_s, u"gearshape"_s, u"Ctrl+,"_s, C::Settings},
        {u"Save"_s, u"square.and.arrow.down"_s, u"Ctrl+S"_s, C::Save},
        {u"Save As..."_s, u"doc.badge.plus"_s, u"Ctrl+Shift+S"_s, C::SaveAs},
        {u"Save to My Sarns"_s, u"icloud.and.arrow.up"_s, u"Ctrl+Alt+S"_s, C::SaveToMySarns},
        {u"Save Local File..."_s, u"externaldrive"_s, {}, C::SaveAs},
        {u"Open .sarn..."_s, u"folder"_s, u"Ctrl+O"_s, C::OpenPanel},
        {u"Export Standalone App..."_s, u"app.badge"_s, u"Ctrl+Shift+E"_s, C::StandaloneExport},
        {u"Export HTML..."_s, u"chevron.left.forwardslash.chevron.right"_s, {}, C::WebExportHTML},
        {u"Export for React..."_s, u"curlybraces"_s, {}, C::WebExportReact},
        {u"Capture Image"_s, u"camera.fill"_s, u"Ctrl+Shift+C"_s, C::StillCapture},
        {u"Capture Video"_s, u"record.circle"_s, u"Ctrl+Shift+R"_s, C::VideoCapture},
        {u"Export Settings..."_s, u"gearshape"_s, {}, C::ExportSettings},
        {u"Resolution..."_s, u"aspectratio"_s, {}, C::ResolutionOptions},
        {u"Grid..."_s, u"grid"_s, {}, C::GridOptions},
        {u"Reload Sarn"_s, u"arrow.clockwise"_s, u"Ctrl+R"_s, C::Reload},
        {u"Manage Controls"_s, u"slider.horizontal.3"_s, u"Ctrl+E"_s, C::ManageControls},
        {u"Sarn Full Screen"_s, u"arrow.up.left.and.arrow.down.right"_s, u"Ctrl+Shift+F"_s,
         C::TogglePreviewFullscreen},
        {u"Stop Casting"_s, u"airplayvideo"_s, u"Ctrl+Shift+D"_s, C::StopCasting},
        {u"Quit"_s, {}, u"Ctrl+Q"_s, C::Quit},
    };
    // The window cannot capture now: its item shows, but cannot be chosen.
    SarnCommandMenuInputs inputs;
    // Starts from all commands and takes one away, so that a single item is expected to be
    // disabled for want of its command.
    inputs.performable = everyCommand();
    inputs.performable.remove(C::StillCapture);
    const QMap<QString, SarnMenuItem> items = allItems(sarn::commandMenus(inputs));
    QStringList shortcuts;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        // Stops before the lookup, because operator[] on a const QMap returns a default item for a
        // missing title, and the comparisons below would then fail without naming the cause.
        ASSERT_TRUE(items.contains(row.title));
        const SarnMenuItem &item = items[row.title];
        EXPECT_EQ(item.symbolName, row.symbol);
        EXPECT_EQ(item.shortcut, row.shortcut);
        EXPECT_EQ(item.command, row.command);
        // The two conditional saves follow the focused window (see below); the others whether
        // the window's command would run.
        if (row.title != u"Save Local File..."_s && row.title != u"Save to My Sarns"_s) {
            EXPECT_EQ(item.enabled, row.command != C::StillCapture);
        }
        // The text is what QML's shortcut parser reads back unchanged.
        EXPECT_EQ(QKeySequence(item.shortcut, QKeySequence::PortableText)
                      .toString(QKeySequence::PortableText),
                  row.shortcut);
        // Several items have no shortcut; their empty texts would count as duplicates of each
        // other.
        if (!row.shortcut.isEmpty())
            shortcuts << row.shortcut;
    }
    // Shift-Ctrl-R captures while Ctrl-R reloads, Shift-Ctrl-E exports while Ctrl-E manages:
    // no two items share a shortcut.
    const qsizetype count = shortcuts.size();
    // Removes repeats in place, so the list keeps its length only if the shortcuts were all
    // different.
    shortcuts.removeDuplicates();
    EXPECT_EQ(shortcuts.size(), count);
}

TEST(CommandMenus, enablesTheConditionalSaveItemsOnlyForATrueFocusedValue)
{
    struct Case
    {
        // Empty when no focused window supplies a value, which must have the same effect as false.
        std::optional<bool> focused;
        bool enabled;
    };
    const Case cases[] = {{std::nullopt, false}, {false, false}, {true, true}};
    for (const Case &row : cases) {
        SarnCommandMenuInputs inputs;
        // Leaves out the cloud save's command on purpose, so its item is tested with the flag true
        // but the command missing.
        inputs.performable = {C::Save, C::SaveAs};
        inputs.canSaveToMySarns = row.focused;
        inputs.canSaveLocalFile = row.focused;
        const QMap<QString, SarnMenuItem> items = allItems(sarn::commandMenus(inputs));
        // The cloud save is not registered: disabled whatever the window says.
        EXPECT_FALSE(items[u"Save to My Sarns"_s].enabled);
        // The command behind this item can be performed in each of the three cases, so the flag
        // alone makes the difference.
        EXPECT_EQ(items[u"Save Local File..."_s].enabled, row.enabled);
        EXPECT_TRUE(items[u"Save"_s].enabled);
        // Runs the same command as the local save item but does not look at the flag.
        EXPECT_TRUE(items[u"Save As..."_s].enabled);
    }

    SarnCommandMenuInputs onlyMySarns;
    onlyMySarns.performable = everyCommand();
    onlyMySarns.canSaveToMySarns = true;
    const QMap<QString, SarnMenuItem> items = allItems(sarn::commandMenus(onlyMySarns));
    // Here the command is available and the other save's flag is true, but this item's own flag is
    // not set. One flag does not stand in for the other.
    EXPECT_FALSE(items[u"Save Local File..."_s].enabled);
}

TEST(CommandMenus, followsTheWindowsCommandsForCheckForUpdates)
{
    for (const bool canCheck : {false, true}) {
        SarnCommandMenuInputs inputs;
        if (canCheck)
            inputs.performable = {C::CheckForUpdates};
        // Copied into a value, because the map it is read from is a temporary that ends with this
        // statement.
        const SarnMenuItem check = allItems(sarn::commandMenus(inputs))[u"Check for Updates..."_s];
        EXPECT_EQ(check.enabled, canCheck);
        // The command is present even while the item is disabled; only the enabled field tells
        // whether it can be chosen.
        EXPECT_EQ(check.command, C::CheckForUpdates);
    }
}

// A configuration that allows nothing still leaves five menus, but the Edit menu is gone. The
// inputs offer as much as they can, so whatever is missing is missing because of the
// configuration.
TEST(CommandMenus, standaloneModeWithNothingAllowedKeepsTheBareMenus)
{
    SarnCommandMenuInputs inputs;
    inputs.standaloneConfiguration = standaloneConfiguration(false, false, false, false);
    inputs.performable = everyCommand();
    // Both save flags and a recent file are supplied to show that standalone mode ignores them:
    // the File menu has neither save items nor a recent files submenu.
    inputs.canSaveLocalFile = true;
    inputs.canSaveToMySarns = true;
    inputs.recentFilesJSON = uR"([{"path":"/a.sarn","displayName":"","openedAt":1}])"_s;

    const QList<SarnMenu> menus = sarn::commandMenus(inputs);

    // A package ends with Quit like any application; the File menu holds nothing else.
    EXPECT_EQ(menuTitles(menus),
              (QStringList{u"File"_s, u"Export"_s, u"Canvas"_s, u"Window"_s, u"Help"_s}));
    const QList<SarnMenuItem> file = itemsOf(menus, u"File"_s);
    EXPECT_EQ(itemTitles(file), (QStringList{u"Quit"_s}));
    EXPECT_EQ(file.value(0).command, C::Quit);
    EXPECT_EQ(file.value(0).shortcut, u"Ctrl+Q"_s);
    // With no capture item above it, the separator goes too, so the menu does not begin with a
    // line.
    EXPECT_EQ(itemTitles(itemsOf(menus, u"Export"_s)), (QStringList{u"Export Settings..."_s}));
    // A package opens its canvas in a second window from the Canvas menu.
    const QList<SarnMenuItem> canvas = itemsOf(menus, u"Canvas"_s);
    EXPECT_EQ(itemTitles(canvas), (QStringList{u"Resolution..."_s, u"Grid..."_s, separatorTitle,
                                               u"Open Sarn Canvas in other Window"_s}));
    // Index 3 comes after the two option items and the separator.
    EXPECT_EQ(canvas.value(3).command, C::LivePreviewWindow);
    EXPECT_EQ(canvas.value(3).shortcut, u"Ctrl+Shift+M"_s);
    EXPECT_EQ(canvas.value(3).symbolName, u"rectangle.on.rectangle"_s);
    const QList<SarnMenuItem> window = itemsOf(menus, u"Window"_s);
    EXPECT_EQ(itemTitles(window), (QStringList{u"Reload Sarn"_s}));
    // Outside standalone mode this item has the arrow.clockwise symbol; here it has none but keeps
    // its shortcut.
    EXPECT_EQ(window.value(0).symbolName, QString());
    EXPECT_EQ(window.value(0).shortcut, u"Ctrl+R"_s);
    const QList<SarnMenuItem> help = itemsOf(menus, u"Help"_s);
    // The name comes from the configuration, and the items for updates and the account are left
    // out.
    EXPECT_EQ(itemTitles(help), (QStringList{u"About Poster Tool"_s}));
    EXPECT_EQ(help.value(0).command, C::About);
}

// The player's view opens another package from its File menu, with the editor's key for Open.
TEST(CommandMenus, aStandaloneViewThatOpensPackagesOffersOpenBeforeQuit)
{
    SarnCommandMenuInputs inputs;
    inputs.standaloneConfiguration = standaloneConfiguration(true, true, true, true);
    // A flag separate from the configuration: allowing all four features does not by itself add
    // the Open item, and it needs both to appear.
    inputs.opensToolPackages = true;
    inputs.performable = everyCommand();
    const QList<SarnMenuItem> file = itemsOf(sarn::commandMenus(inputs), u"File"_s);
    EXPECT_EQ(itemTitles(file), (QStringList{u"Open Sarn Tool..."_s, separatorTitle, u"Quit"_s}));
    EXPECT_EQ(file.value(0).command, C::OpenPanel);
    EXPECT_EQ(file.value(0).shortcut, u"Ctrl+O"_s);
    EXPECT_TRUE(file.value(0).enabled);
    // The editor's own document menus never offer it.
    inputs.standaloneConfiguration.reset();
    // The flag is still true, so the removed configuration is all that hides the item.
    EXPECT_FALSE(allItems(sarn::commandMenus(inputs)).contains(u"Open Sarn Tool..."_s));
}

TEST(CommandMenus, standaloneModeShowsWhatItsConfigurationAllows)
{
    struct Case
    {
        const char *name;
        SarnStandaloneAppConfiguration configuration;
        QStringList exportTitles;
        QStringList windowTitles;
    };
    const QString s = separatorTitle;
    // Capture items appear one by one with their own flags, and the separator follows if there is
    // at least one. "Stop Casting" has no flag of its own: it appears in the row that allows full
    // screen.
    const Case cases[] = {
        {"only video capture",
         standaloneConfiguration(false, true, false, false),
         {u"Capture Video"_s, s, u"Export Settings..."_s},
         {u"Reload Sarn"_s}},
        {"only still capture and the sidebar",
         standaloneConfiguration(true, false, true, false),
         {u"Capture Image"_s, s, u"Export Settings..."_s},
         {u"Reload Sarn"_s, u"Toggle Sidebar"_s}},
        {"everything",
         standaloneConfiguration(true, true, true, true),
         {u"Capture Image"_s, u"Capture Video"_s, s, u"Export Settings..."_s},
         {u"Reload Sarn"_s, u"Toggle Sidebar"_s, u"Sarn Full Screen"_s, u"Stop Casting"_s}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        SarnCommandMenuInputs inputs;
        // The set of performable commands stays empty, since only titles are compared and these do
        // not depend on it.
        inputs.standaloneConfiguration = row.configuration;
        const QList<SarnMenu> menus = sarn::commandMenus(inputs);
        EXPECT_EQ(itemTitles(itemsOf(menus, u"Export"_s)), row.exportTitles);
        EXPECT_EQ(itemTitles(itemsOf(menus, u"Window"_s)), row.windowTitles);
    }

    SarnCommandMenuInputs inputs;
    inputs.standaloneConfiguration = standaloneConfiguration(false, false, true, false);
    const SarnMenuItem toggle = allItems(sarn::commandMenus(inputs))[u"Toggle Sidebar"_s];
    EXPECT_EQ(toggle.shortcut, u"Ctrl+Alt+B"_s);
    EXPECT_EQ(toggle.command, C::ToggleSidebar);
}

TEST(CommandMenus, showsNoRecentFilesForAnEmptyOrDamagedList)
{
    // An empty array, valid JSON of the wrong kind, text that is no JSON, and a null string as
    // when nothing was stored. All four must lead to the same placeholder and not to an error or
    // an empty submenu.
    for (const QString &text : {u"[]"_s, u"{}"_s, u"not json"_s, QString()}) {
        SarnCommandMenuInputs inputs;
        inputs.recentFilesJSON = text;
        const SarnMenuItem openRecent = allItems(sarn::commandMenus(inputs))[u"Open Recent"_s];
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(openRecent.symbolName, u"clock.arrow.circlepath"_s);
        // The parent item stays enabled although no command can be performed, so the submenu can
        // be opened to show its placeholder.
        EXPECT_TRUE(openRecent.enabled);
        // Stops the test if the size is wrong, because the lines below index into the list.
        ASSERT_EQ(openRecent.submenu.size(), 1);
        EXPECT_EQ(openRecent.submenu[0].title, u"No Recent Files"_s);
        EXPECT_FALSE(openRecent.submenu[0].enabled);
        // No command at all, so choosing the placeholder could not trigger anything even if a view
        // ignored the enabled field.
        EXPECT_EQ(openRecent.submenu[0].command, std::nullopt);
    }
}

TEST(CommandMenus, listsRecentFilesWithTheirFolderAndAClearItem)
{
    // The older entry, opened at 10, comes first in the text, but the menu lists the newest first,
    // so " Bee " with 20 leads. A name made only of spaces falls back to the file name a.sarn,
    // while " Bee " keeps its outer spaces.
    const QString list = uR"([{"path":"/tools/old/a.sarn","displayName":"  ","openedAt":10},)"
                         uR"({"path":"/b.sarn","displayName":" Bee ","openedAt":20}])"_s;
    const QList<SarnMenuItem> items =
        sarn::openRecentMenuItems(list, {C::OpenRecentFile, C::ClearRecentFiles});

    EXPECT_EQ(itemTitles(items),
              (QStringList{u" Bee "_s, u"a.sarn"_s, separatorTitle, u"Clear Menu"_s}));
    // The tooltip is the folder that holds the file, which tells apart files with equal names.
    EXPECT_EQ(items[0].toolTip, u"/"_s);
    EXPECT_EQ(items[1].toolTip, u"/tools/old"_s);
    EXPECT_EQ(items[1].symbolName, u"doc"_s);
    EXPECT_EQ(items[1].command, C::OpenRecentFile);
    EXPECT_EQ(items[1].url, QUrl::fromLocalFile(u"/tools/old/a.sarn"_s));
    EXPECT_EQ(items[3].symbolName, u"xmark.circle"_s);
    EXPECT_EQ(items[3].command, C::ClearRecentFiles);
    EXPECT_TRUE(items[1].enabled && items[3].enabled);

    // A window that cannot open them now shows them, disabled.
    for (const SarnMenuItem &item : sarn::openRecentMenuItems(list, {})) {
        if (item.command) {
            EXPECT_FALSE(item.enabled) << item.title.toStdString();
        }
    }
}

TEST(CommandMenus, clearMenuEmptiesTheStoredListAndTheSubmenu)
{
    // Declared before the settings and so destroyed after them: QSettings writes pending changes
    // when it is destroyed and needs the folder to exist.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An INI file inside the temporary folder keeps the test away from the user's own settings.
    QSettings settings(folder.filePath(u"settings.ini"_s), QSettings::IniFormat);
    RecentSarnFileStore::record(QUrl::fromLocalFile(u"/tools/a.sarn"_s), std::nullopt,
                                QDateTime::currentDateTimeUtc(), settings);
    // Reads the stored text again at each call and builds the menu from it, so both calls take the
    // full path from settings to submenu and the second one sees what clear() left behind.
    const auto openRecent = [&] {
        SarnCommandMenuInputs inputs;
        inputs.recentFilesJSON = settings.value(RecentSarnFileStore::storageKey()).toString();
        return itemTitles(allItems(sarn::commandMenus(inputs))[u"Open Recent"_s].submenu);
    };
    ASSERT_EQ(openRecent(), (QStringList{u"a.sarn"_s, separatorTitle, u"Clear Menu"_s}));

    RecentSarnFileStore::clear(settings);

    EXPECT_EQ(openRecent(), (QStringList{u"No Recent Files"_s}));
}

TEST(CommandMenus, handsQmlEveryFieldOfMenusItemsAndCommands)
{
    SarnCommandMenuInputs inputs;
    inputs.performable = everyCommand();
    inputs.recentFilesJSON = uR"([{"path":"/tools/a.sarn","displayName":"A","openedAt":1}])"_s;
    const QVariantList menus = sarn::menusToVariant(sarn::commandMenus(inputs));

    ASSERT_EQ(menus.size(), 6);
    const QVariantMap file = menus[0].toMap();
    EXPECT_EQ(file[u"title"_s].toString(), u"File"_s);
    const QVariantList fileItems = file[u"items"_s].toList();
    // Separators count as items. The fixed positions used below follow from this: 1 is the recent
    // files submenu, 2 a separator, 5 the cloud save and 8 Quit.
    ASSERT_EQ(fileItems.size(), 9);
    const QVariantMap openRecent = fileItems[1].toMap();
    EXPECT_EQ(openRecent[u"title"_s].toString(), u"Open Recent"_s);
    // Stands for an item without a command. It cannot clash with a real one, since command numbers
    // start at 0.
    EXPECT_EQ(openRecent[u"command"_s].toInt(), -1);
    const QVariantMap recent = openRecent[u"submenu"_s].toList().value(0).toMap();
    // Compares the whole map, so a key that is missing, added or renamed fails as well as a wrong
    // value. QML reads these fields by name, so the names are part of the interface.
    EXPECT_EQ(recent, (QVariantMap{
                          {u"title"_s, u"A"_s},
                          {u"symbolName"_s, u"doc"_s},
                          {u"shortcut"_s, QString()},
                          {u"enabled"_s, true},
                          {u"toolTip"_s, u"/tools"_s},
                          {u"isSeparator"_s, false},
                          {u"submenu"_s, QVariantList()},
                          {u"command"_s, sarn::windowCommandNumber(C::OpenRecentFile)},
                          {u"url"_s, QUrl::fromLocalFile(u"/tools/a.sarn"_s)},
                      }));
    EXPECT_TRUE(fileItems[2].toMap()[u"isSeparator"_s].toBool());
    const QVariantMap saveToMySarns = fileItems[5].toMap();
    EXPECT_EQ(saveToMySarns[u"shortcut"_s].toString(), u"Ctrl+Alt+S"_s);
    // All commands can be performed here, but the cloud save's flag was not set, so the item
    // reaches QML disabled.
    EXPECT_FALSE(saveToMySarns[u"enabled"_s].toBool());
    const QVariantMap quit = fileItems[8].toMap();
    EXPECT_EQ(quit[u"title"_s].toString(), u"Quit"_s);
    EXPECT_EQ(quit[u"command"_s].toInt(), sarn::windowCommandNumber(C::Quit));
}

} // namespace

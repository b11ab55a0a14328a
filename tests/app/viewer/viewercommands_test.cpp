// The window's commands as its features registered them: which can run with and without a
// document, in a standalone package or not, and the menus and shortcuts that follow them.
#include "support/quickitems.h"
#include "viewermenus.h"
#include "viewertesting.h"

#include <app/shell/commandregistry.h>

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using C = WindowCommand;

namespace viewercommands_test {

QSet<WindowCommand> joined(std::initializer_list<QSet<WindowCommand>> sets)
{
    QSet<WindowCommand> all;
    for (const QSet<WindowCommand> &set : sets)
        all.unite(set);
    return all;
}

SarnDocument sampleDocument()
{
    return SarnDocument::fromData(R"({"title": "Gates", "code": "<canvas></canvas>"})",
                                  QUrl::fromLocalFile(u"/tools/gates.sarn"_s),
                                  SarnDocumentSource::local());
}

// A window that was never shown is not the primary one: its file commands cannot run.
TEST(ViewerCommands, eachCommandRunsOnlyWhereItsGatesPass)
{
    SarnStandaloneAppConfiguration bare =
        SarnStandaloneAppConfiguration::defaultConfiguration(u"Bare"_s);
    bare.showsControlsSidebar = false;
    bare.allowsFullscreen = false;
    SarnStandaloneAppConfiguration noCaptures =
        SarnStandaloneAppConfiguration::defaultConfiguration(u"Still"_s);
    noCaptures.allowStillCapture = false;
    noCaptures.allowVideoCapture = false;
    // Projection mode without a document says why it cannot start; an exported package opens
    // the capture settings as the editor does.
    const QSet<WindowCommand> always{C::About, C::Quit, C::ToggleProjectionMode, C::ExportSettings};
    // The settings window belongs to the application, not to an exported package.
    const QSet<WindowCommand> editing{C::Undo, C::Redo, C::ClearRecentFiles, C::Settings};
    const QSet<WindowCommand> anyDocument{
        C::Reload,           C::StillCapture,  C::ResolutionOptions,
        C::GridOptions,      C::ToggleSidebar, C::TogglePreviewFullscreen,
        C::LivePreviewWindow};
    const struct
    {
        const char *name;
        std::optional<SarnStandaloneAppConfiguration> configuration;
        bool hasDocument;
        QSet<WindowCommand> performable;
        // Shown by the player, whose File menu opens another package.
        bool opensToolPackages = false;
    } cases[] = {
        {"home screen", std::nullopt, false, joined({always, editing})},
        {"a document", std::nullopt, true,
         joined({always,
                 editing,
                 anyDocument,
                 {C::ManageControls, C::StandaloneExport, C::WebExportHTML, C::WebExportReact}})},
        {"a package", SarnStandaloneAppConfiguration::defaultConfiguration(u"Kit"_s), true,
         joined({always, anyDocument})},
        {"a package without sidebar or full screen", bare, true,
         joined({always,
                 {C::Reload, C::StillCapture, C::ResolutionOptions, C::GridOptions,
                  C::LivePreviewWindow}})},
        {"a package without captures", noCaptures, true,
         joined({always,
                 {C::Reload, C::ResolutionOptions, C::GridOptions, C::ToggleSidebar,
                  C::TogglePreviewFullscreen, C::LivePreviewWindow}})},
        {"a package in the player", SarnStandaloneAppConfiguration::defaultConfiguration(u"Kit"_s),
         true, joined({always, anyDocument, {C::OpenPanel}}), true},
        {"the editor's document with the player's flag", std::nullopt, true,
         joined({always,
                 editing,
                 anyDocument,
                 {C::ManageControls, C::StandaloneExport, C::WebExportHTML, C::WebExportReact}}),
         true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        SarnPreferencesStore preferences(folder.filePath(u"preferences.ini"_s));
        ContentView content(preferences,
                            SarnMainViewMode{.standaloneConfiguration = row.configuration,
                                             .opensToolPackages = row.opensToolPackages});
        if (row.hasDocument)
            content.state().current().open(sampleDocument(), {});
        // The updater checks only where a feed is configured; its command follows it.
        QSet<WindowCommand> expected = row.performable;
        if (content.commands()->canPerform(C::CheckForUpdates))
            expected.insert(C::CheckForUpdates);
        EXPECT_EQ(content.commands()->performable(), expected);
    }
}

class ViewerCommandsInTheWindow : public sarn::test::SharedMainWindowTest
{
protected:
    // The menu item of that title, as the menus hand it to QML.
    QVariantMap menuItem(const QString &title) const
    {
        for (const QVariant &menu : m_content->menus()) {
            for (const QVariant &entry : menu.toMap().value(u"items"_s).toList()) {
                if (entry.toMap().value(u"title"_s).toString() == title)
                    return entry.toMap();
            }
        }
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return {};
    }
    // Every item of the menu bar with a key: the key is on exactly while the item is, whatever
    // last changed them.
    void expectEveryKeyInStepWithItsItem() const
    {
        for (const sarn::test::MenuBarItem &item : sarn::test::menuBarItems(*m_content)) {
            if (item.shortcut.isEmpty())
                continue;
            const QObject *key = sarn::test::menuKey(m_window, item.shortcut);
            ASSERT_TRUE(key) << item.title.toStdString() << " has no key";
            EXPECT_EQ(key->property("enabled").toBool(), item.enabled) << item.title.toStdString();
        }
    }
};

TEST_F(ViewerCommandsInTheWindow, theMenusAndShortcutsOfferOnlyWhatTheWindowCanDoNow)
{
    // The home screen: nothing to capture, and the commands say so rather than doing nothing.
    const QString documentTitles[] = {u"Capture Image"_s, u"Capture Video"_s, u"Reload Sarn"_s,
                                      u"Save"_s, u"Save As..."_s};
    for (const QString &title : documentTitles)
        EXPECT_FALSE(menuItem(title).value(u"enabled"_s).toBool()) << title.toStdString();
    EXPECT_TRUE(menuItem(u"Open .sarn..."_s).value(u"enabled"_s).toBool());
    for (const WindowCommand command : {C::StillCapture, C::Save, C::SaveAs})
        EXPECT_FALSE(m_content->commands()->canPerform(command));
    expectEveryKeyInStepWithItsItem();

    QSignalSpy menus(m_content, &ContentView::menusChanged);
    openStillTool();
    EXPECT_GE(menus.count(), 1);
    expectEveryKeyInStepWithItsItem();
    for (const QString &title : documentTitles)
        EXPECT_TRUE(menuItem(title).value(u"enabled"_s).toBool()) << title.toStdString();
    EXPECT_TRUE(menuItem(u"Export HTML..."_s).value(u"enabled"_s).toBool());
    EXPECT_TRUE(menuItem(u"Export for React..."_s).value(u"enabled"_s).toBool());
    EXPECT_TRUE(menuItem(u"Export Standalone App..."_s).value(u"enabled"_s).toBool());
    EXPECT_TRUE(m_content->commands()->canPerform(C::StandaloneExport));
}

TEST_F(ViewerCommandsInTheWindow, aRunWithoutAServiceOpensDocumentsAndSaysWhyAccountsAreOff)
{
    // These tests run with no hosted service, as the default build does.
    ASSERT_EQ(m_content->account(), nullptr);
    openStillTool();
    EXPECT_TRUE(m_content->hasDocument());
    for (const QString &title : {u"Account..."_s, u"Save to My Sarns"_s}) {
        SCOPED_TRACE(title.toStdString());
        const QVariantMap entry = menuItem(title);
        EXPECT_FALSE(entry.value(u"enabled"_s).toBool());
        EXPECT_EQ(entry.value(u"toolTip"_s).toString(),
                  u"This build has no Sarn.Kelm account service configured."_s);
    }
    EXPECT_FALSE(m_content->commands()->canPerform(C::Account));

    // The top bar's share row says the same where it is offered.
    QQuickItem *share = sarn::test::findItem(m_window->contentItem(), u"shareExportButton"_s);
    ASSERT_NE(share, nullptr);
    sarn::test::click(m_window, share);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            row = sarn::test::findItem(m_window->contentItem(), u"sharePublicLinkRow"_s);
            return row && row->isVisible();
        },
        10000));
    EXPECT_FALSE(row->property("available").toBool());
    EXPECT_EQ(row->property("shownHelpText").toString(),
              u"This build has no Sarn.Kelm account service configured."_s);
    sarn::test::click(m_window, share);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !row->isVisible(); }, 5000));
}

} // namespace viewercommands_test

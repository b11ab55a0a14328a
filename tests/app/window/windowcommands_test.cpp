// The main window's command dispatch: each command's gates, and the window notices.
#include "app/window/windowcommands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Defined before url further down, which is built from it: objects at namespace scope in one file
// are initialised in the order they are defined.
const QUrl toolURL = QUrl::fromLocalFile(u"/tools/poster.sarn"_s);

// Gate inputs as plain fields; every operation is written down as it is called.
class RecordingTarget : public WindowCommandTarget
{
public:
    // The defaults describe a primary window with a document open, outside standalone mode and
    // preview full screen, so a test sets just the fields in which its case differs.
    bool standalone = false;
    bool primary = true;
    bool document = true;
    bool sidebarShown = true;
    bool fullscreenAllowed = true;
    bool sarnFullscreen = false;
    // One entry per operation, in call order, so a single comparison checks which operations ran,
    // how often and in what order.
    QStringList calls;

    // The gate queries read their field at the time of the call and record nothing, so a refused
    // command leaves the list empty however many gates it asked about.
    bool isStandaloneMode() const override { return standalone; }
    bool isPrimaryViewerWindow() const override { return primary; }
    bool hasDocument() const override { return document; }
    bool showsControlsSidebar() const override { return sidebarShown; }
    bool allowsFullscreen() const override { return fullscreenAllowed; }
    bool isSarnFullscreen() const override { return sarnFullscreen; }

    // The URL is written with toString(), as the expected text in the routing table is, so the two
    // compare as equal strings.
    void openSarnFile(const QUrl &url) override { record(u"openSarnFile"_s, url.toString()); }
    void openFileWithSavePrompt() override { record(u"openFileWithSavePrompt"_s); }
    void saveDocument(bool saveAs) override { record(u"saveDocument"_s, flag(saveAs)); }
    void clearRecentFiles() override { record(u"clearRecentFiles"_s); }
    void performUndo() override { record(u"performUndo"_s); }
    void performRedo() override { record(u"performRedo"_s); }
    void reloadDocument() override { record(u"reloadDocument"_s); }
    void exitPreviewFullscreen() override { record(u"exitPreviewFullscreen"_s); }
    void enterPreviewFullscreen() override { record(u"enterPreviewFullscreen"_s); }
    void toggleSidebarPinnedAnimated() override { record(u"toggleSidebarPinnedAnimated"_s); }
    void presentResolutionOptions() override { record(u"presentResolutionOptions"_s); }
    void presentGridOptions() override { record(u"presentGridOptions"_s); }
    void presentAbout() override { record(u"presentAbout"_s); }
    void presentManageControls() override { record(u"presentManageControls"_s); }
    void captureStillFromMenu() override { record(u"captureStillFromMenu"_s); }
    void toggleRecordingFromMenu() override { record(u"toggleRecordingFromMenu"_s); }
    void checkForUpdates() override { record(u"checkForUpdates"_s); }
    void quitApplication() override { record(u"quitApplication"_s); }
    void setWindowFullScreen(bool on) override { record(u"setWindowFullScreen"_s, flag(on)); }
    void clearSarnFullscreenAnimated() override { record(u"clearSarnFullscreenAnimated"_s); }

private:
    static QString flag(bool value) { return value ? u"true"_s : u"false"_s; }
    // With no argument the entry still gets its parentheses: undo gives "performUndo()", while
    // saving under a new name gives "saveDocument(true)".
    void record(const QString &operation, const QString &argument = {})
    {
        calls << operation + u'(' + argument + u')';
    }
};

// The rows below fill this struct by position, so the order of its fields is part of the table.
// The three adjacent flags convert into each other silently: swapping two of them still compiles
// and tests the wrong gate.
struct RouteCase
{
    std::string name;
    WindowCommand command;
    // Handed to perform() for every row; only the recent-file row fills it.
    QUrl url;
    // The gates the command needs: not standalone, primary window, an open document.
    bool needsNotStandalone;
    bool needsPrimary;
    bool needsDocument;
    // What must be recorded when the gates pass. When they fail, the expectation is an empty list,
    // not this one.
    QStringList calls;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RouteCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const RouteCase &row, std::ostream *out)
{
    *out << row.name;
}

// Empty because each combination builds its own target; the class only ties the test to its row
// type.
class CommandRouting : public ::testing::TestWithParam<RouteCase>
{};

// Every row under every combination of standalone mode, primary window and open document: the
// command runs exactly when its own gates pass, else nothing happens.
TEST_P(CommandRouting, runsTheOperationOnlyWhenEveryGatePasses)
{
    const RouteCase &row = GetParam();
    // The three low bits of the counter are the three gates. Combination 5 is binary 101:
    // standalone is on, primary is off and a document is open.
    for (int combination = 0; combination < 8; ++combination) {
        // A new target for each combination, since calls left over from an earlier one would spoil
        // the comparison.
        RecordingTarget target;
        target.standalone = combination & 1;
        target.primary = combination & 2;
        target.document = combination & 4;
        WindowCommands commands(target);

        // A gate the row does not need counts as passed whatever the window's state. Save needs
        // the first two, so it passes for combinations 2 and 6 and is refused for the other six.
        const bool passes = (!row.needsNotStandalone || !target.standalone) &&
                            (!row.needsPrimary || target.primary) &&
                            (!row.needsDocument || target.document);
        EXPECT_EQ(commands.canPerform(row.command), passes);
        // Called even when canPerform() has just said no: perform() has to check the gates itself
        // and may not rely on its caller having asked.
        commands.perform(row.command, row.url);

        // The sidebar and full screen permissions keep their default of true here and preview full
        // screen stays off, so the two toggle rows have one fixed outcome. The other states have a
        // test of their own below.
        EXPECT_EQ(target.calls, passes ? row.calls : QStringList())
            << "standalone " << target.standalone << ", primary " << target.primary << ", document "
            << target.document;
    }
}

const QString url = toolURL.toString();

// After the name, command and URL come the flags for not standalone, primary and document, then
// the calls. Capture video has false, true, true, so it runs for combinations 6 and 7, which
// differ only in standalone mode.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandRouting,
    ::testing::Values(
        RouteCase{"open panel",
                  WindowCommand::OpenPanel,
                  {},
                  true,
                  true,
                  false,
                  {u"openFileWithSavePrompt()"_s}},
        RouteCase{"open recent file",
                  WindowCommand::OpenRecentFile,
                  toolURL,
                  true,
                  true,
                  false,
                  {u"openSarnFile(%1)"_s.arg(url)}},
        RouteCase{"clear recent files",
                  WindowCommand::ClearRecentFiles,
                  {},
                  true,
                  false,
                  false,
                  {u"clearRecentFiles()"_s}},
        RouteCase{"save", WindowCommand::Save, {}, true, true, false, {u"saveDocument(false)"_s}},
        RouteCase{
            "save as", WindowCommand::SaveAs, {}, true, true, false, {u"saveDocument(true)"_s}},
        RouteCase{"undo", WindowCommand::Undo, {}, true, false, false, {u"performUndo()"_s}},
        RouteCase{"redo", WindowCommand::Redo, {}, true, false, false, {u"performRedo()"_s}},
        RouteCase{"reload", WindowCommand::Reload, {}, false, false, true, {u"reloadDocument()"_s}},
        RouteCase{"sidebar toggle",
                  WindowCommand::ToggleSidebar,
                  {},
                  false,
                  false,
                  true,
                  {u"toggleSidebarPinnedAnimated()"_s}},
        RouteCase{"preview full screen",
                  WindowCommand::TogglePreviewFullscreen,
                  {},
                  false,
                  false,
                  true,
                  {u"enterPreviewFullscreen()"_s}},
        RouteCase{"resolution options",
                  WindowCommand::ResolutionOptions,
                  {},
                  false,
                  false,
                  true,
                  {u"presentResolutionOptions()"_s}},
        RouteCase{"grid options",
                  WindowCommand::GridOptions,
                  {},
                  false,
                  false,
                  true,
                  {u"presentGridOptions()"_s}},
        // Only for an open document, and never in an exported package, whose layout is fixed.
        RouteCase{"manage controls",
                  WindowCommand::ManageControls,
                  {},
                  true,
                  false,
                  true,
                  {u"presentManageControls()"_s}},
        // In any window with a document; an exported package leaves the item out of its menu.
        RouteCase{"capture image",
                  WindowCommand::StillCapture,
                  {},
                  false,
                  false,
                  true,
                  {u"captureStillFromMenu()"_s}},
        // The primary window's document only.
        RouteCase{"capture video",
                  WindowCommand::VideoCapture,
                  {},
                  false,
                  true,
                  true,
                  {u"toggleRecordingFromMenu()"_s}},
        RouteCase{"about", WindowCommand::About, {}, false, false, false, {u"presentAbout()"_s}},
        RouteCase{"check for updates",
                  WindowCommand::CheckForUpdates,
                  {},
                  true,
                  false,
                  false,
                  {u"checkForUpdates()"_s}},
        // Quit ends a standalone package too, from any window, with or without a document.
        RouteCase{"quit", WindowCommand::Quit, {}, false, false, false, {u"quitApplication()"_s}}),
    [](const ::testing::TestParamInfo<RouteCase> &param) {
        // GoogleTest accepts no spaces in a test name, so "save as" becomes "saveas". Names must
        // still differ once their spaces are gone, because duplicates are rejected.
        std::string name;
        for (const char c : param.param.name) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can hold.
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        }
        return name;
    });

// Covers the two toggles whose outcome depends on more than the three common gates: the
// permissions for the sidebar and full screen, and whether preview full screen is already on.
TEST(WindowCommands, applyTheStandaloneConfigurationAndTheViewState)
{
    struct Case
    {
        const char *name;
        WindowCommand command;
        // Runs on a target with default fields before the command is performed, so each row names
        // only what it changes.
        std::function<void(RecordingTarget &)> setUp;
        QStringList calls;
    };
    // Order counts in these lists. With preview full screen on, the sidebar toggle must first
    // leave it and then toggle, while the full screen toggle leaves it and does nothing more.
    const Case cases[] = {
        {"sidebar shown by the configuration",
         WindowCommand::ToggleSidebar,
         [](RecordingTarget &t) { t.standalone = true; },
         {u"toggleSidebarPinnedAnimated()"_s}},
        {"sidebar hidden by the configuration",
         WindowCommand::ToggleSidebar,
         [](RecordingTarget &t) {
             // The row above is standalone too and passes, so the refusal here comes from the
             // hidden sidebar and not from standalone mode.
             t.standalone = true;
             t.sidebarShown = false;
         },
         {}},
        {"sidebar toggle in preview full screen",
         WindowCommand::ToggleSidebar,
         [](RecordingTarget &t) { t.sarnFullscreen = true; },
         {u"exitPreviewFullscreen()"_s, u"toggleSidebarPinnedAnimated()"_s}},
        {"full screen allowed by the configuration",
         WindowCommand::TogglePreviewFullscreen,
         [](RecordingTarget &t) { t.standalone = true; },
         {u"enterPreviewFullscreen()"_s}},
        {"full screen forbidden by the configuration",
         WindowCommand::TogglePreviewFullscreen,
         [](RecordingTarget &t) {
             // Paired with the row before in the same way: only the permission differs, so it
             // alone decides.
             t.standalone = true;
             t.fullscreenAllowed = false;
         },
         {}},
        {"full screen toggled off",
         WindowCommand::TogglePreviewFullscreen,
         [](RecordingTarget &t) { t.sarnFullscreen = true; },
         {u"exitPreviewFullscreen()"_s}},
    };
    for (const Case &row : cases) {
        RecordingTarget target;
        row.setUp(target);
        WindowCommands commands(target);
        commands.perform(row.command);
        EXPECT_EQ(target.calls, row.calls) << row.name;
    }
}

TEST(WindowCommands, refuseEveryCommandWhoseFlowIsNotBuiltAndUnknownNumbers)
{
    // The default target meets all three common gates, so a refusal below cannot be blamed on the
    // window's state.
    RecordingTarget target;
    WindowCommands commands(target);
    for (const WindowCommand command :
         {WindowCommand::SaveToMySarns, WindowCommand::StandaloneExport,
          WindowCommand::WebExportHTML, WindowCommand::WebExportReact,
          WindowCommand::ExportSettings, WindowCommand::LivePreviewWindow}) {
        // The refusal must hold at each level: the free function that knows no window, the query
        // for this window, and perform() itself.
        EXPECT_FALSE(sarn::isWindowCommandAvailable(command));
        EXPECT_FALSE(commands.canPerform(command));
        commands.perform(command);
    }
    // A number that belongs to no command, whether below or above the valid ones, must be dropped
    // without running anything.
    commands.performNumber(-1);
    commands.performNumber(9999);
    // Here the command is known and its gates pass, so it is the empty URL that must stop it.
    commands.perform(WindowCommand::OpenRecentFile, QUrl());
    // Checked once after all the attempts, as a call from any one of them would still be in the
    // list.
    EXPECT_EQ(target.calls, QStringList{});

    // Shows that the refusals left the dispatcher working, and that a command turned into its
    // number and back is still the same command.
    commands.performNumber(sarn::windowCommandNumber(WindowCommand::Reload));
    // The last command's number, as the menus carry it, is known too.
    commands.performNumber(sarn::windowCommandNumber(WindowCommand::Quit));
    EXPECT_EQ(target.calls, (QStringList{u"reloadDocument()"_s, u"quitApplication()"_s}));
}

// windowFullScreenChanged() reports a change the window has already made. It is passed on to the
// target in both directions, and leaving also ends a preview full screen that is still on.
TEST(WindowCommands, followTheWindowsOwnFullScreen)
{
    struct Case
    {
        const char *name;
        bool entering;
        // The preview state at the moment of the change, which decides whether there is anything
        // to clear.
        bool sarnFullscreen;
        QStringList calls;
    };
    // The first row has preview full screen on as well and expects no clearing, so clearing
    // depends on leaving and not on that state alone. When both calls happen, the window's state
    // is updated first.
    const Case cases[] = {
        {"entering", true, true, {u"setWindowFullScreen(true)"_s}},
        {"leaving", false, false, {u"setWindowFullScreen(false)"_s}},
        {"leaving during preview full screen",
         false,
         true,
         {u"setWindowFullScreen(false)"_s, u"clearSarnFullscreenAnimated()"_s}},
    };
    for (const Case &row : cases) {
        RecordingTarget target;
        target.sarnFullscreen = row.sarnFullscreen;
        WindowCommands commands(target);
        commands.windowFullScreenChanged(row.entering);
        EXPECT_EQ(target.calls, row.calls) << row.name;
    }
}

} // namespace

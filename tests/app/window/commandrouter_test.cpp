/*
 * Drives `MainWindowCommandRouter` against a fake window that writes each operation down as text,
 * and compares the resulting lists, so the order of operations is checked too. Commands arrive as
 * notifications posted to the default `NotificationCenter` or as direct calls on the router. A
 * router listens from its construction until its destruction, so a test sets up the target, builds
 * the router and then posts. The center is shared by the whole process, which is why routers live
 * no longer than the case they serve.
 */
#include "app/shell/appnotifications.h"
#include "app/window/commandrouter.h"
#include "platform/notificationcenter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

namespace N = SarnViewerNotification;

const QUrl toolURL = QUrl::fromLocalFile(u"/tools/poster.sarn"_s);

// Gate inputs as plain fields; every operation is written down as it is called.
class RecordingTarget : public MainWindowCommandTarget
{
public:
    // The defaults describe a focused primary window with an open document and nothing forbidden,
    // so a test changes only the fields its case is about.
    bool standalone = false;
    bool primary = true;
    bool commandTarget = true;
    bool document = true;
    bool sidebarShown = true;
    bool fullscreenAllowed = true;
    bool sarnFullscreen = false;
    bool projectionMode = false;
    bool resolutionToShow = true;
    QStringList calls;

    bool isStandaloneMode() const override { return standalone; }
    bool isPrimaryViewerWindow() const override { return primary; }
    bool isCommandTargetWindow() const override { return commandTarget; }
    bool hasDocument() const override { return document; }
    bool showsControlsSidebar() const override { return sidebarShown; }
    bool allowsFullscreen() const override { return fullscreenAllowed; }
    bool isSarnFullscreen() const override { return sarnFullscreen; }
    bool isProjectionModeOn() const override { return projectionMode; }
    bool hasResolutionToShow() const override { return resolutionToShow; }

    void openSarnFile(const QUrl &url) override { record(u"openSarnFile"_s, url.toString()); }
    void removeFromOpenURLQueue(const QUrl &url) override
    {
        record(u"removeFromOpenURLQueue"_s, url.toString());
    }
    void openFileWithSavePrompt() override { record(u"openFileWithSavePrompt"_s); }
    void saveDocument(bool saveAs) override { record(u"saveDocument"_s, flag(saveAs)); }
    void saveToMySarns() override { record(u"saveToMySarns"_s); }
    void presentStandaloneExportSheet() override { record(u"presentStandaloneExportSheet"_s); }
    void presentWebExportSheet(const QString &format) override
    {
        record(u"presentWebExportSheet"_s, format);
    }
    void captureStillImage() override { record(u"captureStillImage"_s); }
    void toggleVideoRecording() override { record(u"toggleVideoRecording"_s); }
    void openSettingsWindow() override { record(u"openSettingsWindow"_s); }
    void performUndo() override { record(u"performUndo"_s); }
    void performRedo() override { record(u"performRedo"_s); }
    void reloadDocument() override { record(u"reloadDocument"_s); }
    void setManageControlsPresented(bool on) override
    {
        record(u"setManageControlsPresented"_s, flag(on));
    }
    void setResolutionPopoverPresented(bool on) override
    {
        record(u"setResolutionPopoverPresented"_s, flag(on));
    }
    void setGridOptionsPresented(bool on) override
    {
        record(u"setGridOptionsPresented"_s, flag(on));
    }
    void exitPreviewFullscreen() override { record(u"exitPreviewFullscreen"_s); }
    void enterPreviewFullscreen() override { record(u"enterPreviewFullscreen"_s); }
    void toggleSidebarPinnedAnimated() override { record(u"toggleSidebarPinnedAnimated"_s); }
    void showFrameMirrorWindow() override { record(u"showFrameMirrorWindow"_s); }
    void setWindowFullScreen(bool on) override { record(u"setWindowFullScreen"_s, flag(on)); }
    void clearSarnFullscreenAnimated() override { record(u"clearSarnFullscreenAnimated"_s); }
    void forgetProjectorNativeFullscreen() override
    {
        record(u"forgetProjectorNativeFullscreen"_s);
    }
    void renewScreenConfiguration() override { record(u"renewScreenConfiguration"_s); }

private:
    static QString flag(bool value) { return value ? u"true"_s : u"false"_s; }
    // Written as "name(argument)", with empty brackets when there is no argument:
    // "saveDocument(true)" or "performUndo()". The expected lists have to match this form exactly.
    void record(const QString &operation, const QString &argument = {})
    {
        calls << operation + u'(' + argument + u')';
    }
};

// The tests read the recorded calls right after this returns, without running an event loop, so
// they depend on the notification being delivered within the call.
void post(const QString &name, const QVariant &object = {})
{
    NotificationCenter::defaultCenter().post(name, object);
}

using Send = std::function<void(MainWindowCommandRouter &)>;

Send posting(const QString &name, const QVariant &object = {})
{
    // Name and object are captured by value because the function runs long after the table row's
    // arguments are gone. The router goes unused here; the parameter exists for rows that call the
    // router directly.
    return [name, object](MainWindowCommandRouter &) { post(name, object); };
}

struct RouteCase
{
    std::string name;
    Send send;
    // The gates the command needs: not standalone, primary window, an open document.
    bool needsNotStandalone;
    // Besides being a gate, this decides who is addressed: when it is set the primary window
    // answers and focus does not matter, otherwise the command target window does.
    bool needsPrimary;
    bool needsDocument;
    // What is expected when the gates pass, in order. When one fails the list must be empty, so a
    // command may not run in part.
    QStringList calls;
};

void PrintTo(const RouteCase &row, std::ostream *out)
{
    *out << row.name;
}

class CommandRouting : public ::testing::TestWithParam<RouteCase>
{};

// Every row under every combination of standalone mode, primary window, open document and
// addressed window: the command runs exactly when its own gates pass, else nothing happens.
TEST_P(CommandRouting, runsTheOperationOnlyWhenEveryGatePasses)
{
    const RouteCase &row = GetParam();
    // Each of the four low bits drives one condition, which gives 16 combinations. Combination 6,
    // for example, is a primary window with a document that is neither standalone nor addressed:
    // "save" runs there, while "undo" does not.
    for (int combination = 0; combination < 16; ++combination) {
        RecordingTarget target;
        target.standalone = combination & 1;
        target.primary = combination & 2;
        target.document = combination & 4;
        target.commandTarget = combination & 8;
        // Built anew in each round and destroyed before its target at the end of it, so a post
        // reaches one router only and no calls carry over from the round before.
        MainWindowCommandRouter router(target);

        row.send(router);

        // File commands and opened URLs go to the primary window whatever has focus.
        const bool addressed = row.needsPrimary ? target.primary : target.commandTarget;
        // A condition counts only if the row asks for it. This also catches gates that are too
        // strict: "video capture" has to run in standalone mode, and "undo" without a document.
        const bool passes = (!row.needsNotStandalone || !target.standalone) &&
                            (!row.needsDocument || target.document) && addressed;
        EXPECT_EQ(target.calls, passes ? row.calls : QStringList())
            << "standalone " << target.standalone << ", primary " << target.primary << ", document "
            << target.document << ", addressed " << target.commandTarget;
    }
}

// Has to stay below `toolURL`, since globals in one source file are initialised in the order they
// are defined, and the table below uses this text.
const QString url = toolURL.toString();

// The three flags in each row are not standalone, primary window and open document, in that order.
// A posted URL is taken off the queue before it is opened, while one opened into the window
// directly never touches the queue. The resolution and grid commands close each other's options
// before opening their own. The remaining fields of the target keep their defaults, which is why
// the sidebar and full screen rows also run in standalone rounds.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandRouting,
    ::testing::Values(
        RouteCase{"open URL",
                  posting(N::openURL, toolURL),
                  true,
                  true,
                  false,
                  {u"removeFromOpenURLQueue(%1)"_s.arg(url), u"openSarnFile(%1)"_s.arg(url)}},
        RouteCase{"URL opened into the window",
                  [](MainWindowCommandRouter &router) { router.openURLFromScene(toolURL); },
                  true,
                  true,
                  false,
                  {u"openSarnFile(%1)"_s.arg(url)}},
        RouteCase{"open panel",
                  posting(N::requestOpenPanel),
                  true,
                  true,
                  false,
                  {u"openFileWithSavePrompt()"_s}},
        RouteCase{"save", posting(N::requestSave), true, true, false, {u"saveDocument(false)"_s}},
        RouteCase{
            "save as", posting(N::requestSaveAs), true, true, false, {u"saveDocument(true)"_s}},
        RouteCase{"save to My Sarns",
                  posting(N::requestSaveToMySarns),
                  true,
                  true,
                  false,
                  {u"saveToMySarns()"_s}},
        RouteCase{"standalone export",
                  posting(N::requestStandaloneExport),
                  true,
                  false,
                  false,
                  {u"presentStandaloneExportSheet()"_s}},
        RouteCase{"web export",
                  posting(N::requestWebExport, u"react"_s),
                  true,
                  false,
                  false,
                  {u"presentWebExportSheet(react)"_s}},
        RouteCase{"still capture",
                  posting(N::requestStillCapture),
                  false,
                  false,
                  true,
                  {u"captureStillImage()"_s}},
        RouteCase{"video capture",
                  posting(N::requestVideoCapture),
                  false,
                  false,
                  true,
                  {u"toggleVideoRecording()"_s}},
        RouteCase{"export settings",
                  posting(N::requestExportSettings),
                  false,
                  false,
                  false,
                  {u"openSettingsWindow()"_s}},
        RouteCase{"undo", posting(N::requestUndo), true, false, false, {u"performUndo()"_s}},
        RouteCase{"redo", posting(N::requestRedo), true, false, false, {u"performRedo()"_s}},
        RouteCase{"reload", posting(N::requestReload), false, false, true, {u"reloadDocument()"_s}},
        RouteCase{"manage controls",
                  posting(N::requestManageControls),
                  true,
                  false,
                  true,
                  {u"setManageControlsPresented(true)"_s}},
        RouteCase{"resolution options",
                  posting(N::requestResolutionOptions),
                  false,
                  false,
                  true,
                  {u"setGridOptionsPresented(false)"_s, u"setResolutionPopoverPresented(true)"_s}},
        RouteCase{"grid options",
                  posting(N::requestGridOptions),
                  false,
                  false,
                  true,
                  {u"setResolutionPopoverPresented(false)"_s, u"setGridOptionsPresented(true)"_s}},
        RouteCase{"live preview window",
                  posting(N::requestLivePreviewWindow),
                  false,
                  false,
                  false,
                  {u"showFrameMirrorWindow()"_s}},
        RouteCase{"sidebar toggle",
                  posting(N::toggleSidebar),
                  false,
                  false,
                  true,
                  {u"toggleSidebarPinnedAnimated()"_s}},
        RouteCase{"preview full screen",
                  posting(N::togglePreviewFullscreen),
                  false,
                  false,
                  true,
                  {u"enterPreviewFullscreen()"_s}}),
    [](const ::testing::TestParamInfo<RouteCase> &param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "save to My
        // Sarns" becomes "savetoMySarns". The names must still differ from each other once the
        // other characters are gone.
        std::string name;
        for (const char c : param.param.name) {
            // The cast is needed because `std::isalnum` is undefined for negative values, which a
            // plain char can hold.
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        }
        return name;
    });

// Covers the conditions that the 16 combinations leave at their defaults: what a standalone
// configuration permits, whether preview full screen is on, and whether there is a size to show.
TEST(MainWindowCommandRouter, appliesTheStandaloneConfigurationAndTheViewState)
{
    struct Case
    {
        const char *name;
        QString notification;
        std::function<void(RecordingTarget &)> setUp;
        QStringList calls;
    };
    // Standalone mode by itself blocks neither the sidebar nor full screen; the configuration has
    // to forbid them. Toggling the sidebar in preview full screen leaves full screen first. With
    // no size to show, the resolution command does nothing at all and does not even close the grid
    // options.
    const Case cases[] = {
        {"sidebar shown by the configuration",
         N::toggleSidebar,
         [](RecordingTarget &t) { t.standalone = true; },
         {u"toggleSidebarPinnedAnimated()"_s}},
        {"sidebar hidden by the configuration",
         N::toggleSidebar,
         [](RecordingTarget &t) {
             t.standalone = true;
             t.sidebarShown = false;
         },
         {}},
        {"sidebar toggle in preview full screen",
         N::toggleSidebar,
         [](RecordingTarget &t) { t.sarnFullscreen = true; },
         {u"exitPreviewFullscreen()"_s, u"toggleSidebarPinnedAnimated()"_s}},
        {"full screen allowed by the configuration",
         N::togglePreviewFullscreen,
         [](RecordingTarget &t) { t.standalone = true; },
         {u"enterPreviewFullscreen()"_s}},
        {"full screen forbidden by the configuration",
         N::togglePreviewFullscreen,
         [](RecordingTarget &t) {
             t.standalone = true;
             t.fullscreenAllowed = false;
         },
         {}},
        {"full screen toggled off",
         N::togglePreviewFullscreen,
         [](RecordingTarget &t) { t.sarnFullscreen = true; },
         {u"exitPreviewFullscreen()"_s}},
        {"resolution with no size to show",
         N::requestResolutionOptions,
         [](RecordingTarget &t) { t.resolutionToShow = false; },
         {}},
    };
    for (const Case &row : cases) {
        RecordingTarget target;
        // Applied before the router is built, so the router meets the target already in the state
        // of the case.
        row.setUp(target);
        MainWindowCommandRouter router(target);
        post(row.notification);
        EXPECT_EQ(target.calls, row.calls) << row.name;
    }
}

// The two commands treat an unusable payload differently: a web export falls back to "html", while
// opening a URL is dropped altogether.
TEST(MainWindowCommandRouter, readsOnlyKnownPayloads)
{
    struct Case
    {
        const char *name;
        QString notification;
        QVariant object;
        QStringList calls;
    };
    // Formats are matched exactly, so "React" falls back to "html" although "react" is accepted in
    // the table above. A URL must arrive as a non-empty `QUrl`; the same address as text is not
    // converted. A rejected URL leaves the queue alone too, as the empty lists show.
    const Case cases[] = {
        {"web export without object", N::requestWebExport, {}, {u"presentWebExportSheet(html)"_s}},
        {"web export as HTML", N::requestWebExport, u"html"_s, {u"presentWebExportSheet(html)"_s}},
        {"web export of an unknown format",
         N::requestWebExport,
         u"svg"_s,
         {u"presentWebExportSheet(html)"_s}},
        {"web export of a misspelt format",
         N::requestWebExport,
         u"React"_s,
         {u"presentWebExportSheet(html)"_s}},
        {"web export with a URL", N::requestWebExport, toolURL, {u"presentWebExportSheet(html)"_s}},
        {"open URL without object", N::openURL, {}, {}},
        {"open URL with the URL as text", N::openURL, toolURL.toString(), {}},
        {"open URL with an empty URL", N::openURL, QUrl(), {}},
        {"open URL with a number", N::openURL, 7, {}},
    };
    for (const Case &row : cases) {
        RecordingTarget target;
        MainWindowCommandRouter router(target);
        post(row.notification, row.object);
        EXPECT_EQ(target.calls, row.calls) << row.name;
    }
}

// Both routers hear each post, so each command must be taken by exactly one of them. The primary
// window lacks focus here and the focused window is not primary, which separates the two rules.
TEST(MainWindowCommandRouter, sendsFileCommandsToThePrimaryWindowAndOthersToTheAddressedOne)
{
    RecordingTarget primary;
    primary.commandTarget = false;
    RecordingTarget focused;
    focused.primary = false;
    MainWindowCommandRouter primaryRouter(primary);
    MainWindowCommandRouter focusedRouter(focused);

    post(N::requestSave);
    post(N::requestStillCapture);
    post(N::requestUndo);

    // Saving reaches the primary window without focus, while the capture and the undo go to the
    // focused one.
    EXPECT_EQ(primary.calls, (QStringList{u"saveDocument(false)"_s}));
    EXPECT_EQ(focused.calls, (QStringList{u"captureStillImage()"_s, u"performUndo()"_s}));
}

TEST(MainWindowCommandRouter, followsTheWindowsOwnFullScreenAndTheScreens)
{
    struct Case
    {
        const char *name;
        bool entering;
        // Tells whether the window that changed is the editor's own. For another window nothing
        // may be recorded, whatever the other fields say.
        bool isEditorWindow;
        bool sarnFullscreen;
        bool projectionMode;
        QStringList calls;
    };
    // Entering records a single operation even with preview full screen and projection mode both
    // on. Leaving records the window's state first, then ends preview full screen if it was on,
    // then forgets the projector's full screen if projection mode was on.
    const Case cases[] = {
        {"entering", true, true, true, true, {u"setWindowFullScreen(true)"_s}},
        {"another window entering", true, false, false, false, {}},
        {"leaving", false, true, false, false, {u"setWindowFullScreen(false)"_s}},
        {"leaving during preview full screen",
         false,
         true,
         true,
         false,
         {u"setWindowFullScreen(false)"_s, u"clearSarnFullscreenAnimated()"_s}},
        {"leaving in projection mode",
         false,
         true,
         false,
         true,
         {u"setWindowFullScreen(false)"_s, u"forgetProjectorNativeFullscreen()"_s}},
        {"leaving with both",
         false,
         true,
         true,
         true,
         {u"setWindowFullScreen(false)"_s, u"clearSarnFullscreenAnimated()"_s,
          u"forgetProjectorNativeFullscreen()"_s}},
        {"another window leaving", false, false, true, true, {}},
    };
    for (const Case &row : cases) {
        RecordingTarget target;
        target.sarnFullscreen = row.sarnFullscreen;
        target.projectionMode = row.projectionMode;
        MainWindowCommandRouter router(target);
        if (row.entering)
            router.windowDidEnterFullScreen(row.isEditorWindow);
        else
            router.windowDidExitFullScreen(row.isEditorWindow);
        EXPECT_EQ(target.calls, row.calls) << row.name;
    }

    // Standalone and without a document, the target would fail the gates of many commands. A
    // change of screens passes none of them and still has to come through.
    RecordingTarget target;
    target.document = false;
    target.standalone = true;
    MainWindowCommandRouter router(target);
    router.screenParametersChanged();
    EXPECT_EQ(target.calls, (QStringList{u"renewScreenConfiguration()"_s}));
}

TEST(MainWindowCommandRouter, stopsRoutingWhenItGoesAway)
{
    RecordingTarget target;
    // Held by pointer so that the test can end the router while its target lives on to be read.
    auto router = std::make_unique<MainWindowCommandRouter>(target);
    post(N::requestReload);
    // A notification that is not a command: the list after it still holds the reload alone.
    post(N::didLoadDocument);
    // Stops the test if the first reload was not routed, since an unchanged list at the end would
    // then say nothing about the router having gone.
    ASSERT_EQ(target.calls, (QStringList{u"reloadDocument()"_s}));

    router.reset();
    post(N::requestReload);

    // Still one reload: the second post, made after the router was destroyed, added nothing.
    EXPECT_EQ(target.calls, (QStringList{u"reloadDocument()"_s}));
}

} // namespace

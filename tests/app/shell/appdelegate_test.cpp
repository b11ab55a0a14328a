/*
 * Checks, on real QWindow objects, how AppDelegate recognises viewer and settings windows, elects
 * one viewer window as primary, styles and sizes windows, and queues opened URLs. A test builds
 * windows from a WindowSpec, shows or focuses them, registers them with one flag for a held
 * document and one for unsaved changes, and reads the outcome back through static functions. The
 * elected window and the URL queue are shared by the whole process, so the order of registering
 * and focusing within a test decides its result. Windows belong to the test that makes them and
 * are gone when it returns, which keeps them out of the next election. Focus comes from the window
 * system with a delay, so tests wait for it in a bounded event loop.
 */
#include "app/shell/appdelegate.h"
#include "app/shell/openurlqueue.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRectF>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

struct WindowSpec
{
    // Becomes the QWindow object name, which the recognition code reads as the window's
    // identifier.
    QString identifier;
    QString title;
    // Stored as a dynamic property. A matching title counts only when this is true, while the main
    // window identifier is accepted without it, as the first table row below shows.
    bool hasContentView = true;
    Qt::WindowType type = Qt::Window;
};

// Returns a hidden top-level window owned by the caller. It already belongs to the application's
// window list, so it can be found by a search for viewer windows before it is shown or registered,
// and it leaves that list when the pointer goes out of scope.
std::unique_ptr<QWindow> makeWindow(const WindowSpec &spec)
{
    auto window = std::make_unique<QWindow>();
    // Set before the window is first shown, so that the platform window is created with its final
    // type.
    window->setFlags(spec.type);
    window->setObjectName(spec.identifier);
    window->setTitle(spec.title);
    window->setProperty(AppDelegate::contentViewProperty, spec.hasContentView);
    // Gives the sizing tests a known start: one of them detects growth by waiting for a width
    // above 600.
    window->setGeometry(100, 100, 600, 500);
    return window;
}

// Leaves the identifier empty, so the window is recognised by its title and content view alone. A
// test can then tell that chrome was applied, because the object name changes from empty to the
// main identifier.
std::unique_ptr<QWindow> viewerWindow(const QString &title = u"a \u2014 Sarn.Kelm"_s)
{
    return makeWindow({{}, title});
}

// Runs the event loop until the condition holds or ten seconds have passed, and returns whether it
// holds. Use it for effects that arrive through events, such as focus and window manager resizes;
// a plain check right after the call could run too early.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10000);
    // The condition is asked first, so one that already holds returns without processing any
    // events.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more after the loop, so a condition that came true during the last pass before
    // the deadline still counts as met.
    return condition();
}

// Shows the window and waits until it holds the focus (the key window).
bool showFocused(QWindow &window)
{
    window.show();
    // Only a request to the window system: the focus window changes later, if the request is
    // granted, hence the wait that follows.
    window.requestActivate();
    return waitUntil([&window] { return QGuiApplication::focusWindow() == &window; });
}

// For tests that register windows or queue URLs. Its clean-up runs after the test body has
// returned, when the windows local to the test are already destroyed.
class AppDelegateTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The queue outlives a test, so URLs left in it would turn up in the next test's drainAll.
        SarnViewerOpenURLQueue::resetForTesting();
        // Delivers events the test left pending, so that deferred work does not run in the middle
        // of the next test.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Needs no fixture, because asking what a window is neither registers it nor queues anything. No
// row expects both answers to be true: a window is a viewer window, a settings window or neither.
TEST(AppDelegateWindowTests, recogniseViewerAndSettingsWindowsByIdentifierTitleAndType)
{
    struct Case
    {
        const char *name;
        WindowSpec spec;
        bool isViewer;
        bool isSettings;
    };
    // A title matches when it is exactly the product name or ends in that name after a spaced em
    // dash, in the same letter case. Window type outranks both identifier and title: a tool window
    // with the right name and title is still refused, though a dialog is accepted. The settings
    // title outranks the main identifier, so a window named SarnViewerMainWindow but titled
    // "Settings" counts as settings only.
    const Case cases[] = {
        {"main identifier without title", {u"SarnViewerMainWindow"_s, {}, false}, true, false},
        {"document title with suffix and content view", {{}, u"a \u2014 Sarn.Kelm"_s}, true, false},
        {"plain product title with content view", {{}, u"Sarn.Kelm"_s}, true, false},
        {"suffix without spaces", {{}, u"a\u2014Sarn.Kelm"_s}, false, false},
        {"suffix without content view", {{}, u"a \u2014 Sarn.Kelm"_s, false}, false, false},
        {"title in other letter case", {{}, u"a \u2014 sarn.kelm"_s}, false, false},
        {"title with a leading space", {{}, u" Sarn.Kelm"_s}, false, false},
        {"the product's name first", {{}, u"Sarn.Kelm - a.sarn"_s}, false, false},
        {"tool panel", {u"SarnViewerMainWindow"_s, u"Sarn.Kelm"_s, true, Qt::Tool}, false, false},
        {"popup", {u"SarnViewerMainWindow"_s, u"Sarn.Kelm"_s, true, Qt::Popup}, false, false},
        {"tool tip", {u"SarnViewerMainWindow"_s, u"Sarn.Kelm"_s, true, Qt::ToolTip}, false, false},
        {"splash screen", {u"SarnViewerMainWindow"_s, {}, true, Qt::SplashScreen}, false, false},
        {"a dialog is no panel", {{}, u"a \u2014 Sarn.Kelm"_s, true, Qt::Dialog}, true, false},
        {"settings identifier", {u"SarnViewerSettingsWindow"_s, u"Sarn.Kelm"_s}, false, true},
        {"settings title", {u"SarnViewerMainWindow"_s, u"Settings"_s}, false, true},
        {"settings title with more text", {{}, u"Settings…"_s}, false, false},
    };
    for (const Case &row : cases) {
        const auto window = makeWindow(row.spec);
        EXPECT_EQ(AppDelegate::isViewerMainWindow(window.get()), row.isViewer) << row.name;
        EXPECT_EQ(AppDelegate::isSettingsWindow(window.get()), row.isSettings) << row.name;
    }
    // Null is a valid argument that means no window, so callers can pass a lookup result on
    // without checking it.
    EXPECT_FALSE(AppDelegate::isViewerMainWindow(nullptr));
    EXPECT_FALSE(AppDelegate::isSettingsWindow(nullptr));
}

// Chrome is the main identifier plus a minimum and a maximum size. Windows that are not viewer
// windows must come through the call unchanged.
TEST(AppDelegateChrome, namesAndBoundsViewerWindowsOnly)
{
    const auto viewer = viewerWindow();
    AppDelegate::applyMainWindowChrome(viewer.get());
    EXPECT_EQ(viewer->objectName(), AppDelegate::mainWindowIdentifier);
    EXPECT_EQ(viewer->minimumSize(), QSize(500, 600));
    EXPECT_EQ(viewer->maximumSize(), AppDelegate::largestWindowSize);

    // Carries the exact product title and a content view, so its tool type is the only thing that
    // keeps the chrome off it.
    const auto panel = makeWindow({{}, u"Sarn.Kelm"_s, true, Qt::Tool});
    const auto settings = makeWindow({{}, u"Settings"_s});
    for (QWindow *window : {panel.get(), settings.get()}) {
        AppDelegate::applyMainWindowChrome(window);
        EXPECT_TRUE(window->objectName().isEmpty()) << window->title().toStdString();
        // A minimum of 0 by 0 is what a new QWindow starts with, so this shows that no minimum was
        // set.
        EXPECT_EQ(window->minimumSize(), QSize(0, 0)) << window->title().toStdString();
    }
    // Nothing to compare here: the test passes if the call returns.
    AppDelegate::applyMainWindowChrome(nullptr);
}

TEST_F(AppDelegateTest, closesAnExtraEmptyViewerWindowAtItsFirstRegistration)
{
    const auto primary = viewerWindow();
    ASSERT_TRUE(showFocused(*primary));
    // The flags are true for a held document and false for unsaved changes. The document is what
    // lets this window keep its place against the focused one below.
    AppDelegate::registerViewerWindow(primary.get(), true, false);
    ASSERT_EQ(AppDelegate::currentPrimaryWindow(), primary.get());

    // The extra window even holds the focus: empty, it yields to the one with a document.
    const auto extra = viewerWindow(u"Sarn.Kelm"_s);
    ASSERT_TRUE(showFocused(*extra));
    AppDelegate::registerViewerWindow(extra.get(), false, false);
    // Read straight after registration without running events, so the close has to happen inside
    // the registering call.
    EXPECT_FALSE(extra->isVisible());
    EXPECT_TRUE(primary->isVisible());
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), primary.get());
    EXPECT_FALSE(AppDelegate::isPrimaryViewerWindow(extra.get()));
}

// Either flag alone protects a window: one extra here holds a document without changes, the other
// has changes without a document. Both must survive their own registration and the explicit sweep
// afterwards.
TEST_F(AppDelegateTest, neverClosesAWindowThatHoldsADocumentOrUnsavedChanges)
{
    const auto primary = viewerWindow();
    ASSERT_TRUE(showFocused(*primary));
    AppDelegate::registerViewerWindow(primary.get(), true, false);

    const auto withDocument = viewerWindow(u"b \u2014 Sarn.Kelm"_s);
    const auto dirty = viewerWindow(u"Sarn.Kelm"_s);
    withDocument->show();
    dirty->show();
    // Showing the extras may have moved the focus. It has to be back on the primary window before
    // they register, because a focused window with a document would take over the election.
    ASSERT_TRUE(showFocused(*primary));
    AppDelegate::registerViewerWindow(withDocument.get(), true, false);
    AppDelegate::registerViewerWindow(dirty.get(), false, true);
    // Registration may already close extras by itself; this call repeats the sweep once all three
    // windows are known.
    AppDelegate::closeExtraViewerWindows();

    EXPECT_TRUE(withDocument->isVisible());
    EXPECT_TRUE(dirty->isVisible());
    // Neither took over from the primary window, which holds a document and is not left.
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), primary.get());
}

// Walks through the election rules in turn: the first registration wins, a document beats an empty
// primary window, and between two windows with documents the focused one wins. Each stage builds
// on the primary window left by the one before, so the stages cannot be reordered.
TEST_F(AppDelegateTest, electsThePrimaryWindowByFocusAndDocument)
{
    const auto first = viewerWindow();
    // While nothing is elected, a viewer window counts as primary even before it registers, so the
    // first window can act as primary from the start.
    EXPECT_TRUE(AppDelegate::isPrimaryViewerWindow(first.get())) << "no primary window yet";
    // Elected although it is hidden, unfocused and empty, because there is no primary window to
    // compare it with.
    AppDelegate::registerViewerWindow(first.get(), false, false);
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), first.get()) << "first registration";
    EXPECT_EQ(first->objectName(), AppDelegate::mainWindowIdentifier);

    // A window without the focus but with a document takes over from an empty primary window,
    // which is then closed as an empty extra.
    first->show();
    const auto second = viewerWindow(u"b \u2014 Sarn.Kelm"_s);
    second->show();
    // Puts the focus on the empty window, so that the takeover below can only come from the other
    // one's document.
    ASSERT_TRUE(showFocused(*first));
    AppDelegate::registerViewerWindow(second.get(), true, false);
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), second.get());
    EXPECT_FALSE(first->isVisible());

    // The focused window with a document takes over from another that holds one.
    const auto third = viewerWindow(u"c \u2014 Sarn.Kelm"_s);
    ASSERT_TRUE(showFocused(*third));
    // The current primary window holds a document too, so a document alone would not be enough
    // here; the focus tips the balance.
    AppDelegate::registerViewerWindow(third.get(), true, false);
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), third.get());
    EXPECT_TRUE(AppDelegate::isPrimaryViewerWindow(third.get()));
    EXPECT_FALSE(AppDelegate::isPrimaryViewerWindow(second.get()));

    // Windows that are no viewer windows are neither registered nor primary.
    const auto panel = makeWindow({u"SarnViewerMainWindow"_s, {}, true, Qt::Tool});
    // The panel has the main identifier and is registered with a document, yet its tool type keeps
    // it out of the election.
    AppDelegate::registerViewerWindow(panel.get(), true, false);
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), third.get());
    EXPECT_FALSE(AppDelegate::isPrimaryViewerWindow(panel.get()));
    EXPECT_FALSE(AppDelegate::isPrimaryViewerWindow(nullptr));
}

// The main window here is the viewer window that had the focus last, as distinct from the window
// that has it now. A panel taking the focus must not make the application lose track of it.
TEST_F(AppDelegateTest, countsTheViewerWindowFocusedLastAsMainWhileAPanelHasTheFocus)
{
    const auto primary = viewerWindow();
    primary->show();
    AppDelegate::registerViewerWindow(primary.get(), false, false);
    const auto main = viewerWindow(u"Sarn.Kelm"_s);
    ASSERT_TRUE(showFocused(*main));
    const auto panel = makeWindow({{}, u"Colours"_s, false, Qt::Tool});
    // Has to follow the focus on the viewer window: the panel is no viewer window, so the earlier
    // one must be remembered.
    ASSERT_TRUE(showFocused(*panel));
    EXPECT_EQ(AppDelegate::mainWindow(), main.get());

    // Like the key window, the main window takes over from an empty primary window.
    AppDelegate::registerViewerWindow(main.get(), false, false);
    // Neither window holds a document and the panel still has the focus, so it is the standing as
    // main window that decides this takeover.
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), main.get());
    EXPECT_FALSE(primary->isVisible());
}

// Covers two ways of losing the primary window, by destruction and by a change of title, and the
// order in which a successor is chosen: a registered window with a document first, then the
// focused viewer window.
TEST_F(AppDelegateTest, resolvesTheNextPrimaryWindowOnceTheElectedOneIsGone)
{
    auto primary = viewerWindow();
    const auto withDocument = viewerWindow(u"b \u2014 Sarn.Kelm"_s);
    const auto focused = viewerWindow(u"c \u2014 Sarn.Kelm"_s);
    // None of the three has been shown, so focus plays no part and the first registration keeps
    // its place.
    AppDelegate::registerViewerWindow(primary.get(), true, false);
    AppDelegate::registerViewerWindow(withDocument.get(), true, false);
    AppDelegate::registerViewerWindow(focused.get(), false, true);
    ASSERT_EQ(AppDelegate::currentPrimaryWindow(), primary.get());

    // Destroys the elected window. The election must then report null and not a pointer to the
    // deleted window.
    primary.reset();
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), nullptr);
    // Gives the focus to the window without a document, so that the two criteria for a successor
    // point to different windows.
    ASSERT_TRUE(showFocused(*focused));
    // A registered window with a document comes before the focused one.
    EXPECT_EQ(AppDelegate::resolvePrimaryWindow(), withDocument.get());
    // Resolving does not just return a window, it also elects it.
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), withDocument.get());

    // A primary window that stops being a viewer window is forgotten.
    withDocument->setTitle(u"Settings"_s);
    // Registration had given this window the main identifier, but the new title makes it a
    // settings window, so it drops out although it still exists.
    EXPECT_EQ(AppDelegate::currentPrimaryWindow(), nullptr);
    // No other viewer window with a document is left, so the focused one is next in line.
    EXPECT_EQ(AppDelegate::resolvePrimaryWindow(), focused.get());
}

TEST_F(AppDelegateTest, resolvesTheFirstViewerWindowWhenNothingElseQualifies)
{
    const auto settings = makeWindow({{}, u"Settings"_s});
    // A settings window exists, but it cannot stand in for a viewer window, so the result is null.
    EXPECT_EQ(AppDelegate::resolvePrimaryWindow(), nullptr);
    const auto viewer = viewerWindow();
    // This window was neither registered nor shown, so it can only be found among the
    // application's windows. A viewer window left over from another test could be returned in its
    // place.
    EXPECT_EQ(AppDelegate::resolvePrimaryWindow(), viewer.get());
}

TEST_F(AppDelegateTest, keepsTheFrameAndTheChromeMinimumWhenAskedToPreserveIt)
{
    const auto window = viewerWindow();
    window->show();
    AppDelegate::registerViewerWindow(window.get(), true, false);
    // Read after registration, because the chrome minimum height of 600 is more than the 500 the
    // window was built with and can already have changed its size.
    const QRect before = window->geometry();

    // A null window stands for the primary one, and true asks for its frame to be preserved.
    AppDelegate::sizeMainWindowForLoadedDocument(nullptr, true);
    // Lets a resize that was only posted take effect, so that the comparison below would notice
    // it.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), before);
    // The chrome minimum stays: the 520 by 420 used after a normal load is not applied when the
    // frame is preserved.
    EXPECT_EQ(window->minimumSize(), QSize(500, 600));
}

TEST_F(AppDelegateTest, growsThePrimaryWindowIntoTheUsableScreenAreaAfterALoad)
{
    const auto window = viewerWindow();
    window->show();
    AppDelegate::registerViewerWindow(window.get(), true, false);
    const std::optional<QRectF> usable = AppDelegate::usableScreenFrame(window.get());
    ASSERT_TRUE(usable);
    // Growth aims at 1450 by 950. Only on a screen smaller than that in both directions does the
    // frame end up equal to the usable area, which is what the test compares, so a larger screen
    // stops it here.
    ASSERT_LT(usable->width(), 1450) << "the test screen is expected to be smaller than the target";
    ASSERT_LT(usable->height(), 950);

    AppDelegate::sizeMainWindowForLoadedDocument(nullptr, false);
    // Replaces the chrome minimum of 500 by 600: the window may now be lower than before, but not
    // quite as narrow.
    EXPECT_EQ(window->minimumSize(), QSize(520, 420));
    // Compares the frame and not the content, because title bar and borders must fit into the
    // usable area as well.
    EXPECT_TRUE(waitUntil([&] { return QRectF(window->frameGeometry()) == *usable; }))
        << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();

    // Already as large as the screen allows: a second load changes nothing.
    const QRect grown = window->geometry();
    AppDelegate::sizeMainWindowForLoadedDocument(nullptr, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), grown);
}

TEST_F(AppDelegateTest, leavesAWindowWhoseContentIsAlreadyLargeEnough)
{
    const auto window = viewerWindow();
    // Larger than 1450 by 950 in both directions, so there is nothing left to grow.
    window->setGeometry(40, 30, 1500, 1000);
    window->show();
    AppDelegate::registerViewerWindow(window.get(), true, false);
    // The window system may still adjust the new window. That has to settle before the baseline is
    // read, or it would look like an effect of the load.
    QCoreApplication::processEvents();
    const QRect before = window->geometry();

    AppDelegate::sizeMainWindowForLoadedDocument(nullptr, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), before);
    // The minimum changes even when the size does not.
    EXPECT_EQ(window->minimumSize(), QSize(520, 420));
}

TEST_F(AppDelegateTest, acceptsAFileThatDoesNotExistAndQueuesItsURL)
{
    AppDelegate delegate;
    const QString path = u"/nonexistent-sarn-folder/missing.sarn"_s;
    // True means the request was accepted, not that the file could be read: whether it exists is
    // not checked at this point.
    EXPECT_TRUE(delegate.openFile(path));
    // The plain path has been turned into a file URL on its way into the queue.
    EXPECT_EQ(SarnViewerOpenURLQueue::drainAll(), QList<QUrl>{QUrl::fromLocalFile(path)});
}

TEST_F(AppDelegateTest, bringsThePrimaryWindowForwardBeforeQueueingURLsInOrder)
{
    const auto primary = viewerWindow();
    AppDelegate::registerViewerWindow(primary.get(), true, false);
    // Registering a window does not show it, so its visibility further down is the work of
    // openURLs.
    ASSERT_FALSE(primary->isVisible());

    AppDelegate delegate;
    // One web address and one local file, with b before a, so that sorting or dropping either kind
    // would show.
    const QList<QUrl> urls{QUrl(u"https://example.com/b.sarn"_s),
                           QUrl::fromLocalFile(u"/nonexistent-sarn-folder/a.sarn"_s)};
    delegate.openURLs(urls);
    EXPECT_TRUE(primary->isVisible());
    // The window is visible at once, but the focus has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == primary.get(); }));
    EXPECT_EQ(SarnViewerOpenURLQueue::drainAll(), urls);
}

TEST_F(AppDelegateTest, reopensThePrimaryWindowAndLeavesTheRestToTheSystem)
{
    AppDelegate delegate;
    const auto settings = makeWindow({{}, u"Settings"_s});
    // The answer is true with and without a viewer window; what differs is whether a window is
    // brought up.
    EXPECT_TRUE(delegate.shouldHandleReopen()) << "without any viewer window";
    // The settings window is not shown as a substitute when there is no viewer window.
    EXPECT_FALSE(settings->isVisible());

    const auto primary = viewerWindow();
    AppDelegate::registerViewerWindow(primary.get(), false, false);
    EXPECT_TRUE(delegate.shouldHandleReopen());
    EXPECT_TRUE(primary->isVisible());
    // Reopening only shows the window and adds nothing to the URL queue.
    EXPECT_TRUE(SarnViewerOpenURLQueue::drainAll().isEmpty());
}

TEST_F(AppDelegateTest, afterLaunchStylesWindowsAndSizesThePrimaryWindowOnEveryLoad)
{
    const auto existing = viewerWindow();
    AppDelegate delegate;
    // Styles windows that already exist, but through the event loop: the object name is still
    // empty when the call returns and is set once events run.
    delegate.didFinishLaunching();
    EXPECT_TRUE(existing->objectName().isEmpty()) << "styled later, not during the launch call";
    EXPECT_TRUE(
        waitUntil([&] { return existing->objectName() == AppDelegate::mainWindowIdentifier; }));

    // Taking the focus gives a viewer window its chrome again.
    existing->setMinimumSize(QSize(10, 10));
    const auto other = viewerWindow();
    // The focus has to leave the first window and come back, because it is gaining the focus that
    // applies the chrome again. Asking for it on a window that already has it would change
    // nothing.
    ASSERT_TRUE(showFocused(*other));
    ASSERT_TRUE(showFocused(*existing));
    // The 10 by 10 set above has been overwritten, so the minimum is applied afresh and not just
    // once per window.
    EXPECT_EQ(existing->minimumSize(), QSize(500, 600));
    // This window was created after launch and never registered, so it got its name from taking
    // the focus.
    EXPECT_EQ(other->objectName(), AppDelegate::mainWindowIdentifier);

    AppDelegate::registerViewerWindow(existing.get(), true, false);
    const std::optional<QRectF> usable = AppDelegate::usableScreenFrame(existing.get());
    ASSERT_TRUE(usable);
    AppDelegate::sizeMainWindowForLoadedDocument(nullptr, false);
    EXPECT_EQ(existing->minimumSize(), QSize(520, 420));
    EXPECT_TRUE(waitUntil([&] { return QRectF(existing->frameGeometry()) == *usable; }));
}

TEST_F(AppDelegateTest, growsTheWindowThatLoadedTheDocumentNotThePrimaryOne)
{
    const auto primary = viewerWindow();
    primary->show();
    AppDelegate::registerViewerWindow(primary.get(), true, false);
    const auto loading = viewerWindow(u"b \u2014 Sarn.Kelm"_s);
    loading->show();
    AppDelegate::registerViewerWindow(loading.get(), true, false);
    // The second window also holds a document and would win with the focus. The rest of the test
    // means something only if it did not.
    ASSERT_EQ(AppDelegate::currentPrimaryWindow(), primary.get());
    const QRect primaryBefore = primary->geometry();

    // A window passed in takes the place of the primary one as the target.
    AppDelegate::sizeMainWindowForLoadedDocument(loading.get(), false);

    EXPECT_TRUE(waitUntil([&] { return loading->minimumSize() == QSize(520, 420); }));
    // 600 is the width makeWindow gives, so a larger one proves growth without depending on the
    // screen's size.
    EXPECT_TRUE(waitUntil([&] { return loading->width() > 600; }));
    EXPECT_EQ(primary->geometry(), primaryBefore);
    EXPECT_EQ(primary->minimumSize(), QSize(500, 600));
}

// A focused viewer window receives commands even when it is not the primary one. When the focus is
// elsewhere, the primary window receives them.
TEST_F(AppDelegateTest, addressesCommandsToTheFocusedViewerWindowElseToThePrimaryOne)
{
    const auto primary = viewerWindow();
    primary->show();
    AppDelegate::registerViewerWindow(primary.get(), true, false);
    const auto other = viewerWindow(u"b \u2014 Sarn.Kelm"_s);
    AppDelegate::registerViewerWindow(other.get(), true, false);
    ASSERT_EQ(AppDelegate::currentPrimaryWindow(), primary.get());

    // A panel holds the focus: the primary window is addressed.
    const auto panel = makeWindow({{}, u"Inspector"_s, false, Qt::Tool});
    // Some window systems may not give a tool window the focus. The two checks are then skipped,
    // since their precondition is missing.
    if (showFocused(*panel)) {
        EXPECT_TRUE(AppDelegate::isCommandTargetWindow(primary.get()));
        EXPECT_FALSE(AppDelegate::isCommandTargetWindow(other.get()));
    }

    ASSERT_TRUE(showFocused(*other));
    EXPECT_TRUE(AppDelegate::isCommandTargetWindow(other.get()));
    EXPECT_FALSE(AppDelegate::isCommandTargetWindow(primary.get()));
    // The panel is refused because it is no viewer window, and null because there is no window to
    // address.
    EXPECT_FALSE(AppDelegate::isCommandTargetWindow(panel.get()));
    EXPECT_FALSE(AppDelegate::isCommandTargetWindow(nullptr));
}

// Projection mode of the window without its QML: what entering and leaving do to the window's
// presentation and full screen, that leaving undoes only what entering did (the full screen, an
// output window it opened), and that a new document ends the mode and leaves both alone.
#include <app/projection/projectionmode.h>
#include <app/projection/projectionmodewindow.h>
#include <app/projection/projectionpresentation.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/session/sessionnotices.h>
#include <editor/sidebar/sidebarcards.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <support/recordedcommands.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace projectionmode_test {

// Keeps a list of what the mode asks for and carries it out on the presentation at once. A test
// that changes the presentation directly leaves no entry here, which is how it plays a change made
// by the desktop or the user.
class FakeWindow : public ProjectionModeWindow
{
public:
    // Only a reference is kept, so the presentation must outlive this window.
    explicit FakeWindow(WindowPresentation &presentation)
        : m_presentation(presentation)
    {}
    bool isWindowFullScreen() const override { return m_presentation.isWindowFullScreen(); }
    // The desktop does at once what it is asked.
    void setWindowFullScreen(bool fullScreen) override
    {
        requests.append(fullScreen);
        m_presentation.setWindowFullScreen(fullScreen);
    }
    // In order of asking: true for entering full screen, false for leaving it.
    QList<bool> requests;

private:
    WindowPresentation &m_presentation;
};

// An output that counts calls and opens nothing. Its answer tells the mode whether entering opened
// the window, and so whether leaving has to close it.
class FakeOutput : public ProjectionPresentation
{
public:
    // The call is counted even when the answer is false, so a test can tell "asked, but nothing
    // opened" from "not asked".
    bool presentProjectorOutput() override
    {
        ++presented;
        return opensWindow;
    }
    void closeProjectorOutput() override { ++closed; }
    bool opensWindow = true;
    int presented = 0;
    int closed = 0;
};

// Keeps the texts of error notices and ignores the other calls.
class Notices : public SessionNotices
{
public:
    void presentErrorNotice(const QString &message) override { shown.append(message); }
    void clearErrorNotice() override {}
    void presentSavedFile(const QString &, const QString &) override {}
    QStringList shown;
};

class ProjectionModeTest : public testing::Test
{
protected:
    // Opens a document from inline text; the path is only the address given to it. A second call
    // counts as another document, although text and address are the same.
    void openDocument()
    {
        state.current().open(
            SarnDocument::fromData(
                R"({"title": "Wide", "ratio": "16:9", "code": "<canvas></canvas>"})",
                QUrl::fromLocalFile(u"/tools/wide.sarn"_s), SarnDocumentSource::local()),
            {});
    }
    // Looked up on each call, so an expectation reads the state after the latest step.
    const SarnProjectorState &projector() const { return state.runtime().projectorState(); }
    bool cardIsOpen() const
    {
        return state.runtime().expandedSidebarCardIDs().contains(SarnSidebarCard::projectionID());
    }

    // The order of these members matters. The clock goes into the state's environment, the window
    // refers to the state's presentation, and the mode is built from the state, the notices and
    // the window, so each comes after what it uses and is destroyed before it.
    ManualEditorClock clock;
    MainWindowState state{SarnSessionEnvironment::detached(clock)};
    Notices notices;
    FakeWindow window{state.presentation()};
    ProjectionMode mode{state, notices, window};
};

TEST_F(ProjectionModeTest, withoutADocumentOnlyTheNoticeShows)
{
    mode.toggle();
    EXPECT_EQ(notices.shown, QStringList{u"Open a .sarn before using Projection Mode."_s});
    EXPECT_FALSE(mode.isPresented());
    EXPECT_TRUE(window.requests.isEmpty());
    mode.exit(); // off: nothing happens
    EXPECT_TRUE(window.requests.isEmpty());
}

TEST_F(ProjectionModeTest, enteringTakesTheWindowAndLeavingGivesBackWhatItTook)
{
    openDocument();
    // The three settings here are the opposite of what entering should leave, so each expectation
    // below shows a real change.
    state.presentation().pinSidebar(false);
    state.presentation().setSarnFullscreen(true);
    state.docInfoEditor().setIsDocumentInfoPopoverPresented(true);
    // Recording starts after the document is open, so exactly one projector update belongs to
    // entering and a second one to leaving.
    sarn::test::RecordedCommands sent(state.runtime());

    mode.toggle();
    EXPECT_TRUE(mode.isPresented());
    EXPECT_TRUE(projector().mode);
    EXPECT_TRUE(cardIsOpen());
    EXPECT_TRUE(state.presentation().isSidebarPinnedOpen());
    EXPECT_FALSE(state.presentation().isSarnFullscreen());
    EXPECT_FALSE(state.docInfoEditor().isDocumentInfoPopoverPresented());
    EXPECT_EQ(window.requests, QList<bool>{true});
    EXPECT_TRUE(mode.enteredWindowFullScreen());
    ASSERT_EQ(sent.projectorUpdates.size(), 1u);
    EXPECT_TRUE(sent.projectorUpdates.back().state.mode);

    mode.toggle();
    EXPECT_FALSE(mode.isPresented());
    EXPECT_FALSE(projector().mode);
    EXPECT_FALSE(cardIsOpen());
    // The false is there because the mode itself asked for the full screen on entering.
    EXPECT_EQ(window.requests, (QList<bool>{true, false}));
    ASSERT_EQ(sent.projectorUpdates.size(), 2u);
    EXPECT_FALSE(sent.projectorUpdates.back().state.mode);
}

TEST_F(ProjectionModeTest, aWindowAlreadyInFullScreenOrLeftByOtherMeansStaysAsItIs)
{
    openDocument();
    // Set on the presentation, not through the window, so requests stays empty and any entry would
    // be the mode's own.
    state.presentation().setWindowFullScreen(true);
    mode.toggle();
    EXPECT_FALSE(mode.enteredWindowFullScreen());
    mode.exit();
    EXPECT_TRUE(window.requests.isEmpty());
    EXPECT_TRUE(state.presentation().isWindowFullScreen());

    // Entered from a window, then taken out of full screen by the desktop: leaving asks nothing.
    state.presentation().setWindowFullScreen(false);
    mode.toggle();
    ASSERT_EQ(window.requests, QList<bool>{true});
    // The mode had asked for this full screen, but it is gone by the time of leaving. A request
    // for false would be pointless, so the list keeps its single true.
    state.presentation().setWindowFullScreen(false);
    mode.exit();
    EXPECT_EQ(window.requests, QList<bool>{true});
}

TEST_F(ProjectionModeTest, anOutputWindowIsClosedOnLeavingOnlyWhenEnteringOpenedIt)
{
    openDocument();
    FakeOutput output;
    mode.setPresentation(&output);
    mode.toggle();
    mode.exit();
    EXPECT_EQ(output.presented, 1);
    EXPECT_EQ(output.closed, 1);

    // The counters run on from the first round: the mode asks again, making presented 2, but
    // closed stays 1 because this time entering opened nothing.
    output.opensWindow = false; // a mirror window was open already
    mode.toggle();
    mode.exit();
    EXPECT_EQ(output.presented, 2);
    EXPECT_EQ(output.closed, 1);
}

TEST_F(ProjectionModeTest, anotherDocumentEndsTheModeAndLeavesTheFullScreenAndTheOutputAlone)
{
    openDocument();
    FakeOutput output;
    mode.setPresentation(&output);
    mode.toggle();
    // Changes the surfaces, so that the return to the default state can be seen once the next
    // document is open.
    state.session().commands().createProjectorCopy();
    ASSERT_TRUE(state.presentation().isWindowFullScreen());

    // Opening a document ends the mode without exit(). The claims on the full screen and the
    // output are dropped and nothing is undone, so closed stays 0 and no false follows the true in
    // requests.
    openDocument();
    EXPECT_FALSE(mode.isPresented());
    EXPECT_EQ(projector(), SarnProjectorState::defaultState());
    EXPECT_FALSE(mode.enteredWindowFullScreen());
    EXPECT_FALSE(mode.ownsProjectorOutput());
    EXPECT_TRUE(state.presentation().isWindowFullScreen());
    EXPECT_EQ(output.closed, 0);
    EXPECT_EQ(window.requests, QList<bool>{true});

    // Entering again starts from the default surfaces.
    mode.toggle();
    EXPECT_EQ(projector().surfaces.size(), 1);
}

} // namespace projectionmode_test

// Closing the main window and quitting with unsaved edits: the close waits for the save question,
// and only a successful save or "Don't Save" lets the window (and a quit) go on.
#include "documentflowsfixture.h"

#include <app/documents/windowclosing.h>
#include <support/sessiontestaccess.h>

#include <QDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using sarn::test::DocumentFlowsTest;
using sarn::test::sampleDocumentText;

namespace {

const QStringList saveChangesButtons{u"Save"_s, u"Don't Save"_s, u"Cancel"_s};

class WindowClosingTest : public DocumentFlowsTest
{
protected:
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        makeClosing();
        mainWindow.resize(320, 240);
        mainWindow.show();
    }
    void TearDown() override
    {
        closing.reset();
        DocumentFlowsTest::TearDown();
    }

    // The closing of a window whose flows are made as `window` now is.
    void makeClosing()
    {
        closing.reset();
        makeFlows();
        closing = std::make_unique<WindowClosing>(state, *flows);
        closing->attach(&mainWindow);
    }

    // A document opened from its file with one unsaved edit: "speed" at 7 (the file has 1).
    QUrl openEdited(const QString &name = u"poster.sarn"_s)
    {
        const QUrl url = writeFile(name, sampleDocumentText(u"Poster"_s));
        openDocument(url);
        makeDirty();
        return url;
    }

    SarnControlValue savedSpeed(const QUrl &url)
    {
        return SarnDocument::fromData(readFile(url), url, SarnDocumentSource::local())
            .session.controls.first()
            .value;
    }

    // The main window: `window` is the flows' view of it.
    QWindow mainWindow;
    std::unique_ptr<WindowClosing> closing;
};

TEST_F(WindowClosingTest, withoutUnsavedEditsTheWindowClosesAtOnce)
{
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"no document", [] {}},
        {"a document as saved",
         [this] { openDocument(writeFile(u"a.sarn"_s, sampleDocumentText())); }},
        // A package cannot save its edits anywhere: there is nothing to ask.
        {"edits in a standalone package",
         [this] {
             window.configuration = SarnStandaloneAppConfiguration{};
             makeClosing();
             openEdited();
         }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        mainWindow.show();
        row.setUp();
        EXPECT_TRUE(mainWindow.close());
        EXPECT_FALSE(mainWindow.isVisible());
        EXPECT_TRUE(host.alerts.isEmpty());
    }
}

TEST_F(WindowClosingTest, unsavedEditsKeepTheWindowOpenUntilTheQuestionIsAnswered)
{
    struct Case
    {
        const char *name;
        int button;
        bool closes;
        SarnControlValue speedInFile;
        bool isDirty;
    };
    const Case cases[] = {
        {"Save", 0, true, SarnControlValue::fromNumber(7), false},
        {"Don't Save", 1, true, SarnControlValue::fromNumber(1), false},
        {"Cancel", 2, false, SarnControlValue::fromNumber(1), true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        host.alerts.clear();
        mainWindow.show();
        const QUrl url = openEdited();

        EXPECT_FALSE(mainWindow.close());
        EXPECT_TRUE(mainWindow.isVisible());
        ASSERT_EQ(host.alerts.size(), 1);
        EXPECT_EQ(host.alerts[0].messageText, u"Save changes to poster?"_s);
        // One slider moved: the question names that kind of edit alone.
        EXPECT_EQ(host.alerts[0].informativeText,
                  u"Your current control values have not been saved."_s);
        EXPECT_EQ(host.alerts[0].buttons, saveChangesButtons);
        EXPECT_EQ(savedSpeed(url), SarnControlValue::fromNumber(1));

        host.answerAlert(row.button);
        ASSERT_TRUE(waitForFileWork());
        EXPECT_EQ(mainWindow.isVisible(), !row.closes);
        EXPECT_EQ(savedSpeed(url), row.speedInFile);
        EXPECT_EQ(state.runtime().isDocumentDirty(), row.isDirty);
        // Cancel keeps everything: the edits are still there to save.
        EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s),
                  SarnControlValue::fromNumber(7));
    }
}

TEST_F(WindowClosingTest, aSaveThatFailsOrIsCancelledKeepsTheWindowOpen)
{
    struct Case
    {
        const char *name;
        std::function<void()> open;
        std::function<void()> afterSave;
    };
    const Case cases[] = {
        {"the file's folder is gone",
         [this] {
             ASSERT_TRUE(QDir(folder.path()).mkdir(u"gone"_s));
             openEdited(u"gone/poster.sarn"_s);
             ASSERT_TRUE(QDir(folder.filePath(u"gone"_s)).removeRecursively());
         },
         [this] { EXPECT_FALSE(notice.message().isEmpty()); }},
        {"the save panel of a gallery document is cancelled",
         [this] {
             ASSERT_TRUE(loadDocument(writeFile(u"g.sarn"_s, sampleDocumentText()),
                                      SarnDocumentSource::gallery()));
             makeDirty();
         },
         [this] { host.answerSavePanel(std::nullopt); }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        mainWindow.show();
        row.open();
        EXPECT_FALSE(mainWindow.close());
        host.answerAlert(0);
        ASSERT_TRUE(waitForFileWork());
        row.afterSave();
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_TRUE(state.runtime().isDocumentDirty());
    }
}

TEST_F(WindowClosingTest, aSecondCloseAsksAgainAndOneAnswerCloses)
{
    openEdited();
    EXPECT_FALSE(mainWindow.close());
    EXPECT_FALSE(mainWindow.close());
    EXPECT_EQ(host.alerts.size(), 2);
    EXPECT_TRUE(mainWindow.isVisible());
    host.answerAlert(1);
    EXPECT_FALSE(mainWindow.isVisible());
}

// The application's own quit, with its event loop running: it closes the window, which asks
// first; the answer decides whether the application ends.
TEST_F(WindowClosingTest, quittingWaitsForTheQuestionAndAnAnswerThatKeepsTheEditsStopsIt)
{
    struct Case
    {
        const char *name;
        int button;
        bool quits;
    };
    const Case cases[] = {{"Save", 0, true}, {"Cancel", 2, false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        host.alerts.clear();
        mainWindow.show();
        const QUrl url = openEdited();
        bool askedWhileOpen = false;
        // Timers of this round only: a stray exit after the loop would end the next one early.
        // Ends the round once the answer, and a save it asked for, left the window open.
        QTimer stillRunning;
        stillRunning.setInterval(10);
        QObject::connect(&stillRunning, &QTimer::timeout, [this] {
            if (!flows->hasFileWorkRunning() && mainWindow.isVisible())
                QCoreApplication::exit(7);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(20000);
        QTimer::singleShot(0, closing.get(), [this] { closing->requestQuit(); });
        QTimer::singleShot(0, closing.get(), [&] {
            askedWhileOpen = host.alerts.size() == 1 && mainWindow.isVisible();
            host.answerAlert(row.button);
            stillRunning.start();
        });
        const int status = QCoreApplication::exec();

        EXPECT_TRUE(askedWhileOpen);
        EXPECT_EQ(status, row.quits ? 0 : 7);
        EXPECT_EQ(mainWindow.isVisible(), !row.quits);
        EXPECT_EQ(savedSpeed(url), SarnControlValue::fromNumber(row.quits ? 7 : 1));
    }
}

TEST_F(WindowClosingTest, theSessionsEndAsksNowAndLeavesTheWindowOpen)
{
    struct Case
    {
        const char *name;
        int button;
        bool mayEnd;
        bool isDirty;
    };
    const Case cases[] = {
        {"Save", 0, true, false},
        {"Don't Save", 1, true, false},
        {"Cancel", 2, false, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        host.alerts.clear();
        openEdited();
        // Answered from the event loop the question runs.
        QTimer::singleShot(0, closing.get(), [&] { host.answerAlert(row.button); });
        EXPECT_EQ(closing->confirmSessionEnd(), row.mayEnd);
        EXPECT_EQ(host.alerts.size(), 1);
        EXPECT_EQ(state.runtime().isDocumentDirty(), row.isDirty);
        EXPECT_TRUE(mainWindow.isVisible());
    }

    host.alerts.clear();
    sarn::test::writableRuntime(state).setIsDocumentDirty(false);
    EXPECT_TRUE(closing->confirmSessionEnd());
    EXPECT_TRUE(host.alerts.isEmpty());
}

// A recording of the window: under way until finished, and then only once asked to finish and
// its file is written.
class FakeRecording final : public WindowClosingWork
{
public:
    bool isUnderWay() const override { return underWay; }
    void finish(std::function<void()> whenDone) override
    {
        ++finishes;
        pending = std::move(whenDone);
    }
    void written()
    {
        underWay = false;
        if (pending)
            std::exchange(pending, {})();
    }

    bool underWay = true;
    int finishes = 0;
    std::function<void()> pending;
};

// A running recording is stopped and saved before the window closes: after the save question
// when there are edits, once however often the window is closed meanwhile, and a quit goes on
// when the file is written.
TEST_F(WindowClosingTest, aRunningRecordingIsSavedBeforeTheWindowCloses)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "with edits" : "without edits");
        host.alerts.clear();
        FakeRecording recording;
        closing->setWork(&recording);
        mainWindow.show();
        if (edited)
            openEdited();
        else
            openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));

        EXPECT_FALSE(mainWindow.close());
        if (edited) {
            // The question comes first; the recording runs on while it is up.
            ASSERT_EQ(host.alerts.size(), 1);
            EXPECT_EQ(recording.finishes, 0);
            host.answerAlert(1);
            ASSERT_TRUE(waitForFileWork());
        }
        EXPECT_EQ(recording.finishes, 1);
        EXPECT_FALSE(mainWindow.close());
        EXPECT_EQ(recording.finishes, 1);
        EXPECT_TRUE(mainWindow.isVisible());

        recording.written();
        EXPECT_TRUE(sarn::test::waitUntil([this] { return !mainWindow.isVisible(); }, 5000));
        EXPECT_EQ(host.alerts.size(), edited ? 1 : 0);
        closing->setWork(nullptr);
    }

    // Quitting with a recording running: the application ends once its file is written.
    FakeRecording recording;
    closing->setWork(&recording);
    mainWindow.show();
    QTimer::singleShot(0, closing.get(), [this] { closing->requestQuit(); });
    QTimer::singleShot(50, closing.get(), [&] {
        EXPECT_TRUE(mainWindow.isVisible());
        recording.written();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(recording.finishes, 1);
    closing->setWork(nullptr);
}

} // namespace

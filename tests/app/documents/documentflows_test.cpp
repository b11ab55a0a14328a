#include "documentflowsfixture.h"

#include <app/shell/openurlqueue.h>
#include <files/recentsarnfilestore.h>

#include <QDateTime>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace documentflows_test {

using namespace Qt::Literals::StringLiterals;
using sarn::test::DocumentFlowsTest;
using sarn::test::sampleDocumentText;

const QString chooseText = u"Choose a .sarn file to open."_s;

class OpenDocumentTest : public DocumentFlowsTest
{
protected:
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        SarnViewerOpenURLQueue::resetForTesting();
    }
    // Lets the validation that every external open waits for run, and the read after it.
    void settle()
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitForFileWork());
    }
};

TEST_F(OpenDocumentTest, aFileThatIsNoSessionIsRefusedWithANotice)
{
    flows->openSarnFile(writeFile(u"notes.txt"_s, "hello"));
    EXPECT_EQ(notice.message(), chooseText);
    EXPECT_EQ(notice.fileName(), u"notes.txt"_s);
    EXPECT_EQ(flows->pendingExternalOpen(), std::nullopt);
}

TEST_F(OpenDocumentTest, aSessionFileOpensOnTheNextTurnOfTheEventLoop)
{
    const QUrl url = writeFile(u"Tool.SARN"_s, sampleDocumentText());
    flows->openSarnFile(url);
    EXPECT_EQ(flows->pendingExternalOpen(), (PendingExternalSarnOpen{url, url}));
    EXPECT_EQ(state.session().document(), std::nullopt);
    settle();
    EXPECT_EQ(flows->pendingExternalOpen(), std::nullopt);
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, url);
}

TEST_F(OpenDocumentTest, ofSeveralQueuedFilesOnlyTheLastSessionOpens)
{
    const QUrl first = writeFile(u"first.sarn"_s, sampleDocumentText());
    const QUrl second = writeFile(u"second.sarn"_s, sampleDocumentText());
    const QUrl text = writeFile(u"notes.txt"_s, "hello");
    for (const QUrl &url : {first, second, text})
        SarnViewerOpenURLQueue::enqueue(url);
    flows->processQueuedOpenURLs();
    EXPECT_EQ(notice.message(), chooseText);
    settle();
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, second);
    EXPECT_FALSE(SarnViewerOpenURLQueue::contains(first));
}

TEST_F(OpenDocumentTest, queuedFilesWaitForThePrimaryWindowAndStandaloneDropsThem)
{
    const QUrl url = writeFile(u"a.sarn"_s, sampleDocumentText());
    SarnViewerOpenURLQueue::enqueue(url);
    window.isPrimary = false;
    makeFlows();
    flows->processQueuedOpenURLs();
    EXPECT_TRUE(SarnViewerOpenURLQueue::contains(url));

    window.isPrimary = true;
    window.configuration = SarnStandaloneAppConfiguration{};
    makeFlows();
    flows->processQueuedOpenURLs();
    settle();
    EXPECT_FALSE(SarnViewerOpenURLQueue::contains(url));
    EXPECT_EQ(state.session().document(), std::nullopt);
}

TEST_F(OpenDocumentTest, aFileGoneBeforeValidationLeavesTheRecentList)
{
    const QUrl url = writeFile(u"gone.sarn"_s, sampleDocumentText());
    RecentSarnFileStore::record(url, u"gone.sarn"_s, QDateTime::currentDateTimeUtc(),
                                preferences->settings());
    flows->openSarnFile(url);
    QFile::remove(url.toLocalFile());
    settle();
    EXPECT_EQ(notice.message(), u"That .sarn file could not be found."_s);
    EXPECT_EQ(notice.fileName(), u"gone.sarn"_s);
    EXPECT_TRUE(RecentSarnFileStore::entries(preferences->settings()).isEmpty());
}

TEST_F(OpenDocumentTest, theOpenCommandAsksAboutEditsThenShowsThePanel)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    flows->openFileWithSavePrompt();
    ASSERT_EQ(host.alerts.size(), 1);
    EXPECT_EQ(host.alerts.first().messageText, u"Save changes to a?"_s);
    host.answerAlert(1);
    ASSERT_TRUE(host.pendingOpenPanel);
    EXPECT_EQ(host.openPanelMessage, u"Choose a .sarn file to preview."_s);
    const QUrl chosen = writeFile(u"b.sarn"_s, sampleDocumentText());
    host.answerOpenPanel(chosen);
    settle();
    EXPECT_EQ(state.session().document()->url, chosen);
    EXPECT_EQ(host.alerts.size(), 1); // the edits were dropped already
}

TEST_F(OpenDocumentTest, thePromptsSaveWritesTheEditsBeforeTheNextFileOpens)
{
    const QUrl first = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(first);
    makeDirty();
    const QUrl second = writeFile(u"b.sarn"_s, sampleDocumentText());
    flows->openSarnFile(second);
    settle();
    host.answerAlert(0);
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(SarnDocument::fromData(readFile(first), first, SarnDocumentSource::local())
                  .session.controls.first()
                  .value,
              SarnControlValue::fromNumber(7));
    EXPECT_EQ(state.session().document()->url, second);
}

TEST_F(OpenDocumentTest, cancellingThePromptKeepsTheDocumentAndForgetsTheFile)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    flows->openSarnFile(writeFile(u"b.sarn"_s, sampleDocumentText()));
    settle();
    host.answerAlert(2);
    EXPECT_EQ(state.session().document()->url.fileName(), u"a.sarn"_s);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(flows->pendingExternalOpen(), std::nullopt);
}

TEST_F(OpenDocumentTest, dontSaveFollowedByAFailedReadKeepsTheEditsUnsaved)
{
    openDocument(writeFile(u"a.sarn"_s, sampleDocumentText()));
    makeDirty();
    flows->openSarnFile(writeFile(u"broken.sarn"_s, "{not json"));
    settle();
    host.answerAlert(1);
    ASSERT_TRUE(waitForFileWork());
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url.fileName(), u"a.sarn"_s);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(7));
    EXPECT_EQ(notice.message(), u"This file doesn't look like a Sarn session."_s);
}

TEST_F(OpenDocumentTest, aBadFileHandedOverKeepsTheCleanDocumentOpen)
{
    const QUrl open = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(open);
    flows->openSarnFile(writeFile(u"broken.sarn"_s, "{not json"));
    settle();
    EXPECT_TRUE(host.alerts.isEmpty());
    ASSERT_TRUE(state.session().document());
    EXPECT_EQ(state.session().document()->url, open);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(notice.message(), u"This file doesn't look like a Sarn session."_s);
}

TEST_F(OpenDocumentTest, reloadAsksFirstAndDontSaveDropsTheEdits)
{
    const QUrl url = writeFile(u"a.sarn"_s, sampleDocumentText());
    openDocument(url);
    makeDirty();
    flows->reloadDocument();
    host.answerAlert(2);
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(7));

    flows->reloadDocument();
    host.answerAlert(1);
    ASSERT_TRUE(waitForFileWork());
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(1));
    EXPECT_FALSE(state.runtime().isDocumentDirty());
    EXPECT_EQ(state.session().document()->url, url);
}

TEST_F(OpenDocumentTest, droppedFilesOpenOnlyWhenTheyAreSessions)
{
    flows->openDroppedFileURL(writeFile(u"notes.txt"_s, "hello"));
    EXPECT_EQ(notice.message(), QString());
    const QUrl url = writeFile(u"a.sarn"_s, sampleDocumentText());
    flows->openDroppedFileURL(url);
    settle();
    EXPECT_EQ(state.session().document()->url, url);
}

TEST_F(OpenDocumentTest, savingACloudDocumentFromThePromptSaysWhyAndRunsNoNextStep)
{
    ASSERT_TRUE(loadDocument(writeFile(u"c.sarn"_s, sampleDocumentText()),
                             SarnDocumentSource::mySarns(u"5"_s)));
    makeDirty();
    int nextRuns = 0;
    flows->confirmSaveChanges([&](bool) { ++nextRuns; });
    EXPECT_EQ(host.alerts.first().buttons.first(), u"Save to My Sarns"_s);
    host.answerAlert(0);
    EXPECT_EQ(nextRuns, 0);
    EXPECT_EQ(notice.message(), sarn::cloudSaveUnavailableMessage());
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(host.savePanelCount, 0);
}

} // namespace documentflows_test

// A page whose tool holds its thread for good: once a document is handed over the page is asked
// whether it still answers, and one that does not has its process ended, once, with no recovery
// of its own; the next load gets a page of its own.
#include "coordinatorfixture.h"

#include <runtime/renderer/pageresponsiveness.h>
#include <runtime/renderer/scriptguard.h>

namespace stoppedpage_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

class StoppedPageTest : public CoordinatorTest
{
protected:
    StoppedPageTest()
    {
        QObject::connect(&coordinator, &RendererCoordinator::pageStoppedResponding,
                         [this](const QUuid &loadID) { stopped.push_back(loadID); });
        QObject::connect(&coordinator, &RendererCoordinator::pageProcessEnded,
                         [this] { ++processEnds; });
    }

    qsizetype questions() const { return host.scripts.count(sarn::guardedScript(u"1"_s)); }

    std::vector<QUuid> stopped;
    int processEnds = 0;
};

TEST_F(StoppedPageTest, anEmptyPageIsNotAskedAndAnAnsweringOneIsNeverEnded)
{
    makeViewerReady();
    clock.advance(60s);
    EXPECT_EQ(questions(), 0);

    const QUuid load = QUuid::createUuid();
    renderDocument("e30=", load);
    for (int second = 0; second < 60; ++second) {
        clock.advance(1s);
        host.settle();
    }
    deliver();
    EXPECT_GE(questions(), 25);
    EXPECT_EQ(host.endedProcesses, 0);
    EXPECT_TRUE(stopped.empty());
    EXPECT_TRUE(coordinator.isDocumentRendered());
}

TEST_F(StoppedPageTest, aPageThatStopsAnsweringIsEndedOnceAndItsDocumentIsNotSentAgain)
{
    makeViewerReady();
    const QUuid load = QUuid::createUuid();
    renderDocument("e30=", load);
    const qsizetype pagesBefore = host.pages.size();

    // The tool starts its endless loop: nothing is answered any more.
    clock.advance(PageResponsiveness::probeInterval);
    ASSERT_EQ(questions(), 1);
    clock.advance(PageResponsiveness::answerTimeout - 1ms);
    EXPECT_EQ(host.endedProcesses, 0);
    clock.advance(1ms);
    deliver();
    EXPECT_EQ(host.endedProcesses, 1);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped.front(), load);
    EXPECT_FALSE(coordinator.isDocumentRendered());
    EXPECT_FALSE(coordinator.isPageFresh());

    // The engine reports the end it was asked for: no crash to recover from.
    coordinator.renderProcessTerminated();
    deliver();
    EXPECT_EQ(processEnds, 0);

    // The same inputs again (any update of the view) load nothing by themselves.
    const qsizetype scriptsBefore = host.scripts.size();
    coordinator.update(inputs);
    clock.advance(60s);
    host.settle();
    deliver();
    EXPECT_EQ(host.pages.size(), pagesBefore);
    EXPECT_EQ(host.scripts.size(), scriptsBefore);
    EXPECT_EQ(host.endedProcesses, 1);
    EXPECT_EQ(stopped.size(), 1u);

    // A later crash of another page is a crash again.
    coordinator.renderProcessTerminated();
    deliver();
    EXPECT_EQ(processEnds, 1);
}

TEST_F(StoppedPageTest, theNextLoadGetsANewPageThatIsWatchedAfresh)
{
    makeViewerReady();
    renderDocument("e30=", QUuid::createUuid());
    clock.advance(PageResponsiveness::probeInterval + PageResponsiveness::answerTimeout);
    coordinator.renderProcessTerminated();
    deliver();
    ASSERT_EQ(host.endedProcesses, 1);
    host.answerNext(); // the stale question, answered by no one that counts
    const qsizetype pagesBefore = host.pages.size();

    // The next document (or Reload) comes as a new load with a new reload identifier.
    inputs.reloadID = QUuid::createUuid();
    const QUuid next = QUuid::createUuid();
    inputs.documentBase64 = QByteArray("eyJhIjoxfQ==");
    inputs.previewLoadID = next;
    coordinator.update(inputs);
    EXPECT_EQ(host.pages.size(), pagesBefore + 1);
    coordinator.navigationFinished();
    host.settle();
    post({{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, identifierText(next)}});
    deliver();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back(), next);

    // The new page is watched, and answering keeps it.
    const qsizetype asked = questions();
    for (int second = 0; second < 20; ++second) {
        clock.advance(1s);
        host.settle();
    }
    EXPECT_GT(questions(), asked);
    EXPECT_EQ(host.endedProcesses, 1);
}

TEST_F(StoppedPageTest, theNextLoadWaitsUntilTheEngineHasSeenTheEndOrAWhile)
{
    for (const bool reported : {true, false}) {
        SCOPED_TRACE(reported ? "the end reported" : "the end never reported");
        makeViewerReady();
        renderDocument("e30=", QUuid::createUuid());
        clock.advance(PageResponsiveness::probeInterval + PageResponsiveness::answerTimeout);
        deliver();
        const qsizetype pagesBefore = host.pages.size();

        // A document opened before the engine saw the end touches the page in no way.
        inputs.reloadID = QUuid::createUuid();
        inputs.documentBase64 = QByteArray("eyJhIjoxfQ==");
        inputs.previewLoadID = QUuid::createUuid();
        coordinator.update(inputs);
        EXPECT_EQ(host.pages.size(), pagesBefore);
        if (reported)
            coordinator.renderProcessTerminated();
        else
            clock.advance(RendererCoordinator::processEndWait);
        EXPECT_EQ(host.pages.size(), pagesBefore + 1) << "the waiting load never went";
        deliver();
        EXPECT_EQ(processEnds, 0);
        coordinator.dismantle();
        host.settle();
    }
}

TEST_F(StoppedPageTest, aReloadOrATearDownEndsTheWatchOfThePageBefore)
{
    makeViewerReady();
    renderDocument("e30=", QUuid::createUuid());
    clock.advance(PageResponsiveness::probeInterval);
    ASSERT_EQ(questions(), 1);
    // Unanswered when the page goes: its time-out counts for nothing.
    coordinator.dismantle();
    clock.advance(PageResponsiveness::answerTimeout * 2);
    deliver();
    EXPECT_EQ(host.endedProcesses, 0);
    EXPECT_TRUE(stopped.empty());
}

} // namespace stoppedpage_test

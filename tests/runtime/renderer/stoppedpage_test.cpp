// A page whose tool holds its thread for good, or more memory than a page may: once a document is
// handed over the page is asked whether it still answers and its process's memory is looked at,
// and one that does not answer, or holds more than the cap, has its process ended, once, with no
// recovery of its own; the next load gets a page of its own.
#include "coordinatorfixture.h"

#include <runtime/renderer/pagememorywatch.h>
#include <runtime/renderer/pagereplacement.h>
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
        QObject::connect(&coordinator, &RendererCoordinator::pageEnded,
                         [this](const QUuid &loadID, PageEndReason reason) {
                             stopped.push_back(loadID);
                             reasons.push_back(reason);
                         });
        QObject::connect(&coordinator, &RendererCoordinator::pageProcessEnded,
                         [this] { ++processEnds; });
    }

    qsizetype questions() const { return host.scripts.count(sarn::guardedScript(u"1"_s)); }

    std::vector<QUuid> stopped;
    std::vector<PageEndReason> reasons;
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
    EXPECT_EQ(reasons.front(), PageEndReason::StoppedResponding);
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

// A view that makes pages: the ended page's view goes with its process, and a new page takes
// its place, so the engine is never left to find a process ended from outside.
class NewPages : public PageReplacement
{
public:
    ScriptHost *replaceEndedPage() override
    {
        made.push_back(std::make_unique<FakeScriptHost>());
        return made.back().get();
    }
    std::vector<std::unique_ptr<FakeScriptHost>> made;
};

TEST_F(StoppedPageTest, anEndedPageIsReplacedByANewOneInsteadOfEndingItsProcess)
{
    NewPages views;
    coordinator.setPageReplacement(&views);
    makeViewerReady();
    const QUuid load = QUuid::createUuid();
    renderDocument("e30=", load);
    const qsizetype pagesBefore = host.pages.size();
    clock.advance(PageResponsiveness::probeInterval + PageResponsiveness::answerTimeout);
    deliver();
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped.front(), load);
    EXPECT_EQ(host.endedProcesses, 0);
    ASSERT_EQ(views.made.size(), 1u);
    FakeScriptHost &next = *views.made.front();

    // The new page stays empty until a load asks for it: the tool is not run again by itself.
    coordinator.update(inputs);
    clock.advance(10s);
    deliver();
    EXPECT_TRUE(next.pages.isEmpty());
    EXPECT_FALSE(coordinator.isDocumentRendered());

    // The next document goes into the new page at once, the old one left alone.
    inputs.reloadID = QUuid::createUuid();
    const QUuid nextLoad = QUuid::createUuid();
    inputs.documentBase64 = QByteArray("eyJhIjoxfQ==");
    inputs.previewLoadID = nextLoad;
    coordinator.update(inputs);
    EXPECT_EQ(next.pages.size(), 1);
    EXPECT_EQ(host.pages.size(), pagesBefore);
    coordinator.navigationFinished();
    next.settle();
    post({{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, identifierText(nextLoad)}});
    deliver();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back(), nextLoad);
    EXPECT_EQ(processEnds, 0);
    coordinator.dismantle();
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

// The memory cap of these tests: any page past it is over.
constexpr qint64 testCap = 500'000'000;

class GreedyPageTest : public StoppedPageTest
{
protected:
    GreedyPageTest() { PageMemoryWatch::setCapForTests(testCap); }
    ~GreedyPageTest() override { PageMemoryWatch::setCapForTests(std::nullopt); }

    // Lets time pass while the page answers every question, so only its memory can end it.
    void runAnswering(std::chrono::milliseconds span)
    {
        for (auto passed = 0ms; passed < span; passed += 50ms) {
            clock.advance(50ms);
            host.settle();
        }
        deliver();
    }
};

TEST_F(GreedyPageTest, aPageIsHeldToTheCapOnlyOnceItHoldsADocument)
{
    // The viewer's own page, before any tool, is not watched.
    host.residentBytes = testCap * 4;
    makeViewerReady();
    runAnswering(10s);
    EXPECT_EQ(host.endedProcesses, 0);

    // A tool at the cap is kept, and one whose process cannot be read is looked at again.
    host.residentBytes = testCap;
    const QUuid load = QUuid::createUuid();
    renderDocument("e30=", load);
    runAnswering(10s);
    host.residentBytes.reset();
    runAnswering(10s);
    EXPECT_EQ(host.endedProcesses, 0);
    EXPECT_TRUE(stopped.empty());
    EXPECT_TRUE(coordinator.isDocumentRendered());

    // One byte past it, and the page is ended within a look, once, naming its load.
    host.residentBytes = testCap + 1;
    clock.advance(PageMemoryWatch::lookInterval);
    deliver();
    EXPECT_EQ(host.endedProcesses, 1);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped.front(), load);
    EXPECT_EQ(reasons.front(), PageEndReason::TooMuchMemory);
    EXPECT_FALSE(coordinator.isDocumentRendered());
    EXPECT_TRUE(log.containsPrefix(u"the page holds too much memory"_s));

    // Its end is no crash to recover from, and neither watch ends it again.
    coordinator.renderProcessTerminated();
    runAnswering(20s);
    EXPECT_EQ(processEnds, 0);
    EXPECT_EQ(host.endedProcesses, 1);
    EXPECT_EQ(stopped.size(), 1u);
}

TEST_F(GreedyPageTest, theNextLoadIsWatchedAfresh)
{
    makeViewerReady();
    renderDocument("e30=", QUuid::createUuid());
    host.residentBytes = testCap * 2;
    runAnswering(PageMemoryWatch::lookInterval);
    coordinator.renderProcessTerminated();
    deliver();
    ASSERT_EQ(host.endedProcesses, 1);

    // The next document comes as a new load: a new page, watched from its hand-over on.
    host.residentBytes = testCap / 2;
    inputs.reloadID = QUuid::createUuid();
    const QUuid next = QUuid::createUuid();
    inputs.documentBase64 = QByteArray("eyJhIjoxfQ==");
    inputs.previewLoadID = next;
    coordinator.update(inputs);
    coordinator.navigationFinished();
    host.settle();
    post({{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, identifierText(next)}});
    runAnswering(5s);
    EXPECT_EQ(host.endedProcesses, 1);
    host.residentBytes = testCap * 2;
    runAnswering(PageMemoryWatch::lookInterval);
    EXPECT_EQ(host.endedProcesses, 2);
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(stopped.back(), next);
}

TEST_F(GreedyPageTest, aPageTornDownIsLookedAtNoMore)
{
    makeViewerReady();
    renderDocument("e30=", QUuid::createUuid());
    host.residentBytes = testCap / 2;
    runAnswering(1s);
    coordinator.dismantle();
    host.residentBytes = testCap * 2;
    runAnswering(5s);
    EXPECT_EQ(host.endedProcesses, 0);
    EXPECT_TRUE(stopped.empty());
}

} // namespace stoppedpage_test

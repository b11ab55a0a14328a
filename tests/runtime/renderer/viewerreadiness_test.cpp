/*
 * Drives the coordinator's wait for a ready page with a fake script host and a clock moved by
 * hand. A probe is a script that contains probeMarker; it stays unanswered until host.settle(),
 * and a retry comes only when the clock is advanced. The tests count scripts and log lines to see
 * when probing goes on, stops or starts over. A document sent to the page shows as a script with
 * bufferMarker.
 */
#include "coordinatorfixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace viewerreadiness_test {

namespace {

const QString probeMarker = u"window.sarnDesktopRuntime"_s;
const QString bufferMarker = u"window.sarnBridge.beginLoad("_s;

} // namespace

TEST_F(CoordinatorTest, probesThirteenTimesEightyMillisecondsApartAndThenGivesUp)
{
    host.pageReady = false;
    inputs.documentBase64 = "document"_ba;
    loadPage();
    host.settle();
    for (int retry = 1; retry <= 12; ++retry) {
        // The first probe has gone out before the loop, so at 79 ms the count still equals the
        // retry number, and the next millisecond adds one. Twelve retries make 13 probes, the last
        // at 12 * 80 = 960 ms.
        clock.advance(79ms);
        EXPECT_EQ(host.count(probeMarker), retry) << "retry " << retry << " came early";
        clock.advance(1ms);
        host.settle();
    }
    EXPECT_EQ(host.count(probeMarker), 13);
    EXPECT_EQ(log.count(u"viewer readiness probe timed out"_s), 1);
    // Time for 25 more intervals, so a retry timer still running would show in the count.
    clock.advance(2s);
    EXPECT_EQ(host.count(probeMarker), 13);
    EXPECT_FALSE(coordinator.isViewerLoaded());
    EXPECT_EQ(host.count(bufferMarker), 0);

    // The runtime can still announce itself; the held document then starts.
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_TRUE(coordinator.isViewerLoaded());
    EXPECT_EQ(log.count(u"viewer ready: viewer-ready"_s), 1);
    EXPECT_EQ(host.count(bufferMarker), 1);
}

TEST_F(CoordinatorTest, aProbeThatFailsIsLoggedAndAskedAgain)
{
    bool failOnce = true;
    host.responder = [&](const QString &script) {
        // The marker is tested first, so other scripts do not use up the single failure.
        if (script.contains(probeMarker) && std::exchange(failOnce, false))
            return FakeScriptHost::throws(u"sarnBridge is busy"_s);
        return FakeScriptHost::returns(true);
    };
    loadPage();
    host.settle();
    EXPECT_EQ(log.count(u"viewer readiness probe error: sarnBridge is busy"_s), 1);
    EXPECT_FALSE(coordinator.isViewerLoaded());
    clock.advance(80ms);
    host.settle();
    EXPECT_TRUE(coordinator.isViewerLoaded());
}

TEST_F(CoordinatorTest, readinessIsLoggedOnceButItsStepsRunForEveryAnnouncement)
{
    makeViewerReady();
    // Making the page ready has already run such scripts, so the test compares against these
    // counts and not against zero.
    const qsizetype gridScripts = host.count(u"window.sarnBridge.applyGridSettings("_s);
    const qsizetype appearanceScripts = host.count(u"window.sarnBridge.applyAppearance("_s);
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_EQ(log.count(u"viewer ready: didFinish"_s), 1);
    EXPECT_EQ(log.count(u"viewer ready: viewer-ready"_s), 0);
    // The page state is forced again, without the appearance.
    EXPECT_EQ(host.count(u"window.sarnBridge.applyGridSettings("_s), gridScripts + 1);
    EXPECT_EQ(host.count(u"window.sarnBridge.applyAppearance("_s), appearanceScripts);
}

TEST_F(CoordinatorTest, aReloadWhileProbingEndsTheOldProbingAndStartsAgainAtTheNextPageEnd)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    ASSERT_EQ(host.count(probeMarker), 1);

    // A new reload identifier makes update start a reload. The second that follows is longer than
    // the whole 960 ms of probing, so a retry left over from the old page would be counted.
    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    clock.advance(1s);
    host.settle();
    EXPECT_EQ(host.count(probeMarker), 1);

    host.pageReady = true;
    coordinator.navigationFinished();
    host.settle();
    EXPECT_EQ(host.count(probeMarker), 2);
    EXPECT_TRUE(coordinator.isViewerLoaded());
}

TEST_F(CoordinatorTest, anAnswerOfThePageBeforeAReloadIsDropped)
{
    loadPage(); // the probe waits unanswered
    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    // The answer arrives after the reload, so it speaks for a page that is gone and must not mark
    // the new one as loaded.
    host.settle(); // the old page's probe says ready
    EXPECT_FALSE(coordinator.isViewerLoaded());
    EXPECT_EQ(log.count(u"viewer ready: didFinish"_s), 0);
}

} // namespace viewerreadiness_test

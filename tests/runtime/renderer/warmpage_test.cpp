/*
 * Checks when a page loaded ahead of time can take a document without loading another page. The
 * tests bring a page to some state, open a document through update, and count host.pages to see
 * whether the page was kept or replaced. The begin and finish scripts show that the document was
 * handed over, and isPageFresh tells whether the page could still take one. Probing runs on the
 * fixture's manual clock, so a page becomes ready only after the host settles.
 */
#include "coordinatorfixture.h"

#include <document/controlmessages.h>

#include <QFileInfo>

// Named after the file, so files compiled together keep their helpers apart.
namespace warmpage_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString probeMarker = u"window.sarnDesktopRuntime"_s;
const QString bufferMarker = u"window.sarnBridge.beginLoad("_s;
const QString finishMarker = u"window.sarnBridge.finishLoad("_s;

// A coordinator of the window's view: it keeps its page warm and builds it from the real runtime.
class WarmPageTest : public CoordinatorTest
{
protected:
    WarmPageTest()
    {
        // Both settings are made in the constructor, before a test loads its page. The resource
        // root is the folder that holds the file named by the macro.
        coordinator.setReusesFreshPage(true);
        coordinator.setViewerResourceRoot(
            QFileInfo(QString::fromUtf8(SARN_RUNTIME_MODULES)).absolutePath());
    }
    // A document opened as the window opens one: a new load, a new reload identifier.
    void openDocument(const QByteArray &text)
    {
        // The fields are set together before the single update, so the coordinator sees the
        // document and the new reload identifier as one change.
        inputs.documentBase64 = text;
        inputs.previewLoadID = QUuid::createUuid();
        inputs.reloadID = QUuid::createUuid();
        coordinator.update(inputs);
    }
    // The new page loads and is found ready.
    void newPageLoads()
    {
        coordinator.navigationFinished();
        host.settle();
    }
};

TEST_F(WarmPageTest, aReadyPageThatNeverHadADocumentTakesTheFirstOneAtOnce)
{
    makeViewerReady();
    ASSERT_TRUE(coordinator.isPageFresh());
    // Taken after the page became ready, so an equal count later means that opening the document
    // sent no further probe.
    const qsizetype probes = host.count(probeMarker);
    openDocument("document"_ba);
    host.settle();
    EXPECT_EQ(host.pages.size(), 1) << "no second page is loaded";
    EXPECT_TRUE(coordinator.isViewerLoaded());
    EXPECT_EQ(host.count(probeMarker), probes) << "the page is not probed again";
    EXPECT_EQ(host.count(bufferMarker), 1);
    EXPECT_EQ(host.count(finishMarker), 1);
    EXPECT_EQ(coordinator.activeLoadID(), inputs.previewLoadID);
    EXPECT_EQ(log.count(u"warm page takes the document"_s), 1);
    EXPECT_FALSE(coordinator.isPageFresh()) << "a page that has a document is not fresh";

    // The message carries the load's identifier as text. It must match the active load for the
    // render to be reported, and comparing the whole vector also rules out a second report.
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    deliver();
    EXPECT_EQ(rendered, std::vector<QUuid>{inputs.previewLoadID});
}

TEST_F(WarmPageTest, aDocumentForAPageStillLoadingWaitsForItsReadiness)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    openDocument("document"_ba);
    host.settle();
    EXPECT_EQ(host.pages.size(), 1);
    EXPECT_EQ(host.count(bufferMarker), 0) << "the document went to a page not yet ready";

    host.pageReady = true;
    // One retry interval: the first probe found the page not ready, and this one finds it ready
    // and releases the waiting document.
    clock.advance(80ms);
    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    EXPECT_EQ(host.count(bufferMarker), 1);
    EXPECT_EQ(host.count(finishMarker), 1);
    EXPECT_EQ(coordinator.activeLoadID(), inputs.previewLoadID);
}

TEST_F(WarmPageTest, aWarmPageStartsAsANewPageWouldWithNothingHeld)
{
    host.pageReady = false;
    loadPage();
    host.settle();
    // Held for the page before the document came: a new page would not get them either.
    coordinator.send(SarnControlUpdate({{u"speed"_s, SarnControlValue::fromNumber(2)}}));
    coordinator.send(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s));

    openDocument("document"_ba);
    host.pageReady = true;
    clock.advance(80ms);
    host.settle();
    // The counts are taken after the document is reported as rendered, so an update held back
    // until that moment would show up too.
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    EXPECT_EQ(host.count(u"window.sarnBridge.applyControlUpdate("_s), 0);
    EXPECT_EQ(host.count(u"window.sarnBridge.triggerControlAction("_s), 0);
}

// Every reload a warm page cannot stand in for loads a new page, as without one; that page is
// warm again.
TEST_F(WarmPageTest, aPageThatHadADocumentFailedOrRanACommandIsLoadedAgain)
{
    // One way to make a warm page unusable: before acts on the fresh page, then document is opened
    // and has to cause a new page load.
    struct Row
    {
        const char *name;
        std::function<void()> before;
        QByteArray document;
    };
    const Row rows[] = {
        {"the page shows a document", [this] { renderDocument("first"_ba, QUuid::createUuid()); },
         "second"_ba},
        {"the page's process ended", [this] { coordinator.renderProcessTerminated(); },
         "document"_ba},
        {"the page failed to load",
         [this] { coordinator.navigationFailed(u"net::ERR_FAILED"_s, false); }, "document"_ba},
        {"the page left the window", [this] { coordinator.windowDetached(); }, "document"_ba},
        {"a command ran in the page",
         [this] { coordinator.send(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s)); },
         "document"_ba},
        {"the reload comes without a document", [] {}, QByteArray()},
    };
    // The rows share one coordinator, so each begins by getting a fresh page again.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype pages = host.pages.size();
        // No page exists only in the first row. Later rows reload without a document, because a
        // page that received one would not be fresh.
        if (pages == 0) {
            makeViewerReady();
        } else {
            inputs.reloadID = QUuid::createUuid();
            inputs.documentBase64.reset();
            coordinator.update(inputs);
            newPageLoads();
        }
        // Shows that the page was usable up to here, so the reload below comes from the row's own
        // step or from its empty document.
        ASSERT_TRUE(coordinator.isPageFresh());
        row.before();
        // Counted after the row's step, which may load pages of its own, so the difference of one
        // belongs to openDocument alone.
        const qsizetype before = host.pages.size();
        openDocument(row.document);
        EXPECT_EQ(host.pages.size(), before + 1);
        EXPECT_FALSE(coordinator.isViewerLoaded());
        // Completes the load, so the next row does not start with a page still on its way.
        newPageLoads();
    }
}

TEST_F(WarmPageTest, aPageThatNeverAnsweredItsProbesIsReplaced)
{
    host.pageReady = false;
    loadPage();
    // Each round answers the waiting probe and then lets the next one go out. Probing ends with
    // the 13th answer, so of the 14 rounds the last is spare.
    for (int attempt = 0; attempt <= 13; ++attempt) {
        host.settle();
        clock.advance(80ms);
    }
    ASSERT_EQ(log.count(u"viewer readiness probe timed out"_s), 1);
    EXPECT_FALSE(coordinator.isPageFresh());
    openDocument("document"_ba);
    EXPECT_EQ(host.pages.size(), 2);

    // A "viewer-ready" after the probes gave up still makes the page one to keep.
    inputs.reloadID = QUuid::createUuid();
    inputs.documentBase64.reset();
    // Loads a page without a document while the host still reports it as not ready, so the probes
    // run out again and only the message below can make it loaded.
    coordinator.update(inputs);
    coordinator.navigationFinished();
    for (int attempt = 0; attempt <= 13; ++attempt) {
        host.settle();
        clock.advance(80ms);
    }
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    ASSERT_TRUE(coordinator.isViewerLoaded());
    // The page is kept although its probes timed out, because it has announced itself and no
    // document has gone to it.
    EXPECT_TRUE(coordinator.isPageFresh());
}

} // namespace warmpage_test

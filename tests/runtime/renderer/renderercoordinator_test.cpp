#include "coordinatorfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString appearanceMarker = u"window.sarnBridge.applyAppearance("_s;
const QString gridMarker = u"window.sarnBridge.applyGridSettings("_s;
const QString renderSettingsMarker = u"window.sarnBridge.applyRenderSettings("_s;
const QString overlayEditingMarker = u"window.sarnBridge.applyOverlayEditing("_s;
const QString observerMarker = u"window.sarnBridge.installRenderMetrics("_s;

struct PageStateCounts
{
    qsizetype appearance, grid, renderSettings, overlayEditing, observer;
    bool operator==(const PageStateCounts &) const = default;
};

void PrintTo(const PageStateCounts &c, std::ostream *out)
{
    *out << "{appearance " << c.appearance << ", grid " << c.grid << ", render settings "
         << c.renderSettings << ", overlay editing " << c.overlayEditing << ", observer "
         << c.observer << "}";
}

PageStateCounts pageStateScripts(const FakeScriptHost &host, qsizetype from = 0)
{
    const QStringList scripts = host.scripts.mid(from);
    const auto count = [&](const QString &marker) {
        return std::count_if(scripts.begin(), scripts.end(),
                             [&](const QString &script) { return script.contains(marker); });
    };
    return {count(appearanceMarker), count(gridMarker), count(renderSettingsMarker),
            count(overlayEditingMarker), count(observerMarker)};
}

} // namespace

TEST_F(CoordinatorTest, theFirstUpdateDoesNotReloadAndThePageLoadsOnceTheViewHasAWindow)
{
    coordinator.attachHost(&host, inputs.reloadID);
    coordinator.update(inputs);
    EXPECT_TRUE(host.pages.isEmpty());
    coordinator.windowAttached();
    clock.advance(49ms);
    EXPECT_TRUE(host.pages.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(host.pages.size(), 1);
    EXPECT_TRUE(coordinator.hasLoadedLocalViewer());

    coordinator.windowDetached();
    EXPECT_EQ(host.count(u"window.sarnBridge.stopPage("_s), 1);
    coordinator.windowAttached();
    clock.advance(1s);
    EXPECT_EQ(host.pages.size(), 1);
}

TEST_F(CoordinatorTest, aNewReloadIdentifierReloadsThePageAndSendsNothingInThatUpdate)
{
    makeViewerReady();
    renderDocument("document"_ba, inputs.previewLoadID);
    inputs.reloadID = QUuid::createUuid();
    const qsizetype before = host.scripts.size();
    coordinator.update(inputs);
    EXPECT_EQ(host.pages.size(), 2);
    EXPECT_FALSE(coordinator.isViewerLoaded());
    EXPECT_FALSE(coordinator.isDocumentRendered());
    // Only the page state was pushed, before the reload; a command now waits for the new page.
    EXPECT_EQ(pageStateScripts(host, before), (PageStateCounts{0, 0, 0, 0, 0}));
    coordinator.send(SarnControlActionUpdate(u"go"_s, u"press"_s, u"Go"_s));
    EXPECT_EQ(host.count(u"triggerControlAction"_s), 0);

    coordinator.update(inputs); // the page state is new to the new page
    EXPECT_EQ(pageStateScripts(host, before), (PageStateCounts{1, 1, 1, 1, 1}));
}

TEST_F(CoordinatorTest, anUpdateInWhichNothingChangedEvaluatesNothing)
{
    makeViewerReady();
    renderDocument("document"_ba, inputs.previewLoadID);
    coordinator.send(SarnControlUpdate({{u"a"_s, SarnControlValue::fromNumber(2)}}));
    coordinator.send(SarnWebcamCommand(SarnWebcamCommand::Action::Flip));
    coordinator.update(inputs);
    host.settle();
    const qsizetype before = host.scripts.size();
    coordinator.update(inputs);
    coordinator.update(inputs);
    EXPECT_EQ(host.scripts.size(), before);
}

TEST_F(CoordinatorTest, pageStateIsPushedWhenItChangesAndForcedWhenAPageEnds)
{
    makeViewerReady();
    qsizetype before = host.scripts.size();
    inputs.gridSettings.isVisible = true;
    coordinator.update(inputs);
    coordinator.update(inputs);
    EXPECT_EQ(pageStateScripts(host, before), (PageStateCounts{0, 1, 0, 0, 0}));

    before = host.scripts.size();
    inputs.renderSettings.devicePixelRatioOverride = 2;
    coordinator.update(inputs);
    EXPECT_EQ(pageStateScripts(host, before), (PageStateCounts{0, 0, 1, 0, 1}));

    before = host.scripts.size();
    coordinator.navigationFinished();
    EXPECT_EQ(pageStateScripts(host, before), (PageStateCounts{1, 1, 1, 1, 2}));
    EXPECT_TRUE(host.scripts.mid(before).join(QString()).contains(u"devicePixelRatio:2.0000"_s));
}

TEST_F(CoordinatorTest, aPageStateScriptThatFailsIsLoggedAndNotRetriedForTheSameValue)
{
    makeViewerReady();
    host.responder = [](const QString &script) {
        if (script.contains(gridMarker))
            return FakeScriptHost::throws(u"no body"_s);
        return FakeScriptHost::returns(true);
    };
    inputs.gridSettings.columns = 3;
    coordinator.update(inputs);
    host.settle();
    coordinator.update(inputs);
    EXPECT_EQ(log.count(u"grid update failed: no body"_s), 1);
}

TEST_F(CoordinatorTest, dismantlingStopsAndEmptiesThePage)
{
    makeViewerReady();
    coordinator.dismantle();
    EXPECT_EQ(host.count(u"window.sarnBridge.stopPage("_s), 1);
    EXPECT_EQ(host.stopCount, 1);
    ASSERT_EQ(host.pages.size(), 2);
    EXPECT_TRUE(host.pages.last().html.isEmpty());
    EXPECT_TRUE(host.pages.last().resourceFolder.isEmpty());

    const qsizetype before = host.scripts.size();
    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    coordinator.navigationFinished();
    EXPECT_EQ(host.scripts.size(), before);
    EXPECT_EQ(host.pages.size(), 2);
}

TEST_F(CoordinatorTest, theEnginesPageEventsAreLoggedAndChangeNothing)
{
    makeViewerReady();
    const qsizetype before = host.scripts.size();
    coordinator.navigationStarted();
    coordinator.navigationCommitted();
    coordinator.navigationFailed(u"net::ERR_ABORTED"_s, true);
    coordinator.navigationFailed(u"net::ERR_FAILED"_s, false);
    coordinator.renderProcessTerminated();
    EXPECT_EQ(host.scripts.size(), before);
    EXPECT_EQ(host.pages.size(), 1);
    EXPECT_TRUE(coordinator.isViewerLoaded());
    for (const QString &line :
         {u"didStart provisional"_s, u"didCommit navigation"_s,
          u"didFail provisional navigation: net::ERR_ABORTED"_s,
          u"didFail navigation: net::ERR_FAILED"_s, u"web content process terminated"_s})
        EXPECT_EQ(log.count(line), 1) << line.toStdString();
}

TEST_F(CoordinatorTest, theViewerPageIsBuiltFromTheRuntimeFilesInTheCurrentAppearance)
{
    QTemporaryDir resources;
    for (const QString &name :
         {u"runtime-modules.txt"_s, u"runtime-base.js"_s, u"viewer.js"_s, u"viewer.css"_s}) {
        QFile file(QDir(resources.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name == u"runtime-modules.txt"_s ? "runtime-base.js\n" : name.toUtf8());
    }
    coordinator.setViewerResourceRoot(resources.path());
    inputs.appearanceMode = RendererAppearance::Light;
    loadPage();
    ASSERT_EQ(host.pages.size(), 1);
    EXPECT_EQ(host.pages[0].resourceFolder, QDir(resources.path()).absolutePath());
    EXPECT_TRUE(host.pages[0].html.contains(u"data-sarn-appearance=\"light\""_s));
    EXPECT_TRUE(host.pages[0].html.contains(u"runtime-base.js"_s));
}

// The next document goes into a spare page when one is ready: its host takes the transfer at
// once, with no page loaded anywhere and the appearance of now; with none ready, a new page loads
// as before. The spare itself is ready only once its page loaded and answered its probe.
#include "coordinatorfixture.h"

#include <runtime/renderer/sparepage.h>
#include <runtime/renderer/sparepagesource.h>

#include <QFileInfo>

namespace sparepage_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString bufferMarker = u"window.sarnBridge.beginLoad("_s;
const QString appearanceMarker = u"window.sarnBridge.applyAppearance("_s;

class SparePages : public SparePageSource
{
public:
    ScriptHost *takeReadyPage() override
    {
        ++asked;
        return ready ? std::exchange(ready, nullptr) : nullptr;
    }
    ScriptHost *ready = nullptr;
    int asked = 0;
};

class SparePageTest : public CoordinatorTest
{
protected:
    SparePageTest() { coordinator.setSparePages(&spares); }

    void openNext(const QByteArray &text)
    {
        inputs.reloadID = QUuid::createUuid();
        inputs.documentBase64 = text;
        inputs.previewLoadID = QUuid::createUuid();
        coordinator.update(inputs);
    }

    FakeScriptHost spareHost;
    SparePages spares;
};

TEST_F(SparePageTest, theNextDocumentGoesIntoTheReadySpareWithNoPageLoaded)
{
    makeViewerReady();
    renderDocument("e30=", QUuid::createUuid());
    const qsizetype pages = host.pages.size();
    spares.ready = &spareHost;
    inputs.appearanceMode = RendererAppearance::Dark;
    openNext("eyJhIjoxfQ==");
    const qsizetype scripts = host.scripts.size();
    EXPECT_EQ(host.count(bufferMarker), 1) << "the page before was sent the new document";
    EXPECT_EQ(spares.asked, 1);
    EXPECT_EQ(host.pages.size(), pages);
    EXPECT_TRUE(spareHost.pages.isEmpty());
    EXPECT_EQ(spareHost.count(bufferMarker), 1) << "the document did not go to the spare";
    EXPECT_EQ(spareHost.count(appearanceMarker), 1);
    EXPECT_TRUE(coordinator.isViewerLoaded());
    spareHost.settle();
    post({{u"type"_s, u"document-rendered"_s},
          {u"nativeLoadID"_s, identifierText(inputs.previewLoadID)}});
    deliver();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back(), inputs.previewLoadID);
    host.settle();
    clock.advance(10s);
    host.settle();
    EXPECT_EQ(host.scripts.size(), scripts) << "the page before was still sent scripts";
}

TEST_F(SparePageTest, withNoSpareReadyOrNoDocumentANewPageLoads)
{
    makeViewerReady();
    renderDocument("e30=", QUuid::createUuid());
    const qsizetype pages = host.pages.size();
    openNext("eyJhIjoxfQ==");
    EXPECT_EQ(spares.asked, 1);
    EXPECT_EQ(host.pages.size(), pages + 1);

    // A reload with no document never takes the spare.
    spares.ready = &spareHost;
    openNext({});
    EXPECT_EQ(spares.asked, 1);
    EXPECT_EQ(host.pages.size(), pages + 2);
}

TEST(SparePage, isReadyOnlyOnceItsPageLoadedAndAnsweredAndIsTakenOnce)
{
    testApplication();
    ManualEditorClock clock;
    QObject context;
    FakeScriptHost host;
    SparePage spare(clock, &context);
    spare.load(&host, QFileInfo(QString::fromUtf8(SARN_RUNTIME_MODULES)).absolutePath(),
               RendererAppearance::Light);
    ASSERT_EQ(host.pages.size(), 1);
    EXPECT_FALSE(spare.isReady());
    host.settle();
    EXPECT_FALSE(spare.isReady()) << "ready before its page loaded";
    spare.navigationFinished();
    host.settle();
    EXPECT_TRUE(spare.isReady());
    EXPECT_EQ(spare.take(), &host);
    EXPECT_EQ(spare.take(), nullptr);

    // A spare whose process ended is no spare.
    spare.load(&host, QFileInfo(QString::fromUtf8(SARN_RUNTIME_MODULES)).absolutePath(),
               RendererAppearance::Light);
    spare.navigationFinished();
    host.settle();
    spare.processEnded();
    EXPECT_FALSE(spare.isReady());
    EXPECT_EQ(spare.take(), nullptr);
}

} // namespace sparepage_test

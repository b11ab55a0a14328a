// The renderer pump: the window's state reaches the renderer as one update per turn, commands go
// after the inputs changed before them, the rendered flag follows the current load, the camera
// permission follows whichever session is open, and overlay editing stops while a screen capture
// films the canvas.

#include "windowmodelsfixture.h"

#include <app/window/rendererpump.h>
#include <editor/session/currentsession.h>
#include <runtime/editorruntime.h>
#include <support/recordedcommands.h>
#include <support/sessiontestaccess.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

class FakeRenderer final : public RendererPort
{
public:
    RendererCoordinator &coordinator() override { return m_coordinator; }
    const RendererInputs &inputs() const override { return m_inputs; }
    void update(const RendererInputs &inputs) override
    {
        m_inputs = inputs;
        updates.append(inputs);
    }

    QList<RendererInputs> updates;

private:
    RendererCoordinator m_coordinator;
    RendererInputs m_inputs;
};

SarnWebcamState cameraInUse()
{
    SarnWebcamCapability capability;
    capability.required = true;
    SarnWebcamState state(capability);
    state.active = true;
    return state;
}

class RendererPumpTest : public sarn::test::WindowModelsTest
{
protected:
    FakeRenderer &attach()
    {
        auto renderer = std::make_unique<FakeRenderer>();
        FakeRenderer &fake = *renderer;
        pump.attach(std::move(renderer));
        QCoreApplication::processEvents();
        fake.updates.clear();
        return fake;
    }

    // A document with the payload and load given, as a load from disk leaves it.
    void open(const QByteArray &payload, const QUuid &loadID)
    {
        SarnSessionLoad load;
        load.payload = payload;
        load.loadID = loadID;
        state.current().open(
            SarnDocument::fromData(R"({"title": "Pumped"})", QUrl(), SarnDocumentSource::local()),
            load);
    }

    RendererPump pump{state, settings, preferences};
};

TEST_F(RendererPumpTest, ChangesOfOneTurnReachTheRendererAsOneUpdate)
{
    // Before the canvas exists nothing is sent, and nothing is lost: the first update carries it.
    open(QByteArrayLiteral("e30="), QUuid::createUuid());
    FakeRenderer &renderer = attach();
    EXPECT_EQ(renderer.inputs().documentBase64, QByteArrayLiteral("e30="));

    const QUuid load = QUuid::createUuid();
    open(QByteArrayLiteral("eyJhIjoxfQ=="), load);
    preferences.setGridIsVisible(!preferences.gridIsVisible());
    EXPECT_TRUE(renderer.updates.isEmpty());
    QCoreApplication::processEvents();

    ASSERT_EQ(renderer.updates.size(), 1);
    const RendererInputs &sent = renderer.updates.constFirst();
    EXPECT_EQ(sent.documentBase64, QByteArrayLiteral("eyJhIjoxfQ=="));
    EXPECT_EQ(sent.previewLoadID, load);
    EXPECT_EQ(sent.reloadID, load) << "every load is a page of its own";
    EXPECT_EQ(sent.gridSettings.isVisible, preferences.gridIsVisible());
}

TEST_F(RendererPumpTest, ACommandGoesAfterTheInputsChangedBeforeIt)
{
    FakeRenderer &renderer = attach();
    const QUuid load = QUuid::createUuid();
    open(QByteArrayLiteral("e30="), load);
    // Connected after the pump's own handler, so it sees what the pump did before sending.
    qsizetype updatesWhenSent = -1;
    sarn::test::onRecord<SarnControlUpdate>(state.runtime(), &pump,
                                            [&] { updatesWhenSent = renderer.updates.size(); });
    sarn::test::writableRuntime(state).send(SarnControlUpdate({}));

    EXPECT_EQ(updatesWhenSent, 1);
    EXPECT_EQ(renderer.inputs().previewLoadID, load);
    // The scheduled update does not go a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(renderer.updates.size(), 1);
}

TEST_F(RendererPumpTest, TheRenderedFlagFollowsTheCurrentLoad)
{
    FakeRenderer &renderer = attach();
    const QUuid current = QUuid::createUuid();
    open(QByteArrayLiteral("e30="), current);
    QSignalSpy rendered(&pump, &RendererPump::documentRendered);

    Q_EMIT renderer.coordinator().documentRendered(QUuid::createUuid()); // an earlier load
    EXPECT_FALSE(pump.isDocumentRendered());
    EXPECT_EQ(rendered.count(), 0);

    Q_EMIT renderer.coordinator().documentRendered(current);
    EXPECT_TRUE(pump.isDocumentRendered());
    ASSERT_EQ(rendered.count(), 1);
    EXPECT_EQ(rendered.constFirst().constFirst().toUuid(), current);

    // The same document again after its page process ended: a new load, not rendered yet.
    state.session().reloadRenderer(QByteArrayLiteral("e30="), false, QUuid::createUuid());
    EXPECT_FALSE(pump.isDocumentRendered());
}

TEST_F(RendererPumpTest, TheCameraPermissionFollowsTheOpenSession)
{
    FakeRenderer &renderer = attach();
    sarn::test::writableRuntime(state).setWebcamState(cameraInUse());
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderer.inputs().allowsCamera);

    // A new session starts with the camera off, and its own changes still reach the renderer.
    state.current().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(renderer.inputs().allowsCamera);
    sarn::test::writableRuntime(state).setWebcamState(cameraInUse());
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderer.inputs().allowsCamera);
}

TEST_F(RendererPumpTest, OverlaysCannotBeEditedOnTheCanvasWhileAScreenCaptureFilmsIt)
{
    FakeRenderer &renderer = attach();
    EXPECT_TRUE(renderer.inputs().allowsOverlayEditing);
    pump.setIsUsingStreamCapture(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(renderer.updates.size(), 1);
    EXPECT_FALSE(renderer.inputs().allowsOverlayEditing);
    pump.setIsUsingStreamCapture(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderer.inputs().allowsOverlayEditing);
}

TEST_F(RendererPumpTest, ACanvasShownElsewhereTakesNoOverlayEditsOnIt)
{
    preferences.setGridIsVisible(true);
    FakeRenderer &renderer = attach();
    QCoreApplication::processEvents();
    ASSERT_TRUE(renderer.inputs().allowsOverlayEditing);
    pump.setIsCanvasShownElsewhere(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(renderer.inputs().allowsOverlayEditing);
    // The page only hears of the grid; the window draws it, outside every picture of the page.
    EXPECT_TRUE(renderer.inputs().gridSettings.isVisible);
    pump.setIsCanvasShownElsewhere(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(renderer.inputs().allowsOverlayEditing);
}

TEST_F(RendererPumpTest, ThePageKeepsItsLoadWhileTheCanvasSlidesOutForAVersion)
{
    FakeRenderer &renderer = attach();
    const QUuid shown = QUuid::createUuid();
    open(QByteArrayLiteral("e30="), shown);
    QCoreApplication::processEvents();

    state.canvasPresentation().slideOut();
    QCoreApplication::processEvents();
    EXPECT_EQ(renderer.inputs().previewLoadID, shown);

    // The version's own session brings its load.
    const QUuid next = QUuid::createUuid();
    state.canvasPresentation().startLoading();
    open(QByteArrayLiteral("eyJhIjoxfQ=="), next);
    QCoreApplication::processEvents();
    EXPECT_EQ(renderer.inputs().previewLoadID, next);
    EXPECT_EQ(renderer.inputs().reloadID, next);
}

} // namespace

namespace rendererpump_mirror_test {

using namespace Qt::Literals::StringLiterals;

// The mirror's page shows the document only: it takes no overlay edits and no camera, and runs
// none of the page's tools.
TEST(RendererPumpMirror, ForwardsWhatTheDocumentShowsAndNoneOfThePagesTools)
{
    const struct
    {
        RendererRecord record;
        bool toMirror;
    } cases[] = {
        {SarnControlUpdate({{u"level"_s, SarnControlValue::fromNumber(2)}}), true},
        {SarnAssetUpdate(SarnAssetState()), true},
        {SarnTypographyUpdate(SarnTypographyState()), true},
        {SarnOverlayUpdate(SarnOverlayState()), true},
        {SarnProjectorUpdate(SarnProjectorState()), true},
        {SarnAssetPlaybackUpdate(SarnAssetPlaybackUpdate::Action::Toggle, u"clip"_s), true},
        {SarnControlActionUpdate(u"fire"_s, u"fire"_s, u"Fire"_s), false},
        {SarnWebcamCommand(SarnWebcamCommand::Action::Stop), false},
        {SarnOverlayCommand(SarnOverlayCommand::Action::AddText), false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.record.index());
        EXPECT_TRUE(RendererPump::forwardsRecord(RendererPumpRole::Editor, entry.record));
        EXPECT_EQ(RendererPump::forwardsRecord(RendererPumpRole::Mirror, entry.record),
                  entry.toMirror);
    }
}

class RendererPumpMirrorTest : public sarn::test::WindowModelsTest
{
protected:
    RendererPump mirror{state, settings, preferences, RendererPumpRole::Mirror};
};

TEST_F(RendererPumpMirrorTest, ReplaysTheWholeEditingStateOnceItsPageRendered)
{
    auto owned = std::make_unique<FakeRenderer>();
    FakeRenderer &renderer = *owned;
    mirror.attach(std::move(owned));
    SarnSessionLoad load;
    load.payload = QByteArrayLiteral("e30=");
    load.loadID = QUuid::createUuid();
    state.current().open(
        SarnDocument::fromData(R"({"title": "Mirrored"})", QUrl(), SarnDocumentSource::local()),
        load);
    sarn::test::writableRuntime(state).setControlValues(
        {{u"b"_s, SarnControlValue::fromNumber(2)}, {u"a"_s, SarnControlValue::fromText(u"x"_s)}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(renderer.inputs().allowsOverlayEditing);
    EXPECT_FALSE(renderer.inputs().allowsCamera);

    // The control values in key order, then the asset, typography, overlay and projector states.
    const std::vector<RendererRecord> replay = RendererPump::replayRecords(state.runtime());
    ASSERT_EQ(replay.size(), 5u);
    const auto *controls = std::get_if<SarnControlUpdate>(&replay[0]);
    ASSERT_TRUE(controls);
    ASSERT_EQ(controls->entries.size(), 2);
    EXPECT_EQ(controls->entries[0].key, u"a"_s);
    EXPECT_EQ(controls->entries[1].key, u"b"_s);
    EXPECT_TRUE(std::holds_alternative<SarnAssetUpdate>(replay[1]));
    EXPECT_TRUE(std::holds_alternative<SarnTypographyUpdate>(replay[2]));
    EXPECT_TRUE(std::holds_alternative<SarnOverlayUpdate>(replay[3]));
    EXPECT_TRUE(std::holds_alternative<SarnProjectorUpdate>(replay[4]));

    // Without control values no control record is made.
    sarn::test::writableRuntime(state).setControlValues({});
    EXPECT_EQ(RendererPump::replayRecords(state.runtime()).size(), 4u);

    QSignalSpy rendered(&mirror, &RendererPump::documentRendered);
    Q_EMIT renderer.coordinator().documentRendered(load.loadID);
    EXPECT_EQ(rendered.size(), 1);
    EXPECT_TRUE(mirror.isDocumentRendered());
}

} // namespace rendererpump_mirror_test

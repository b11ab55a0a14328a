#include "glowdocument.h"

#include <document/jsontext.h>
#include <editor/session/controlediting.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/logcapture.h>
#include <support/recordedcommands.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace controlediting_test {

using Entries = QList<SarnControlUpdate::Entry>;

using sarn::test::glowDocumentText;
using sarn::test::number;

// The editing of an open document, freshly loaded and clean (or of the empty session).
struct Window : sarn::test::GlowSession
{
    int publishedUpdates = 0;
    std::optional<SarnControlUpdate> lastPublished;

    explicit Window(bool withDocument = true)
        : GlowSession(withDocument)
    {
        sarn::test::onRecord<SarnControlUpdate>(runtime, &runtime,
                                                [this](const SarnControlUpdate &update) {
                                                    ++publishedUpdates;
                                                    lastPublished = update;
                                                });
    }

    const std::optional<SarnDocument> &document() const { return session->document(); }
    Entries published() const { return lastPublished ? lastPublished->entries : Entries(); }
};

TEST(ControlValueEditing, ignoresTheValueAControlAlreadyHas)
{
    Window window;
    SarnControl speed = window.control(u"speed"_s);
    window.editing.setControlValue(speed, number(2));
    // Without a live value the schema default is the current one.
    window.runtime.setControlValues({});
    window.editing.setControlValue(speed, number(2));

    EXPECT_FALSE(window.undoModel.canUndo());
    EXPECT_EQ(window.publishedUpdates, 0);
    EXPECT_TRUE(window.editing.pendingControlUpdates().isEmpty());
    EXPECT_FALSE(window.runtime.isDocumentDirty());
}

TEST(ControlValueEditing, recordsTheStateBeforeStoresSendsAndMarksDirty)
{
    Window window;
    window.editing.setControlValue(window.control(u"speed"_s), number(7));

    ASSERT_EQ(window.undoModel.undoStack().size(), 1);
    EXPECT_EQ(window.undoModel.undoStack().first().controlValues.value(u"speed"_s), number(2));
    EXPECT_EQ(window.runtime.controlValues().value(u"speed"_s), number(7));
    EXPECT_EQ(window.published(), (Entries{{u"speed"_s, number(7)}}));
    EXPECT_TRUE(window.runtime.isDocumentDirty());

    // Back to the saved value: clean again, though the edit is still undoable.
    window.clock.advance(1s);
    window.editing.setControlValue(window.control(u"speed"_s), number(2));
    EXPECT_FALSE(window.runtime.isDocumentDirty());
    EXPECT_EQ(window.undoModel.undoStack().size(), 2);
}

TEST(ControlValueEditing, recordsNoUndoStepWithoutADocumentButStillSends)
{
    Window window(false);
    const SarnControl speed = window.control(u"speed"_s);
    window.editing.setControlValue(speed, number(5));

    EXPECT_FALSE(window.undoModel.canUndo());
    EXPECT_EQ(window.published(), (Entries{{u"speed"_s, number(5)}}));
    EXPECT_FALSE(window.runtime.isDocumentDirty());
}

TEST(ControlValueEditing, mergesADraggedSliderButKeepsEachToggleAndChoiceChange)
{
    const struct
    {
        const char *key;
        SarnControlValue first;
        SarnControlValue second;
        qsizetype steps;
    } cases[] = {
        {"speed", number(3), number(4), 1},
        {"mode", SarnControlValue::fromText(u"b"_s), SarnControlValue::fromText(u"a"_s), 2},
        {"glow", SarnControlValue::fromBool(true), SarnControlValue::fromBool(false), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        Window window;
        const SarnControl control = window.control(QString::fromUtf8(c.key));
        window.editing.setControlValue(control, c.first);
        window.clock.advance(100ms);
        window.editing.setControlValue(control, c.second);
        EXPECT_EQ(window.undoModel.undoStack().size(), c.steps);
    }
}

TEST(ControlValueEditing, giveTogglesAndChoicesNoCoalescingKey)
{
    Window window;
    EXPECT_EQ(ControlEditing::undoCoalescingKey(window.control(u"speed"_s)),
              SarnUndoCoalescingKey::control(u"speed"_s));
    EXPECT_EQ(ControlEditing::undoCoalescingKey(window.control(u"mode"_s)), std::nullopt);
    EXPECT_EQ(ControlEditing::undoCoalescingKey(window.control(u"glow"_s)), std::nullopt);
    SarnControl colour;
    colour.key = u"tint"_s;
    colour.type = u"color"_s;
    colour.value = SarnControlValue::fromText(u"#ffffff"_s);
    EXPECT_EQ(ControlEditing::undoCoalescingKey(colour), SarnUndoCoalescingKey::control(u"tint"_s));
}

TEST(ControlUpdateBatching, sendsOneUpdatePerWindowWithTheLatestValueOfEachKey)
{
    Window window;
    const SarnControl speed = window.control(u"speed"_s);
    const SarnControl mode = window.control(u"mode"_s);

    // Nothing sent before: at once.
    window.editing.setControlValue(speed, number(3));
    EXPECT_EQ(window.publishedUpdates, 1);
    EXPECT_EQ(window.published(), (Entries{{u"speed"_s, number(3)}}));

    // A, B, A again within the window: held, then A with its last value, then B.
    window.clock.advance(5ms);
    window.editing.setControlValue(speed, number(4));
    window.editing.setControlValue(mode, SarnControlValue::fromText(u"b"_s));
    window.clock.advance(3ms);
    window.editing.setControlValue(speed, number(5));
    window.clock.advance(7ms);
    EXPECT_EQ(window.publishedUpdates, 1);
    EXPECT_EQ(window.editing.pendingControlUpdates().size(), 2);

    window.clock.advance(1ms); // 16 ms after the first batch
    EXPECT_EQ(window.publishedUpdates, 2);
    EXPECT_EQ(window.published(),
              (Entries{{u"speed"_s, number(5)}, {u"mode"_s, SarnControlValue::fromText(u"b"_s)}}));
    EXPECT_TRUE(window.editing.pendingControlUpdates().isEmpty());

    // A quiet period: the next edit leaves at once again.
    window.clock.advance(40ms);
    window.editing.setControlValue(speed, number(6));
    EXPECT_EQ(window.publishedUpdates, 3);
    EXPECT_EQ(window.clock.pendingCount(), 0);
}

TEST(ControlUpdateBatching, flushesOnRequestAndIgnoresAnEmptyQueue)
{
    Window window;
    window.editing.flushControlUpdates();
    EXPECT_EQ(window.publishedUpdates, 0);

    window.editing.enqueueControlUpdate(u"speed"_s, number(1));
    window.clock.advance(2ms);
    window.editing.enqueueControlUpdate(u"speed"_s, number(8));
    window.editing.flushControlUpdates();
    EXPECT_EQ(window.publishedUpdates, 2);
    EXPECT_EQ(window.published(), (Entries{{u"speed"_s, number(8)}}));
    // The scheduled batch went with it.
    window.clock.advance(50ms);
    EXPECT_EQ(window.publishedUpdates, 2);
}

TEST(ControlUpdateBatching, resetDropsTheHeldValuesAndKeepsTheTimeOfTheLastBatch)
{
    Window window;
    const SarnControl speed = window.control(u"speed"_s);
    window.editing.setControlValue(speed, number(3));
    window.clock.advance(4ms);
    window.editing.setControlValue(speed, number(4));

    window.editing.resetPendingControlUpdates();
    window.clock.advance(30ms);
    EXPECT_EQ(window.publishedUpdates, 1);
    EXPECT_EQ(window.published(), (Entries{{u"speed"_s, number(3)}}));

    // Measured from the batch before the reset, which is long past.
    window.editing.setControlValue(speed, number(9));
    EXPECT_EQ(window.publishedUpdates, 2);
}

// The renderer's report of the document's controls, as the stored ones, with one change made.
SarnControlSchemaEvent schemaEvent(const Window &window,
                                   const std::function<void(QList<SarnControl> &)> &change)
{
    SarnControlSchemaEvent event;
    event.loadID = window.session->loadID();
    event.controls = window.glow.session.controls;
    change(event.controls);
    return event;
}

TEST(ControlSchemaSignature, ignoresValuesOrderAndTypeCaseButNotTheShapeOfAControl)
{
    Window window;
    const QList<SarnControl> stored = window.document()->session.controls;
    const QString signature = sarn::controlSchemaSignature(stored);
    using Change = std::function<void(QList<SarnControl> &)>;
    const struct
    {
        const char *name;
        Change change;
        bool differs;
    } cases[] = {
        {"value", [](auto &c) { c[0].value = number(9); }, false},
        {"order", [](auto &c) { std::reverse(c.begin(), c.end()); }, false},
        {"typeCase", [](auto &c) { c[0].type = u"SLIDER"_s; }, false},
        {"label", [](auto &c) { c[0].label = u"Velocity"_s; }, true},
        {"option", [](auto &c) { c[1].options.append(u"c"_s); }, true},
        {"range", [](auto &c) { c[0].max = 11.0; }, true},
        {"assetItems", [](auto &c) { c[2].assetItems.append(SarnAssetItem()); }, true},
        {"unitAppears", [](auto &c) { c[0].unit = QString(); }, false},
        {"transparency", [](auto &c) { c[2].preserveTransparency = false; }, true},
        {"becomesMultiline", [](auto &c) { c[0].isMultiline = true; }, true},
        {"controlAdded",
         [](auto &c) {
             c.append(c[0]);
             c.last().key = u"size"_s;
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<SarnControl> reported = stored;
        c.change(reported);
        EXPECT_EQ(sarn::controlSchemaSignature(reported) != signature, c.differs);
    }
}

TEST(ControlSchemaSignature, writesSixteenFieldsInTheirOrder)
{
    SarnControl control;
    control.key = u"tex"_s;
    control.label = u"Texture"_s;
    control.type = u"Asset"_s;
    control.group = u"Look"_s;
    control.min = 0.5;
    control.max = 100.0;
    control.step = 1.0;
    control.options = {u"x"_s, u"y"_s};
    control.assetKind = u"image"_s;
    control.assetAccept = {u"png"_s, u"jpg"_s};
    control.assetMaxItems = 3;
    control.preserveTransparency = true;
    control.assetItems = {SarnAssetItem(), SarnAssetItem()};
    const QString expected = u"tex\x1FTexture\x1F"
                             u"asset\x1FLook\x1F"
                             u"0.5\x1F"
                             u"100.0\x1F"
                             u"1.0\x1F\x1Fx\x1Dy\x1Fimage\x1F\x1Fpng\x1Djpg\x1F"
                             u"3\x1Ftrue\x1F\x1F"
                             u"2"_s;
    EXPECT_EQ(sarn::controlSignature(control), expected);

    SarnControl other = control;
    other.key = u"Alpha"_s;
    // Keys sort without regard to case.
    EXPECT_EQ(sarn::controlSchemaSignature({control, other}),
              sarn::controlSignature(other) + QChar(0x1E) + expected);
}

TEST(ControlSchemaReport, dropsReportsOfAnotherLoadWithoutADocumentOrWithTheSameControls)
{
    const struct
    {
        const char *name;
        bool withDocument;
        std::function<void(Window &, SarnControlSchemaEvent &)> setUp;
    } cases[] = {
        {"otherLoad", true,
         [](Window &, SarnControlSchemaEvent &e) { e.loadID = QUuid::createUuid(); }},
        {"noDocument", false, [](Window &, SarnControlSchemaEvent &) {}},
        {"sameControls", true,
         [](Window &w, SarnControlSchemaEvent &e) { e.controls = w.glow.session.controls; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Window window(c.withDocument);
        SarnControlSchemaEvent event =
            schemaEvent(window, [](auto &controls) { controls[0].label = u"Velocity"_s; });
        event.cfg = {{u"speed"_s, QJsonObject{{u"value"_s, 2}}}};
        c.setUp(window, event);
        const std::optional<SarnDocument> before = window.document();
        window.editing.handleControlSchemaEvent(event);
        EXPECT_EQ(window.document(), before);
    }
}

// The renderer reports one more control, "size" (default 4), and a renamed "speed".
SarnControlSchemaEvent grownSchemaEvent(const Window &window)
{
    SarnControlSchemaEvent event =
        schemaEvent(window, [](auto &controls) { controls[0].label = u"Velocity"_s; });
    const QJsonObject root = sarn::parseJson(QByteArray(glowDocumentText)).toObject();
    event.cfg = root.value(u"cfg").toObject();
    event.cfg.insert(u"size"_s, QJsonObject{{u"value"_s, 4}});
    QJsonObject schema = root.value(u"toolSchema").toObject();
    QJsonArray controls = schema.value(u"controls").toArray();
    QJsonObject speed = controls.at(0).toObject();
    speed.insert(u"label"_s, u"Velocity"_s);
    controls.replace(0, speed);
    controls.append(
        QJsonObject{{u"type"_s, u"slider"_s}, {u"key"_s, u"size"_s}, {u"label"_s, u"Size"_s}});
    schema.insert(u"controls"_s, controls);
    event.toolSchema = schema;
    return event;
}

TEST(ControlSchemaReport, takesTheNewControlsKeepingEditedValuesAndTheDirtyState)
{
    for (const bool wasDirty : {false, true}) {
        SCOPED_TRACE(wasDirty ? "dirty" : "clean");
        Window window;
        window.runtime.setControlValues(
            {{u"speed"_s, number(wasDirty ? 2 : 8)}, {u"gone"_s, number(1)}});
        window.session->setCleanSnapshot(window.session->dirtySnapshot());
        window.runtime.setControlValues({{u"speed"_s, number(8)}, {u"gone"_s, number(1)}});
        window.runtime.setIsDocumentDirty(wasDirty);
        const auto oldClean = window.session->cleanSnapshot();

        window.editing.handleControlSchemaEvent(grownSchemaEvent(window));

        ASSERT_EQ(window.document()->session.controls.size(), 4);
        EXPECT_EQ(sarn::test::controlNamed(*window.document(), u"speed"_s).label, u"Velocity"_s);
        const QMap<QString, SarnControlValue> values = window.runtime.controlValues();
        EXPECT_EQ(values.value(u"speed"_s), number(8));
        EXPECT_EQ(values.value(u"size"_s), number(4));
        EXPECT_EQ(values.value(u"mode"_s), SarnControlValue::fromText(u"a"_s));
        EXPECT_EQ(values.value(u"gone"_s), number(1));
        EXPECT_EQ(window.runtime.isDocumentDirty(), wasDirty);
        if (wasDirty)
            EXPECT_EQ(window.session->cleanSnapshot(), oldClean);
        else
            EXPECT_EQ(window.session->cleanSnapshot(), window.session->dirtySnapshot());
        EXPECT_FALSE(window.undoModel.canUndo());
        EXPECT_EQ(window.publishedUpdates, 0);
        EXPECT_TRUE(window.editing.pendingControlUpdates().isEmpty());
    }
}

TEST(ControlSchemaReport, reportsARewriteThatFailsAndChangesNothing)
{
    Window window;
    SarnControlSchemaEvent event = grownSchemaEvent(window);
    // Nothing writable: no cfg, no tool schema.
    event.cfg = {};
    event.toolSchema.reset();
    const std::optional<SarnDocument> before = window.document();
    const QMap<QString, SarnControlValue> values = window.runtime.controlValues();
    const auto clean = window.session->cleanSnapshot();

    sarn::test::LogCapture log;
    window.editing.handleControlSchemaEvent(event);

    const QStringList warnings = log.messages(u"kelm.sarn.viewer.sidebar"_s, QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(u"Sarn.Kelm control schema error: "_s));
    EXPECT_EQ(window.document(), before);
    EXPECT_EQ(window.runtime.controlValues(), values);
    EXPECT_EQ(window.session->cleanSnapshot(), clean);
}

} // namespace controlediting_test

/*
 * Checks how overlay and post effect changes move between the session, its undo history and the
 * page. Changes made in the session go into the runtime and out to the renderer, while reports
 * from the renderer go into the runtime only and are not echoed. Undo and redo send their state in
 * either case, because the page does not yet show it. The fixture adds the overlay object and the
 * undo history to the asset fixture, which supplies the document, the clock and the recorder.
 */
#include "editorassetsfixture.h"

#include <editor/session/editoroverlays.h>
#include <editor/session/undohistory.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace sarn::test;

namespace editoroverlays_test {

class EditorOverlaysTest : public EditorAssetsTest
{
protected:
    // The base has to run first, as it opens the document whose session owns both objects. The
    // pointers are borrowed and set only here; openDocument itself does not renew them.
    void SetUp() override
    {
        EditorAssetsTest::SetUp();
        overlays = &session().overlays();
        undo = &session().undoHistory();
    }

    // An unknown key fails the test without ending it, because a gtest ASSERT cannot be used in a
    // function that returns a value. The default definition keeps the empty optional from being
    // read.
    static SarnPostEffectDefinition effect(const QString &key)
    {
        const auto definition = SarnPostEffectDefinition::fromKey(key);
        EXPECT_TRUE(definition) << key.toStdString();
        return definition.value_or(SarnPostEffectDefinition());
    }
    // An effect without an entry gives an empty object, so reading a flag from it yields false and
    // contains() finds nothing.
    QJsonObject entry(const QString &key)
    {
        return runtime().overlayState().postEffectObjects().value(key).toObject();
    }

    EditorOverlays *overlays = nullptr;
    UndoHistory *undo = nullptr;
};

// Covers how value changes are grouped: moves of one slider merge into a single undo step, while
// switching the effect off straight afterwards does not join them.
TEST_F(EditorOverlaysTest, aSliderDragIsOneUndoStepAndItsToggleAnother)
{
    const SarnPostEffectDefinition slider = effect(SarnPostEffectDefinition::all().first().key);
    ASSERT_EQ(slider.kind, SarnPostEffectDefinition::ControlKind::Slider);
    const SarnOverlayState before = runtime().overlayState();
    // Tick 1 lies a twentieth of the way from the default to the maximum and tick 20 on the
    // maximum itself. With 100 ms after each, the drag takes two seconds of the manual clock and
    // still has to be one step.
    for (int tick = 1; tick <= 20; ++tick) {
        overlays->setPostEffectValue(slider, slider.defaultValue +
                                                 (slider.max - slider.defaultValue) * tick / 20);
        clock.advance(100ms);
    }
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(entry(slider.key).value(u"enabled"_s).toBool());
    // Only the undo steps are merged; the page gets an update for each of the 20 ticks, so it can
    // follow the drag.
    EXPECT_EQ(sent->overlayUpdates.size(), 20u);
    EXPECT_EQ(sent->overlayUpdates.back().state, runtime().overlayState());
    EXPECT_TRUE(runtime().isDocumentDirty());

    overlays->setPostEffectEnabled(slider, false);
    EXPECT_EQ(undoDepth(), 2);
    EXPECT_FALSE(entry(slider.key).value(u"enabled"_s).toBool());
    // Switching off keeps the slider's value for the next time it is switched on.
    EXPECT_TRUE(entry(slider.key).value(u"value"_s).isDouble());

    // The first undo takes back the switch, the second the whole drag, down to the state before
    // tick 1.
    undo->performUndo();
    undo->performUndo();
    EXPECT_EQ(runtime().overlayState(), before);
    // The undo reached the renderer too.
    EXPECT_EQ(sent->overlayUpdates.back().state, before);
}

TEST_F(EditorOverlaysTest, settersLimitTheirValues)
{
    const SarnPostEffectDefinition slider = effect(SarnPostEffectDefinition::all().first().key);
    overlays->setPostEffectValue(slider, slider.max + 1000);
    EXPECT_EQ(entry(slider.key).value(u"value"_s).toDouble(), slider.max);
    // Setting the default value switches the effect off, just as moving away from it switched it
    // on in the drag test.
    overlays->setPostEffectValue(slider, slider.defaultValue);
    EXPECT_FALSE(entry(slider.key).value(u"enabled"_s).toBool());

    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all()) {
        SCOPED_TRACE(definition.key.toStdString());
        const qsizetype depth = undoDepth();
        // A variant beyond the last is lowered to the count, so with three variants 99 would be
        // stored as 3. An effect without variants ignores the call.
        overlays->setPostEffectVariant(definition, 99);
        if (!definition.variantCount) {
            // Nothing at all: no step, no entry.
            EXPECT_EQ(undoDepth(), depth);
            EXPECT_FALSE(entry(definition.key).contains(u"variant"_s));
        } else {
            EXPECT_EQ(entry(definition.key).value(u"variant"_s).toInteger(),
                      *definition.variantCount);
        }
        // A text of nothing but spaces is no colour, so the effect's default is stored in its
        // place.
        overlays->setPostEffectColor(definition, u"   "_s);
        EXPECT_EQ(entry(definition.key).value(u"color"_s).toString(),
                  definition.displayColorDefault());
    }
}

TEST_F(EditorOverlaysTest, rendererReportsUndoUnlessTheyOnlySync)
{
    const SarnOverlayState loaded = runtime().overlayState();
    const SarnOverlayState edited = loaded.addingTextOverlay();
    struct Case
    {
        const char *name;
        QString reason;
        int steps;
    };
    // The same state is reported under two reasons: "update" stands for a user's edit on the
    // canvas and costs a step, "sync" is only stored.
    for (const Case &row : {Case{"a canvas edit", u"update"_s, 1}, Case{"a sync", u"sync"_s, 0}}) {
        SCOPED_TRACE(row.name);
        // Puts the state back past the undo history, which is then emptied, so that the depth
        // counted below comes from this row's report alone.
        runtime().setOverlayState(loaded);
        undo->resetUndoHistory();
        sent->overlayUpdates.clear();
        overlays->applyOverlayStateFromRenderer(SarnOverlayRuntimeEvent{edited, row.reason});
        EXPECT_EQ(runtime().overlayState(), edited);
        EXPECT_EQ(undoDepth(), row.steps);
        // The renderer already shows what it reported.
        EXPECT_TRUE(sent->overlayUpdates.empty());
        // The same state again is no change at all.
        overlays->applyOverlayStateFromRenderer(SarnOverlayRuntimeEvent{edited, u"update"_s});
        // The repeat carries the reason "update" even in the sync row, so it is the equal state
        // that keeps the depth at 0 there and at 1 in the other.
        EXPECT_EQ(undoDepth(), row.steps);
    }
}

TEST_F(EditorOverlaysTest, aChangedEffectOrderGoesToThePageOnceWithTheCurrentState)
{
    // An order for some other group is present, which shows that a layout change as such is no
    // reason to send anything.
    SarnControlLayout layout = SarnControlLayout::empty();
    layout.itemOrder.insert(u"Other"_s, {u"x"_s});
    const size_t before = sent->overlayUpdates.size();
    overlays->syncPostEffectOrder(layout); // no effect order changed
    EXPECT_EQ(sent->overlayUpdates.size(), before);

    const QStringList order{u"post-effect-threshold"_s, u"post-effect-invert"_s};
    layout.itemOrder.insert(SarnControlLayout::postEffectsGroupName(), order);
    // The second call brings the same order again and must stay silent, hence a single update more
    // than before.
    overlays->syncPostEffectOrder(layout);
    overlays->syncPostEffectOrder(layout);
    ASSERT_EQ(sent->overlayUpdates.size(), before + 1);
    EXPECT_EQ(sent->overlayUpdates.back().postEffectOrder, order);
    EXPECT_EQ(sent->overlayUpdates.back().state, runtime().overlayState());
    // An order is not an overlay edit: no undo step of its own here.
    EXPECT_EQ(undoDepth(), 0);
}

TEST_F(EditorOverlaysTest, aCanvasEditOfTheShownLoadIsOneUndoStepThatSendsTheStateBackWhenUndone)
{
    const SarnOverlayState before = runtime().overlayState();
    const SarnOverlayState dragged = before.addingTextOverlay();
    // Goes in through the session, which takes a report only with the id of the load it is
    // showing.
    session().handleOverlayReport({dragged, u"update"_s}, session().loadID());
    EXPECT_EQ(runtime().overlayState(), dragged);
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(sent->overlayUpdates.empty()) << "the page shows what it reported already";

    undo->performUndo();
    EXPECT_EQ(runtime().overlayState(), before);
    ASSERT_EQ(sent->overlayUpdates.size(), 1u);
    EXPECT_EQ(sent->overlayUpdates.back().state, before);
    // The redo has to send the dragged state again, since the undo has meanwhile put the old one
    // on the page.
    undo->performRedo();
    EXPECT_EQ(runtime().overlayState(), dragged);
    EXPECT_EQ(sent->overlayUpdates.back().state, dragged);
}

TEST_F(EditorOverlaysTest, aSyncReportIsStoredWithoutAnUndoStep)
{
    const SarnOverlayState synced = runtime().overlayState().addingTextOverlay();
    session().handleOverlayReport({synced, u"sync"_s}, session().loadID());
    EXPECT_EQ(runtime().overlayState(), synced);
    EXPECT_EQ(undoDepth(), 0);
}

TEST_F(EditorOverlaysTest, aReportOfAnotherLoadChangesNothing)
{
    const SarnOverlayState before = runtime().overlayState();
    const SarnOverlayState edited = before.addingTextOverlay();
    // A random id stands for a page that is not the shown one, a null id for a report without a
    // load. Both are dropped even though the reason is "update".
    for (const QUuid &load : {QUuid::createUuid(), QUuid()}) {
        session().handleOverlayReport({edited, u"update"_s}, load);
        EXPECT_EQ(runtime().overlayState(), before);
        EXPECT_EQ(undoDepth(), 0);
    }
}

} // namespace editoroverlays_test

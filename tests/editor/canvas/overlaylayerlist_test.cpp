/*
 * Checks the layer list of the overlay editor and the stage background colour picks. Stored JSON
 * goes into a SarnOverlayState, nativeOverlayLayerItems turns it into rows with the front-most
 * first, and SarnOverlayLayerList keeps the shown order while rows are stepped or dragged. The
 * list answers with a request holding new row ids, and layerOrderFromList turns such ids back into
 * the stored order, which runs the other way. A drag runs from beginDrag through dragEnter and
 * dragExit to either drop or endDragWithoutDrop. The background tests compare a picked QColor with
 * the stored colour and opacity.
 */
#include <editor/canvas/overlaylayerlist.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Direction = NativeOverlayLayerMoveDirection;

// The id doubles as the label, since the step and drag tests compare ids alone.
NativeOverlayLayerItem row(const QString &id, bool locked = false)
{
    return {id, u"image"_s, id, locked};
}

// Locked like a fixed row and compared as a whole with the last row built from a state, so its
// kind and label must match what nativeOverlayLayerItems produces.
NativeOverlayLayerItem background()
{
    return {u"background-layer"_s, u"background"_s, u"Background"_s, true};
}

QStringList ids(const QList<NativeOverlayLayerItem> &items)
{
    QStringList result;
    for (const auto &item : items)
        result.append(item.id);
    return result;
}

// Varies just the image and text JSON and the layer order; the background and the tool layer
// instances keep their defaults. Without an order argument the state receives an empty list.
SarnOverlayState stateWith(const QString &images, const QString &texts,
                           const QStringList &order = {})
{
    return SarnOverlayState(SarnStageBackgroundState::defaultState(), u"null"_s, images, texts,
                            SarnOverlayState::defaultSarnInstancesJSON(), order);
}

TEST(OverlayLayerRows, areFrontMostFirstWithTheBackgroundLast)
{
    // The stored order runs from back to front, so "b", stored last, becomes the first row.
    // "post-effects" is part of the stored order but gets no row, and the background is added at
    // the end although the order does not name it.
    const SarnOverlayState state =
        stateWith(uR"([{"id":"a","dataUrl":"data:x"},{"id":"b","dataUrl":"data:y"}])"_s,
                  uR"([{"id":"t","text":"Hello"}])"_s,
                  {u"post-effects"_s, u"sarn-layer"_s, u"t"_s, u"a"_s, u"b"_s});
    const auto rows = sarn::nativeOverlayLayerItems(state);
    EXPECT_EQ(ids(rows),
              (QStringList{u"b"_s, u"a"_s, u"t"_s, u"sarn-layer"_s, u"background-layer"_s}));
    EXPECT_EQ(rows.last(), background());
    EXPECT_EQ(rows.at(2).kind, u"text"_s);
    EXPECT_EQ(rows.at(3).label, u"sarn layer"_s);
}

TEST(OverlayLayerRows, skipEmptyMediaButNumberLabelsByStoredPosition)
{
    // Image "b" has no data and text "t" holds just spaces, so neither gets a row, yet both still
    // use up a number: "c" is the third stored image and becomes "Image Overlay 03". The numeric
    // id 7 turns into the string "7". The lock flag is read loosely: "YES " and 2 count as locked,
    // "no" does not.
    const SarnOverlayState state =
        stateWith(uR"([{"id":"a","dataUrl":"data:x"},{"id":"b","dataUrl":""},
            {"id":"c","dataUrl":"data:y"},{"id":7,"dataUrl":"data:z"}])"_s,
                  uR"([{"id":"t","text":"  "},{"id":"t2","text":"b","locked":"YES "},
            {"id":"t3","text":"c","locked":"no"},{"id":"t4","text":"d","locked":2}])"_s);
    // Keyed by id because row order does not matter to this test.
    QHash<QString, NativeOverlayLayerItem> byID;
    for (const auto &item : sarn::nativeOverlayLayerItems(state))
        byID.insert(item.id, item);
    EXPECT_FALSE(byID.contains(u"b"_s));
    EXPECT_FALSE(byID.contains(u"t"_s));
    EXPECT_EQ(byID.value(u"a"_s).label, u"Image Overlay 01"_s);
    EXPECT_EQ(byID.value(u"c"_s).label, u"Image Overlay 03"_s);
    EXPECT_EQ(byID.value(u"7"_s).label, u"Image Overlay 04"_s);
    EXPECT_EQ(byID.value(u"t2"_s).label, u"Text Overlay 02"_s);
    EXPECT_TRUE(byID.value(u"t2"_s).locked);
    EXPECT_FALSE(byID.value(u"t3"_s).locked);
    EXPECT_TRUE(byID.value(u"t4"_s).locked);
}

TEST(OverlayLayerRows, anEmptyStateHasTheToolLayerAndTheBackground)
{
    EXPECT_EQ(ids(sarn::nativeOverlayLayerItems(SarnOverlayState::defaultState())),
              (QStringList{u"sarn-layer"_s, u"background-layer"_s}));
}

// The list shows A, L (locked), B and the background.
struct StepCase
{
    QString id;
    Direction direction;
    QStringList shown;
    // Holds the new order without the background row; std::nullopt means the step asks for no
    // reordering.
    std::optional<QStringList> reordered;
    // True for a row the list does not move itself, a locked one or the background: the request
    // then carries a move instead of reordered ids.
    bool handsMoveToWindow = false;
};

class OverlayLayerSteps : public testing::TestWithParam<StepCase>
{};

TEST_P(OverlayLayerSteps, moveAmongMovableRowsPastLockedOnes)
{
    const StepCase &c = GetParam();
    const QList<NativeOverlayLayerItem> items{row(u"A"_s), row(u"L"_s, true), row(u"B"_s),
                                              background()};
    // No appear() call comes first, so a step must work on a fresh list. The same items are passed
    // to displayedItems afterwards, which shows that the list itself holds the new order before
    // the model changes.
    SarnOverlayLayerList list;
    const SarnLayerListRequest request = list.stepLayer(items, c.id, c.direction);
    EXPECT_EQ(ids(list.displayedItems(items)), c.shown);
    EXPECT_EQ(request.reorderedIDs, c.reordered);
    EXPECT_EQ(request.move.has_value(), c.handsMoveToWindow);
}

const QStringList unmoved{u"A"_s, u"L"_s, u"B"_s, u"background-layer"_s};

// A step goes to the next movable row and skips locked ones. From A, L, B, moving B forward passes
// both L and A and gives B, A, L; moving A backward passes L and B and gives L, B, A. A forward
// and B backward have no movable row left in that direction, so nothing is requested.
INSTANTIATE_TEST_SUITE_P(
    Table, OverlayLayerSteps,
    testing::Values(StepCase{u"B"_s,
                             Direction::Forward,
                             {u"B"_s, u"A"_s, u"L"_s, u"background-layer"_s},
                             QStringList{u"B"_s, u"A"_s, u"L"_s}},
                    StepCase{u"A"_s,
                             Direction::Backward,
                             {u"L"_s, u"B"_s, u"A"_s, u"background-layer"_s},
                             QStringList{u"L"_s, u"B"_s, u"A"_s}},
                    StepCase{u"A"_s, Direction::Forward, unmoved, std::nullopt},
                    StepCase{u"B"_s, Direction::Backward, unmoved, std::nullopt},
                    StepCase{u"L"_s, Direction::Forward, unmoved, std::nullopt, true},
                    StepCase{u"background-layer"_s, Direction::Backward, unmoved, std::nullopt,
                             true}));

TEST(OverlayLayerDrag, reordersLiveOnEachRowEnteredAndOnceMoreOnTheDrop)
{
    QList<NativeOverlayLayerItem> items{row(u"A"_s), row(u"B"_s), row(u"C"_s), row(u"L"_s, true),
                                        background()};
    SarnOverlayLayerList list;
    list.appear(items);
    list.beginDrag(items, u"A"_s);
    EXPECT_EQ(list.draggedLayerID(), u"A"_s);

    // Entering a row puts the dragged row in its place: A, B, C becomes B, A, C. The ids include
    // the locked L but leave out the background.
    EXPECT_EQ(list.dragEnter(items, u"B"_s).reorderedIDs,
              (QStringList{u"B"_s, u"A"_s, u"C"_s, u"L"_s}));
    EXPECT_EQ(list.dropTargetLayerID(), u"B"_s);
    list.dragExit(u"B"_s);
    EXPECT_EQ(list.dropTargetLayerID(), std::nullopt);
    // The items passed in still have the old order A, B, C, but the result builds on the B, A, C
    // shown since the last step, giving B, C, A.
    EXPECT_EQ(list.dragEnter(items, u"C"_s).reorderedIDs,
              (QStringList{u"B"_s, u"C"_s, u"A"_s, u"L"_s}));
    // A locked row and the background take no part.
    EXPECT_EQ(list.dragEnter(items, u"L"_s), SarnLayerListRequest{});
    EXPECT_EQ(list.dragEnter(items, u"background-layer"_s), SarnLayerListRequest{});
    EXPECT_FALSE(list.acceptsDrop(items, u"L"_s));
    // Leaving a row other than the target keeps the target.
    list.dragExit(u"B"_s);
    EXPECT_EQ(list.dropTargetLayerID(), u"C"_s);

    // The renderer's new order comes back while the drag goes on: the shown order stays.
    items = {row(u"B"_s), row(u"C"_s), row(u"A"_s), row(u"L"_s, true), background()};
    EXPECT_FALSE(list.follow(items));
    // The drop sends the final order again although the last dragEnter already did, then clears
    // both the dragged row and the target.
    EXPECT_EQ(list.drop().reorderedIDs, (QStringList{u"B"_s, u"C"_s, u"A"_s, u"L"_s}));
    EXPECT_EQ(list.draggedLayerID(), std::nullopt);
    EXPECT_EQ(list.dropTargetLayerID(), std::nullopt);
}

TEST(OverlayLayerDrag, endingWithoutADropClearsTheDragAndFollowsTheRowsAgain)
{
    QList<NativeOverlayLayerItem> items{row(u"A"_s), row(u"B"_s), background()};
    SarnOverlayLayerList list;
    list.appear(items);
    list.beginDrag(items, u"A"_s);
    list.dragEnter(items, u"B"_s);
    list.dragExit(u"B"_s);
    // The target was already cleared by dragExit, but the dragged id and the live order remain
    // until this call, which takes the model's rows to go back to.
    list.endDragWithoutDrop(items);
    EXPECT_EQ(list.draggedLayerID(), std::nullopt);
    EXPECT_EQ(list.dropTargetLayerID(), std::nullopt);

    // A layer added afterwards shows: the list is not frozen.
    items.prepend(row(u"N"_s));
    EXPECT_TRUE(list.follow(items));
    EXPECT_EQ(ids(list.displayedItems(items)).first(), u"N"_s);
}

TEST(OverlayLayerDrag, aLockedRowOrTheBackgroundCannotBeDragged)
{
    const QList<NativeOverlayLayerItem> items{row(u"A"_s), row(u"L"_s, true), background()};
    SarnOverlayLayerList list;
    // Neither call starts a drag, so no id is stored.
    list.beginDrag(items, u"L"_s);
    list.beginDrag(items, u"background-layer"_s);
    EXPECT_EQ(list.draggedLayerID(), std::nullopt);
}

TEST(OverlayLayerDisplay, aStaleOrderIsNeverShown)
{
    SarnOverlayLayerList list;
    QList<NativeOverlayLayerItem> items{row(u"A"_s), row(u"B"_s), background()};
    list.appear(items);
    list.beginDrag(items, u"A"_s);
    // From here the list holds the order B, A, which no longer fits once A is gone from the rows.
    list.dragEnter(items, u"B"_s);
    // A layer removed during the drag: the rows show in the model's order.
    items = {row(u"B"_s), background()};
    EXPECT_EQ(ids(list.displayedItems(items)), (QStringList{u"B"_s, u"background-layer"_s}));
}

TEST(OverlayLayerOrder, isStoredBackMostFirstBehindThePostEffects)
{
    const SarnOverlayState state =
        stateWith(uR"([{"id":"a","dataUrl":"data:x"},{"id":"b","dataUrl":"data:y"}])"_s, u"[]"_s);
    // The ids come front-most first and are reversed for storage, with "post-effects" put at the
    // very back. The unknown "x" and the second "a" are dropped, so a, sarn-layer, b is stored as
    // b, sarn-layer, a.
    EXPECT_EQ(sarn::layerOrderFromList(state, {u"a"_s, u"x"_s, u"sarn-layer"_s, u"a"_s, u"b"_s}),
              (QStringList{u"post-effects"_s, u"b"_s, u"sarn-layer"_s, u"a"_s}));
    // Neither an unknown id nor the background counts as a layer to store, so no order is left to
    // write.
    EXPECT_EQ(sarn::layerOrderFromList(state, {u"x"_s, u"background-layer"_s}), std::nullopt);

    // Round trip: an order taken from the list, stored and read back must show the same rows. The
    // result is dereferenced directly because the ids given are known layers.
    const SarnOverlayState ordered =
        state.reorderingLayers(*sarn::layerOrderFromList(state, {u"a"_s, u"b"_s, u"sarn-layer"_s}));
    EXPECT_EQ(ids(sarn::nativeOverlayLayerItems(ordered)),
              (QStringList{u"a"_s, u"b"_s, u"sarn-layer"_s, u"background-layer"_s}));
    EXPECT_EQ(sarn::layerOrderMoving(ordered, u"a"_s, Direction::Forward), std::nullopt);
    // The stored order is sarn-layer, b, a after the post effects. One step back swaps "a" with
    // "b"; the step forward above gives nothing because "a" is already in front.
    EXPECT_EQ(sarn::layerOrderMoving(ordered, u"a"_s, Direction::Backward),
              (QStringList{u"post-effects"_s, u"sarn-layer"_s, u"a"_s, u"b"_s}));
}

struct BackgroundCase
{
    QString storedColor;
    double storedOpacity;
    QColor picked;
    // std::nullopt means the pick must write nothing, as for an invalid QColor.
    std::optional<SarnStageBackgroundChange> change;
};

class StageBackgroundPicks : public testing::TestWithParam<BackgroundCase>
{};

TEST_P(StageBackgroundPicks, writeColourAndOpacity)
{
    const BackgroundCase &c = GetParam();
    // The transparent flag is derived from the opacity, so a stored opacity of 0 stands for an
    // invisible background in the table.
    const SarnStageBackgroundState stored(c.storedOpacity <= 0, c.storedColor, c.storedOpacity);
    const auto change = sarn::pickedStageBackground(stored, c.picked);
    // Must be an ASSERT: the code below dereferences both optionals after testing just one, which
    // holds as long as they agree.
    ASSERT_EQ(change.has_value(), c.change.has_value());
    if (!change)
        return;
    EXPECT_EQ(change->transparent, c.change->transparent);
    EXPECT_EQ(change->color, c.change->color);
    // A colour keeps its alpha in 16 bits.
    EXPECT_NEAR(change->opacity, c.change->opacity, 1e-4);
}

QColor rgba(int r, int g, int b, double alpha)
{
    QColor color(r, g, b);
    color.setAlphaF(float(alpha));
    return color;
}

// Zero alpha is read in two ways. On an invisible background a new colour is taken as a wish to
// see it, so the opacity becomes 1; on a visible one (0.4) the same red pick makes it transparent
// with opacity 0. In both cases the picked colour is written.
INSTANTIATE_TEST_SUITE_P(Table, StageBackgroundPicks,
                         testing::Values(
                             // The same colour with another alpha changes only the opacity.
                             BackgroundCase{u"#3366CC"_s, 0.4, rgba(0x33, 0x66, 0xcc, 0.8),
                                            SarnStageBackgroundChange{false, u"#3366CC"_s, 0.8}},
                             // A new colour for an invisible background makes it visible.
                             BackgroundCase{u"#3366CC"_s, 0, rgba(255, 0, 0, 0),
                                            SarnStageBackgroundChange{false, u"#FF0000"_s, 1}},
                             BackgroundCase{u"#3366CC"_s, 0.4, rgba(255, 0, 0, 0),
                                            SarnStageBackgroundChange{true, u"#FF0000"_s, 0}},
                             // The same colour, in any letter case, stays invisible at zero alpha.
                             BackgroundCase{u"#3366cc"_s, 0, rgba(0x33, 0x66, 0xcc, 0),
                                            SarnStageBackgroundChange{true, u"#3366CC"_s, 0}},
                             BackgroundCase{u"#3366CC"_s, 0.4, QColor(), std::nullopt}));

TEST(StageBackgroundSwatch, isTheColourAtTheStoredOpacity)
{
    const QColor swatch =
        sarn::stageBackgroundSwatchColor(SarnStageBackgroundState(false, u"#3366CC"_s, 0.4));
    // rgb() reports an opaque value whatever the alpha, so the opacity needs the separate check
    // below.
    EXPECT_EQ(swatch.rgb(), QColor(0x33, 0x66, 0xcc).rgb());
    EXPECT_NEAR(swatch.alphaF(), 0.4, 0.01);
}

} // namespace

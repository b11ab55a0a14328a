/*
 * Follows sidebar drags from the text they carry, through the targets they pass, to the layout
 * they leave behind. The functions that work out a move are called directly with a document and
 * card sources, and their layout commits are compared with expected orders. Drop targets send
 * their move and finish requests to a log that stands for the window. The drag controller shares
 * its state with an EditorRuntime and runs on a hand-driven clock and a fake mouse-up watch, so
 * the delay between releasing the button and ending the drag can be stepped exactly. A drag has to
 * begin before a release or a hide drop has anything to act on.
 */
#include "sidebarrequestlog.h"
#include "support/jsonfixtures.h"

#include <document/posteffects.h>
#include <document/sarndocument.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <runtime/editorruntime.h>

#include <QUrl>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace sidebardragdrop_test {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::qs;
using Entity = SarnSidebarDragEntity;

// Four groups, so the card list is long enough to move cards both ways; "Motion" has a hidden
// item when the layout hides "loop".
SarnDocument fourGroupDocument()
{
    return SarnDocument::fromData(R"({"toolSchema":{"controls":[
        {"type":"slider","key":"speed","label":"Speed","group":"Motion"},
        {"type":"toggle","key":"loop","label":"Loop","group":"Motion"},
        {"type":"slider","key":"spin","label":"Spin","group":"Motion"},
        {"type":"slider","key":"size","label":"Size","group":"Shape"},
        {"type":"slider","key":"grain","label":"Grain","group":"Texture"},
        {"type":"slider","key":"glow","label":"Glow","group":"Light"}]}})",
                                  QUrl(), SarnDocumentSource::local());
}

// Skipping empty parts makes "" an empty list instead of a list with one empty string.
QStringList split(const char *text)
{
    return qs(text).split(u',', Qt::SkipEmptyParts);
}

// Expected orders take the cards that are not groups from here, so the cases need to spell out the
// group cards only.
QStringList fullCardIds(const SarnDocument &document, const sarn::SidebarCardSources &sources)
{
    QStringList ids;
    for (const SarnSidebarCard &card : sarn::makeSidebarCards(document, sources, true))
        ids.append(card.id);
    return ids;
}

// Sources whose stored card order is the given group cards first, then the remaining cards.
sarn::SidebarCardSources sourcesOrdering(const QStringList &groupIds)
{
    sarn::SidebarCardSources sources;
    sources.layout.cardOrder = groupIds;
    // Light is hidden throughout the card moves, so the expected orders also show that a hidden
    // card keeps a place in the list.
    sources.layout.hiddenCards = {u"group:Light"_s};
    // Some cases drag from or onto the projection card, and the written order is checked not to
    // hold it, so projection mode is on here.
    sources.projectionModeOn = true;
    return sources;
}

// One drag of a card onto another, with the group cards in the order expected afterwards. The ids
// are full card ids such as "group:Shape".
struct CardMoveCase
{
    const char *name;
    const char *dragged;
    const char *target;
    // False passes a null document to the move.
    bool hasDocument;
    bool standalone;
    const char *expectedGroups; // empty: no commit
};

// GoogleTest finds this overload by the argument's namespace and prints the case name on a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const CardMoveCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarCardMove : public testing::TestWithParam<CardMoveCase>
{};

// A = Motion, C = Texture, B = Shape, D = Light (hidden), E = Post Effects.
const char *const startingGroups =
    "group:Motion,group:Texture,group:Shape,group:Light,group:Post Effects";

// The dragged card takes the index its target had, and the cards between them shift by one. The
// commit must list the hidden and non-group cards too, and leave out the projection card.
TEST_P(SidebarCardMove, movesToTheTargetsPlaceListingEveryCardButProjection)
{
    const CardMoveCase &row = GetParam();
    const SarnDocument document = fourGroupDocument();
    // The stored order puts Texture before Shape, while the document declares Shape first. A move
    // that started from the document's order would fail the upward cases.
    sarn::SidebarCardSources sources = sourcesOrdering(split(startingGroups));
    sources.isStandaloneMode = row.standalone;

    const SarnLayoutCommit commit = sarn::sidebarCardMoveCommit(
        row.hasDocument ? &document : nullptr, sources, qs(row.dragged), qs(row.target));

    // An empty expectation means that the move is refused: the commit records no undo step, and
    // there is no layout to look at.
    if (qstrlen(row.expectedGroups) == 0) {
        EXPECT_FALSE(commit.recordsUndoStep());
        return;
    }
    ASSERT_TRUE(commit.layout);
    // The expected order is the moved groups followed by the other cards in the order the card
    // list gives them, without projection.
    QStringList expectedOrder = split(row.expectedGroups);
    for (const QString &id : fullCardIds(document, sources)) {
        if (!id.startsWith(u"group:"_s) && id != SarnSidebarCard::projectionID())
            expectedOrder.append(id);
    }
    EXPECT_EQ(commit.layout->cardOrder, expectedOrder);
    EXPECT_FALSE(commit.layout->cardOrder.contains(SarnSidebarCard::projectionID()));
    // The group order holds bare names. Dropping the six characters of "group:" turns
    // "group:Shape" into "Shape".
    QStringList expectedGroups;
    for (const QString &id : split(row.expectedGroups))
        expectedGroups.append(id.mid(qsizetype(6)));
    EXPECT_EQ(commit.layout->groupOrder, expectedGroups);
    // A move changes places only; what is hidden stays as it was.
    EXPECT_EQ(commit.layout->hiddenCards, sources.layout.hiddenCards);
}

// Downwards, Texture goes from index 1 to index 4, where Post Effects was, and so ends up after
// it. Upwards, Post Effects goes from 4 to 2, where Shape was, and so ends up before it. The
// remaining cases name ids or modes for which no commit may be recorded.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarCardMove,
    testing::Values(
        CardMoveCase{"downwardsLandsAfterTheTarget", "group:Texture", "group:Post Effects", true,
                     false,
                     "group:Motion,group:Shape,group:Light,group:Post Effects,group:Texture"},
        CardMoveCase{"upwardsLandsBeforeTheTarget", "group:Post Effects", "group:Shape", true,
                     false,
                     "group:Motion,group:Texture,group:Post Effects,group:Shape,group:Light"},
        CardMoveCase{"aHiddenCardMovesToo", "group:Light", "group:Motion", true, false,
                     "group:Light,group:Motion,group:Texture,group:Shape,group:Post Effects"},
        CardMoveCase{"ontoItselfDoesNothing", "group:Shape", "group:Shape", true, false, ""},
        CardMoveCase{"ontoProjectionDoesNothing", "group:Shape", "projection", true, false, ""},
        CardMoveCase{"fromProjectionDoesNothing", "projection", "group:Shape", true, false, ""},
        CardMoveCase{"anUnknownDraggedIdDoesNothing", "group:Nope", "group:Shape", true, false, ""},
        CardMoveCase{"anUnknownTargetDoesNothing", "group:Shape", "group:Nope", true, false, ""},
        CardMoveCase{"withoutADocumentDoesNothing", "group:Texture", "group:Shape", false, false,
                     ""},
        CardMoveCase{"inStandaloneModeDoesNothing", "group:Texture", "group:Shape", true, true,
                     ""}));

// One drag of a control within a group. The group is given by its bare name here, not by a card
// id.
struct ItemMoveCase
{
    const char *name;
    const char *group;
    const char *dragged;
    const char *target;
    const char *expected; // "-": no commit
};

void PrintTo(const ItemMoveCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarItemMove : public testing::TestWithParam<ItemMoveCase>
{};

// Items follow the same rule as cards: the dragged key takes the target's index in the full list
// of the group, counting hidden items.
TEST_P(SidebarItemMove, reordersTheWholeGroupHiddenItemsIncluded)
{
    const ItemMoveCase &row = GetParam();
    const SarnDocument document = fourGroupDocument();
    sarn::SidebarCardSources sources;
    // "loop" sits between "speed" and "spin" in the document, so dragging one of them onto the
    // other has to pass a hidden item.
    sources.layout.hiddenItems = {u"loop"_s};

    const SarnLayoutCommit commit = sarn::sidebarItemMoveCommit(&document, sources, qs(row.group),
                                                                qs(row.dragged), qs(row.target));

    // Returns early because a refused move has no layout to compare.
    if (qstrcmp(row.expected, "-") == 0) {
        EXPECT_FALSE(commit.recordsUndoStep());
        return;
    }
    ASSERT_TRUE(commit.layout);
    EXPECT_EQ(commit.layout->itemOrder.value(qs(row.group)), split(row.expected));
    // The sources store no item order, so the single entry shows that a move writes the order of
    // its own group and of no other.
    EXPECT_EQ(commit.layout->itemOrder.size(), 1);
    EXPECT_EQ(commit.layout->hiddenItems, sources.layout.hiddenItems);
}

// Motion starts as speed, loop, spin. Dragging speed onto spin takes it from index 0 to 2 and
// gives loop, spin, speed. Dragging spin onto speed takes it from 2 to 0 and gives spin, speed,
// loop. A group or key that does not match gives no commit, even where the key exists in another
// group, as "size" does in Shape.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarItemMove,
    testing::Values(
        ItemMoveCase{"downwards", "Motion", "speed", "spin", "loop,spin,speed"},
        ItemMoveCase{"upwardsPastAHiddenItem", "Motion", "spin", "speed", "spin,speed,loop"},
        ItemMoveCase{"aHiddenItemMovesToo", "Motion", "loop", "spin", "speed,spin,loop"},
        ItemMoveCase{"ontoItself", "Motion", "speed", "speed", "-"},
        ItemMoveCase{"inAGroupNoGroupHasTheNameOf", "Nowhere", "speed", "spin", "-"},
        ItemMoveCase{"toAKeyOutsideTheGroup", "Motion", "speed", "size", "-"},
        ItemMoveCase{"fromAKeyOutsideTheGroup", "Motion", "size", "speed", "-"}));

// Post effects are not in the document's control list, so their keys come from the effect
// definitions. The written order must name the disabled ones as well.
TEST(SidebarItemMove, writesEveryPostEffectsControlKeyInactiveOnesIncluded)
{
    const SarnDocument document = fourGroupDocument();
    sarn::SidebarCardSources sources;
    // Enables the third effect alone, the one dragged below. The call returns a changed state,
    // which has to be assigned back.
    sources.overlayState =
        sources.overlayState.settingPostEffectEnabled(SarnPostEffectDefinition::all().at(2), true);
    QStringList keys;
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all())
        keys.append(definition.controlKey());

    const SarnLayoutCommit commit =
        sarn::sidebarItemMoveCommit(&document, sources, u"Post Effects"_s, keys.at(2), keys.at(0));

    // The third key goes to the front and the first two shift down by one: 0, 1, 2 becomes 2, 0,
    // 1, and the rest stay.
    QStringList expected = keys;
    expected.move(2, 0);
    ASSERT_TRUE(commit.layout);
    EXPECT_EQ(commit.layout->itemOrder.value(u"Post Effects"_s), expected);
    for (const QString &key : expected)
        EXPECT_TRUE(key.startsWith(u"post-effect-"_s)) << key.toStdString();
}

// The two conditions are tried apart: first no document with default sources, then a document in
// standalone mode. The move itself would be valid in both.
TEST(SidebarItemMove, changesNothingWithoutADocumentOrInStandaloneMode)
{
    const SarnDocument document = fourGroupDocument();
    sarn::SidebarCardSources standalone;
    standalone.isStandaloneMode = true;
    EXPECT_FALSE(sarn::sidebarItemMoveCommit(nullptr, {}, u"Motion"_s, u"speed"_s, u"spin"_s)
                     .recordsUndoStep());
    EXPECT_FALSE(
        sarn::sidebarItemMoveCommit(&document, standalone, u"Motion"_s, u"speed"_s, u"spin"_s)
            .recordsUndoStep());
}

// The parts are joined with colons and not escaped, so group "A:B" with key "c:d" reads A:B:c:d.
// The text alone does not tell where the group ends and the key begins.
TEST(SidebarDragPayload, prefixesTheKindAndKeepsColonsInIds)
{
    EXPECT_EQ(sarn::sidebarDragPayload(Entity::card(u"group:Display"_s)),
              u"sarn-sidebar-card:group:Display"_s);
    EXPECT_EQ(sarn::sidebarDragPayload(Entity::item(u"Display"_s, u"speed"_s)),
              u"sarn-control-item:Display:speed"_s);
    EXPECT_EQ(sarn::sidebarDragPayload(Entity::item(u"A:B"_s, u"c:d"_s)),
              u"sarn-control-item:A:B:c:d"_s);
}

// One dragged entity, or none, tried against a card target and an item target. The two strings are
// the request each target should log when the drag enters it.
struct DropCase
{
    const char *name;
    std::optional<Entity> dragged;
    const char *cardMove; // the request on entering the card, or empty for none
    const char *itemMove; // the request on entering the item's row, or empty
};

void PrintTo(const DropCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarDropTargets : public testing::TestWithParam<DropCase>
{};

// The card target sits on "group:Shape", the item target on "spin" of the group "Motion".
TEST_P(SidebarDropTargets, moveOnlyWhatBelongsThereAndEndTheDragOnDrop)
{
    const DropCase &row = GetParam();
    sarn::test::SidebarRequestLog window;
    const SidebarDropTarget card = SidebarDropTarget::card(u"group:Shape"_s);
    const SidebarDropTarget item = SidebarDropTarget::item(u"Motion"_s, u"spin"_s);

    // The log is cleared after each entry, so a request can be put down to the target that sent
    // it.
    card.dropEntered(row.dragged, window);
    EXPECT_EQ(window.requestLog.join(u','), qs(row.cardMove));
    window.requestLog.clear();
    item.dropEntered(row.dragged, window);
    EXPECT_EQ(window.requestLog.join(u','), qs(row.itemMove));
    window.requestLog.clear();

    // Both targets accept the drop in all cases, even with no drag or where entering them moved
    // nothing.
    EXPECT_TRUE(card.validateDrop(row.dragged));
    EXPECT_TRUE(item.validateDrop(row.dragged));
    // The move was already requested on entering, so dropping only asks for the drag to finish,
    // once per target.
    EXPECT_TRUE(card.performDrop(row.dragged, window));
    EXPECT_TRUE(item.performDrop(row.dragged, window));
    EXPECT_EQ(window.requestLog, (QStringList{u"finish"_s, u"finish"_s}));
}

// A card target reacts to other cards and an item target to other items of its own group. The last
// case has the target's key "spin" but the group Shape, so matching the key alone must not cause a
// move.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarDropTargets,
    testing::Values(DropCase{"noDrag", std::nullopt, "", ""},
                    DropCase{"anotherCard", Entity::card(u"group:Motion"_s),
                             "move card group:Motion group:Shape", ""},
                    DropCase{"theCardItself", Entity::card(u"group:Shape"_s), "", ""},
                    DropCase{"anItemOfTheGroup", Entity::item(u"Motion"_s, u"speed"_s), "",
                             "move item Motion speed spin"},
                    DropCase{"theItemItself", Entity::item(u"Motion"_s, u"spin"_s), "", ""},
                    DropCase{"anItemOfAnotherGroup", Entity::item(u"Shape"_s, u"size"_s), "", ""},
                    DropCase{"anItemWithTheTargetsKeyElsewhere",
                             Entity::item(u"Shape"_s, u"spin"_s), "", ""}));

// The target does not remember what it has asked for: entering twice with the same card logs the
// same request twice.
TEST(SidebarDropTarget, aCardMovesOncePerEntry)
{
    sarn::test::SidebarRequestLog window;
    const SidebarDropTarget card = SidebarDropTarget::card(u"b"_s);
    card.dropEntered(Entity::card(u"a"_s), window);
    card.dropEntered(Entity::card(u"a"_s), window);
    EXPECT_EQ(window.requestLog, (QStringList{u"move card a b"_s, u"move card a b"_s}));
}

// Unlike the card and item targets, this one refuses a drop when nothing is being dragged and then
// sends no finish request.
TEST(SidebarDropTarget, aroundTheCardsTakesDropsAndEndsTheDragOnlyWhileOneRuns)
{
    sarn::test::SidebarRequestLog window;
    const SidebarDropTarget around = SidebarDropTarget::aroundCards();
    EXPECT_FALSE(around.validateDrop(std::nullopt));
    EXPECT_FALSE(around.performDrop(std::nullopt, window));
    EXPECT_TRUE(window.requestLog.isEmpty());

    // Nothing moves while a drag passes over it.
    const Entity dragged = Entity::card(u"ratio"_s);
    around.dropEntered(dragged, window);
    EXPECT_TRUE(window.requestLog.isEmpty());
    EXPECT_TRUE(around.validateDrop(dragged));
    EXPECT_TRUE(around.performDrop(dragged, window));
    EXPECT_EQ(window.requestLog, QStringList{u"finish"_s});
}

// At rest the title and the help differ, while a targeted drop shows the same words in both. The
// tap result is false when its first argument is true, whatever the second one is.
TEST(SidebarHideTarget, namesTheDropAtRestAndTheReleaseWhileTargeted)
{
    EXPECT_EQ(sarn::sidebarHideTargetTitle(false), u"Drop here to hide"_s);
    EXPECT_EQ(sarn::sidebarHideTargetHelp(false), u"Drop to hide"_s);
    EXPECT_EQ(sarn::sidebarHideTargetTitle(true), u"Release to hide"_s);
    EXPECT_EQ(sarn::sidebarHideTargetHelp(true), u"Release to hide"_s);
    EXPECT_TRUE(sarn::sidebarHideTargetTaps(false, true));
    EXPECT_FALSE(sarn::sidebarHideTargetTaps(true, false));
    EXPECT_FALSE(sarn::sidebarHideTargetTaps(true, true));
}

// Only the scale takes the reduced-motion flag, and with it the view stays at full size. The fade
// depends on the drag alone, so it still marks the dragged view when motion is reduced.
TEST(SidebarDragSourceStyle, fadesTheDraggedViewAndShrinksItUnlessMotionIsReduced)
{
    EXPECT_EQ(sarn::sidebarDragSourceOpacity(true), 0.12);
    EXPECT_EQ(sarn::sidebarDragSourceOpacity(false), 1.0);
    EXPECT_EQ(sarn::sidebarDragSourceScale(true, false), 0.965);
    EXPECT_EQ(sarn::sidebarDragSourceScale(true, true), 1.0);
    EXPECT_EQ(sarn::sidebarDragSourceScale(false, false), 1.0);
}

// Stands in for the application's mouse-up watch; release() plays one mouse-up.
class FakeMouseUpWatch : public SidebarDragMouseUpWatch
{
public:
    // Keeps the address of the listener and does not own it. Returning true reports the watch as
    // installed.
    bool install(SidebarDragMouseUpListener &installed) override
    {
        ++installs;
        listener = &installed;
        return true;
    }
    // Clearing the pointer turns a later release() into a no-op, so a mouse-up after the drag has
    // ended reaches nobody.
    void remove() override
    {
        ++removals;
        listener = nullptr;
    }
    // Calls the listener directly, so whatever the controller does on a mouse-up has happened when
    // this returns.
    void release() const
    {
        if (listener)
            listener->mouseReleased();
    }

    SidebarDragMouseUpListener *listener = nullptr;
    int installs = 0;
    int removals = 0;
};

// The controller is declared last because it is built from the runtime, the watch and the clock.
// Members are built in the order of declaration and destroyed in reverse, so these three outlive
// it.
struct DragFixture
{
    explicit DragFixture(bool standalone = false)
        : controller(runtime, &watch, standalone, clock)
    {
        // Two cards start expanded, so a test can tell restoring all of them from restoring just
        // the dragged one.
        runtime.setExpandedSidebarCardIDs({u"ratio"_s, u"group:Motion"_s});
    }

    EditorRuntime runtime;
    ManualEditorClock clock;
    FakeMouseUpWatch watch;
    SidebarDragController controller;
};

// Must match the set that DragFixture expands, since the tests compare the restored cards with it.
const QSet<QString> initiallyExpanded = {u"ratio"_s, u"group:Motion"_s};

TEST(SidebarDragController, aCardDragCollapsesEveryCardAndItsEndRestoresThem)
{
    DragFixture f;

    EXPECT_EQ(f.controller.beginSidebarDrag(Entity::card(u"group:Motion"_s)),
              u"sarn-sidebar-card:group:Motion"_s);
    EXPECT_EQ(f.runtime.draggedSidebarEntity(), Entity::card(u"group:Motion"_s));
    EXPECT_TRUE(f.runtime.expandedSidebarCardIDs().isEmpty());
    // The snapshot holds the cards that were expanded before the collapse, and the end of the drag
    // restores from it.
    EXPECT_EQ(f.runtime.sidebarDragExpandedCardSnapshot(), initiallyExpanded);
    EXPECT_EQ(f.watch.installs, 1);

    // Set here so that the end of the drag has a targeted state to clear.
    f.controller.setSidebarHideDropTargeted(true);
    f.watch.release();
    // The drag outlives the mouse-up by 60 ms: it still runs at 59 and is over one millisecond
    // later.
    f.clock.advance(59ms);
    EXPECT_TRUE(f.runtime.draggedSidebarEntity());
    f.clock.advance(1ms);
    EXPECT_FALSE(f.runtime.draggedSidebarEntity());
    EXPECT_EQ(f.runtime.expandedSidebarCardIDs(), initiallyExpanded);
    // The snapshot is dropped once used, so the next drag starts with none.
    EXPECT_EQ(f.runtime.sidebarDragExpandedCardSnapshot(), std::nullopt);
    EXPECT_FALSE(f.controller.isSidebarHideDropTargeted());
    EXPECT_FALSE(f.controller.isWatchingMouseUp());
    EXPECT_EQ(f.watch.removals, 1);
}

TEST(SidebarDragController, anItemDragLeavesTheCardsAsTheyAre)
{
    DragFixture f;
    EXPECT_EQ(f.controller.beginSidebarDrag(Entity::item(u"Motion"_s, u"speed"_s)),
              u"sarn-control-item:Motion:speed"_s);
    EXPECT_EQ(f.runtime.expandedSidebarCardIDs(), initiallyExpanded);
    // An item drag collapses nothing and so takes no snapshot; its end has no cards to restore.
    EXPECT_EQ(f.runtime.sidebarDragExpandedCardSnapshot(), std::nullopt);

    // A reset ends the drag at once, without a mouse-up and without moving the clock.
    f.controller.resetSidebarDrag();
    EXPECT_FALSE(f.runtime.draggedSidebarEntity());
    EXPECT_EQ(f.runtime.expandedSidebarCardIDs(), initiallyExpanded);
}

TEST(SidebarDragController, aFurtherMouseUpStartsTheDelayAgain)
{
    DragFixture f;
    f.controller.beginSidebarDrag(Entity::card(u"ratio"_s));
    f.watch.release();
    f.clock.advance(40ms);
    f.watch.release();
    f.clock.advance(40ms);
    // 80 ms have passed since the first mouse-up but only 40 since the second, so the drag must
    // still run. One pending timer means that the second mouse-up replaced the first one's timer
    // and did not add to it.
    EXPECT_TRUE(f.runtime.draggedSidebarEntity());
    EXPECT_EQ(f.clock.pendingCount(), 1);
    // Completes the 60 ms counted from the second mouse-up.
    f.clock.advance(20ms);
    EXPECT_FALSE(f.runtime.draggedSidebarEntity());
}

TEST(SidebarDragController, aDragStartedWithinTheDelayIsNotEndedByThePreviousMouseUp)
{
    DragFixture f;
    f.controller.beginSidebarDrag(Entity::card(u"ratio"_s));
    f.watch.release();
    f.clock.advance(30ms);
    f.controller.beginSidebarDrag(Entity::item(u"Motion"_s, u"speed"_s));
    // The first drag's end was due 30 ms after the second began. Going 100 ms on passes that
    // moment well, so a timer left over would have ended the new drag.
    f.clock.advance(100ms);
    EXPECT_EQ(f.runtime.draggedSidebarEntity(), Entity::item(u"Motion"_s, u"speed"_s));
    // The second drag installs the watch again and leaves it running, so its own mouse-up can
    // still end it.
    EXPECT_EQ(f.watch.installs, 2);
    EXPECT_TRUE(f.controller.isWatchingMouseUp());
}

TEST(SidebarDragController, aNewDragCancelsThePendingEndOfTheEarlierOne)
{
    DragFixture f;
    f.controller.beginSidebarDrag(Entity::card(u"ratio"_s));
    f.watch.release(); // the end of the first drag is now pending
    f.clock.advance(30ms);
    // Here a card drag follows a card drag, so both are of the kind that collapses the cards.
    f.controller.beginSidebarDrag(Entity::card(u"group:Motion"_s));
    f.clock.advance(100ms);
    EXPECT_EQ(f.runtime.draggedSidebarEntity(), Entity::card(u"group:Motion"_s));
}

TEST(SidebarDragController, aHideDropHidesTheDraggedThingAndEndsTheDrag)
{
    struct Case
    {
        const char *name;
        Entity entity;
        QStringList hiddenGroups;
        QStringList hiddenItems;
    };
    // The card is hidden as a group, by its bare name "Motion" and not by the id "group:Motion".
    // The item is hidden by its key alone, without its group.
    const Case cases[] = {
        {"card", Entity::card(u"group:Motion"_s), {u"Motion"_s}, {}},
        {"item", Entity::item(u"Motion"_s, u"speed"_s), {}, {u"speed"_s}},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, because the drag changes the runtime and hiding the card
        // alters what is expanded.
        DragFixture f;
        f.controller.beginSidebarDrag(c.entity);
        f.controller.setSidebarHideDropTargeted(true);

        const auto edit = f.controller.hideDraggedSidebarEntity({}, {});

        // Asserted before the lines below read through the optional edit and its layout.
        ASSERT_TRUE(edit) << c.name;
        ASSERT_TRUE(edit->layoutCommit.layout) << c.name;
        EXPECT_EQ(edit->layoutCommit.layout->hiddenGroups, c.hiddenGroups) << c.name;
        EXPECT_EQ(edit->layoutCommit.layout->hiddenItems, c.hiddenItems) << c.name;
        // The hide drop ends the drag in the same call; the clock is not moved here.
        EXPECT_FALSE(f.runtime.draggedSidebarEntity()) << c.name;
        EXPECT_FALSE(f.controller.isSidebarHideDropTargeted()) << c.name;
        EXPECT_FALSE(f.controller.isWatchingMouseUp()) << c.name;
        // A hidden card is not expanded again by the end of the drag.
        EXPECT_EQ(f.runtime.expandedSidebarCardIDs().contains(u"group:Motion"_s),
                  !c.entity.isCard())
            << c.name;
        // The other card comes back from the snapshot in the card case and was never collapsed in
        // the item case.
        EXPECT_TRUE(f.runtime.expandedSidebarCardIDs().contains(u"ratio"_s)) << c.name;
    }
}

TEST(SidebarDragController, aHideDropWithoutADragIsRefused)
{
    DragFixture f;
    // With no dragged entity there is nothing to hide, so no edit comes back and the expanded
    // cards stay as they are.
    EXPECT_EQ(f.controller.hideDraggedSidebarEntity({}, {}), std::nullopt);
    EXPECT_EQ(f.runtime.expandedSidebarCardIDs(), initiallyExpanded);
}

TEST(SidebarDragController, inStandaloneModeADragCarriesNothingAndRecordsNothing)
{
    DragFixture f(true);
    // An empty payload tells the caller that no drag began: no entity is stored, no card collapses
    // and no watch is installed.
    EXPECT_EQ(f.controller.beginSidebarDrag(Entity::card(u"group:Motion"_s)), QString());
    EXPECT_FALSE(f.runtime.draggedSidebarEntity());
    EXPECT_EQ(f.runtime.expandedSidebarCardIDs(), initiallyExpanded);
    EXPECT_EQ(f.watch.installs, 0);

    // Puts the entity into the runtime directly, since beginning a drag is refused in this mode.
    // The hide call then has something dragged and must still refuse because of the mode.
    f.runtime.setDraggedSidebarEntity(Entity::card(u"group:Motion"_s));
    EXPECT_EQ(f.controller.hideDraggedSidebarEntity({}, {}), std::nullopt);
}

TEST(SidebarDragController, endsDragsByDropsAndResetsWithoutAMouseUpWatch)
{
    EditorRuntime runtime;
    ManualEditorClock clock;
    ApplicationMouseUpWatch watch; // no application object here: nothing is installed
    SidebarDragController controller(runtime, &watch, false, clock);
    // The drag begins even though the watch could not be installed. No mouse-up will end it then,
    // so it runs until a reset.
    controller.beginSidebarDrag(Entity::card(u"ratio"_s));
    EXPECT_FALSE(controller.isWatchingMouseUp());
    controller.resetSidebarDrag();
    EXPECT_FALSE(runtime.draggedSidebarEntity());
}

} // namespace sidebardragdrop_test

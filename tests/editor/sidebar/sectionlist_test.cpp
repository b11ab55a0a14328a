/*
 * Exercises the functions that turn sidebar cards into entries ready to draw, and those that turn
 * sidebar gestures into moves, menus, motions or requests. Which cards are expanded and what is
 * being dragged live in EditorRuntime, so a test changes them there first and then builds a list
 * to see the effect. What the window is asked to do is recorded by SidebarRequestLog as strings in
 * call order, and each test compares the whole log.
 */
#include "sidebarrequestlog.h"

#include <document/sarndocument.h>
#include <editor/sidebar/sectionlist.h>
#include <runtime/editorruntime.h>

#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace sarn;
using Kind = SarnSidebarCard::Kind;
using Notice = SidebarSectionList::EmptyNotice;

namespace {

// Only withGroup gives the card a group, and that group has no controls. A card of Kind::Group
// made without it is how the tests reach a group card with nothing to draw.
SarnSidebarCard card(const QString &id, Kind kind, bool withGroup = false)
{
    SarnSidebarCard made;
    made.id = id;
    made.title = id.toUpper();
    made.kind = kind;
    if (withGroup)
        made.group = SarnControlGroup{id, id, {}};
    return made;
}

} // namespace

TEST(SidebarSectionList, anEmptyListShowsTheNoticeOfItsMode)
{
    EditorRuntime runtime;
    // The last argument picks the notice for an empty list: false gives HiddenControlsNotice, true
    // gives NoControlsText.
    const SidebarSectionList editor = makeSidebarSectionList({}, runtime, false);
    EXPECT_TRUE(editor.entries.isEmpty());
    EXPECT_EQ(editor.emptyNotice, Notice::HiddenControlsNotice);
    EXPECT_EQ(makeSidebarSectionList({}, runtime, true).emptyNotice, Notice::NoControlsText);
}

TEST(SidebarSectionList, separatesCardsAndSpacesTheLastOneLess)
{
    EditorRuntime runtime;
    const SidebarSectionList single =
        makeSidebarSectionList({card(u"ratio"_s, Kind::Ratio)}, runtime, false);
    ASSERT_EQ(single.entries.size(), 1);
    EXPECT_FALSE(single.entries[0].showsSeparator);
    // A single card is first and last at once, and the rule for the last one wins: 6 below it,
    // where a card with another after it gets 18.
    EXPECT_EQ(single.entries[0].spacingBelow, 6);
    EXPECT_TRUE(single.entries[0].isFirst && single.entries[0].isLast);

    const SidebarSectionList list =
        makeSidebarSectionList({card(u"ratio"_s, Kind::Ratio), card(u"group:Empty"_s, Kind::Group),
                                card(u"group:Motion"_s, Kind::Group, true)},
                               runtime, false);
    ASSERT_EQ(list.entries.size(), 3);
    EXPECT_EQ(list.emptyNotice, Notice::None);
    EXPECT_EQ(list.entries[0].spacingBelow, 18);
    EXPECT_TRUE(list.entries[1].showsSeparator);
    EXPECT_EQ(list.entries[1].position, 1);
    // A group card without a group shows nothing but keeps its separator and spacing.
    EXPECT_FALSE(list.entries[1].showsSectionView);
    EXPECT_EQ(list.entries[1].spacingBelow, 18);
    EXPECT_TRUE(list.entries[2].showsSectionView);
    EXPECT_TRUE(list.entries[2].isLast);
}

TEST(SidebarSectionList, expansionSurvivesMovesAndRebuilds)
{
    EditorRuntime runtime;
    const SarnSidebarCard a = card(u"a"_s, Kind::Webcam);
    const SarnSidebarCard b = card(u"b"_s, Kind::Assets);
    // The toggle comes before any list is built. Expansion is stored by card id and not by
    // position, so b is expanded at index 0 here although it was never listed before.
    toggleSidebarCardExpanded(runtime, u"b"_s);
    const SidebarSectionList moved = makeSidebarSectionList({b, a}, runtime, false);
    EXPECT_TRUE(moved.entries[0].isExpanded);
    EXPECT_FALSE(moved.entries[1].isExpanded);
    // No card is called gone, yet its id stays in the set through the second toggle of b. Ids are
    // not checked against the cards that exist, so a card that comes back later finds its
    // expansion as it was.
    setSidebarCardExpanded(runtime, u"gone"_s, true);
    toggleSidebarCardExpanded(runtime, u"b"_s);
    EXPECT_EQ(runtime.expandedSidebarCardIDs(), QSet<QString>{u"gone"_s});
    EXPECT_FALSE(makeSidebarSectionList({a, b}, runtime, false).entries[1].isExpanded);
    EXPECT_EQ(sidebarCardToggleMotion(), SidebarMotion::easeOut(0.14));
}

TEST(SidebarSectionList, collapseAllEmptiesTheSetAndTicks)
{
    EditorRuntime runtime;
    setSidebarCardExpanded(runtime, u"a"_s, true);
    test::SidebarRequestLog window;
    collapseAllSidebarSections(runtime, window);
    EXPECT_TRUE(runtime.expandedSidebarCardIDs().isEmpty());
    // The window gets one feedback request for the whole collapse, whatever the number of cards
    // that were open.
    EXPECT_EQ(window.feedbackLog, QStringList{u"alignment"_s});
}

TEST(SidebarSectionList, highlightsOnlyTheCardBeingDragged)
{
    EditorRuntime runtime;
    // The drag is kept as an entity with a kind and an id; the entry whose card id matches is
    // marked, and the list also carries the entity itself.
    runtime.setDraggedSidebarEntity(SarnSidebarDragEntity::card(u"b"_s));
    const SidebarSectionList list = makeSidebarSectionList(
        {card(u"a"_s, Kind::Ratio), card(u"b"_s, Kind::Update)}, runtime, false);
    EXPECT_FALSE(list.entries[0].isBeingDragged);
    EXPECT_TRUE(list.entries[1].isBeingDragged);
    EXPECT_EQ(list.draggedEntity, SarnSidebarDragEntity::card(u"b"_s));
}

TEST(SidebarSectionList, movesOnlyForACardDragOfAnotherCard)
{
    // The first id is the card to move and the second the card it is dropped on. Dropping a card
    // on itself, dragging a control item or having no drag at all gives no move, so the caller
    // need not test for these.
    EXPECT_EQ(sidebarCardDropMove(SarnSidebarDragEntity::card(u"a"_s), u"b"_s),
              (SidebarCardMove{u"a"_s, u"b"_s}));
    EXPECT_EQ(sidebarCardDropMove(SarnSidebarDragEntity::card(u"b"_s), u"b"_s), std::nullopt);
    EXPECT_EQ(sidebarCardDropMove(SarnSidebarDragEntity::item(u"Motion"_s, u"speed"_s), u"b"_s),
              std::nullopt);
    EXPECT_EQ(sidebarCardDropMove(std::nullopt, u"b"_s), std::nullopt);
}

TEST(SidebarSectionList, offersHideAndRenameOnEveryCardButTheProjectionCard)
{
    EXPECT_TRUE(sidebarCardContextMenu(card(u"projection"_s, Kind::Projection)).isEmpty());
    for (Kind kind : {Kind::Ratio, Kind::Update, Kind::Typography, Kind::Webcam, Kind::Assets,
                      Kind::PostEffects, Kind::Group}) {
        const QList<SidebarCardMenuItem> menu = sidebarCardContextMenu(card(u"x"_s, kind));
        // The divider counts as a menu item, so Hide and Rename sit at 0 and 2. The size is
        // asserted because the next lines index into the menu.
        ASSERT_EQ(menu.size(), 3);
        EXPECT_EQ(menu[0], (SidebarCardMenuItem{SidebarCardMenuItem::Role::Hide, u"Hide"_s,
                                                u"eye.slash"_s}));
        EXPECT_EQ(menu[1].role, SidebarCardMenuItem::Role::Divider);
        EXPECT_EQ(menu[2], (SidebarCardMenuItem{SidebarCardMenuItem::Role::Rename, u"Rename"_s,
                                                u"pencil"_s}));
    }
}

TEST(SidebarSectionList, theRatioCardPrefersTheEditorsSelection)
{
    SarnDocument document;
    // The document's ratio is only the fallback: it is used while the editor has no selection of
    // its own, and 1:1 chosen in the editor beats the 16:9 stored here.
    document.session.ratio = u"16:9"_s;
    EXPECT_EQ(sidebarSectionRatio(std::nullopt, document), u"16:9"_s);
    EXPECT_EQ(sidebarSectionRatio(u"1:1"_s, document), u"1:1"_s);
}

TEST(SidebarSectionInteractions, removesThumbnailsByTheirPosition)
{
    SarnAssetState state;
    for (const QString &id : {u"i0"_s, u"i1"_s, u"i2"_s, u"i3"_s}) {
        SarnAssetItem item;
        item.id = id;
        state.items.append(item);
    }
    test::SidebarRequestLog window;
    const QList<SidebarAssetThumbnail> grid = sidebarAssetThumbnails(state);
    ASSERT_EQ(grid.size(), 4);
    EXPECT_EQ(grid[2].item.id, u"i2"_s);
    // A thumbnail asks for removal by its position, not by its item's id, so i2 is sent as 2. A
    // grid built before a removal must therefore not be used after it.
    grid[2].remove(window);
    EXPECT_EQ(window.requestLog, QStringList{u"remove asset 2"_s});

    // After the first is removed the grid is rebuilt: the new first is again position 0.
    window.requestLog.clear();
    grid[0].remove(window);
    state.items.removeFirst();
    sidebarAssetThumbnails(state)[0].remove(window);
    EXPECT_EQ(window.requestLog, (QStringList{u"remove asset 0"_s, u"remove asset 0"_s}));
    EXPECT_EQ(sidebarThumbnailHoverMotion(), SidebarMotion::easeOut(0.12));
}

TEST(SidebarSectionInteractions, theFeedSwitchReportsEveryWriteAsOneToggle)
{
    test::SidebarRequestLog window;
    // The written value is not passed on: true and false each send the same toggle request. A
    // write that repeats the current state would thus still flip the feed.
    writeCanvasFeedSwitch(true, window);
    writeCanvasFeedSwitch(false, window);
    EXPECT_EQ(window.requestLog, (QStringList{u"toggle feed"_s, u"toggle feed"_s}));
    EXPECT_EQ(sidebarCardDragPreview(u"Camera"_s),
              (SidebarDragPreviewText{u"Camera"_s, u"Card"_s}));
}

TEST(SidebarSectionInteractions, theSliderKnobPressesOncePerDrag)
{
    SidebarSliderKnobState knob;
    // Only the first change of a drag returns the press motion; later changes return nothing, so
    // the spring is not restarted with each pointer move. Ending the drag returns the release
    // motion and arms the press for the next drag.
    EXPECT_EQ(knob.dragChanged(), SidebarMotion::spring(0.18, 0.74, 0.25));
    EXPECT_EQ(knob.dragChanged(), std::nullopt);
    EXPECT_TRUE(knob.isDragging());
    EXPECT_EQ(knob.dragEnded(), SidebarMotion::spring(0.24, 0.82, 0));
    EXPECT_FALSE(knob.isDragging());
    EXPECT_TRUE(knob.dragChanged().has_value());
}

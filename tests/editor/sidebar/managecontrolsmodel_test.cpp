// The Manage Controls sheet's state: rename in place, expansion, drags with their brief refusal
// of row taps, and the requests each gesture sends to the window, which hands new cards back.
#include <editor/sidebar/managecontrolsmodel.h>
#include <runtime/editorclock.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Writes down every request; the sheet's inputs are set by the test, as the window would.
class RecordedRequests : public ControlManagementRequests
{
public:
    // Requests in the order they arrive, as text, so one comparison checks their number, order and
    // arguments.
    QStringList calls;

    void setSidebarCardHidden(const QString &id, bool hidden) override
    {
        // The flag is formatted as a number, so hiding reads "hidden 1" and showing "hidden 0".
        calls << u"card %1 hidden %2"_s.arg(id).arg(hidden);
    }
    void setControlItemHidden(const QString &key, bool hidden) override
    {
        calls << u"item %1 hidden %2"_s.arg(key).arg(hidden);
    }
    void renameSidebarCard(const QString &id, const QString &label) override
    {
        // The quotes make an empty label visible as '' in the record.
        calls << u"rename card %1 '%2'"_s.arg(id, label);
    }
    void renameControlItem(const QString &key, const QString &label) override
    {
        calls << u"rename item %1 '%2'"_s.arg(key, label);
    }
    void moveSidebarCard(const QString &dragged, const QString &target) override
    {
        calls << u"move card %1 to %2"_s.arg(dragged, target);
    }
    void moveSidebarItem(const QString &group, const QString &dragged,
                         const QString &target) override
    {
        calls << u"move item %1:%2 to %3"_s.arg(group, dragged, target);
    }
    void resetControlLayout() override { calls << u"reset"_s; }
};

// Builds a card whose controls are labelled with their key in capitals. Key and label therefore
// differ, and a test can tell which of the two the model used.
SarnSidebarCard groupCard(const QString &name, const QStringList &keys, bool hidden = false)
{
    SarnSidebarCard card;
    card.id = SarnSidebarCard::groupCardID(name);
    card.title = name;
    card.hidden = hidden;
    SarnControlGroup group{name, name, {}};
    for (const QString &key : keys) {
        SarnControl control;
        control.key = key;
        control.label = key.toUpper();
        group.controls.append(control);
    }
    card.group = group;
    return card;
}

// A card without a group: it lists no items, has no count text and cannot be expanded.
SarnSidebarCard ratioCard()
{
    SarnSidebarCard card;
    card.id = u"ratio"_s;
    card.title = u"Ratio"_s;
    card.kind = SarnSidebarCard::Kind::Ratio;
    return card;
}

// Sets up a sheet that is already open on three cards, the last of them hidden. The requests and
// the clock are declared before the model because it is constructed from them and members are
// initialized in declaration order. The cards are kept as a member so that a test can change them
// and pass them in again.
class ManageControlsModelTest : public testing::Test
{
protected:
    ManageControlsModelTest()
    {
        cards = {ratioCard(), groupCard(u"Motion"_s, {u"speed"_s, u"spin"_s}),
                 groupCard(u"Colour"_s, {u"hue"_s}, true)};
        model.setInputs(cards, {});
        model.present();
    }

    // The rows as the sheet lists them: "card:<id>" or "item:<group>:<key>".
    QStringList rowKeys() const
    {
        // Item rows are written as "item:" and the control's key alone, so the keys used in a test
        // must differ between groups.
        QStringList keys;
        const ManageControlsRowModel *rows = model.rows();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row);
            const QString kind = index.data(ManageControlsRowModel::RowKindRole).toString();
            keys << (kind == u"card"_s
                         ? u"card:"_s + index.data(ManageControlsRowModel::CardIDRole).toString()
                         : u"item:"_s +
                               index.data(ManageControlsRowModel::ControlKeyRole).toString());
        }
        return keys;
    }

    // Looks a row up by its text from rowKeys. The key has to be listed at that moment: for a
    // missing one the search gives -1, which is no row.
    QVariant roleOf(const QString &key, int role) const
    {
        const ManageControlsRowModel *rows = model.rows();
        const QStringList keys = rowKeys();
        return rows->index(int(keys.indexOf(key))).data(role);
    }

    RecordedRequests requests;
    ManualEditorClock clock;
    ManageControlsModel model{requests, clock};
    QList<SarnSidebarCard> cards;
};

} // namespace

TEST_F(ManageControlsModelTest, presentingListsEveryCardWithEveryGroupCardExpanded)
{
    EXPECT_EQ(rowKeys(), (QStringList{u"card:ratio"_s, u"card:group:Motion"_s, u"item:speed"_s,
                                      u"item:spin"_s, u"card:group:Colour"_s, u"item:hue"_s}));
    // The three controls are speed, spin and hue. The one hidden entry is the Colour card; its
    // item is not hidden by itself and so is not counted.
    EXPECT_EQ(model.summaryText(), u"3 cards - 3 controls - 1 hidden"_s);
    EXPECT_EQ(model.statusText(), u"3 cards displayed"_s);
    EXPECT_EQ(roleOf(u"card:group:Motion"_s, ManageControlsRowModel::DetailRole), u"2 controls"_s);
    EXPECT_EQ(roleOf(u"card:ratio"_s, ManageControlsRowModel::DetailRole), QString());
    // The item of a hidden card looks hidden and its switch, showing its own state, is off
    // limits.
    EXPECT_TRUE(roleOf(u"item:hue"_s, ManageControlsRowModel::LooksHiddenRole).toBool());
    EXPECT_TRUE(roleOf(u"item:hue"_s, ManageControlsRowModel::IsOnRole).toBool());
    EXPECT_FALSE(roleOf(u"item:hue"_s, ManageControlsRowModel::SwitchEnabledRole).toBool());

    model.setFilterName(u"visible"_s);
    // The hidden Colour card disappears together with its item, which leaves two cards.
    EXPECT_EQ(rowKeys(), (QStringList{u"card:ratio"_s, u"card:group:Motion"_s, u"item:speed"_s,
                                      u"item:spin"_s}));
    EXPECT_EQ(model.statusText(), u"2 visible cards displayed"_s);
    // An unknown filter name is ignored and the current filter stays.
    model.setFilterName(u"nonsense"_s);
    EXPECT_EQ(model.filterName(), u"visible"_s);

    // Presenting again starts over.
    model.dismiss();
    model.present();
    EXPECT_EQ(model.filterName(), u"all"_s);
}

TEST_F(ManageControlsModelTest, aRenameCommitsTheTrimmedNameAndEscapeCancelsBeforeItCloses)
{
    model.beginItemRename(u"speed"_s);
    // The draft starts from the control's label, not from its key.
    EXPECT_EQ(model.nameDraft(), u"SPEED"_s);
    EXPECT_EQ(model.statusText(), u"Renaming"_s);
    EXPECT_TRUE(roleOf(u"item:speed"_s, ManageControlsRowModel::IsEditingRole).toBool());
    model.setNameDraft(u"  Velocity \n"_s);
    model.commitRename();
    // A second commit (the field losing focus after Return) finds nothing open.
    model.commitRename();

    model.beginCardRename(u"group:Motion"_s);
    // A blank draft is not dropped: it is sent as an empty label.
    model.setNameDraft(u"   "_s);
    model.commitRename();
    EXPECT_EQ(requests.calls,
              (QStringList{u"rename item speed 'Velocity'"_s, u"rename card group:Motion ''"_s}));

    requests.calls.clear();
    model.beginCardRename(u"ratio"_s);
    model.setNameDraft(u"Frame"_s);
    // The first exit command ends only the rename and the second closes the sheet. The commit in
    // between must find nothing left to send.
    model.handleExitCommand();
    EXPECT_TRUE(model.isPresented()) << "Escape during a rename only cancels it";
    EXPECT_FALSE(model.isRenaming());
    model.commitRename();
    EXPECT_TRUE(requests.calls.isEmpty()) << "a cancelled rename is never committed";
    model.handleExitCommand();
    EXPECT_FALSE(model.isPresented());

    // Closing commits an open rename, unless its document has gone.
    model.present();
    model.beginItemRename(u"spin"_s);
    model.setNameDraft(u"Turn"_s);
    // Dismissing sends the open draft before it closes, while discard below throws the second
    // rename away. Only the request for spin is therefore recorded.
    model.dismiss();
    model.present();
    model.beginItemRename(u"speed"_s);
    model.discard();
    EXPECT_FALSE(model.isPresented());
    EXPECT_EQ(requests.calls, QStringList{u"rename item spin 'Turn'"_s});
}

TEST_F(ManageControlsModelTest, rowTapsAreRefusedUntilAShortWhileAfterTheLastDragEnds)
{
    // Two drags in quick succession.
    model.beginCardDrag(u"group:Motion"_s);
    model.finishDrag();
    // The first drag ends at 0 ms and the second at 100 ms. The first tap comes at 250 ms, only
    // 150 ms after the second end, and is refused; the next comes at 400 ms, 300 ms after it, and
    // is accepted.
    clock.advance(100ms);
    model.beginCardDrag(u"group:Motion"_s);
    model.finishDrag();
    EXPECT_FALSE(model.isDragging());

    clock.advance(150ms); // past the first drag's end, not the second's
    model.tapCardRow(u"group:Motion"_s);
    // Group cards start out expanded, so a refused tap leaves the card open and an accepted one
    // closes it.
    EXPECT_TRUE(model.expandedCardIDs().contains(u"group:Motion"_s)) << "a tap 0.15 s after";
    clock.advance(150ms);
    model.tapCardRow(u"group:Motion"_s);
    EXPECT_FALSE(model.expandedCardIDs().contains(u"group:Motion"_s)) << "a tap 0.3 s after";

    // Nor during a rename, nor on a card without a group.
    model.beginCardRename(u"group:Motion"_s);
    // The card is closed at this point, so a tap that got through would open it again.
    model.tapCardRow(u"group:Motion"_s);
    EXPECT_FALSE(model.expandedCardIDs().contains(u"group:Motion"_s));
    model.handleExitCommand();
    model.tapCardRow(u"ratio"_s);
    EXPECT_FALSE(model.expandedCardIDs().contains(u"ratio"_s));
}

TEST_F(ManageControlsModelTest, dragsMoveLiveWithinTheirKindAndEveryEndClearsTheDrag)
{
    // The draft is never edited, so the drag commits the unchanged label 'SPIN', and this request
    // comes before the move.
    model.beginItemRename(u"spin"_s);
    const QString payload = model.beginCardDrag(u"group:Colour"_s);
    EXPECT_EQ(payload, u"sarn-sidebar-card:group:Colour"_s);
    EXPECT_FALSE(model.isRenaming()) << "a drag commits the open rename";
    EXPECT_TRUE(
        roleOf(u"card:group:Colour"_s, ManageControlsRowModel::IsBeingDraggedRole).toBool());
    // Of these three drops only the one on the ratio card asks for a move. The request comes from
    // entering the row; finishDrag adds none of its own.
    model.cardDropEntered(u"group:Colour"_s);       // its own row
    model.itemDropEntered(u"Motion"_s, u"speed"_s); // a card over an item
    model.cardDropEntered(u"ratio"_s);
    model.finishDrag();

    // An item's payload carries its group as well as its key, since items move only within their
    // group.
    EXPECT_EQ(model.beginItemDrag(u"Motion"_s, u"spin"_s), u"sarn-control-item:Motion:spin"_s);
    // An item dragged over a card, or over an item of another group, is ignored. Only speed, which
    // shares the Motion group with spin, leads to a request.
    model.cardDropEntered(u"ratio"_s);
    model.itemDropEntered(u"Colour"_s, u"hue"_s); // another group
    model.itemDropEntered(u"Motion"_s, u"speed"_s);
    model.finishDrag();
    EXPECT_FALSE(model.isDragging());
    model.itemDropEntered(u"Motion"_s, u"spin"_s); // no drag: nothing
    EXPECT_EQ(requests.calls,
              (QStringList{u"rename item spin 'SPIN'"_s, u"move card group:Colour to ratio"_s,
                           u"move item Motion:spin to speed"_s}));
}

TEST_F(ManageControlsModelTest, reorderingCardsWhileAllAreCollapsedExpandsEveryGroupAgain)
{
    // Both group cards are closed by hand, which leaves the expanded set empty.
    model.toggleExpanded(u"group:Motion"_s);
    model.toggleExpanded(u"group:Colour"_s);
    ASSERT_TRUE(model.expandedCardIDs().isEmpty());
    // Only a change of the ids' order counts, not a new title.
    cards[1].title = u"Moves"_s;
    model.setInputs(cards, {});
    EXPECT_TRUE(model.expandedCardIDs().isEmpty());

    // The swap changes the order of the ids while no card is open, so both group cards open again.
    // The ratio card has no group and stays out of the set.
    cards.swapItemsAt(0, 2);
    model.setInputs(cards, {});
    EXPECT_EQ(model.expandedCardIDs(), (QSet<QString>{u"group:Motion"_s, u"group:Colour"_s}));
}

TEST_F(ManageControlsModelTest, switchesAndMenusAskTheWindowToShowOrHide)
{
    SarnControlLayout layout;
    layout.hiddenItems = {u"spin"_s};
    model.setInputs(cards, layout);
    // The model's setters take "visible" while the requests take "hidden", so the value is turned
    // round on the way.
    model.setCardVisible(u"group:Motion"_s, false);
    model.toggleCardVisibility(u"group:Colour"_s); // hidden: shows it
    model.setItemVisible(u"speed"_s, false);
    model.toggleItemVisibility(u"spin"_s); // hidden: shows it
    // The request to show Colour has only been recorded. Until the test hands in new cards, the
    // model still sees that card as hidden and refuses switches for its items.
    model.setItemVisible(u"hue"_s, false); // its card is hidden: refused
    model.toggleItemVisibility(u"hue"_s);  // refused too
    model.resetToDefault();
    EXPECT_EQ(requests.calls,
              (QStringList{u"card group:Motion hidden 1"_s, u"card group:Colour hidden 0"_s,
                           u"item speed hidden 1"_s, u"item spin hidden 0"_s, u"reset"_s}));
}

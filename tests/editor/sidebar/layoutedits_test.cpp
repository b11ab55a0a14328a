/*
 * Checks the functions that turn sidebar gestures (hide, show, rename, move, reset) into edits of
 * the control layout and the post effect state. They take the current values and return new ones,
 * and layoutCommit then compares the stored layout with the edited one to decide whether there is
 * anything to store, record for undo or refresh. Visibility edits bundle such a commit with an
 * optional overlay state and the id of a card to collapse. Only collapseHiddenCard changes an
 * object in place, the editor runtime.
 */
#include <document/posteffects.h>
#include <editor/sidebar/layoutedits.h>
#include <runtime/editorruntime.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The definition is looked up once and kept in a function static, so the returned reference stays
// valid for the whole run. The dereference needs the key to be a known effect.
const SarnPostEffectDefinition &vignette()
{
    static const SarnPostEffectDefinition definition =
        *SarnPostEffectDefinition::fromKey(u"vignette"_s);
    return definition;
}

SarnOverlayState overlayWithEnabled(const QStringList &keys)
{
    // Switching an effect on returns a new state and the result has to be assigned back; otherwise
    // only the last key, or none, would be on at the end.
    SarnOverlayState overlay;
    for (const QString &key : keys)
        overlay = overlay.settingPostEffectEnabled(*SarnPostEffectDefinition::fromKey(key), true);
    return overlay;
}

// Builds a changed layout inside one expression, which lets constants and table rows hold layouts
// that differ from the default in a single field.
SarnControlLayout layoutWith(const std::function<void(SarnControlLayout &)> &edit)
{
    SarnControlLayout layout;
    edit(layout);
    return layout;
}

TEST(LayoutCommit, recordsStoresAndRefreshesOnlyWhenTheLayoutChanges)
{
    const SarnControlLayout stored = layoutWith([](auto &l) { l.hiddenCards = {u"ratio"_s}; });
    const SarnControlLayout edited = SarnControlLayout();

    // The stored layout hides a card and the edited one is the default, so the two differ and the
    // commit carries the edited layout along with both follow-up flags.
    const SarnLayoutCommit commit = sarn::layoutCommit(stored, edited, false);
    EXPECT_EQ(commit.layout, edited);
    EXPECT_TRUE(commit.recordsUndoStep());
    EXPECT_TRUE(commit.refreshesDirtyState());

    // An empty commit comes about in two ways: the layouts are equal, or the last argument is
    // true, which blocks even a real change.
    for (const SarnLayoutCommit &nothing :
         {sarn::layoutCommit(stored, stored, false), sarn::layoutCommit(stored, edited, true)}) {
        EXPECT_EQ(nothing.layout, std::nullopt);
        EXPECT_FALSE(nothing.recordsUndoStep());
        EXPECT_FALSE(nothing.refreshesDirtyState());
    }
}

// One row of the card visibility table. The expected edit lists, in this order, the layout commit,
// the new overlay state and the id of the card to collapse; a part left empty means that nothing
// happens there.
struct CardCase
{
    const char *name;
    SarnControlLayout layout;
    SarnOverlayState overlay;
    QString cardId;
    bool visible;
    SarnVisibilityEdit expected;
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const CardCase &row, std::ostream *out)
{
    *out << row.name;
}

class CardVisibility : public testing::TestWithParam<CardCase>
{};

TEST_P(CardVisibility, commitsTheLayoutOrSwitchesPostEffectsAndCollapsesHiddenCards)
{
    const CardCase &row = GetParam();
    EXPECT_EQ(sarn::cardVisibilityEdit(row.layout, row.overlay, row.cardId, row.visible, false),
              row.expected);
    // Standalone mode edits nothing.
    EXPECT_EQ(sarn::cardVisibilityEdit(row.layout, row.overlay, row.cardId, row.visible, true),
              SarnVisibilityEdit());
}

const SarnControlLayout ratioHidden = layoutWith([](auto &l) { l.hiddenCards = {u"ratio"_s}; });
// Built during static initialization, before main runs, so the lookup of effects by key must
// already work at that point.
const SarnOverlayState twoEffectsOn = overlayWithEnabled({u"bloom"_s, u"vignette"_s});

// Hiding a card moves its id from the shown list to the hidden list, and showing it does the
// reverse. Hiding a hidden card commits no layout but still names the card to collapse. Group
// cards use the group lists, without the "group:" prefix. Post Effects differs: hiding it switches
// the effects off in the overlay and leaves the layout alone, while showing it only marks the
// group shown and turns no effect back on.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardVisibility,
    testing::Values(CardCase{"hideCard",
                             layoutWith([](auto &l) { l.shownCards = {u"ratio"_s}; }),
                             {},
                             u"ratio"_s,
                             false,
                             {{ratioHidden}, std::nullopt, u"ratio"_s}},
                    CardCase{"hideHiddenCardOnlyCollapses",
                             ratioHidden,
                             {},
                             u"ratio"_s,
                             false,
                             {{}, std::nullopt, u"ratio"_s}},
                    CardCase{"showCard",
                             ratioHidden,
                             {},
                             u"ratio"_s,
                             true,
                             {{layoutWith([](auto &l) { l.shownCards = {u"ratio"_s}; })},
                              std::nullopt,
                              std::nullopt}},
                    CardCase{"hideGroupCard",
                             {},
                             {},
                             u"group:Color"_s,
                             false,
                             {{layoutWith([](auto &l) { l.hiddenGroups = {u"Color"_s}; })},
                              std::nullopt,
                              u"group:Color"_s}},
                    CardCase{"projectionIsNeverEdited", {}, {}, u"projection"_s, false, {}},
                    CardCase{"hidePostEffectsSwitchesEveryEffectOff",
                             {},
                             twoEffectsOn,
                             u"group:Post Effects"_s,
                             false,
                             {{}, twoEffectsOn.disablingAllPostEffects(), u"group:Post Effects"_s}},
                    CardCase{"showPostEffectsOnlyMarksTheGroupShown",
                             {},
                             twoEffectsOn.disablingAllPostEffects(),
                             u"group:Post Effects"_s,
                             true,
                             {{layoutWith([](auto &l) { l.shownGroups = {u"Post Effects"_s}; })},
                              std::nullopt,
                              std::nullopt}}),
    [](const testing::TestParamInfo<CardCase> &caseInfo) {
        // The name becomes part of the test's name, so it must be unique within the table and use
        // only letters, digits and underscores.
        return std::string(caseInfo.param.name);
    });

TEST(PostEffectsCard, hidingLeavesNoEffectOnAndAgainChangesNothing)
{
    // Two effects are on before the hide and none after it. Feeding that result back in gives no
    // overlay state at all, so a repeated hide does not count as a change.
    const SarnVisibilityEdit hide =
        sarn::cardVisibilityEdit({}, twoEffectsOn, u"group:Post Effects"_s, false, false);
    ASSERT_TRUE(hide.overlayState);
    EXPECT_EQ(hide.overlayState->enabledPostEffectCount(), 0);
    EXPECT_EQ(
        sarn::cardVisibilityEdit({}, *hide.overlayState, u"group:Post Effects"_s, false, false)
            .overlayState,
        std::nullopt);
}

TEST(ItemVisibility, hidesControlsInTheLayoutAndSwitchesPostEffects)
{
    // An ordinary control is hidden by putting its key in the layout's hiddenItems. Showing it
    // takes the key out again, which leads back to the default layout.
    const SarnControlLayout speedHidden = layoutWith([](auto &l) { l.hiddenItems = {u"speed"_s}; });
    EXPECT_EQ(sarn::itemVisibilityEdit({}, {}, u"speed"_s, false, false).layoutCommit.layout,
              speedHidden);
    // Keys are hidden whatever group holds them.
    EXPECT_TRUE(speedHidden.isItemHidden(u"speed"_s));
    // The key is already in the list, so hiding it again yields an edit that is empty in every
    // part, with no duplicate entry.
    EXPECT_EQ(sarn::itemVisibilityEdit(speedHidden, {}, u"speed"_s, false, false),
              SarnVisibilityEdit());
    EXPECT_EQ(
        sarn::itemVisibilityEdit(speedHidden, {}, u"speed"_s, true, false).layoutCommit.layout,
        SarnControlLayout());
    EXPECT_EQ(sarn::itemVisibilityEdit({}, {}, u"speed"_s, false, true), SarnVisibilityEdit());

    const QString key = vignette().controlKey();
    const SarnOverlayState on = overlayWithEnabled({u"vignette"_s});
    // A post effect's control key is routed to the overlay state instead of the layout: the commit
    // stays empty and the effect itself is switched off. Hiding it a second time gives an empty
    // edit.
    const SarnVisibilityEdit hide = sarn::itemVisibilityEdit({}, on, key, false, false);
    EXPECT_EQ(hide.layoutCommit, SarnLayoutCommit());
    ASSERT_TRUE(hide.overlayState);
    EXPECT_FALSE(hide.overlayState->isPostEffectEnabled(u"vignette"_s));
    EXPECT_EQ(sarn::itemVisibilityEdit({}, *hide.overlayState, key, false, false),
              SarnVisibilityEdit());

    const SarnVisibilityEdit show =
        sarn::itemVisibilityEdit({}, SarnOverlayState(), key, true, false);
    ASSERT_TRUE(show.overlayState);
    EXPECT_TRUE(show.overlayState->isPostEffectEnabled(u"vignette"_s));
    EXPECT_EQ(show.overlayState->postEffectColor(u"vignette"_s, u"none"_s), u"#000000"_s);
    // The blocking flag holds for effects as well as for ordinary controls, although the effect is
    // on and could be switched off.
    EXPECT_EQ(sarn::itemVisibilityEdit({}, on, key, false, true), SarnVisibilityEdit());
}

TEST(LayoutLabel, isTrimmedAndCutToEightyCharacters)
{
    // The limit counts characters as a reader sees them. In the last row the 79 letters and the
    // emoji make 80, so the emoji is kept whole and only the z is cut, although the kept text
    // takes up 83 UTF-16 units.
    const QString eighty(80, u'x');
    const QString thumbs =
        u"\U0001F44D\U0001F3FD"_s; // thumbs up with a skin tone: one character, two code points
    struct Row
    {
        QString text;
        QString expected;
    } rows[] = {
        {u"  Colours\n"_s, u"Colours"_s},
        {u" \t\n "_s, QString()},
        {QString(), QString()},
        {u"  "_s + eighty + u"yyyyyyyyyyyyyyyyyyyy"_s, eighty},
        {QString(79, u'x') + thumbs + u"z"_s, QString(79, u'x') + thumbs},
    };
    for (const Row &row : rows)
        EXPECT_EQ(sarn::cleanedLayoutLabel(row.text), row.expected) << row.text.toStdString();
}

TEST(Rename, storesCleanedLabelsAndRemovesEmptyOnes)
{
    // The label is stored under the card's id in its trimmed form. The lookup's second argument is
    // the title to use when no label is stored.
    const SarnControlLayout labelled = sarn::layoutRenamingCard({}, u"ratio"_s, u"  Frame \n"_s);
    EXPECT_EQ(labelled.cardLabels, (QMap<QString, QString>{{u"ratio"_s, u"Frame"_s}}));
    EXPECT_EQ(labelled.cardLabel(u"ratio"_s, u"Aspect Ratio"_s), u"Frame"_s);
    // Renaming to the current label changes nothing, so nothing is committed.
    EXPECT_EQ(sarn::layoutCommit(labelled,
                                 sarn::layoutRenamingCard(labelled, u"ratio"_s, u"Frame"_s), false),
              SarnLayoutCommit());

    // A label of spaces alone is empty once trimmed, and an empty label removes the entry. The
    // card then shows its default title again.
    const SarnControlLayout cleared = sarn::layoutRenamingCard(labelled, u"ratio"_s, u"   "_s);
    EXPECT_TRUE(cleared.cardLabels.isEmpty());
    EXPECT_EQ(cleared.cardLabel(u"ratio"_s, u"Aspect Ratio"_s), u"Aspect Ratio"_s);

    EXPECT_EQ(
        sarn::layoutRenamingCard({}, u"ratio"_s, QString(100, u'a')).cardLabels.value(u"ratio"_s),
        QString(80, u'a'));
    // A group card's label is stored under the bare group name in groupLabels, not under the card
    // id in cardLabels. The projection card cannot be renamed, so its layout comes back unchanged.
    EXPECT_EQ(sarn::layoutRenamingCard({}, u"group:Post Effects"_s, u"Looks"_s).groupLabels,
              (QMap<QString, QString>{{u"Post Effects"_s, u"Looks"_s}}));
    EXPECT_EQ(sarn::layoutRenamingCard({}, u"projection"_s, u"Beamer"_s), SarnControlLayout());
    EXPECT_EQ(sarn::layoutRenamingGroup({}, u"Color"_s, u"Hues"_s).groupLabel(u"Color"_s),
              u"Hues"_s);
    EXPECT_EQ(sarn::layoutRenamingItem({}, vignette().controlKey(), u" Edge "_s).itemLabels,
              (QMap<QString, QString>{{u"post-effect-vignette"_s, u"Edge"_s}}));
}

TEST(CardMove, landsAfterADownwardTargetAndBeforeAnUpwardOne)
{
    const QStringList full{u"ratio"_s,      u"group:Color"_s,        u"assets"_s,
                           u"projection"_s, u"group:Post Effects"_s, u"typography"_s};
    // The dragged card leaves position 1 and lands behind the target at the end of the list. The
    // projection card is left out of the stored order, and groupOrder repeats the group cards of
    // cardOrder by their bare names, so the two lists must agree.
    const SarnControlLayout down =
        sarn::layoutMovingCard({}, full, u"group:Color"_s, u"typography"_s);
    EXPECT_EQ(down.cardOrder, (QStringList{u"ratio"_s, u"assets"_s, u"group:Post Effects"_s,
                                           u"typography"_s, u"group:Color"_s}));
    EXPECT_EQ(down.groupOrder, (QStringList{u"Post Effects"_s, u"Color"_s}));

    // Here the target lies above the dragged card, so typography takes the place in front of
    // assets.
    const SarnControlLayout up = sarn::layoutMovingCard({}, full, u"typography"_s, u"assets"_s);
    EXPECT_EQ(up.cardOrder, (QStringList{u"ratio"_s, u"group:Color"_s, u"typography"_s, u"assets"_s,
                                         u"group:Post Effects"_s}));
    EXPECT_EQ(up.groupOrder, (QStringList{u"Color"_s, u"Post Effects"_s}));

    // A move is refused when a card is dropped on itself, when either side is the projection card,
    // or when either id is not in the full list. The layout then comes back as it was, with its
    // hidden card and without a stored order.
    const std::pair<QString, QString> unchanged[] = {{u"ratio"_s, u"ratio"_s},
                                                     {u"projection"_s, u"ratio"_s},
                                                     {u"ratio"_s, u"projection"_s},
                                                     {u"webcam"_s, u"ratio"_s},
                                                     {u"ratio"_s, u"webcam"_s}};
    for (const auto &[dragged, target] : unchanged)
        EXPECT_EQ(sarn::layoutMovingCard(ratioHidden, full, dragged, target), ratioHidden)
            << dragged.toStdString() << " onto " << target.toStdString();
}

TEST(ItemMove, rewritesTheGroupsOrderOnlyForKeysOfTheGroup)
{
    const QStringList keys{u"a"_s, u"b"_s, u"c"_s};
    // Dragging a down onto c puts it behind c, which gives b, c, a. With no key list, a target
    // outside the list or a drop onto itself, no order is stored.
    EXPECT_EQ(sarn::layoutMovingItem({}, u"Color"_s, keys, u"a"_s, u"c"_s).itemOrder,
              (QMap<QString, QStringList>{{u"Color"_s, {u"b"_s, u"c"_s, u"a"_s}}}));
    EXPECT_EQ(sarn::layoutMovingItem({}, u"Color"_s, std::nullopt, u"a"_s, u"c"_s),
              SarnControlLayout());
    EXPECT_EQ(sarn::layoutMovingItem({}, u"Color"_s, keys, u"a"_s, u"z"_s), SarnControlLayout());
    EXPECT_EQ(sarn::layoutMovingItem({}, u"Color"_s, keys, u"b"_s, u"b"_s), SarnControlLayout());

    QStringList effects;
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all())
        effects.append(definition.controlKey());
    // Blur is dragged up onto brightness and has to end up first. The stored order must be as long
    // as the list of effects, since it covers the whole group and not just the moved key.
    const SarnControlLayout moved = sarn::layoutMovingItem(
        {}, u"Post Effects"_s, effects, u"post-effect-blur"_s, u"post-effect-brightness"_s);
    const QStringList order = moved.itemOrder.value(u"Post Effects"_s);
    EXPECT_EQ(order.size(), effects.size());
    EXPECT_EQ(order.first(), u"post-effect-blur"_s);
}

TEST(Reset, commitsTheDefaultLayoutOnlyAfterEdits)
{
    // Resetting a layout that is already the default must not leave an undo step behind.
    EXPECT_EQ(sarn::layoutCommit({}, sarn::resetLayout(), false), SarnLayoutCommit());
    const SarnControlLayout edited = layoutWith([](auto &l) {
        l.cardOrder = {u"assets"_s, u"ratio"_s};
        l.hiddenItems = {u"speed"_s};
        l.cardLabels = {{u"ratio"_s, u"Frame"_s}};
    });
    const SarnLayoutCommit commit = sarn::layoutCommit(edited, sarn::resetLayout(), false);
    // The commit holds a layout that is itself empty. That differs from a commit without a layout,
    // which means that nothing has changed.
    ASSERT_TRUE(commit.layout);
    EXPECT_TRUE(commit.layout->isEmpty());
}

TEST(HiddenCard, isCollapsedAlsoInTheDragSnapshot)
{
    EditorRuntime runtime;
    runtime.setExpandedSidebarCardIDs({u"ratio"_s, u"assets"_s});
    // The snapshot differs from the current set on purpose: ratio is in both, while assets and
    // typography are each in one. This shows that the id is removed from both sets and the other
    // ids are left alone.
    runtime.setSidebarDragExpandedCardSnapshot(QSet<QString>{u"ratio"_s, u"typography"_s});

    sarn::collapseHiddenCard(runtime, u"ratio"_s);

    EXPECT_EQ(runtime.expandedSidebarCardIDs(), QSet<QString>{u"assets"_s});
    EXPECT_EQ(runtime.sidebarDragExpandedCardSnapshot(), QSet<QString>{u"typography"_s});

    // Without a drag snapshot the collapse must not create one: it stays null instead of becoming
    // an empty set.
    runtime.setSidebarDragExpandedCardSnapshot(std::nullopt);
    sarn::collapseHiddenCard(runtime, u"assets"_s);
    EXPECT_TRUE(runtime.expandedSidebarCardIDs().isEmpty());
    EXPECT_EQ(runtime.sidebarDragExpandedCardSnapshot(), std::nullopt);
}

} // namespace

// The Manage Controls sheet's rules: which cards and items each visibility filter lists, the
// summary, status and count texts, and which group cards stay expanded when the list changes.
#include <editor/sidebar/managecontrolsrules.h>

#include <QStringList>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace managecontrolsrules_test {

using namespace Qt::Literals::StringLiterals;

SarnControl control(const QString &key)
{
    SarnControl made;
    made.key = key;
    made.label = key.toUpper();
    made.type = u"slider"_s;
    return made;
}

SarnSidebarCard groupCard(const QString &name, const QStringList &keys, bool hidden = false)
{
    SarnSidebarCard card;
    card.id = SarnSidebarCard::groupCardID(name);
    card.title = name;
    card.kind = SarnSidebarCard::Kind::Group;
    card.hidden = hidden;
    SarnControlGroup group{name, name, {}};
    for (const QString &key : keys)
        group.controls.append(control(key));
    card.group = group;
    return card;
}

SarnSidebarCard builtInCard(const QString &id, bool hidden = false)
{
    SarnSidebarCard card;
    card.id = id;
    card.title = id;
    card.kind = SarnSidebarCard::Kind::Ratio;
    card.hidden = hidden;
    return card;
}

SarnControlLayout hidingItems(const QStringList &keys)
{
    SarnControlLayout layout;
    layout.hiddenItems = keys;
    return layout;
}

// Each listed card as "id[key,key]".
QStringList listing(ControlManagementVisibilityFilter filter, const QList<SarnSidebarCard> &cards,
                    const SarnControlLayout &layout)
{
    QStringList lines;
    for (const SarnSidebarCard &card : sarn::displayedManagedCards(filter, cards, layout)) {
        QStringList keys;
        for (const SarnControl &item : sarn::displayedControlItems(filter, card, layout))
            keys.append(item.key);
        lines.append(card.id + u'[' + keys.join(u',') + u']');
    }
    return lines;
}

TEST(ManageControlsRules, eachFilterListsTheCardsAndItemsInItsState)
{
    // A visible group with one hidden item, a hidden group, a visible group without hidden
    // items, and two built-in cards, one of them hidden.
    const QList<SarnSidebarCard> cards = {
        builtInCard(u"ratio"_s),
        groupCard(u"Motion"_s, {u"speed"_s, u"spin"_s}),
        groupCard(u"Colour"_s, {u"hue"_s, u"tint"_s}, true),
        groupCard(u"Shape"_s, {u"size"_s}),
        builtInCard(u"typography"_s, true),
    };
    const SarnControlLayout layout = hidingItems({u"spin"_s, u"tint"_s});
    struct Case
    {
        ControlManagementVisibilityFilter filter;
        QStringList listed;
        QString status;
    };
    const QList<Case> cases = {
        {ControlManagementVisibilityFilter::All,
         {u"ratio[]"_s, u"group:Motion[speed,spin]"_s, u"group:Colour[hue,tint]"_s,
          u"group:Shape[size]"_s, u"typography[]"_s},
         u"5 cards displayed"_s},
        // A hidden card's items all count as hidden: it is never listed as visible.
        {ControlManagementVisibilityFilter::Visible,
         {u"ratio[]"_s, u"group:Motion[speed]"_s, u"group:Shape[size]"_s},
         u"3 visible cards displayed"_s},
        // A visible card only for its hidden items; the built-in card counts as a group here.
        {ControlManagementVisibilityFilter::Hidden,
         {u"group:Motion[spin]"_s, u"group:Colour[hue,tint]"_s, u"typography[]"_s},
         u"3 hidden groups displayed"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(sarn::visibilityFilterName(row.filter).toStdString());
        const QStringList listed = listing(row.filter, cards, layout);
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(sarn::controlManagementStatus(row.filter, listed.size(), false), row.status);
        EXPECT_EQ(sarn::controlManagementStatus(row.filter, listed.size(), true), u"Renaming"_s);
    }
}

TEST(ManageControlsRules, aDocumentWhoseCardsAreAllHiddenListsNothingAsVisible)
{
    const QList<SarnSidebarCard> cards = {builtInCard(u"ratio"_s, true),
                                          groupCard(u"Motion"_s, {u"speed"_s}, true)};
    EXPECT_EQ(listing(ControlManagementVisibilityFilter::All, cards, {}).size(), 2);
    EXPECT_TRUE(listing(ControlManagementVisibilityFilter::Visible, cards, {}).isEmpty());
    EXPECT_EQ(sarn::controlManagementStatus(ControlManagementVisibilityFilter::Visible, 0, false),
              u"0 visible cards displayed"_s);
    EXPECT_EQ(sarn::controlManagementSummary(cards, {}), u"2 cards - 1 controls - 2 hidden"_s);
}

TEST(ManageControlsRules, theSummaryCountsCardsControlsAndEveryHiddenCardAndItem)
{
    struct Case
    {
        const char *name;
        QList<SarnSidebarCard> cards;
        SarnControlLayout layout;
        QString summary;
    };
    const QList<Case> cases = {
        {"nothing", {}, {}, u"0 cards - 0 controls - 0 hidden"_s},
        {"one card of one control",
         {groupCard(u"A"_s, {u"a"_s})},
         {},
         u"1 cards - 1 controls - 0 hidden"_s},
        // The hidden card and its hidden item both count.
        {"a hidden item of a hidden card",
         {groupCard(u"A"_s, {u"a"_s, u"b"_s}, true), builtInCard(u"ratio"_s)},
         hidingItems({u"a"_s}),
         u"2 cards - 2 controls - 2 hidden"_s},
        // Keys that no listed control has are not counted.
        {"a stale hidden key",
         {groupCard(u"A"_s, {u"a"_s})},
         hidingItems({u"gone"_s}),
         u"1 cards - 1 controls - 0 hidden"_s},
    };
    for (const Case &row : cases)
        EXPECT_EQ(sarn::controlManagementSummary(row.cards, row.layout), row.summary) << row.name;
}

TEST(ManageControlsRules, countsReadAsControlsWithASingularForOne)
{
    const QList<std::pair<qsizetype, QString>> cases = {{0, u"0 controls"_s},
                                                        {1, u"1 control"_s},
                                                        {5, u"5 controls"_s},
                                                        {1200, u"1200 controls"_s}};
    for (const auto &[count, text] : cases)
        EXPECT_EQ(sarn::managedControlCountText(count), text);
}

TEST(ManageControlsRules, filtersHaveWireNamesAndTitlesAndRefuseOtherNames)
{
    QStringList names;
    QStringList titles;
    for (const ControlManagementVisibilityFilter filter : sarn::allVisibilityFilters()) {
        names.append(sarn::visibilityFilterName(filter));
        titles.append(sarn::visibilityFilterTitle(filter));
        EXPECT_EQ(sarn::visibilityFilterFromName(names.last()), filter);
    }
    EXPECT_EQ(names, (QStringList{u"all"_s, u"visible"_s, u"hidden"_s}));
    EXPECT_EQ(titles, (QStringList{u"All"_s, u"Visible"_s, u"Hidden"_s}));
    for (const QString &other : {u"All"_s, u""_s, u"shown"_s})
        EXPECT_FALSE(sarn::visibilityFilterFromName(other).has_value()) << qPrintable(other);
}

TEST(ManageControlsRules, expansionOpensEveryGroupCardWhenNoneIsOpenAndDropsGoneCards)
{
    const QList<SarnSidebarCard> cards = {builtInCard(u"ratio"_s), groupCard(u"A"_s, {u"a"_s}),
                                          groupCard(u"B"_s, {})};
    const QSet<QString> groups = {u"group:A"_s, u"group:B"_s};
    EXPECT_EQ(sarn::syncedExpandedCardIDs({}, cards), groups);
    // A card without a group is never kept, nor one that is gone.
    EXPECT_EQ(sarn::syncedExpandedCardIDs({u"ratio"_s, u"group:B"_s, u"group:Gone"_s}, cards),
              QSet<QString>{u"group:B"_s});
    // Nothing left open after the intersection stays so until the next change.
    EXPECT_TRUE(sarn::syncedExpandedCardIDs({u"group:Gone"_s}, cards).isEmpty());
}

TEST(ManageControlsRules, aCardCanExpandWithListedItemsOrAGroupOfControls)
{
    EXPECT_FALSE(sarn::managedCardCanExpand(builtInCard(u"ratio"_s), {}));
    EXPECT_FALSE(sarn::managedCardCanExpand(groupCard(u"Empty"_s, {}), {}));
    EXPECT_TRUE(sarn::managedCardCanExpand(groupCard(u"A"_s, {u"a"_s}), {}));
}

} // namespace managecontrolsrules_test

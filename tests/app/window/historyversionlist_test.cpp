// The version history selector's texts and rows: the capsule's and the popover's "N/M", which
// rows offer deletion, the titles, and how tall the list is and when it scrolls.
#include "app/window/historyversionlist.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// n versions numbered 1..n; the one at `active` (if any) is active.
QList<SarnHistoryVersion> versions(int count, int active = -1)
{
    QList<SarnHistoryVersion> list;
    for (int index = 0; index < count; ++index) {
        SarnHistoryVersion version;
        version.id = u"v"_s + QString::number(index + 1);
        version.title = u"Take "_s + QString::number(index + 1);
        version.versionNumber = index + 1;
        // The argument is a zero-based index while version numbers start at 1, so versions(3, 1)
        // marks "v2". The default of -1 equals no index and leaves the whole list inactive.
        version.isActive = index == active;
        list.append(version);
    }
    return list;
}

} // namespace

// With no versions the two fallbacks differ as they do with no active one: the capsule still names
// version 1 and gives "1/0", while the popover puts the count on both sides and gives "0/0".
TEST(HistoryVersionTexts, giveTheActiveNumberOverTheCountWithTheirOwnFallbacks)
{
    const struct
    {
        const char *name;
        QList<SarnHistoryVersion> versions;
        QString capsule;
        QString count;
    } cases[] = {
        {"no versions: a placeholder in the capsule", versions(0), u"1/0"_s, u"0/0"_s},
        {"the second of three active", versions(3, 1), u"2/3"_s, u"2/3"_s},
        {"the last of seven active", versions(7, 6), u"7/7"_s, u"7/7"_s},
        // The capsule falls back on the first version, the popover on the count.
        {"none active", versions(3), u"1/3"_s, u"3/3"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::historyCapsuleText(row.versions), row.capsule);
        EXPECT_EQ(sarn::historyCountText(row.versions), row.count);
    }
}

TEST(HistoryVersionRows, neverOfferTheActiveVersionOrTheLastOneLeftForDeletion)
{
    // A single version is kept even when it is not active, so being the last one is a reason of
    // its own. The indexes 3 and -1 below lie outside the list of three and must be refused.
    EXPECT_FALSE(sarn::historyVersionCanBeDeleted(versions(1), 0));
    EXPECT_FALSE(sarn::historyVersionCanBeDeleted(versions(1, 0), 0));
    const QList<SarnHistoryVersion> three = versions(3, 1);
    EXPECT_TRUE(sarn::historyVersionCanBeDeleted(three, 0));
    EXPECT_FALSE(sarn::historyVersionCanBeDeleted(three, 1));
    EXPECT_TRUE(sarn::historyVersionCanBeDeleted(three, 2));
    EXPECT_FALSE(sarn::historyVersionCanBeDeleted(three, 3));
    EXPECT_FALSE(sarn::historyVersionCanBeDeleted(three, -1));
}

TEST(HistoryVersionRows, listABlankTitleAsItsVersionNumberInTheRowAndTheDeleteTooltip)
{
    QList<SarnHistoryVersion> list = versions(2, 0);
    // A title of nothing but white space counts as blank and falls back on the version number, and
    // the tooltip is built from that same fallback. Other titles are trimmed for display.
    list[1].title = u" \n\t "_s;
    list[0].title = u"  Bold take \n"_s;
    HistoryVersionList model;
    model.setVersions(list);
    ASSERT_EQ(model.rowCount(), 2);
    const auto data = [&](int row, HistoryVersionList::Role role) {
        return model.data(model.index(row), role);
    };
    EXPECT_EQ(data(0, HistoryVersionList::TitleRole).toString(), u"Bold take"_s);
    EXPECT_EQ(data(1, HistoryVersionList::TitleRole).toString(), u"Version 2"_s);
    EXPECT_EQ(data(1, HistoryVersionList::DeleteHelpTextRole).toString(), u"Delete Version 2"_s);
    EXPECT_EQ(data(1, HistoryVersionList::VersionIDRole).toString(), u"v2"_s);
    EXPECT_TRUE(data(0, HistoryVersionList::IsActiveRole).toBool());
    EXPECT_FALSE(data(0, HistoryVersionList::CanDeleteRole).toBool());
    EXPECT_TRUE(data(1, HistoryVersionList::CanDeleteRole).toBool());
    // Row 2 lies past the end of a two-row list and must give an invalid QVariant.
    EXPECT_FALSE(data(2, HistoryVersionList::TitleRole).isValid());
}

// A row is 48 high and an empty list still takes the height of one. Six rows need 6 * 48 = 288 and
// fit; seven would need 336 and are held at 292. The indicators depend on the count, not on
// overflow: they appear at five rows, although 240 is below the limit.
TEST(HistoryVersionList, fitsSixRowsAndScrollsFromFiveOn)
{
    const struct
    {
        int count;
        double height;
        bool scrollIndicators;
    } cases[] = {
        {0, 48, false}, {1, 48, false}, {4, 192, false},
        {5, 240, true}, {6, 288, true}, {7, 292, true},
    };
    HistoryVersionList model;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.count);
        model.setVersions(versions(row.count));
        EXPECT_EQ(model.listHeight(), row.height);
        EXPECT_EQ(model.showsScrollIndicators(), row.scrollIndicators);
    }
}

TEST(HistoryVersionList, announcesOnlyAChangedList)
{
    HistoryVersionList model;
    QSignalSpy changes(&model, &HistoryVersionList::versionsChanged);
    model.setVersions(versions(3, 0));
    // An equal list set again must stay silent. Moving the active mark from the first version to
    // the third is a change, although ids and titles are the same.
    model.setVersions(versions(3, 0));
    EXPECT_EQ(changes.size(), 1);
    model.setVersions(versions(3, 2));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(model.capsuleText(), u"3/3"_s);
}

// The card list model diffs each new list: removals, moves and insertions as such, and data
// changes reported for the changed roles only.
#include "sidebarviewcards.h"

#include <editor/sidebar/sidebarcardlistmodel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::sectionListFor;

namespace {

// Reads the ids through rowCount and data, as a view does, so the order checked is the one the
// model publishes.
QStringList shownIDs(const SidebarCardListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), SidebarCardListModel::CardIDRole).toString());
    return ids;
}

// One set of lists with the number of signals expected between them. The counts are of signals,
// not rows: filling an empty list with a and b expects two insertions, one for each row.
struct DiffCase
{
    const char *name;
    QStringList before;
    QStringList after;
    int removes;
    int moves;
    int inserts;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of DiffCase. A
// failing case is then reported by its name.
void PrintTo(const DiffCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarCardListDiff : public testing::TestWithParam<DiffCase>
{};

TEST_P(SidebarCardListDiff, reachesTheNewOrderWithTheFewestStructuralChanges)
{
    const DiffCase &row = GetParam();
    SidebarCardListModel model;
    // In Fatal mode the tester ends the run as soon as a signal and the model's contents disagree.
    // It is attached before the first setEntries so that the initial fill is checked too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEntries(sectionListFor(row.before).entries);
    ASSERT_EQ(shownIDs(model), row.before);

    // The spies start after the first fill, so they count only the step from before to after.
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setEntries(sectionListFor(row.after).entries);

    EXPECT_EQ(shownIDs(model), row.after);
    EXPECT_EQ(removes.count(), row.removes);
    EXPECT_EQ(moves.count(), row.moves);
    EXPECT_EQ(inserts.count(), row.inserts);
    // A reset would reach the right order as well, but views would drop their per-row state, and
    // the row animations would have no moves or insertions to follow.
    EXPECT_EQ(resets.count(), 0);
    // Position and the last flag depend on the row, so a card that was moved or pushed along must
    // not keep its old values.
    for (int i = 0; i < model.rowCount(); ++i) {
        EXPECT_EQ(model.data(model.index(i), SidebarCardListModel::PositionRole).toInt(), i);
        EXPECT_EQ(model.data(model.index(i), SidebarCardListModel::IsLastRole).toBool(),
                  i == model.rowCount() - 1);
    }
}

// The move counts are minimal. Taking a from the front of a,b,c,d to the end is one move, where
// placing b, c and d in turn would need three. Reversing three cards keeps one in place and moves
// two. For a,b,c,d to d,e,b, removing a and c leaves b,d, one move gives d,b, and e is then
// inserted between them.
INSTANTIATE_TEST_SUITE_P(
    Lists, SidebarCardListDiff,
    testing::Values(
        DiffCase{"unchanged", {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}, 0, 0, 0},
        DiffCase{"fromEmpty", {}, {u"a"_s, u"b"_s}, 0, 0, 2},
        DiffCase{"toEmpty", {u"a"_s, u"b"_s}, {}, 2, 0, 0},
        DiffCase{"appendsOne", {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s, u"c"_s}, 0, 0, 1},
        DiffCase{"insertsInFront", {u"a"_s, u"b"_s}, {u"c"_s, u"a"_s, u"b"_s}, 0, 0, 1},
        DiffCase{"removesTheMiddle", {u"a"_s, u"b"_s, u"c"_s}, {u"a"_s, u"c"_s}, 1, 0, 0},
        DiffCase{"swapsTwo", {u"a"_s, u"b"_s}, {u"b"_s, u"a"_s}, 0, 1, 0},
        DiffCase{"movesTheFirstToTheEnd",
                 {u"a"_s, u"b"_s, u"c"_s, u"d"_s},
                 {u"b"_s, u"c"_s, u"d"_s, u"a"_s},
                 0,
                 1,
                 0},
        DiffCase{"movesTheLastToTheFront",
                 {u"a"_s, u"b"_s, u"c"_s, u"d"_s},
                 {u"d"_s, u"a"_s, u"b"_s, u"c"_s},
                 0,
                 1,
                 0},
        DiffCase{"reverses", {u"a"_s, u"b"_s, u"c"_s}, {u"c"_s, u"b"_s, u"a"_s}, 0, 2, 0},
        DiffCase{"removesMovesAndInserts",
                 {u"a"_s, u"b"_s, u"c"_s, u"d"_s},
                 {u"d"_s, u"e"_s, u"b"_s},
                 2,
                 1,
                 1},
        DiffCase{"replacesEverything", {u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, 2, 0, 2}));

TEST(SidebarCardListModel, reportsAnExpansionAsOneChangeOfOneRole)
{
    SidebarCardListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList ids{u"a"_s, u"b"_s, u"c"_s};
    model.setEntries(sectionListFor(ids).entries);

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    model.setEntries(sectionListFor(ids, {u"b"_s}).entries);

    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    // The first two signal arguments are the corners of the changed range. Both are row 1, so a
    // and c are not reported and their delegates need no update.
    EXPECT_EQ(changes.at(0).at(1).toModelIndex().row(), 1);
    EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(),
              QList<int>{SidebarCardListModel::IsExpandedRole});
    EXPECT_EQ(moves.count(), 0);
    EXPECT_TRUE(model.data(model.index(1), SidebarCardListModel::IsExpandedRole).toBool());
}

TEST(SidebarCardListModel, reportsTheRolesThatFollowAPositionChange)
{
    SidebarCardListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEntries(sectionListFor(QStringList{u"a"_s, u"b"_s}).entries);

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setEntries(sectionListFor(QStringList{u"a"_s, u"b"_s, u"c"_s}).entries);

    // Only b changed: it is no longer last and has space below it now.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    QList<int> roles = changes.at(0).at(2).value<QList<int>>();
    // The order of the roles within the signal does not matter, so they are sorted before
    // comparing. The expected list must then be in ascending enum order.
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, (QList<int>{SidebarCardListModel::IsLastRole,
                                 SidebarCardListModel::SpacingBelowRole}));
}

TEST(SidebarCardListModel, reportsARenamedControlInTheControlsRole)
{
    SidebarCardListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<SarnSidebarCard> cards{sarn::test::cardFor(u"Display"_s)};
    model.setEntries(sectionListFor(cards).entries);

    // The card's id and its control keys stay the same, and card equality looks no deeper than
    // those keys. The model must therefore compare the control data itself, or a new label would
    // never reach the view.
    cards[0].group->controls[0].label = u"Strength"_s;
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setEntries(sectionListFor(cards).entries);

    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(),
              QList<int>{SidebarCardListModel::ControlsRole});
    // Controls reach the view as a list of maps held in one role, so a change to a single label
    // reports that whole role.
    const QVariantMap control =
        model.data(model.index(0), SidebarCardListModel::ControlsRole).toList().at(0).toMap();
    EXPECT_EQ(control.value(u"label"_s), u"Strength"_s);
    EXPECT_EQ(control.value(u"rowKind"_s), u"slider"_s);
    EXPECT_EQ(control.value(u"max"_s), 10.0);
}

TEST(SidebarCardListModel, showsEachCardIdOnce)
{
    SidebarCardListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Rows are matched by card id, so an id may appear only once. The first a keeps its place and
    // the second is dropped, which leaves a,b.
    model.setEntries(sectionListFor(QStringList{u"a"_s, u"b"_s, u"a"_s}).entries);
    EXPECT_EQ(shownIDs(model), (QStringList{u"a"_s, u"b"_s}));
}

TEST(SidebarCardListModel, namesItsRolesForQml)
{
    SidebarCardListModel model;
    const QList<QByteArray> names = model.roleNames().values();
    // QML delegates bind to roles by these names at run time, so a renamed role would not be
    // noticed when the C++ code is built.
    for (const char *name : {"cardID", "title", "kind", "position", "isFirst", "isLast",
                             "isBeingDragged", "isExpanded", "showsSeparator", "spacingBelow",
                             "showsSectionView", "hasContextMenu", "groupName", "controls"})
        EXPECT_TRUE(names.contains(QByteArray(name))) << name;

    model.setEntries(sectionListFor(QStringList{SarnSidebarCard::projectionID(), u"a"_s}).entries);
    // The projection card has no menu entries, and this role has to agree with
    // sidebarCardContextMenu on that.
    EXPECT_FALSE(model.data(model.index(0), SidebarCardListModel::HasContextMenuRole).toBool());
    EXPECT_TRUE(model.data(model.index(1), SidebarCardListModel::HasContextMenuRole).toBool());
    EXPECT_EQ(model.data(model.index(0), SidebarCardListModel::KindRole), u"projection"_s);
    EXPECT_EQ(model.data(model.index(1), SidebarCardListModel::GroupNameRole), u"a"_s);
}

} // namespace

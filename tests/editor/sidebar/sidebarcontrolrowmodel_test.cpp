// A group card's rows as a keyed model: a reorder moves rows, an edited control changes its own
// row's control only, a key shows once, and long lists change by runs of rows and the fewest moves.
#include <editor/sidebar/sidebarcontrolrowmodel.h>

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// An empty label falls back to the key, so controls({"a"}) gives one map with key "a" and label
// "a". Two calls with the same keys therefore build equal controls, which lets a test change one
// control and leave the others alike.
QVariantList controls(const QStringList &keys, const QString &label = QString())
{
    QVariantList list;
    for (const QString &key : keys)
        list.append(QVariantMap{{u"key"_s, key}, {u"label"_s, label.isEmpty() ? key : label}});
    return list;
}

// The second argument is a length and not an end: numberedKeys(5, 3) gives k5, k6 and k7.
QStringList numberedKeys(int from, int count)
{
    QStringList keys;
    for (int i = from; i < from + count; ++i)
        keys.append(u"k%1"_s.arg(i));
    return keys;
}

// Reads the keys through index() and data(), as a view would, so a comparison covers what the
// model serves and not just what it was given.
QStringList shownKeys(const SidebarControlRowModel &model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.data(model.index(row), SidebarControlRowModel::KeyRole).toString());
    return keys;
}

// The tester is declared after the model because it takes the model's address, and it is also
// destroyed first. In Fatal mode a broken model rule aborts the run at the signal that broke it.
class SidebarControlRows : public testing::Test
{
protected:
    SidebarControlRowModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(SidebarControlRows, aReorderMovesTheRowsAndRemovesOrInsertsNone)
{
    model.setControls(controls({u"a"_s, u"b"_s, u"c"_s}));
    // The spies start after the first fill, so its insertion is not counted below.
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    // Taking "a" to the end is the one move that does it; moving "b" and "c" forward would take
    // two.
    model.setControls(controls({u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(shownKeys(model), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(removes.count() + inserts.count(), 0);

    // Drops "b" and "a", keeps "c" and adds "d" in one call, so removal and insertion meet in the
    // same update.
    model.setControls(controls({u"c"_s, u"d"_s}));
    EXPECT_EQ(shownKeys(model), (QStringList{u"c"_s, u"d"_s}));
    EXPECT_EQ(model.count(), 2);
}

TEST_F(SidebarControlRows, anEditedControlChangesOnlyItsRowsControl)
{
    model.setControls(controls({u"a"_s, u"b"_s}));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVariantList renamed = controls({u"a"_s, u"b"_s});
    // The key stays "b" and just the label differs, so the row keeps its identity and only its
    // data changes.
    renamed[1] = QVariantMap{{u"key"_s, u"b"_s}, {u"label"_s, u"Strength"_s}};
    model.setControls(renamed);

    // An assertion, because at(0) below must not be read from an empty spy.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 1);
    // The third argument of dataChanged lists the roles. KeyRole is not among them, since the key
    // is the same.
    EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(),
              QList<int>{SidebarControlRowModel::ControlRole});
    EXPECT_EQ(
        model.data(model.index(1), SidebarControlRowModel::ControlRole).toMap().value(u"label"_s),
        u"Strength"_s);
}

TEST_F(SidebarControlRows, showsTheFirstControlOfAKeyOnce)
{
    QVariantList list = controls({u"a"_s, u"b"_s});
    // The repeated "a" has another label, which shows below which of the two controls was kept.
    list.append(QVariantMap{{u"key"_s, u"a"_s}, {u"label"_s, u"Later"_s}});
    model.setControls(list);
    EXPECT_EQ(shownKeys(model), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(
        model.data(model.index(0), SidebarControlRowModel::ControlRole).toMap().value(u"label"_s),
        u"a"_s);
    const QList<QByteArray> names = model.roleNames().values();
    EXPECT_TRUE(names.contains("key") && names.contains("control"));
}

TEST_F(SidebarControlRows, aLongListChangesByRunsAndTheFewestMoves)
{
    // These spies start before the first fill and are never cleared, so the counts below are
    // running totals.
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    const QStringList all = numberedKeys(0, 10000);
    model.setControls(controls(all));
    EXPECT_EQ(shownKeys(model), all);
    EXPECT_EQ(inserts.count(), 1);

    // A block in the middle goes at once, and comes back at once.
    QStringList without = all;
    // Takes out k4000 to k4999 and leaves 9000 rows. A single removal signal for them means they
    // went as one range.
    without.remove(4000, 1000);
    model.setControls(controls(without));
    EXPECT_EQ(shownKeys(model), without);
    EXPECT_EQ(removes.count(), 1);
    model.setControls(controls(all));
    EXPECT_EQ(shownKeys(model), all);
    // The total of two is the first fill plus the returning block.
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(moves.count(), 0);

    // The last row to the front is one move, whatever the length.
    QStringList lastFirst = all;
    lastFirst.move(lastFirst.size() - 1, 0);
    model.setControls(controls(lastFirst));
    EXPECT_EQ(shownKeys(model), lastFirst);
    EXPECT_EQ(moves.count(), 1);
    // Both totals are as before, so the row was moved and not removed and inserted again.
    EXPECT_EQ(removes.count(), 1);
    EXPECT_EQ(inserts.count(), 2);
}

TEST_F(SidebarControlRows, anyNewListIsReachedWithSignalsTheViewsCanFollow)
{
    // Random edits of a list: rows dropped, swapped, moved far and new ones put anywhere. The
    // model tester checks every signal against the rows it reports.
    QRandomGenerator random(7);
    QStringList keys = numberedKeys(0, 300);
    // Starts after k299, so an inserted key never repeats an earlier one. The model shows a
    // repeated key once, which would make the comparison below fail.
    int nextKey = 300;
    model.setControls(controls(keys));
    for (int round = 0; round < 40; ++round) {
        for (int edit = 0; edit < 25; ++edit) {
            // bounded() needs a bound above zero, so an empty list uses 1 and gives index 0. That
            // is still a valid place to insert, and the other edits skip an empty list.
            const int at = int(random.bounded(qMax(1, int(keys.size()))));
            // 0 removes, 1 inserts, and both 2 and 3 move, so about half of the edits are moves
            // and the length tends to stay near 300.
            switch (random.bounded(4)) {
            case 0:
                if (!keys.isEmpty())
                    keys.removeAt(at);
                break;
            case 1:
                keys.insert(at, u"k%1"_s.arg(nextKey++));
                break;
            default:
                if (!keys.isEmpty())
                    keys.move(at, int(random.bounded(int(keys.size()))));
                break;
            }
        }
        // All 25 edits reach the model in one call, so it must find its own way between lists that
        // differ in several ways at once.
        model.setControls(controls(keys));
        ASSERT_EQ(shownKeys(model), keys) << round;
    }
}

} // namespace

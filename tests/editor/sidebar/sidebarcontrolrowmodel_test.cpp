// A group card's rows as a keyed model: a reorder moves rows, an edited control changes its own
// row's control only, and a key shows once.
#include <editor/sidebar/sidebarcontrolrowmodel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariantList controls(const QStringList &keys, const QString &label = QString())
{
    QVariantList list;
    for (const QString &key : keys)
        list.append(QVariantMap{{u"key"_s, key}, {u"label"_s, label.isEmpty() ? key : label}});
    return list;
}

QStringList shownKeys(const SidebarControlRowModel &model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.append(model.data(model.index(row), SidebarControlRowModel::KeyRole).toString());
    return keys;
}

class SidebarControlRows : public testing::Test
{
protected:
    SidebarControlRowModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(SidebarControlRows, aReorderMovesTheRowsAndRemovesOrInsertsNone)
{
    model.setControls(controls({u"a"_s, u"b"_s, u"c"_s}));
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    model.setControls(controls({u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(shownKeys(model), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(removes.count() + inserts.count(), 0);

    model.setControls(controls({u"c"_s, u"d"_s}));
    EXPECT_EQ(shownKeys(model), (QStringList{u"c"_s, u"d"_s}));
    EXPECT_EQ(model.count(), 2);
}

TEST_F(SidebarControlRows, anEditedControlChangesOnlyItsRowsControl)
{
    model.setControls(controls({u"a"_s, u"b"_s}));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVariantList renamed = controls({u"a"_s, u"b"_s});
    renamed[1] = QVariantMap{{u"key"_s, u"b"_s}, {u"label"_s, u"Strength"_s}};
    model.setControls(renamed);

    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(),
              QList<int>{SidebarControlRowModel::ControlRole});
    EXPECT_EQ(
        model.data(model.index(1), SidebarControlRowModel::ControlRole).toMap().value(u"label"_s),
        u"Strength"_s);
}

TEST_F(SidebarControlRows, showsTheFirstControlOfAKeyOnce)
{
    QVariantList list = controls({u"a"_s, u"b"_s});
    list.append(QVariantMap{{u"key"_s, u"a"_s}, {u"label"_s, u"Later"_s}});
    model.setControls(list);
    EXPECT_EQ(shownKeys(model), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(
        model.data(model.index(0), SidebarControlRowModel::ControlRole).toMap().value(u"label"_s),
        u"a"_s);
    const QList<QByteArray> names = model.roleNames().values();
    EXPECT_TRUE(names.contains("key") && names.contains("control"));
}

} // namespace

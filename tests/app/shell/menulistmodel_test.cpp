#include "app/shell/menulistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace menulistmodel_test {

SarnMenuItem command(const QString &title, bool enabled = true)
{
    SarnMenuItem item;
    item.title = title;
    item.enabled = enabled;
    item.command = WindowCommand::OpenPanel;
    return item;
}

SarnMenuItem submenu(const QString &title, const QList<SarnMenuItem> &items)
{
    SarnMenuItem item;
    item.title = title;
    item.submenu = items;
    return item;
}

QList<SarnMenu> menus(const QList<SarnMenuItem> &recent, bool undoEnabled)
{
    return {
        {u"File"_s,
         {command(u"Open .sarn..."_s), submenu(u"Open Recent"_s, recent), SarnMenuItem::separator(),
          command(u"Close"_s)}},
        {u"Edit"_s, {command(u"Undo"_s, undoEnabled), command(u"Redo"_s)}},
    };
}

// A change of what rows show is reported on those rows; a list whose rows change kind or number
// is reset alone, its parents' rows and submenus kept.
TEST(SarnMenuListModel, TakesChangesInPlaceAndResetsOnlyTheListWhoseRowsChangedKind)
{
    SarnMenuListModel bar;
    QAbstractItemModelTester tester(&bar, QAbstractItemModelTester::FailureReportingMode::Fatal);
    bar.setMenus(menus({command(u"a.sarn"_s)}, false));
    ASSERT_EQ(bar.rowCount(), 2);
    SarnMenuListModel *file = bar.submenuAt(0);
    SarnMenuListModel *edit = bar.submenuAt(1);
    ASSERT_TRUE(file && edit);
    SarnMenuListModel *recent = file->submenuAt(1);
    ASSERT_TRUE(recent);
    EXPECT_EQ(file->submenuAt(0), nullptr);
    EXPECT_EQ(bar.data(bar.index(0), SarnMenuListModel::TitleRole).toString(), u"File"_s);
    EXPECT_EQ(file->data(file->index(2), SarnMenuListModel::KindRole).toString(), u"separator"_s);
    EXPECT_EQ(file->data(file->index(1), SarnMenuListModel::KindRole).toString(), u"submenu"_s);
    EXPECT_EQ(file->data(file->index(0), SarnMenuListModel::KindRole).toString(), u"command"_s);

    QSignalSpy barResets(&bar, &QAbstractItemModel::modelReset);
    QSignalSpy fileResets(file, &QAbstractItemModel::modelReset);
    QSignalSpy editChanges(edit, &QAbstractItemModel::dataChanged);
    QSignalSpy editResets(edit, &QAbstractItemModel::modelReset);
    QSignalSpy recentResets(recent, &QAbstractItemModel::modelReset);

    // Undo turns on and a recent file comes first: the Edit row changes in place, the recent
    // list (one row more) is reset, nothing above it.
    bar.setMenus(menus({command(u"b.sarn"_s), command(u"a.sarn"_s)}, true));
    EXPECT_EQ(barResets.count(), 0);
    EXPECT_EQ(fileResets.count(), 0);
    EXPECT_EQ(editResets.count(), 0);
    ASSERT_EQ(editChanges.count(), 1);
    EXPECT_EQ(editChanges.first().at(0).value<QModelIndex>().row(), 0);
    EXPECT_TRUE(edit->data(edit->index(0), SarnMenuListModel::EnabledRole).toBool());
    EXPECT_EQ(recentResets.count(), 1);
    EXPECT_EQ(bar.submenuAt(0), file);
    EXPECT_EQ(file->submenuAt(1), recent);
    EXPECT_EQ(recent->rowCount(), 2);

    // The same menus again: nothing is reported.
    editChanges.clear();
    bar.setMenus(menus({command(u"b.sarn"_s), command(u"a.sarn"_s)}, true));
    EXPECT_EQ(editChanges.count(), 0);
    EXPECT_EQ(recentResets.count(), 1);

    // A menu more: the bar's list is reset and made anew.
    QList<SarnMenu> more = menus({}, true);
    more.append({u"Help"_s, {command(u"About Sarn.Kelm"_s)}});
    bar.setMenus(more);
    EXPECT_EQ(barResets.count(), 1);
    EXPECT_EQ(bar.rowCount(), 3);
    EXPECT_EQ(bar.data(bar.index(2), SarnMenuListModel::TitleRole).toString(), u"Help"_s);
}

} // namespace menulistmodel_test

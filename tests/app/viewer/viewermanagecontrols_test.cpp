// The Manage Controls sheet in the main window: a card and a control hidden from the sidebar come
// back through the sheet opened with Ctrl+E; a rename, a reorder by drag and the reset follow,
// each seen in the sidebar and each undone by Ctrl+Z. The hidden-controls notice opens it too,
// and a control bound to an outside input carries the sidebar row's badge in the sheet as well.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/mainwindowstate.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <editor/sidebar/sectionlist.h>
#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorruntime.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::findItem;

class ViewerManageControls : public sarn::test::SharedMainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    SidebarPanelModel *panel() const { return m_content->sidebarPanel(); }
    ManageControlsModel *sheet() const { return m_content->manageControls(); }
    const SarnControlLayout &layout() const
    {
        return m_content->state().session().canvas().controlLayout;
    }

    // The sidebar's cards, in order.
    QStringList sidebarCardIDs() const
    {
        QStringList ids;
        for (const SidebarSectionEntry &entry : panel()->cards()->entries())
            ids.append(entry.card.id);
        return ids;
    }
    // A control's label as the sidebar's card shows it; empty when the sidebar does not show it.
    QString sidebarLabel(const QString &cardID, const QString &key) const
    {
        const SidebarSectionEntry *entry = panel()->cards()->entry(cardID);
        if (!entry || !entry->card.group)
            return {};
        for (const SarnControl &control : entry->card.group->controls)
            if (control.key == key)
                return control.label;
        return {};
    }

    // Scrolls the sheet's list, as a user would, until the row of a card ("manageCard:<id>") or
    // a control ("manageItem:<key>") is at its top, and returns the row once it is shown.
    QQuickItem *scrollToRow(const QString &name)
    {
        const ManageControlsRowModel *rows = sheet()->rows();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row);
            const bool isCard =
                index.data(ManageControlsRowModel::RowKindRole).toString() == u"card"_s;
            const QString rowName =
                isCard
                    ? u"manageCard:"_s + index.data(ManageControlsRowModel::CardIDRole).toString()
                    : u"manageItem:"_s +
                          index.data(ManageControlsRowModel::ControlKeyRole).toString();
            if (rowName != name)
                continue;
            QQuickItem *list = item(u"manageControlsList"_s);
            if (!list)
                return nullptr;
            constexpr int beginning = 0; // ListView.Beginning
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                      Q_ARG(int, beginning));
            return shown(name);
        }
        return nullptr;
    }

    static QPoint centreOf(const QQuickItem *target)
    {
        return target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
    }
    void click(const QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_window, button, {}, centreOf(target));
    }
    // Waits for a named item to be shown and to settle; null when it never is.
    QQuickItem *shown(const QString &name)
    {
        QQuickItem *found = nullptr;
        if (!sarn::test::waitUntil(
                [&] {
                    found = item(name);
                    return found && found->isVisible() && found->width() > 0;
                },
                10000))
            return nullptr;
        sarn::test::waitUntilAtRest(found, 300); // popups and rows finish moving in
        return found;
    }
    bool clickWhenShown(const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        QQuickItem *found = shown(name);
        if (found)
            click(found, button);
        return found != nullptr;
    }
    void pressKeys(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // A shortcut reaches only the window that has the focus, which a loaded machine hands
        // over late.
        m_window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window)) << "the window never took the focus";
        QTest::keyClick(m_window, Qt::Key(key), modifiers);
    }
    // A press, a slow move in steps and, once the sheet drags the row, a release, as a user drags.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(m_window, from + (to - from) * step / 12, 20);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return sheet()->isDragging(); }, 5000))
            << "the press and the moves drag nothing";
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);
    }
};

} // namespace

TEST_F(ViewerManageControls, showsRenamesReordersAndResetsEachStepUndoable)
{
    m_window->resize(1400, 1000);
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"card:group:Motion"_s); }, 20000))
        << "the sample's cards are not shown";

    // 1. A card hidden from its menu in the sidebar.
    ASSERT_TRUE(clickWhenShown(u"card:group:Motion"_s, Qt::RightButton));
    ASSERT_TRUE(clickWhenShown(u"hideCard"_s)) << "the card's menu offers no Hide";
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !sidebarCardIDs().contains(u"group:Motion"_s); }, 5000))
        << "the hidden card stays in the sidebar";

    // 2. A control hidden from its row's menu.
    m_content->state().session().drag().setCardExpanded(u"group:Garden"_s, true);
    ASSERT_TRUE(clickWhenShown(u"control:depth"_s, Qt::RightButton));
    ASSERT_TRUE(clickWhenShown(u"hideItem"_s)) << "the control's menu offers no Hide";
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sidebarLabel(u"group:Garden"_s, u"depth"_s).isEmpty(); }, 5000))
        << "the hidden control stays in the sidebar";

    // 3. Ctrl+E opens the sheet, which lists both, hidden.
    pressKeys(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sheet()->isPresented(); }, 5000))
        << "Ctrl+E does not open the sheet";
    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"manageItem:depth"_s); }, 5000))
        << "the sheet does not list the hidden control";
    EXPECT_TRUE(sheet()->summaryText().endsWith(u" - 2 hidden"_s))
        << qPrintable(sheet()->summaryText());

    // 4. Both shown again with their switches.
    QQuickItem *cardSwitch = findItem(scrollToRow(u"manageCard:group:Motion"_s), u"cardSwitch"_s);
    ASSERT_TRUE(cardSwitch);
    click(cardSwitch);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return sidebarCardIDs().contains(u"group:Motion"_s); }, 5000))
        << "the card switch does not show the card in the sidebar";
    QQuickItem *itemSwitch = findItem(scrollToRow(u"manageItem:depth"_s), u"itemSwitch"_s);
    ASSERT_TRUE(itemSwitch);
    click(itemSwitch);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !sidebarLabel(u"group:Garden"_s, u"depth"_s).isEmpty(); }, 5000))
        << "the item switch does not show the control in the sidebar";

    // 5. A rename in place: a double click, the new name, Return.
    QQuickItem *title = findItem(item(u"manageItem:depth"_s), u"manageItemTitle"_s);
    ASSERT_TRUE(title);
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, centreOf(title));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            QQuickItem *field = item(u"manageControlsNameField"_s);
            return field && field->hasActiveFocus();
        },
        5000))
        << "a double click opens no focused name field";
    EXPECT_EQ(sheet()->statusText(), u"Renaming"_s);
    for (const char character : QByteArray("Roots"))
        QTest::keyClick(m_window, character);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sidebarLabel(u"group:Garden"_s, u"depth"_s) == u"Roots"_s; }, 5000))
        << "the sidebar does not show the new name";
    EXPECT_TRUE(sheet()->isPresented()) << "Return in the field commits, it does not close";

    // 6. A reorder: the Motion card dragged up onto the Garden card's row, above it.
    const QStringList orderBefore = sidebarCardIDs();
    ASSERT_LT(orderBefore.indexOf(u"group:Garden"_s), orderBefore.indexOf(u"group:Motion"_s));
    QQuickItem *garden = scrollToRow(u"manageCard:group:Garden"_s);
    QQuickItem *motion = shown(u"manageCard:group:Motion"_s);
    ASSERT_TRUE(motion && garden);
    const QPoint left(motion->width() / 4, 0);
    drag(centreOf(motion) - left, centreOf(garden) - left);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const QStringList ids = sidebarCardIDs();
            return ids.indexOf(u"group:Motion"_s) < ids.indexOf(u"group:Garden"_s);
        },
        5000))
        << "dragging the card in the sheet does not reorder the sidebar";
    EXPECT_FALSE(sheet()->isDragging()) << "the drop does not end the drag";

    // 7. Reset to Default.
    ASSERT_TRUE(clickWhenShown(u"manageControlsReset"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return layout().isEmpty(); }, 5000))
        << "the reset leaves a layout";
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sidebarLabel(u"group:Garden"_s, u"depth"_s) == u"Branching"_s; }, 5000));

    // Ctrl+Z, over the sheet, takes back one step at a time, seen in the sidebar.
    // Fixed: edits closer together than the undo's coalescing time (500 ms) make one step.
    sarn::test::runEventLoop(700);
    const auto undo = [&] { QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier); };
    undo();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sidebarLabel(u"group:Garden"_s, u"depth"_s) == u"Roots"_s; }, 5000))
        << "undoing the reset does not bring the layout back";
    undo();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sidebarCardIDs() == orderBefore; }, 5000))
        << "undoing the reorder does not restore the order";
    undo();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sidebarLabel(u"group:Garden"_s, u"depth"_s) == u"Branching"_s; }, 5000))
        << "undoing the rename does not restore the name";
    undo();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sidebarLabel(u"group:Garden"_s, u"depth"_s).isEmpty(); }, 5000))
        << "undoing the show does not hide the control again";
    undo();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !sidebarCardIDs().contains(u"group:Motion"_s); }, 5000))
        << "undoing the show does not hide the card again";
    EXPECT_TRUE(sheet()->isPresented());

    // A drag released outside the sheet ends too: no row stays dimmed, taps work again.
    QQuickItem *ratio = scrollToRow(u"manageCard:ratio"_s);
    ASSERT_TRUE(ratio);
    const QPoint from = centreOf(ratio) - QPoint(ratio->width() / 4, 0);
    drag(from, QPoint(from.x(), 4));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !sheet()->isDragging(); }, 2000))
        << "a drag released outside the sheet stays set";

    // Escape cancels an open rename first and closes the sheet the second time.
    QQuickItem *gardenTitle =
        findItem(scrollToRow(u"manageCard:group:Garden"_s), u"manageCardTitle"_s);
    ASSERT_TRUE(gardenTitle);
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, centreOf(gardenTitle));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sheet()->isRenaming(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            QQuickItem *field = item(u"manageControlsNameField"_s);
            return field && field->hasActiveFocus();
        },
        5000));
    QTest::keyClick(m_window, Qt::Key_Escape);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !sheet()->isRenaming(); }, 5000));
    EXPECT_TRUE(sheet()->isPresented());
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !sheet()->isPresented(); }, 5000))
        << "a second Escape does not close the sheet";
    EXPECT_TRUE(sidebarLabel(u"group:Garden"_s, u"depth"_s).isEmpty()) << "the cancel renamed";
}

TEST_F(ViewerManageControls, aBoundControlShowsTheSidebarRowsBadgeInTheSheet)
{
    m_window->resize(1400, 1000);
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    ExternalControlSessionStore &store = m_content->state().session().externalControls();
    const auto depth = SarnExternalControlBindingTarget::controlValue(u"depth"_s);
    store.beginBind(depth, u"Branching"_s);
    store.handle(SarnExternalControlEvent::make(
        {SarnExternalControlSourceKind::Midi, u"box"_s, u"Knob Box"_s, 1,
         SarnExternalControlInputKind::midiControlChange(7)},
        0.5, 64, SarnExternalControlEventKind::Continuous, true));
    ASSERT_TRUE(store.bindingForTarget(depth).has_value()) << "the knob did not bind";

    // The sidebar row shows its badge.
    m_content->state().session().drag().setCardExpanded(u"group:Garden"_s, true);
    QQuickItem *sidebarRow = shown(u"item:depth"_s);
    ASSERT_TRUE(sidebarRow);
    QQuickItem *sidebarBadge = findItem(sidebarRow, u"externalControlBadge"_s);
    ASSERT_TRUE(sidebarBadge);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sidebarBadge->isVisible(); }, 5000));

    pressKeys(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sheet()->isPresented(); }, 5000));
    const struct
    {
        const char *key;
        bool bound;
    } rows[] = {{"depth", true}, {"spread", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        QQuickItem *sheetRow = scrollToRow(u"manageItem:"_s + QString::fromLatin1(row.key));
        ASSERT_TRUE(sheetRow);
        QQuickItem *badge = findItem(sheetRow, u"externalControlBadge"_s);
        ASSERT_TRUE(badge) << "the sheet's row has no external-control badge";
        EXPECT_TRUE(sarn::test::waitUntil([&] { return badge->isVisible() == row.bound; }, 5000));
        if (row.bound) {
            EXPECT_GT(badge->width(), 0);
            m_window->grabWindow().save(u"viewer-manage-controls-badge.png"_s);
            const auto tooltip = [](const QQuickItem *of) {
                return of->property("badgeState").toMap().value(u"tooltip"_s).toString();
            };
            EXPECT_FALSE(tooltip(badge).isEmpty());
            EXPECT_EQ(tooltip(badge), tooltip(sidebarBadge))
                << "the sheet's badge says other than the sidebar's";
        }
    }

    // The bind removed, the badge goes from the sheet too.
    store.removeAllBindings(u"depth"_s);
    QQuickItem *badge = findItem(scrollToRow(u"manageItem:depth"_s), u"externalControlBadge"_s);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !badge->isVisible(); }, 5000));
    pressKeys(Qt::Key_Escape);
}

TEST_F(ViewerManageControls, theHiddenControlsNoticeOpensTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"card:group:Motion"_s); }, 20000));
    for (const QString &id : sidebarCardIDs())
        panel()->hideCard(id);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sidebarCardIDs().isEmpty(); }, 5000))
        << "cards stay shown: " << qPrintable(sidebarCardIDs().join(u", "_s));
    ASSERT_TRUE(clickWhenShown(u"manageControlsButton"_s)) << "no notice with its button";
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sheet()->isPresented(); }, 5000))
        << "the notice's button does not open the sheet";
    EXPECT_TRUE(scrollToRow(u"manageCard:group:Motion"_s)) << "the sheet does not list the cards";
    m_window->grabWindow().save(u"viewer-manage-controls.png"_s);
}

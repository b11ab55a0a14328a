// A group card's rows in the panel's QML: dragging a row reorders its own group live, the
// dragged row wears the drag-source look, and each row's menu hides or renames its control and
// binds it to an external input.
#include "sidebarviewfixture.h"

#include <editor/sidebar/sidebardragdrop.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The name serves as the card's title and as the group's own name, which is why the logged item
// requests say "Look". The card's id is made from the name alone, so two cards built with the same
// name count as the same card.
SarnSidebarCard groupCard(const QString &name, const QStringList &keys)
{
    QList<SarnControl> controls;
    for (const QString &key : keys)
        controls.append(sarn::test::sliderControl(key, 1));
    return {SarnSidebarCard::groupCardID(name), name, SarnSidebarCard::Kind::Group, false,
            SarnControlGroup{name, name, controls}};
}

// Plays the window's part for the panel: a request from the QML goes to the base fixture, which
// logs it, and then changes m_cards or the drag state. The model gets a new section list built
// from m_cards each time, as the view shows only what the model holds.
class ControlGroupView : public sarn::test::SidebarViewFixture
{
protected:
    void SetUp() override
    {
        SidebarViewFixture::SetUp();
        // Two groups, so that a drag can leave its own group. "Look" has to come first, because
        // moveItem() works on the first card.
        m_cards = {groupCard(u"Look"_s, {u"a"_s, u"b"_s, u"c"_s}), groupCard(u"Other"_s, {u"x"_s})};
        setDragged(std::nullopt);
    }

    // The window: a drag shows in the list it hands back, and a live reorder moves the control.
    QString beginSidebarDrag(const SarnSidebarDragEntity &entity) override
    {
        const QString payload = SidebarViewFixture::beginSidebarDrag(entity);
        setDragged(entity);
        return payload;
    }
    void moveSidebarItem(const QString &groupName, const QString &draggedKey,
                         const QString &targetKey) override
    {
        SidebarViewFixture::moveSidebarItem(groupName, draggedKey, targetKey);
        // When this is off, the request is logged but the rows keep their order, so a test can
        // plan its drag path from the starting positions.
        if (m_moveInPlace)
            moveItem(draggedKey, targetKey);
    }
    void finishSidebarDrag() override
    {
        SidebarViewFixture::finishSidebarDrag();
        setDragged(std::nullopt);
    }

    // Publishes m_cards with every card open and the given entity as the dragged one; nullopt
    // means that no drag is going on.
    void setDragged(const std::optional<SarnSidebarDragEntity> &entity)
    {
        QSet<QString> expanded;
        for (const SarnSidebarCard &card : m_cards)
            expanded.insert(card.id);
        m_model.setSectionList(sarn::test::sectionListFor(m_cards, expanded, entity));
    }
    // Publishes m_cards with only the given card ids open and without a drag.
    void setExpanded(const QSet<QString> &expanded)
    {
        m_model.setSectionList(sarn::test::sectionListFor(m_cards, expanded, std::nullopt));
    }

    // What the window does: the dragged control takes the target's place in its group.
    void moveItem(const QString &dragged, const QString &target)
    {
        // Both keys must belong to the first card. For a key that is not there indexOf gives the
        // size of the list, which is out of range for the move.
        QList<SarnControl> &controls = m_cards[0].group->controls;
        const auto indexOf = [&](const QString &key) {
            return std::find_if(controls.cbegin(), controls.cend(),
                                [&](const SarnControl &control) { return control.key == key; }) -
                   controls.cbegin();
        };
        // Takes the control out and puts it in at the target's index: a moved onto b turns a, b, c
        // into b, a, c.
        controls.move(indexOf(dragged), indexOf(target));
        // The new list has to name the dragged row again, or the reorder would end the drag's look
        // halfway through.
        setDragged(m_model.isDragging()
                       ? std::optional(SarnSidebarDragEntity::item(u"Look"_s, dragged))
                       : std::nullopt);
    }

    // A point on the row's label, which no editor takes.
    QPoint labelPoint(const QString &key)
    {
        // The offset is measured from the row's top left corner. A missing row gives a null point.
        QQuickItem *row = find(u"item:"_s + key);
        return row ? scenePoint(row, {4, 8}) : QPoint();
    }

    // The state from which each section list is built. A change here shows only after setDragged()
    // or setExpanded() publishes it.
    QList<SarnSidebarCard> m_cards;
    bool m_moveInPlace = false;
};

TEST_F(ControlGroupView, draggingARowMovesItOverEachRowOfItsGroupItEnters)
{
    ASSERT_TRUE(show());
    QQuickItem *otherHeader = find(u"card:"_s + m_cards.at(1).id, u"cardHeaderArea"_s);
    ASSERT_TRUE(otherHeader);

    // The path goes on over the other group's header and its row x, and neither adds a request: an
    // item moves only within its own group.
    drag(labelPoint(u"a"_s),
         {labelPoint(u"b"_s), labelPoint(u"c"_s), centre(otherHeader), labelPoint(u"x"_s)});
    EXPECT_EQ(requestLog, (QStringList{u"begin item Look a"_s, u"move item Look a b"_s,
                                       u"move item Look a c"_s, u"finish"_s}));
}

TEST_F(ControlGroupView, aLiveReorderMovesTheSameRowsAndTheDragGoesOn)
{
    m_moveInPlace = true;
    ASSERT_TRUE(show());
    // QPointer turns null when the item is destroyed, so these pointers also show whether the rows
    // are kept or made anew.
    QPointer<QQuickItem> a = find(u"item:a"_s);
    QPointer<QQuickItem> b = find(u"item:b"_s);
    ASSERT_TRUE(a && b);
    const double topY = a->y();
    const double secondY = b->y();

    const QPoint start = labelPoint(u"a"_s);
    // The press, moves and release are sent one by one so that the test can wait in the middle of
    // the drag for the rows to trade places.
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, start);
    // Taken before the reorder, this is the place where b stands now and where a will stand after
    // the trade.
    const QPoint overB = labelPoint(u"b"_s);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(m_view.get(), start + (overB - start) * step / 8);
    // The rows trade places; the dragged one keeps its pointer grab.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return a->y() == secondY && b->y() == topY; }, 5000));
    // c has not moved yet, as the first reorder traded only a and b.
    const QPoint overC = labelPoint(u"c"_s);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(m_view.get(), overB + (overC - overB) * step / 8);
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, overC);

    EXPECT_EQ(requestLog, (QStringList{u"begin item Look a"_s, u"move item Look a b"_s,
                                       u"move item Look a c"_s, u"finish"_s}));
    QQuickItem *c = find(u"item:c"_s);
    // Moving a onto c turns b, a, c into b, c, a.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return b->y() < c->y() && c->y() < a->y(); }, 5000));
    // The row must be the very item that was pressed. A row made anew would not hold the pointer
    // grab.
    EXPECT_EQ(find(u"item:a"_s), a.data());
}

TEST_F(ControlGroupView, aCardHoldsRowsOnlyWhileOpenOrClosing)
{
    setExpanded({m_cards.at(1).id});
    ASSERT_TRUE(show());
    ASSERT_TRUE(find(u"item:x"_s));
    // Not even hidden placeholders.
    EXPECT_FALSE(sarn::test::findItem(m_view->contentItem(), u"item:a"_s));

    setExpanded({m_cards.at(0).id, m_cards.at(1).id});
    ASSERT_TRUE(sarn::test::waitUntil([&] { return find(u"item:c"_s) != nullptr; }, 5000));
    QPointer<QQuickItem> a = find(u"item:a"_s);
    ASSERT_TRUE(a);
    // Closing animates with the rows in place; a closed card lets them go.
    setExpanded({m_cards.at(1).id});
    // Checked without waiting, while the closing animation still has its row in place.
    EXPECT_EQ(sarn::test::findItem(m_view->contentItem(), u"item:a"_s), a.data());
    // The pointer turns null once the closed card has destroyed its rows.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !a; }, 5000));
    EXPECT_TRUE(find(u"item:x"_s));
}

// An opening card places its rows at once, each holding a height, and makes their editors on the
// turns after: the window draws between them.
TEST_F(ControlGroupView, anOpeningCardPlacesItsRowsAtOnceAndMakesTheirEditorsAfter)
{
    setExpanded({m_cards.at(1).id});
    ASSERT_TRUE(show());

    // No wait stands between this call and the checks below, so they see the card before its
    // editors have had a turn to be made.
    setExpanded({m_cards.at(0).id, m_cards.at(1).id});
    QQuickItem *root = m_view->contentItem();
    for (const QString &key : {u"a"_s, u"b"_s, u"c"_s}) {
        QQuickItem *place = sarn::test::findItem(root, u"item:"_s + key);
        ASSERT_TRUE(place) << key.toStdString();
        EXPECT_FALSE(place->property("isMade").toBool()) << key.toStdString();
        // The height is there before the editor is, so the row already takes up room in the card.
        EXPECT_GT(place->height(), 0) << key.toStdString();
        EXPECT_FALSE(sarn::test::findItem(place, u"control:"_s + key)) << key.toStdString();
    }
    ASSERT_TRUE(waitForRowEditors());
    for (const QString &key : {u"a"_s, u"b"_s, u"c"_s})
        EXPECT_TRUE(find(u"item:"_s + key, u"slider"_s)) << key.toStdString();
}

// The next document's card of the same name arrives closed: the closing card keeps the rows it
// has rather than making rows for controls it will not show.
TEST_F(ControlGroupView, aClosingCardMakesNoRowsForTheNextControls)
{
    ASSERT_TRUE(show());
    QPointer<QQuickItem> a = find(u"item:a"_s);
    ASSERT_TRUE(a);
    // The same name gives the same card id, so the view gets new controls and the closed state for
    // a card it already shows.
    m_cards[0] = groupCard(u"Look"_s, {u"p"_s, u"q"_s});
    setExpanded({m_cards.at(1).id});
    EXPECT_EQ(sarn::test::findItem(m_view->contentItem(), u"item:a"_s), a.data());
    EXPECT_FALSE(sarn::test::findItem(m_view->contentItem(), u"item:p"_s));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !a; }, 5000));
    // Checked again after closing has ended, so the new controls have got no row during the
    // animation or after it.
    EXPECT_FALSE(sarn::test::findItem(m_view->contentItem(), u"item:p"_s));
}

TEST_F(ControlGroupView, aCardDraggedOverRowsMovesNoItem)
{
    ASSERT_TRUE(show());
    QQuickItem *otherHeader = find(u"card:"_s + m_cards.at(1).id, u"cardHeaderArea"_s);
    ASSERT_TRUE(otherHeader);

    // Both points lie on rows of the Look card. They count as that card, so there is a single card
    // move and no item move, even though two rows are crossed.
    drag(scenePoint(otherHeader, {20, otherHeader->height() / 2}),
         {labelPoint(u"c"_s), labelPoint(u"b"_s)});
    EXPECT_EQ(requestLog, (QStringList{u"begin card "_s + m_cards.at(1).id,
                                       u"move card "_s + m_cards.at(1).id + u' ' + m_cards.at(0).id,
                                       u"finish"_s}));
}

TEST_F(ControlGroupView, onlyTheDraggedItemWearsTheDragSourceLook)
{
    // No pointer is involved: the look comes from the drag entity in the section list alone.
    setDragged(SarnSidebarDragEntity::item(u"Look"_s, u"b"_s));
    ASSERT_TRUE(show());
    for (const QString &key : {u"a"_s, u"b"_s, u"c"_s, u"x"_s}) {
        QQuickItem *row = find(u"item:"_s + key);
        ASSERT_TRUE(row) << key.toStdString();
        const bool isDragged = key == u"b";
        EXPECT_EQ(row->property("isDragSource").toBool(), isDragged) << key.toStdString();
        EXPECT_EQ(row->opacity() < 1, isDragged) << key.toStdString();
    }
    // An item of the same key in another group is another item.
    setDragged(SarnSidebarDragEntity::item(u"Other"_s, u"b"_s));
    // Matching by key without the group would mark Look's b here.
    EXPECT_FALSE(find(u"item:b"_s)->property("isDragSource").toBool());
}

TEST_F(ControlGroupView, rowMenuHidesOrRenamesItsControl)
{
    ASSERT_TRUE(show());
    QQuickItem *row = find(u"item:b"_s);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->findChild<QObject *>(u"itemMenu"_s)) << "a row's menu is made when opened";
    QTest::mouseClick(m_view.get(), Qt::RightButton, {}, labelPoint(u"b"_s));
    QObject *menu = row->findChild<QObject *>(u"itemMenu"_s);
    ASSERT_TRUE(menu);
    // The popup's opened property turns true only when its opening transition has ended.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return menu->property("opened").toBool(); }, 5000));
    // Four actions and two separators; the hidden remove entry is counted as well.
    ASSERT_EQ(menu->property("count"), 6);
    QStringList entries;
    for (int i = 0; i < 6; ++i) {
        QQuickItem *entry = nullptr;
        // The menu's C++ type is not public Qt API, so its method is called by name.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i));
        ASSERT_TRUE(entry);
        // A separator has neither property, and the empty values leave just the bar between them.
        entries.append(entry->property("text").toString() + u'|' +
                       entry->property("symbolName").toString());
    }
    // The separators have neither; the remove entry is there only once the row is bound.
    EXPECT_EQ(entries, (QStringList{u"Hide|eye.slash"_s, u"|"_s, u"Rename|pencil"_s, u"|"_s,
                                    u"Bind External Control|slider.horizontal.3"_s,
                                    u"Remove External Binds|xmark.circle"_s}));
    QQuickItem *remove = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, remove), Q_ARG(int, 5));
    ASSERT_TRUE(remove);
    // The row is not bound to an external input, so the entry exists in the menu but is not shown.
    EXPECT_FALSE(remove->property("isShown").toBool());
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !menu->property("visible").toBool(); }, 5000));

    // Each pair holds the name of a menu entry and the request it must log.
    const std::pair<QString, QString> choices[] = {{u"hideItem"_s, u"hide item b"_s},
                                                   {u"renameItem"_s, u"rename item b"_s}};
    for (const auto &[entry, logged] : choices) {
        requestLog.clear();
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, labelPoint(u"b"_s));
        chooseMenuEntry(find(entry));
        EXPECT_EQ(requestLog, QStringList{logged}) << entry.toStdString();
        // The menu must be gone before the next right click, which would otherwise meet a menu
        // that is still closing.
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return !menu->property("visible").toBool(); }, 5000));
    }
}

} // namespace

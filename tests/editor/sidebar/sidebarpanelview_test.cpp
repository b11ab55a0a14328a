// The QML panel in an off-screen window, fed by a model with two cards: it loads without a
// warning, a header click asks for the card's expansion, a slider row reports one value, and
// a value edit reaches the row through the values map.
#include "sidebarviewfixture.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Sarn_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

class ControlsSidebarPanelView : public sarn::test::SidebarViewFixture
{
protected:
    void SetUp() override
    {
        SidebarViewFixture::SetUp();
        m_model.setRatio(u"16:9"_s);
        m_model.setSectionList(sarn::test::sectionListFor(m_cardIDs, {u"Display"_s}));
    }

    // A card drag shows in the list the window hands back.
    QString beginSidebarDrag(const SarnSidebarDragEntity &entity) override
    {
        const QString payload = SidebarViewFixture::beginSidebarDrag(entity);
        m_model.setSectionList(sarn::test::sectionListFor(m_cardIDs, {u"Display"_s}, entity));
        return payload;
    }

    const QStringList m_cardIDs{SarnSidebarCard::ratioID(), u"Display"_s};
};

TEST_F(ControlsSidebarPanelView, clickingACardHeaderAsksToToggleItsExpansion)
{
    ASSERT_TRUE(show());
    QQuickItem *ratioHeader = find(u"card:"_s + SarnSidebarCard::ratioID(), u"cardHeaderArea"_s);
    QQuickItem *displayHeader = find(u"card:Display"_s, u"cardHeaderArea"_s);
    ASSERT_TRUE(ratioHeader && displayHeader);

    click(ratioHeader);
    click(displayHeader);
    EXPECT_EQ(requestLog,
              (QStringList{u"expand "_s + SarnSidebarCard::ratioID(), u"collapse Display"_s}));
}

TEST_F(ControlsSidebarPanelView, aSliderRowChangeCallsUpdateControlOnce)
{
    ASSERT_TRUE(show());
    QQuickItem *slider = find(u"control:DisplayAmount"_s, u"slider"_s);
    ASSERT_TRUE(slider);

    click(slider);
    ASSERT_EQ(valueLog.size(), 1);
    EXPECT_EQ(valueLog.at(0).first, u"DisplayAmount"_s);
    // The middle of a 0 ... 10 slider with steps of 0.5.
    EXPECT_EQ(valueLog.at(0).second, SarnControlValue::fromNumber(5));
}

TEST_F(ControlsSidebarPanelView, aValueEditReachesItsRowThroughTheValuesMap)
{
    ASSERT_TRUE(show());
    QQuickItem *numberField = find(u"control:DisplayAmount"_s, u"numberField"_s);
    ASSERT_TRUE(numberField);
    EXPECT_EQ(numberField->property("text"), u"2"_s);

    m_model.setControlValues({{u"DisplayAmount"_s, SarnControlValue::fromNumber(4.5)}});
    EXPECT_EQ(numberField->property("text"), u"4.50"_s);
}

TEST_F(ControlsSidebarPanelView, ratioChipsSelectTheirValueOnceExpanded)
{
    m_model.setSectionList(sarn::test::sectionListFor(
        QStringList{SarnSidebarCard::ratioID(), u"Display"_s}, {SarnSidebarCard::ratioID()}));
    ASSERT_TRUE(show());
    QQuickItem *chip = find(u"card:"_s + SarnSidebarCard::ratioID(), u"ratioChip:4/3"_s);
    ASSERT_TRUE(chip);
    click(chip);
    EXPECT_EQ(requestLog, QStringList{u"ratio 4/3"_s});
}

TEST_F(ControlsSidebarPanelView, draggingACardHeaderOverAnotherCardMovesItAndTheDropEndsTheDrag)
{
    ASSERT_TRUE(show());
    QQuickItem *header = find(u"card:"_s + SarnSidebarCard::ratioID(), u"cardHeaderArea"_s);
    QQuickItem *target = find(u"control:DisplayAmount"_s, u"slider"_s);
    ASSERT_TRUE(header && target);

    const QPoint from = header->mapToScene(QPointF(20, header->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(20, target->height() / 2)).toPoint();
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m_view.get(), from + (to - from) * step / 10);
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, to);

    // No expansion was asked for on the way.
    EXPECT_EQ(requestLog, (QStringList{u"begin card "_s + SarnSidebarCard::ratioID(),
                                       u"move card "_s + SarnSidebarCard::ratioID() + u" Display"_s,
                                       u"finish"_s}));
}

// The header's tooltip says to drag the title: a drag that starts on the title moves the panel
// to the side it ends on, and opens no info; a click on the title still opens it.
TEST_F(ControlsSidebarPanelView, draggingTheTitleMovesThePanelAndAClickOpensTheInfo)
{
    ASSERT_TRUE(show());
    // An editor area 400 wide: the title's centre (156 into the 312-wide panel) lies left of its
    // middle, and a drag 150 to the right ends past it without leaving the test's window.
    SidebarPanelInputs inputs = m_model.inputs();
    inputs.containerWidth = 400;
    m_model.setInputs(inputs);
    QQuickItem *title = find(u"fileInfoButton"_s);
    ASSERT_TRUE(title);
    EXPECT_EQ(m_model.placementTooltip(), u"Drag title to move controls left or right"_s);

    const QPoint from = centre(title);
    drag(from, {from + QPoint(20, 0), from + QPoint(150, 0)});
    EXPECT_EQ(sideLog, QList<SarnSidebarPlacement>{SarnSidebarPlacement::Trailing});
    EXPECT_FALSE(requestLog.contains(u"document info"_s));
    EXPECT_FALSE(m_model.isPlacementDragging());

    // A press that moves less than the drag distance is a click.
    drag(from, {from + QPoint(3, 0)});
    EXPECT_EQ(sideLog.size(), 1);
    EXPECT_EQ(requestLog.count(u"document info"_s), 1);
}

TEST_F(ControlsSidebarPanelView, anEmptyListShowsTheHiddenControlsNotice)
{
    m_model.setSectionList(sarn::test::sectionListFor(QStringList{}));
    ASSERT_TRUE(show());
    QQuickItem *button = find(u"emptyNotice"_s, u"manageControlsButton"_s);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    click(button);
    EXPECT_EQ(requestLog, QStringList{u"manage controls"_s});
}

// The window has no Manage Controls sheet yet: both of its buttons are disabled and ask nothing.
TEST_F(ControlsSidebarPanelView, withoutTheManageControlsSheetItsButtonsAreDisabled)
{
    offersManageControls = false;
    m_model.setSectionList(sarn::test::sectionListFor(QStringList{}));
    ASSERT_TRUE(show());
    QQuickItem *noticeButton = find(u"emptyNotice"_s, u"manageControlsButton"_s);
    QQuickItem *headerButton = find(u"manageButton"_s);
    ASSERT_TRUE(noticeButton && headerButton);
    EXPECT_FALSE(noticeButton->isEnabled());
    EXPECT_FALSE(headerButton->isEnabled());

    click(noticeButton);
    click(headerButton);
    m_model.presentManageControls();
    m_model.manageButtonPressed();
    EXPECT_TRUE(requestLog.isEmpty());
}

} // namespace

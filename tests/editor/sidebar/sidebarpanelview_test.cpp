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
        SidebarActions actions;
        actions.updateControl = [this](const SarnControl &control, const SarnControlValue &value) {
            m_updates.append({control.key, value});
        };
        actions.selectRatio = [this](const QString &ratio) { m_ratios.append(ratio); };
        m_model.setActions(actions);
        SidebarPanelHandlers handlers;
        handlers.setCardExpanded = [this](const QString &id, bool expanded) {
            m_expansions.append({id, expanded});
        };
        m_model.setHandlers(handlers);
        m_model.setRatio(u"16:9"_s);
        m_model.setSectionList(sarn::test::sectionListFor(
            QStringList{SarnSidebarCard::ratioID(), u"Display"_s}, {u"Display"_s}));
    }

    QList<std::pair<QString, SarnControlValue>> m_updates;
    QList<std::pair<QString, bool>> m_expansions;
    QStringList m_ratios;
};

TEST_F(ControlsSidebarPanelView, clickingACardHeaderAsksToToggleItsExpansion)
{
    ASSERT_TRUE(show());
    QQuickItem *ratioHeader = find(u"card:"_s + SarnSidebarCard::ratioID(), u"cardHeaderArea"_s);
    QQuickItem *displayHeader = find(u"card:Display"_s, u"cardHeaderArea"_s);
    ASSERT_TRUE(ratioHeader && displayHeader);

    click(ratioHeader);
    click(displayHeader);
    EXPECT_EQ(m_expansions, (QList<std::pair<QString, bool>>{{SarnSidebarCard::ratioID(), true},
                                                             {u"Display"_s, false}}));
}

TEST_F(ControlsSidebarPanelView, aSliderRowChangeCallsUpdateControlOnce)
{
    ASSERT_TRUE(show());
    QQuickItem *slider = find(u"control:DisplayAmount"_s, u"slider"_s);
    ASSERT_TRUE(slider);

    click(slider);
    ASSERT_EQ(m_updates.size(), 1);
    EXPECT_EQ(m_updates.at(0).first, u"DisplayAmount"_s);
    // The middle of a 0 ... 10 slider with steps of 0.5.
    EXPECT_EQ(m_updates.at(0).second, SarnControlValue::fromNumber(5));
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
    EXPECT_EQ(m_ratios, QStringList{u"4/3"_s});
}

TEST_F(ControlsSidebarPanelView, draggingACardHeaderOverAnotherCardMovesItAndTheDropEndsTheDrag)
{
    QStringList log;
    const QStringList ids{SarnSidebarCard::ratioID(), u"Display"_s};
    SidebarActions actions;
    actions.beginDrag = [&](const SarnSidebarDragEntity &entity) {
        log.append(u"begin "_s + entity.asCard()->id);
        m_model.setSectionList(sarn::test::sectionListFor(ids, {u"Display"_s}, entity));
        return u"payload"_s;
    };
    actions.moveCard = [&](const QString &dragged, const QString &target) {
        log.append(u"move "_s + dragged + u" "_s + target);
    };
    actions.finishDrag = [&] { log.append(u"finish"_s); };
    m_model.setActions(actions);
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

    EXPECT_EQ(log,
              (QStringList{u"begin "_s + SarnSidebarCard::ratioID(),
                           u"move "_s + SarnSidebarCard::ratioID() + u" Display"_s, u"finish"_s}));
    EXPECT_TRUE(m_expansions.isEmpty());
}

TEST_F(ControlsSidebarPanelView, anEmptyListShowsTheHiddenControlsNotice)
{
    QStringList manage;
    SidebarActions actions;
    actions.presentManageControls = [&] { manage.append(u"manage"_s); };
    m_model.setActions(actions);
    m_model.setSectionList(sarn::test::sectionListFor(QStringList{}));
    ASSERT_TRUE(show());
    QQuickItem *button = find(u"emptyNotice"_s, u"manageControlsButton"_s);
    ASSERT_TRUE(button);
    click(button);
    EXPECT_EQ(manage, QStringList{u"manage"_s});
}

} // namespace

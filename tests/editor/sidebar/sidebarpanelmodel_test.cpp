// The panel model: what it forwards to the window, the values map, the empty notice, and the
// resize and placement state machines it drives.
#include "sidebarviewcards.h"

#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>

#include <QQmlPropertyMap>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::sectionListFor;

namespace {

QVariantMap valueEntry(const SidebarPanelModel &model, const QString &key)
{
    return model.values()->value(SidebarPanelModel::valueKey(key)).toMap();
}

TEST(SidebarPanelModel, aValueEditChangesOneValuesEntryAndNoCard)
{
    SidebarPanelModel model;
    model.setSectionList(sectionListFor(QStringList{u"Display"_s, u"Motion"_s}));
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"number"_s), 2.0);

    QSignalSpy cardChanges(model.cards(), &QAbstractItemModel::dataChanged);
    QSignalSpy cardMoves(model.cards(), &QAbstractItemModel::rowsMoved);
    // The map tells QML through each key's own notifier.
    const QMetaObject *meta = model.values()->metaObject();
    const int display = meta->indexOfProperty("k:DisplayAmount");
    const int motion = meta->indexOfProperty("k:MotionAmount");
    ASSERT_GE(display, 0);
    ASSERT_GE(motion, 0);
    QSignalSpy displayNotified(model.values(), meta->property(display).notifySignal());
    QSignalSpy motionNotified(model.values(), meta->property(motion).notifySignal());

    model.setControlValues({{u"DisplayAmount"_s, SarnControlValue::fromNumber(4.5)},
                            {u"MotionAmount"_s, SarnControlValue::fromNumber(2)}});

    EXPECT_EQ(cardChanges.count(), 0);
    EXPECT_EQ(cardMoves.count(), 0);
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"number"_s), 4.5);
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"numberText"_s), u"4.50"_s);
    EXPECT_EQ(displayNotified.count(), 1);
    EXPECT_EQ(motionNotified.count(), 0); // its value equals the default it showed already
}

TEST(SidebarPanelModel, valuesKeysDoNotClashWithTheMapsOwnMembers)
{
    SidebarPanelModel model;
    SarnSidebarCard card = sarn::test::cardFor(u"Display"_s);
    card.group->controls = {sarn::test::sliderControl(u"keys"_s, 1),
                            sarn::test::sliderControl(u"count"_s, 2)};
    model.setSectionList(sectionListFor(QList<SarnSidebarCard>{card}));
    EXPECT_EQ(valueEntry(model, u"keys"_s).value(u"number"_s), 1.0);
    EXPECT_EQ(valueEntry(model, u"count"_s).value(u"number"_s), 2.0);
}

TEST(SidebarPanelModel, updateControlConvertsByKindAndLooksTheControlUpByKey)
{
    SidebarPanelModel model;
    SarnSidebarCard card = sarn::test::cardFor(u"Display"_s);
    card.group->controls.append(sarn::test::toggleControl(u"mirror"_s));
    model.setSectionList(sectionListFor(QList<SarnSidebarCard>{card}));

    QList<std::pair<QString, SarnControlValue>> updates;
    SidebarActions actions;
    actions.updateControl = [&](const SarnControl &control, const SarnControlValue &value) {
        updates.append({control.key, value});
    };
    model.setActions(actions);

    EXPECT_TRUE(model.updateControl(u"DisplayAmount"_s, 3.2));
    EXPECT_TRUE(model.updateControl(u"mirror"_s, true));
    EXPECT_FALSE(model.updateControl(u"missing"_s, 1));
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates.at(0).first, u"DisplayAmount"_s);
    EXPECT_EQ(updates.at(0).second, SarnControlValue::fromNumber(3));
    EXPECT_EQ(updates.at(1).second, SarnControlValue::fromBool(true));
}

TEST(SidebarPanelModel, headerTogglesExpansionThroughTheHandler)
{
    SidebarPanelModel model;
    model.setSectionList(sectionListFor(QStringList{u"a"_s, u"b"_s}, {u"b"_s}));
    QList<std::pair<QString, bool>> requests;
    SidebarPanelHandlers handlers;
    handlers.setCardExpanded = [&](const QString &id, bool expanded) {
        requests.append({id, expanded});
    };
    model.setHandlers(handlers);

    model.toggleCardExpanded(u"a"_s);
    model.toggleCardExpanded(u"b"_s);
    model.toggleCardExpanded(u"gone"_s);
    EXPECT_EQ(requests, (QList<std::pair<QString, bool>>{{u"a"_s, true}, {u"b"_s, false}}));
}

TEST(SidebarPanelModel, cardDragsMoveOnlyForACardOfAnotherId)
{
    SidebarPanelModel model;
    QStringList log;
    SidebarActions actions;
    actions.beginDrag = [&](const SarnSidebarDragEntity &entity) {
        log.append(u"begin "_s + entity.asCard()->id);
        return u"payload"_s;
    };
    actions.moveCard = [&](const QString &dragged, const QString &target) {
        log.append(u"move "_s + dragged + u" "_s + target);
    };
    actions.finishDrag = [&] { log.append(u"finish"_s); };
    model.setActions(actions);

    EXPECT_EQ(model.beginCardDrag(u"a"_s), u"payload"_s);
    model.setSectionList(
        sectionListFor(QStringList{u"a"_s, u"b"_s}, {}, SarnSidebarDragEntity::card(u"a"_s)));
    EXPECT_TRUE(model.isDragging());
    model.cardDropEntered(u"a"_s);
    model.cardDropEntered(u"b"_s);
    EXPECT_TRUE(model.dropOnCard(u"b"_s));
    EXPECT_EQ(log, (QStringList{u"begin a"_s, u"move a b"_s, u"finish"_s}));

    log.clear();
    model.setSectionList(sectionListFor(QStringList{u"a"_s, u"b"_s}, {},
                                        SarnSidebarDragEntity::item(u"a"_s, u"k"_s)));
    model.cardDropEntered(u"b"_s);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(model.dragPreview(u"Display"_s),
              (QVariantMap{{u"title"_s, u"Display"_s}, {u"subtitle"_s, u"Card"_s}}));
}

TEST(SidebarPanelModel, emptyNoticeFollowsTheList)
{
    SidebarPanelModel model;
    EXPECT_EQ(model.emptyNotice(), u"none"_s);
    QSignalSpy changes(&model, &SidebarPanelModel::sectionListChanged);
    model.setSectionList(sectionListFor(QStringList{}));
    EXPECT_EQ(model.emptyNotice(), u"hiddenControlsNotice"_s);
    SidebarSectionList standalone;
    standalone.emptyNotice = SidebarSectionList::EmptyNotice::NoControlsText;
    model.setSectionList(standalone);
    EXPECT_EQ(model.emptyNotice(), u"noControlsText"_s);
    EXPECT_EQ(model.noControlsText(), u"No controls available."_s);
    EXPECT_EQ(changes.count(), 2);
}

TEST(SidebarPanelModel, headerFollowsTheModeAndSaveState)
{
    SidebarPanelModel model;
    QStringList log;
    SidebarActions actions;
    actions.collapseAllSections = [&] { log.append(u"collapse"_s); };
    actions.sidebarLogoReturn = [&] { log.append(u"back"_s); };
    actions.presentManageControls = [&] { log.append(u"manage"_s); };
    model.setActions(actions);

    SidebarPanelInputs inputs;
    inputs.documentTitle = u"Poster"_s;
    inputs.isDocumentDirty = true;
    model.setInputs(inputs);
    EXPECT_EQ(model.title(), u"Poster"_s);
    EXPECT_EQ(model.saveStateLabel(), u"Local changes not saved"_s);
    model.headerDoubleClicked();
    model.sidebarLogoReturn();
    model.manageButtonPressed();

    inputs.isStandaloneMode = true;
    inputs.standaloneAppName = u"Poster App"_s;
    model.setInputs(inputs);
    EXPECT_EQ(model.title(), u"Poster App"_s);
    model.headerDoubleClicked();
    model.sidebarLogoReturn();
    model.manageButtonPressed();
    EXPECT_EQ(log, (QStringList{u"collapse"_s, u"back"_s, u"manage"_s}));

    // Over the projection layer the same tint is stronger.
    inputs.panelOverlayColor = QColor(10, 20, 30, 100);
    inputs.isOverlay = true;
    model.setInputs(inputs);
    EXPECT_EQ(model.panelTint().rgb(), QColor(10, 20, 30).rgb());
    EXPECT_NEAR(model.panelTint().alphaF(), 100 / 255.0 * 1.18, 0.01);
}

TEST(SidebarPanelModel, drivesTheResizeEdgeAndThePlacementDrag)
{
    SidebarPanelModel model;
    QList<double> widths;
    QList<SarnSidebarPlacement> sides;
    SidebarPanelHandlers handlers;
    handlers.setSidebarWidth = [&](double width) { widths.append(width); };
    handlers.setSidebarPlacement = [&](SarnSidebarPlacement side) { sides.append(side); };
    model.setHandlers(handlers);
    SidebarPanelInputs inputs;
    inputs.sidebarWidth = 300;
    inputs.containerWidth = 1000;
    inputs.side = SarnSidebarPlacement::Trailing;
    model.setInputs(inputs);

    // A trailing panel widens when its edge is dragged to the left.
    model.resizeDragChanged(-30);
    EXPECT_TRUE(model.isResizing());
    model.resizeDragEnded();
    model.resizeDoubleClicked();
    EXPECT_EQ(widths, (QList<double>{330, 312}));
    EXPECT_EQ(model.resizeStripOffsetX(), -11.0);

    QSignalSpy placement(&model, &SidebarPanelModel::placementChanged);
    model.placementDragChanged(800, 20, -3, 0); // under 7 points: not a drag yet
    EXPECT_FALSE(model.isPlacementDragging());
    model.placementDragChanged(300, 20, -500, 0);
    EXPECT_TRUE(model.isPlacementDragging());
    EXPECT_EQ(model.placementOffsetX(), -500.0);
    EXPECT_EQ(model.placementScale(), 0.986);
    model.placementDragEnded(300, 20);
    EXPECT_FALSE(model.isPlacementDragging());
    EXPECT_EQ(model.placementOffsetX(), 0.0);
    EXPECT_EQ(sides, QList<SarnSidebarPlacement>{SarnSidebarPlacement::Leading});
    EXPECT_EQ(placement.count(), 2);
}

} // namespace

// The panel model: what it forwards to the window, the values map, the empty notice, and the
// resize and placement state machines it drives.
#include "sidebarrequestlog.h"
#include "sidebarviewcards.h"

#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarhidetargetmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>

#include <QQmlPropertyMap>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::test::sectionListFor;

namespace {

// Looks the entry up under the prefixed key, as the map stores it. A key the map does not hold
// gives an empty QVariantMap, whose "number" is an invalid variant, so a missing entry fails the
// comparison instead of passing as 0.
QVariantMap valueEntry(const SidebarPanelModel &model, const QString &key)
{
    return model.values()->value(SidebarPanelModel::valueKey(key)).toMap();
}

// Keeps value edits apart from list changes: an edit must reach QML through the notifier of its
// own key, while the cards model stays silent. A card change here would make views refresh
// delegates in the middle of a slider drag.
TEST(SidebarPanelModel, aValueEditChangesOneValuesEntryAndNoCard)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    model.setSectionList(sectionListFor(QStringList{u"Display"_s, u"Motion"_s}));
    // No values have been given yet, so this 2.0 is the value the listed control itself carries.
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"number"_s), 2.0);

    // The spies are attached after setSectionList, so the signals from filling the list do not
    // count.
    QSignalSpy cardChanges(model.cards(), &QAbstractItemModel::dataChanged);
    QSignalSpy cardMoves(model.cards(), &QAbstractItemModel::rowsMoved);
    // The map tells QML through each key's own notifier.
    const QMetaObject *meta = model.values()->metaObject();
    // The property names are written out as literals, which also pins the "k:" prefix that
    // valueKey adds.
    const int display = meta->indexOfProperty("k:DisplayAmount");
    const int motion = meta->indexOfProperty("k:MotionAmount");
    // indexOfProperty gives -1 for a name the map does not have; stopping here keeps an invalid
    // property from reaching the spies below.
    ASSERT_GE(display, 0);
    ASSERT_GE(motion, 0);
    QSignalSpy displayNotified(model.values(), meta->property(display).notifySignal());
    QSignalSpy motionNotified(model.values(), meta->property(motion).notifySignal());

    // Both keys come in one call, but only one differs from what is shown: 2.0 becomes 4.5 for
    // Display, while Motion stays at 2.
    model.setControlValues({{u"DisplayAmount"_s, SarnControlValue::fromNumber(4.5)},
                            {u"MotionAmount"_s, SarnControlValue::fromNumber(2)}});

    EXPECT_EQ(cardChanges.count(), 0);
    EXPECT_EQ(cardMoves.count(), 0);
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"number"_s), 4.5);
    // The entry carries the formatted text beside the number, so both must be renewed by the same
    // edit.
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"numberText"_s), u"4.50"_s);
    EXPECT_EQ(displayNotified.count(), 1);
    EXPECT_EQ(motionNotified.count(), 0); // its value equals the default it showed already
}

// A list given with the values it shows takes those values, not the ones the panel held for
// the document before.
TEST(SidebarPanelModel, aListGivenWithItsValuesShowsThemAndNotTheValuesHeldBefore)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    const SidebarSectionList list = sectionListFor(QStringList{u"Display"_s, u"Motion"_s});
    // MotionAmount is left out of the values on purpose: a control without a given value falls
    // back to the one in its own description, 2.0.
    model.setSectionList(list, {{u"DisplayAmount"_s, SarnControlValue::fromNumber(4.5)}});
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"number"_s), 4.5);
    EXPECT_EQ(valueEntry(model, u"MotionAmount"_s).value(u"number"_s), 2.0);

    // The values passed with a list replace the held ones as a whole. DisplayAmount is absent this
    // time, so it returns to 2.0 and does not keep the 4.5 of the first call.
    model.setSectionList(list, {{u"MotionAmount"_s, SarnControlValue::fromNumber(3)}});
    EXPECT_EQ(valueEntry(model, u"DisplayAmount"_s).value(u"number"_s), 2.0);
    EXPECT_EQ(valueEntry(model, u"MotionAmount"_s).value(u"number"_s), 3.0);

    // Values alone, equal to those shown, change nothing; others still show.
    model.setControlValues({{u"MotionAmount"_s, SarnControlValue::fromNumber(3)}});
    EXPECT_EQ(valueEntry(model, u"MotionAmount"_s).value(u"number"_s), 3.0);
    // The check before this one would also pass if setControlValues did nothing at all; a value
    // that differs shows that later edits still arrive after a list came with its own values.
    model.setControlValues({{u"MotionAmount"_s, SarnControlValue::fromNumber(1)}});
    EXPECT_EQ(valueEntry(model, u"MotionAmount"_s).value(u"number"_s), 1.0);
}

// The rows of a card opened after its values changed show those values, not the defaults it
// held when it was listed closed.
TEST(SidebarPanelModel, aCardOpenedLaterShowsTheValuesGivenWhileItWasClosed)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    const QStringList ids{u"Display"_s, u"Motion"_s};
    // The second argument names the expanded cards, so Display is listed closed here and its value
    // changes while it is closed.
    model.setSectionList(sectionListFor(ids, {u"Motion"_s}));
    model.setControlValues({{u"DisplayAmount"_s, SarnControlValue::fromNumber(4.5)}});
    // This call passes no values, unlike a list given together with them, so the 4.5 held by the
    // model has to survive the new list.
    model.setSectionList(sectionListFor(ids, {u"Display"_s, u"Motion"_s}));

    // What the rows read: the map as QML has it.
    const auto *shown = qobject_cast<const QQmlPropertyMap *>(model.valuesObject());
    // Stops the test if the object handed to QML is not a property map, since the lambda below
    // dereferences it.
    ASSERT_TRUE(shown);
    const auto number = [&](const QString &key) {
        return shown->value(SidebarPanelModel::valueKey(key)).toMap().value(u"number"_s);
    };
    EXPECT_EQ(number(u"DisplayAmount"_s), 4.5);
    // Motion was open all along and never got a value, so it still shows its default.
    EXPECT_EQ(number(u"MotionAmount"_s), 2.0);

    // Closed again, its entry still follows the values.
    model.setSectionList(sectionListFor(ids));
    // Entries are kept for closed cards too; otherwise a card opened later would show a stale
    // value until its next edit.
    model.setControlValues({{u"DisplayAmount"_s, SarnControlValue::fromNumber(1)}});
    EXPECT_EQ(number(u"DisplayAmount"_s), 1.0);
}

// QQmlPropertyMap has methods named keys and count. Controls with those keys are stored under
// prefixed names, so neither side hides the other.
TEST(SidebarPanelModel, valuesKeysDoNotClashWithTheMapsOwnMembers)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    SarnSidebarCard card = sarn::test::cardFor(u"Display"_s);
    // Replaces the card's own controls, so the two clashing keys are the only ones listed. The
    // different values 1 and 2 show that each key finds its own entry.
    card.group->controls = {sarn::test::sliderControl(u"keys"_s, 1),
                            sarn::test::sliderControl(u"count"_s, 2)};
    model.setSectionList(sectionListFor(QList<SarnSidebarCard>{card}));
    EXPECT_EQ(valueEntry(model, u"keys"_s).value(u"number"_s), 1.0);
    EXPECT_EQ(valueEntry(model, u"count"_s).value(u"number"_s), 2.0);
}

// QML hands over a plain variant; the control found by its key decides whether the window gets a
// number or a bool.
TEST(SidebarPanelModel, updateControlConvertsByKindAndLooksTheControlUpByKey)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    SarnSidebarCard card = sarn::test::cardFor(u"Display"_s);
    card.group->controls.append(sarn::test::toggleControl(u"mirror"_s));
    model.setSectionList(sectionListFor(QList<SarnSidebarCard>{card}));

    // The number is snapped to the slider's steps before it is sent: 3.2 arrives in the window as
    // 3.
    EXPECT_TRUE(model.updateControl(u"DisplayAmount"_s, 3.2));
    EXPECT_TRUE(model.updateControl(u"mirror"_s, true));
    // A key that no listed control has is refused, and the size check below shows that nothing was
    // sent for it.
    EXPECT_FALSE(model.updateControl(u"missing"_s, 1));
    const auto &updates = window.valueLog;
    // An ASSERT, because at() on a shorter list would abort the whole run.
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates.at(0).first, u"DisplayAmount"_s);
    EXPECT_EQ(updates.at(0).second, SarnControlValue::fromNumber(3));
    EXPECT_EQ(updates.at(1).second, SarnControlValue::fromBool(true));
}

// There are two ways in for colour texts: updateControl for each edit while typing, and
// commitControlColor for the finished text. The second also accepts the short form.
TEST(SidebarPanelModel, aColourRowReportsNothingButColours)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    SarnSidebarCard card = sarn::test::cardFor(u"Look"_s);
    SarnControl tint;
    tint.key = u"tint"_s;
    tint.type = u"color"_s;
    tint.value = SarnControlValue::fromText(u"#112233"_s);
    card.group->controls.append(tint);
    model.setSectionList(sectionListFor(QList<SarnSidebarCard>{card}));

    // Typing: whole six-digit colours only.
    EXPECT_FALSE(model.updateControl(u"tint"_s, u"zzz"_s));
    // While typing, three digits may be the start of six, so "#ff0" is not reported yet.
    EXPECT_FALSE(model.updateControl(u"tint"_s, u"#ff0"_s));
    // The leading # may be missing; the log below shows the text sent as "#FF0000", with the sign
    // added and the digits in upper case.
    EXPECT_TRUE(model.updateControl(u"tint"_s, u"ff0000"_s));
    // Return or focus loss: three digits too; anything else is refused.
    EXPECT_FALSE(model.commitControlColor(u"tint"_s, u"zzz"_s));
    // Each digit of the short form is doubled: 0, f, 8 becomes 00, FF, 88.
    EXPECT_TRUE(model.commitControlColor(u"tint"_s, u"#0f8"_s));
    // Only a colour row commits colour texts.
    EXPECT_FALSE(model.commitControlColor(u"LookAmount"_s, u"#00ff88"_s));
    EXPECT_FALSE(model.commitControlColor(u"missing"_s, u"#00ff88"_s));
    // Comparing the whole log also proves that none of the refused texts reached the window.
    EXPECT_EQ(window.valueLog, (QList<std::pair<QString, SarnControlValue>>{
                                   {u"tint"_s, SarnControlValue::fromText(u"#FF0000"_s)},
                                   {u"tint"_s, SarnControlValue::fromText(u"#00FF88"_s)}}));
}

// The direction of the toggle comes from the list last set: a is closed there, so the window is
// asked to expand it, and b is open, so it is asked to collapse.
TEST(SidebarPanelModel, headerTogglesExpansionThroughTheWindow)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    model.setSectionList(sectionListFor(QStringList{u"a"_s, u"b"_s}, {u"b"_s}));

    model.toggleCardExpanded(u"a"_s);
    model.toggleCardExpanded(u"b"_s);
    // An id that is not in the list asks for nothing, as the log with two entries shows.
    model.toggleCardExpanded(u"gone"_s);
    EXPECT_EQ(window.requestLog, (QStringList{u"expand a"_s, u"collapse b"_s}));
}

TEST(SidebarPanelModel, cardDragsMoveOnlyForACardOfAnotherId)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    // The drag carries the window's text.
    EXPECT_EQ(model.beginCardDrag(u"a"_s), u"sarn-sidebar-card:a"_s);
    // The third argument is the thing being dragged. The model learns of a running drag from the
    // list, so beginCardDrag alone is not enough for the moves below.
    model.setSectionList(
        sectionListFor(QStringList{u"a"_s, u"b"_s}, {}, SarnSidebarDragEntity::card(u"a"_s)));
    EXPECT_TRUE(model.isDragging());
    // The dragged card is entered first and gives no request; a card is not moved onto itself.
    model.cardDropEntered(u"a"_s);
    model.cardDropEntered(u"b"_s);
    // The move was already asked for when b was entered, so the drop adds only the finish.
    EXPECT_TRUE(model.dropOnCard(u"b"_s));
    EXPECT_EQ(window.requestLog, (QStringList{u"begin card a"_s, u"move card a b"_s, u"finish"_s}));

    window.requestLog.clear();
    // Now an item of card a is dragged, not a card. Entering another card's drop area must then
    // not move any card.
    model.setSectionList(sectionListFor(QStringList{u"a"_s, u"b"_s}, {},
                                        SarnSidebarDragEntity::item(u"a"_s, u"k"_s)));
    model.cardDropEntered(u"b"_s);
    EXPECT_TRUE(window.requestLog.isEmpty());
    // No listed card has this id, and the preview then uses the id itself as its title.
    EXPECT_EQ(model.dragPreview(u"Display"_s),
              (QVariantMap{{u"title"_s, u"Display"_s}, {u"subtitle"_s, u"Card"_s}}));
}

// The hide target is shown while a drag runs, taps once when the drag comes over it, and its
// drop asks the window to hide the dragged thing; the drag's end also ends the hovering.
TEST(SidebarPanelModel, theHideTargetFollowsTheDragAndHidesThroughTheWindow)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    SidebarHideTargetModel *target = model.hideTarget();
    const QSignalSpy shown(target, &SidebarHideTargetModel::isDraggingChanged);
    int alignmentTaps = 0;
    // Counts only the alignment pattern, so any other haptic the model asks for does not disturb
    // the count.
    QObject::connect(&model, &SidebarPanelModel::hapticRequested, [&](sarn::SidebarHaptic pattern) {
        alignmentTaps += pattern == sarn::SidebarHaptic::Alignment;
    });
    EXPECT_FALSE(target->isDragging());
    EXPECT_EQ(target->title(), u"Drop here to hide"_s);
    EXPECT_EQ(target->help(), u"Drop to hide"_s);

    model.setSectionList(
        sectionListFor(QStringList{u"a"_s, u"b"_s}, {}, SarnSidebarDragEntity::card(u"a"_s)));
    EXPECT_TRUE(target->isDragging());
    target->setTargeted(true);
    // Setting the same state again gives no second tap. Leaving and coming back does, which makes
    // two taps in all.
    target->setTargeted(true);
    EXPECT_EQ(target->title(), u"Release to hide"_s);
    EXPECT_EQ(target->help(), u"Release to hide"_s);
    target->setTargeted(false);
    target->setTargeted(true);
    EXPECT_EQ(alignmentTaps, 2);

    // A drag that ends elsewhere leaves the target at rest.
    model.setSectionList(sectionListFor(QStringList{u"a"_s, u"b"_s}));
    EXPECT_FALSE(target->isDragging());
    EXPECT_FALSE(target->isTargeted());
    // One change when the drag started and one when it ended.
    EXPECT_EQ(shown.count(), 2);

    model.setSectionList(
        sectionListFor(QStringList{u"a"_s, u"b"_s}, {}, SarnSidebarDragEntity::card(u"a"_s)));
    target->setTargeted(true);
    // An accepted drop ends the dragging and hovering at once, without waiting for the window to
    // set a new list.
    EXPECT_TRUE(target->performDrop());
    EXPECT_FALSE(target->isDragging());
    EXPECT_FALSE(target->isTargeted());
    // A drop the window refuses (no drag of its own runs) changes nothing here.
    window.hidesDragged = false;
    // The window is still asked, which is why the log holds two entries, and its refusal comes
    // back as the return value.
    EXPECT_FALSE(target->performDrop());
    EXPECT_EQ(window.requestLog, (QStringList{u"hide dragged"_s, u"hide dragged"_s}));
}

TEST(SidebarPanelModel, emptyNoticeFollowsTheList)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    // Before any list is set there is no notice, so the panel does not claim to be empty while it
    // waits for one.
    EXPECT_EQ(model.emptyNotice(), u"none"_s);
    QSignalSpy changes(&model, &SidebarPanelModel::sectionListChanged);
    // An empty list from the helper asks for the notice about hidden controls; the standalone list
    // below chooses the plain text instead.
    model.setSectionList(sectionListFor(QStringList{}));
    EXPECT_EQ(model.emptyNotice(), u"hiddenControlsNotice"_s);
    SidebarSectionList standalone;
    standalone.emptyNotice = SidebarSectionList::EmptyNotice::NoControlsText;
    model.setSectionList(standalone);
    EXPECT_EQ(model.emptyNotice(), u"noControlsText"_s);
    EXPECT_EQ(model.noControlsText(), u"No controls available."_s);
    // One signal for each list set, since the notice is read again on that signal.
    EXPECT_EQ(changes.count(), 2);
}

// Sends the same four header actions in document mode and in standalone mode. Only the first round
// may reach the window.
TEST(SidebarPanelModel, headerFollowsTheModeAndSaveState)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
    QStringList haptics;
    QObject::connect(&model, &SidebarPanelModel::hapticRequested, [&](sarn::SidebarHaptic pattern) {
        haptics.append(pattern == sarn::SidebarHaptic::Generic ? u"generic"_s : u"other"_s);
    });

    SidebarPanelInputs inputs;
    inputs.documentTitle = u"Poster"_s;
    inputs.isDocumentDirty = true;
    model.setInputs(inputs);
    EXPECT_EQ(model.title(), u"Poster"_s);
    EXPECT_EQ(model.saveStateLabel(), u"Local changes not saved"_s);
    model.headerDoubleClicked();
    model.sidebarLogoReturn();
    model.manageButtonPressed();
    model.presentDocumentInfo();

    // The document title stays set, so the new title shows that the app name wins in standalone
    // mode.
    inputs.isStandaloneMode = true;
    inputs.standaloneAppName = u"Poster App"_s;
    model.setInputs(inputs);
    EXPECT_EQ(model.title(), u"Poster App"_s);
    model.headerDoubleClicked();
    model.sidebarLogoReturn();
    model.manageButtonPressed();
    model.presentDocumentInfo();
    // Four entries for eight calls: in standalone mode the header asks the window for nothing.
    EXPECT_EQ(window.requestLog, (QStringList{u"collapse all"_s, u"logo return"_s,
                                              u"manage controls"_s, u"document info"_s}));
    // The two buttons tick; the double click leaves that to the window's collapse.
    EXPECT_EQ(haptics, (QStringList{u"generic"_s, u"generic"_s}));

    // Over the projection layer the same tint is stronger.
    inputs.panelOverlayColor = QColor(10, 20, 30, 100);
    inputs.isOverlay = true;
    model.setInputs(inputs);
    // rgb() leaves the alpha out, so this checks that the colour itself is unchanged by the
    // overlay.
    EXPECT_EQ(model.panelTint().rgb(), QColor(10, 20, 30).rgb());
    // An alpha of 100 is about 0.392, and 1.18 times that is about 0.463. The tolerance allows for
    // QColor storing alpha in steps.
    EXPECT_NEAR(model.panelTint().alphaF(), 100 / 255.0 * 1.18, 0.01);
}

// Checks the wiring only: the model passes its inputs on to the resize edge and the placement
// drag, whose rules have tests of their own.
TEST(SidebarPanelModel, drivesTheResizeEdgeAndThePlacementDrag)
{
    sarn::test::SidebarRequestLog window;
    SidebarPanelModel model(window.requests());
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
    // 300 and a drag of 30 to the left give 330; the double click then asks for the default width,
    // 312.
    EXPECT_EQ(window.widthLog, (QList<double>{330, 312}));
    EXPECT_EQ(model.resizeStripOffsetX(), -11.0);

    QSignalSpy placement(&model, &SidebarPanelModel::placementChanged);
    model.placementDragChanged(800, 20, -3, 0); // under 7 points: not a drag yet
    EXPECT_FALSE(model.isPlacementDragging());
    // The pointer is at 300 after moving 500 to the left. The travel is 1000 - 300 - 32 = 668, so
    // the offset follows it in full.
    model.placementDragChanged(300, 20, -500, 0);
    EXPECT_TRUE(model.isPlacementDragging());
    EXPECT_EQ(model.placementOffsetX(), -500.0);
    EXPECT_EQ(model.placementScale(), 0.986);
    // The end location decides the side: 300 lies left of the middle at 500, so the window is
    // asked for the leading side.
    model.placementDragEnded(300, 20);
    EXPECT_FALSE(model.isPlacementDragging());
    EXPECT_EQ(model.placementOffsetX(), 0.0);
    EXPECT_EQ(window.sideLog, QList<SarnSidebarPlacement>{SarnSidebarPlacement::Leading});
    // One signal for the start and one for the end; the move of 3 points gave none.
    EXPECT_EQ(placement.count(), 2);
}

} // namespace

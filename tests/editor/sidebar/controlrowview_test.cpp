// The control rows in the panel's QML: each editor's edits reach the window as the value the
// row's kind reports, the number field commits only on Return or focus loss and then shows the
// value taken, the colour field takes only colours, the colour picker reports hex texts, a
// textarea control is edited over several lines, and two sliders alone in a group get squarer
// tracks.
#include "sidebarviewfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fields not set here keep their defaults; a test adds a range, options, an action or a unit
// afterwards. The label differs from the key, so a check can tell which of the two is shown.
SarnControl makeControl(const QString &key, const QString &type, const SarnControlValue &value)
{
    SarnControl control;
    control.key = key;
    control.label = key + u" label"_s;
    control.type = type;
    control.value = value;
    return control;
}

SarnSidebarCard groupCard(const QString &name, const QList<SarnControl> &controls)
{
    return {SarnSidebarCard::groupCardID(name), name, SarnSidebarCard::Kind::Group, false,
            SarnControlGroup{name, name, controls}};
}

// Shows one open group with a row for each kind of editor. The base fixture logs what the rows
// report, in valueLog for values and requestLog for actions. Whether a reported value also comes
// back to the row as its new value is up to m_appliesValues.
class ControlRowView : public sarn::test::SidebarViewFixture
{
protected:
    void SetUp() override
    {
        SidebarViewFixture::SetUp();
        // The valid values are 0, 0.25, 0.5, 0.75 and 1. The numbers expected by the slider and
        // number field tests follow from this range and step.
        SarnControl amount =
            makeControl(u"amount"_s, u"slider"_s, SarnControlValue::fromNumber(0.5));
        amount.min = 0;
        amount.max = 1;
        amount.step = 0.25;
        // The type is slider, but the options turn the editor into a menu. The stored 2 is neither
        // of the options.
        SarnControl mode = makeControl(u"mode"_s, u"slider"_s, SarnControlValue::fromNumber(2));
        mode.options = {u"soft"_s, u"hard"_s};
        SarnControl fire = makeControl(u"fire"_s, u"button"_s, {});
        fire.action = u"burst"_s;
        SarnControl notes =
            makeControl(u"notes"_s, u"text"_s, SarnControlValue::fromText(u"Quiet\nSignals"_s));
        notes.isMultiline = true;
        // Two rows hold values that do not fit their kind: the toggle has the text "true" instead
        // of a flag, and the colour has a text that is no colour. The button fire has an action,
        // while spark has none.
        showGroup({amount,
                   makeControl(u"enabled"_s, u"toggle"_s, SarnControlValue::fromText(u"true"_s)),
                   mode, makeControl(u"tint"_s, u"color"_s, SarnControlValue::fromText(u"#zz"_s)),
                   makeControl(u"caption"_s, u"text"_s, SarnControlValue::fromText(u"Hello"_s)),
                   fire, makeControl(u"spark"_s, u"button"_s, {}), notes});
    }

    // As the window does: each reported value becomes the row's value at once.
    void setControlValue(const SarnControl &control, const SarnControlValue &value) override
    {
        SidebarViewFixture::setControlValue(control, value);
        // Without this the rows keep their stored values, and a test sees what an editor shows
        // when its edit is not taken.
        if (!m_appliesValues)
            return;
        // The map keeps the values of earlier edits too, so each call hands the model all values
        // reported so far.
        m_applied.insert(control.key, value);
        m_model.setControlValues(m_applied);
    }

    // Replaces whatever was shown by a single open card with these controls.
    void showGroup(const QList<SarnControl> &controls)
    {
        const SarnSidebarCard card = groupCard(u"Look"_s, controls);
        m_model.setSectionList(sarn::test::sectionListFor(QList<SarnSidebarCard>{card}, {card.id}));
    }

    // Looks inside the row of one control, as editors of different rows share names such as
    // "textField".
    QQuickItem *inRow(const QString &key, const QString &name)
    {
        return find(u"control:"_s + key, name);
    }

    // Replaces the field's text by typing, as a user does after selecting all.
    void typeInto(QQuickItem *field, const QString &text)
    {
        // With the whole text selected, the first key replaces it. Return is left to the caller,
        // since many tests check what is reported before it. Only Latin-1 characters can be typed,
        // because toLatin1() gives 0 for others.
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        for (const QChar character : text)
            QTest::keyClick(m_view.get(), character.toLatin1());
    }

    // Off by default; tests that compare what a field shows after an edit turn it on.
    bool m_appliesValues = false;
    QMap<QString, SarnControlValue> m_applied;
};

TEST_F(ControlRowView, sliderMovesReportOneSnappedNumberEach)
{
    ASSERT_TRUE(show());
    QQuickItem *slider = inRow(u"amount"_s, u"slider"_s);
    ASSERT_TRUE(slider);

    // Sets the value and sends the signal by hand, as a moved handle would. 0.6 is 2.4 steps of
    // 0.25, which snaps to 2 steps, or 0.5. The click that follows gives 0.5 too, and each of the
    // two adds one report.
    slider->setProperty("value", 0.6);
    QMetaObject::invokeMethod(slider, "moved");
    click(slider);
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"amount"_s, SarnControlValue::fromNumber(0.5)},
                            {u"amount"_s, SarnControlValue::fromNumber(0.5)}}));
}

TEST_F(ControlRowView, switchIsOffForATrueTextAndFlippingReportsAFlag)
{
    ASSERT_TRUE(show());
    QQuickItem *toggle = inRow(u"enabled"_s, u"switch"_s);
    ASSERT_TRUE(toggle);
    // The stored value is a text that reads "true", not a flag, so the switch counts it as off.
    EXPECT_FALSE(toggle->property("checked").toBool());

    click(toggle);
    ASSERT_EQ(valueLog.size(), 1);
    // The report is a real flag, although the control held a text before.
    EXPECT_EQ(valueLog.at(0).second, SarnControlValue::fromBool(true));
    // The switch shows the owner's value, not its own flip.
    EXPECT_FALSE(toggle->property("checked").toBool());
}

TEST_F(ControlRowView, aSliderWithOptionsIsEditedByTheMenuUnderItsNumberField)
{
    ASSERT_TRUE(show());
    QQuickItem *menu = inRow(u"mode"_s, u"menu"_s);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(inRow(u"mode"_s, u"numberField"_s));
    // The stored number matches no option, so the title shows the number itself.
    EXPECT_EQ(sarn::test::findItem(menu, u"pickerTitle"_s)->property("text"), u"2"_s);

    click(menu);
    // Options are counted from 0, so this is "hard". It is reported as the option's text, not as
    // its index or as a number.
    chooseMenuEntry(find(u"pickerOption:1"_s));
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"mode"_s, SarnControlValue::fromText(u"hard"_s)}}));
}

TEST_F(ControlRowView, colourFieldTakesOnlyColoursAndGoesBackToTheColourInForce)
{
    // The field goes back to the colour in force, so reported colours have to reach the model for
    // the later steps to see them.
    m_appliesValues = true;
    ASSERT_TRUE(show());
    QQuickItem *swatch = inRow(u"tint"_s, u"colorSwatch"_s);
    QQuickItem *field = inRow(u"tint"_s, u"textField"_s);
    ASSERT_TRUE(swatch && field);
    // A stored text that is no colour shows as it is, over a white swatch.
    EXPECT_EQ(swatch->property("swatchColor").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(field->property("text"), u"#zz"_s);
    EXPECT_EQ(swatch->property("helpText"), u"Choose color"_s);

    // Return is not pressed yet; the unfinished text must not be reported.
    typeInto(field, u"zzz"_s);
    EXPECT_TRUE(valueLog.isEmpty());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_TRUE(valueLog.isEmpty()) << "a text that is no colour is not reported";
    EXPECT_EQ(field->property("text"), u"#zz"_s);

    // A whole colour is taken as it is typed; a short one on Return.
    typeInto(field, u"#0f8800"_s);
    // One report only: typing passes through "#0f8", which is a short colour, but that form has to
    // wait for Return.
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"tint"_s, SarnControlValue::fromText(u"#0F8800"_s)}}));
    EXPECT_EQ(swatch->property("swatchColor").value<QColor>(), QColor(0x0f, 0x88, 0x00));
    valueLog.clear();
    typeInto(field, u"f80"_s);
    EXPECT_TRUE(valueLog.isEmpty());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    // Each of the three digits is doubled, so f80 becomes FF8800.
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"tint"_s, SarnControlValue::fromText(u"#FF8800"_s)}}));
    EXPECT_EQ(field->property("text"), u"#FF8800"_s);

    // Leaving the field with a broken text brings back the colour in force.
    valueLog.clear();
    // Four digits are neither a short nor a whole colour, so leaving the field reports nothing.
    typeInto(field, u"#ff88"_s);
    inRow(u"caption"_s, u"textField"_s)->forceActiveFocus();
    EXPECT_TRUE(valueLog.isEmpty());
    EXPECT_EQ(field->property("text"), u"#FF8800"_s);
    EXPECT_EQ(swatch->property("swatchColor").value<QColor>(), QColor(0xff, 0x88, 0x00));
}

TEST_F(ControlRowView, pickedColoursAreReportedAsSixDigitHexTexts)
{
    ASSERT_TRUE(show());
    QQuickItem *swatch = inRow(u"tint"_s, u"colorSwatch"_s);
    ASSERT_TRUE(swatch);
    click(swatch);
    // The picker's items are looked up only after the picker is presented.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return swatch->property("isColorPickerPresented").toBool(); }, 5000));

    // From white (no hue: red's), the area's top trailing corner is pure red.
    QQuickItem *area = find(u"saturationBrightnessArea"_s);
    ASSERT_TRUE(area);
    // The drag ends 20 pixels outside the area on both sides and is held at the corner, where
    // saturation and brightness are both 1.
    drag(scenePoint(area, {area->width() / 2, area->height() / 2}),
         {scenePoint(area, {area->width() + 20, -20})});
    ASSERT_FALSE(valueLog.isEmpty());
    // The drag may report colours it passes on its way, so only the last one is compared.
    EXPECT_EQ(valueLog.last().second, SarnControlValue::fromText(u"#FF0000"_s));

    valueLog.clear();
    QQuickItem *hex = find(u"hexField"_s);
    ASSERT_TRUE(hex);
    typeInto(hex, u"00ff7f"_s);
    // Unlike the row's own field, the picker's field does not report a whole colour until Return
    // is pressed.
    EXPECT_TRUE(valueLog.isEmpty());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"tint"_s, SarnControlValue::fromText(u"#00FF7F"_s)}}));
}

// The rows share one field and run in order, so a row that reports nothing shows the value left by
// the row before it.
struct NumberFieldCase
{
    const char *name;
    QString typed;
    std::optional<double> reported;
    QString shownAfter;
};

TEST_F(ControlRowView, numberFieldCommitsOnReturnAndThenShowsTheValueTaken)
{
    // With a step of 0.25, 0.6 is 2.4 steps and goes down to 0.5, while 0.63 is 2.52 steps and
    // goes up to 0.75. A comma counts as the decimal point. 7 and 999 both end at the maximum 1:
    // the second is reported although the value stays the same, and the field still has to drop
    // the typed 999.
    const NumberFieldCase cases[] = {
        {"commaSnapsDown", u"0,6"_s, 0.5, u"0.50"_s},
        {"snapsUp", u"0.63"_s, 0.75, u"0.75"_s},
        {"clampedToTheMaximum", u"7"_s, 1, u"1"_s},
        {"theSameValueAgain", u"999"_s, 1, u"1"_s},
        {"lettersReportNothingAndReset", u"abc"_s, std::nullopt, u"1"_s},
        {"unitReportsNothingAndResets", u"1.5 px"_s, std::nullopt, u"1"_s},
        {"belowTheMinimum", u"-3"_s, 0, u"0"_s},
    };
    m_appliesValues = true;
    ASSERT_TRUE(show());
    QQuickItem *field = inRow(u"amount"_s, u"numberField"_s);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text"), u"0.50"_s);
    for (const NumberFieldCase &row : cases) {
        valueLog.clear();
        typeInto(field, row.typed);
        // Typing alone reports nothing; only the Return below does.
        EXPECT_TRUE(valueLog.isEmpty()) << row.name;
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QList<std::pair<QString, SarnControlValue>> expected;
        // Without a reported value the expected log stays empty, so a refused text must not send
        // the old value again.
        if (row.reported)
            expected.append({u"amount"_s, SarnControlValue::fromNumber(*row.reported)});
        EXPECT_EQ(valueLog, expected) << row.name;
        EXPECT_EQ(field->property("text"), row.shownAfter) << row.name;
    }
}

// A slider's unit is shown after its number, inside the row; a control without one shows none.
TEST_F(ControlRowView, aSlidersUnitStandsAfterItsNumber)
{
    SarnControl angle = makeControl(u"angle"_s, u"slider"_s, SarnControlValue::fromNumber(45));
    angle.min = 0;
    angle.max = 360;
    angle.unit = u"deg"_s;
    SarnControl amount = makeControl(u"amount"_s, u"slider"_s, SarnControlValue::fromNumber(1));
    // Takes the place of the fixture's group before the panel is first shown.
    showGroup({angle, amount});
    ASSERT_TRUE(show());
    QQuickItem *unit = inRow(u"angle"_s, u"unitLabel"_s);
    QQuickItem *number = inRow(u"angle"_s, u"numberField"_s);
    QQuickItem *row = find(u"control:angle"_s);
    ASSERT_TRUE(unit && number && row);
    EXPECT_TRUE(unit->isVisible());
    EXPECT_EQ(unit->property("text").toString(), u"deg"_s);
    // The items have different parents, so their edges can be compared only in scene coordinates.
    const QRectF unitRect = unit->mapRectToScene(QRectF(0, 0, unit->width(), unit->height()));
    const QRectF numberRect =
        number->mapRectToScene(QRectF(0, 0, number->width(), number->height()));
    const QRectF rowRect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    EXPECT_GE(unitRect.left(), numberRect.right());
    // Half a pixel of slack allows for fractional positions in the layout.
    EXPECT_LE(unitRect.right(), rowRect.right() + 0.5);
    // A label squeezed to almost no width would pass the checks of its edges.
    EXPECT_GT(unit->width(), 10);
    const QQuickItem *none = sarn::test::findItem(find(u"control:amount"_s), u"unitLabel"_s);
    // The row may leave the label out or keep it hidden; both count as showing none.
    EXPECT_TRUE(!none || !none->isVisible());
}

TEST_F(ControlRowView, numberFieldKeepsWhatIsBeingTypedUntilItIsCommitted)
{
    m_appliesValues = true;
    ASSERT_TRUE(show());
    QQuickItem *field = inRow(u"amount"_s, u"numberField"_s);
    QQuickItem *caption = inRow(u"caption"_s, u"textField"_s);
    ASSERT_TRUE(field && caption);
    typeInto(field, u"0.3"_s);
    // A value from elsewhere arrives in the middle of typing and must not overwrite the typed
    // text.
    m_model.setControlValues({{u"amount"_s, SarnControlValue::fromNumber(1)}});
    EXPECT_EQ(field->property("text"), u"0.3"_s);

    QTest::keyClick(m_view.get(), Qt::Key_Return);
    // 0.3 is 1.2 steps of 0.25 and snaps to 0.25. The typed number wins over the 1 that arrived
    // meanwhile.
    EXPECT_EQ(field->property("text"), u"0.25"_s);
    // Committed, the field follows the value again, focus or not.
    m_model.setControlValues({{u"amount"_s, SarnControlValue::fromNumber(0.75)}});
    EXPECT_EQ(field->property("text"), u"0.75"_s);
    // Left untouched, the field commits nothing: its text may be the value rounded.
    valueLog.clear();
    // Focus goes in, Return is pressed and focus goes out again, with nothing typed in between.
    caption->forceActiveFocus();
    field->forceActiveFocus();
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    caption->forceActiveFocus();
    EXPECT_TRUE(valueLog.isEmpty());
    // Typed and left, it commits.
    typeInto(field, u"0"_s);
    caption->forceActiveFocus();
    // Losing the focus is enough to commit here, without Return.
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"amount"_s, SarnControlValue::fromNumber(0)}}));
    EXPECT_EQ(field->property("text"), u"0"_s);
}

TEST_F(ControlRowView, textFieldReportsEveryEdit)
{
    ASSERT_TRUE(show());
    QQuickItem *field = inRow(u"caption"_s, u"textField"_s);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text"), u"Hello"_s);
    typeInto(field, u"Hi"_s);
    // One report for each key, in contrast to the number field. The first is "H" alone because
    // that key replaced the selected text.
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"caption"_s, SarnControlValue::fromText(u"H"_s)},
                            {u"caption"_s, SarnControlValue::fromText(u"Hi"_s)}}));
}

TEST_F(ControlRowView, aTextareaShowsItsLinesAndReturnStartsANewOne)
{
    ASSERT_TRUE(show());
    QQuickItem *area = inRow(u"notes"_s, u"textArea"_s);
    QQuickItem *line = inRow(u"caption"_s, u"textField"_s);
    ASSERT_TRUE(area && line);
    EXPECT_FALSE(sarn::test::findItem(find(u"control:notes"_s), u"textField"_s))
        << "a textarea has no one-line field";
    EXPECT_EQ(area->property("text"), u"Quiet\nSignals"_s);
    EXPECT_EQ(area->property("lineCount"), 2);
    // Both lines are in sight: the field is as tall as its text.
    EXPECT_GT(area->height(), 1.5 * line->property("contentHeight").toDouble());
    // This relies on the text area lying exactly two levels below the flickable; another item
    // between them would make the check measure something else.
    QQuickItem *shown = area->parentItem()->parentItem(); // the flickable around the text
    EXPECT_GE(shown->height(), area->height());

    area->forceActiveFocus();
    // Keys are inserted at the cursor, so it goes to the end first.
    area->setProperty("cursorPosition", area->property("length"));
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    QTest::keyClick(m_view.get(), 'x');
    // Return is reported like any other edit, as a text that ends in a line break.
    EXPECT_EQ(valueLog, (QList<std::pair<QString, SarnControlValue>>{
                            {u"notes"_s, SarnControlValue::fromText(u"Quiet\nSignals\n"_s)},
                            {u"notes"_s, SarnControlValue::fromText(u"Quiet\nSignals\nx"_s)}}));
    EXPECT_EQ(area->property("lineCount"), 3);

    // A value from elsewhere shows once the field is left.
    line->forceActiveFocus();
    // Sent only after the focus has moved to the caption, since this checks the field once it is
    // left.
    m_model.setControlValues({{u"notes"_s, SarnControlValue::fromText(u"One\nTwo"_s)}});
    EXPECT_EQ(area->property("text"), u"One\nTwo"_s);
}

TEST_F(ControlRowView, actionButtonsRunTheirActionAndNameItInTheirHelp)
{
    ASSERT_TRUE(show());
    QQuickItem *fire = inRow(u"fire"_s, u"actionButton"_s);
    QQuickItem *spark = inRow(u"spark"_s, u"actionButton"_s);
    ASSERT_TRUE(fire && spark);
    EXPECT_EQ(fire->property("helpText"), u"burst"_s);
    // Without an action the help falls back on the key, not on the label, which would read "spark
    // label".
    EXPECT_EQ(spark->property("helpText"), u"spark"_s);

    click(fire);
    // The request names the control by its key; the action's own name appears only in the help.
    EXPECT_EQ(requestLog, QStringList{u"action fire"_s});
    EXPECT_TRUE(valueLog.isEmpty());
}

// An invalid radius stands for a track that has no radius set by the group.
struct CornerCase
{
    const char *name;
    QStringList types;
    QVariant radius;
};

TEST_F(ControlRowView, onlyAGroupOfExactlyTwoSlidersSquaresItsTracks)
{
    // "number" is edited by a slider too and counts as one. The other rows miss the rule in one
    // way each: a second control of another kind, one slider too many, and one too few.
    const CornerCase cases[] = {
        {"twoSliders", {u"slider"_s, u"number"_s}, 5.0},
        {"sliderAndToggle", {u"slider"_s, u"toggle"_s}, QVariant()},
        {"threeSliders", {u"slider"_s, u"slider"_s, u"slider"_s}, QVariant()},
        {"oneSlider", {u"slider"_s}, QVariant()},
    };
    for (const CornerCase &row : cases) {
        QList<SarnControl> controls;
        for (qsizetype i = 0; i < row.types.size(); ++i) {
            const bool isToggle = row.types.at(i) == u"toggle";
            controls.append(makeControl(u"c"_s + QString::number(i), row.types.at(i),
                                        isToggle ? SarnControlValue::fromBool(false)
                                                 : SarnControlValue::fromNumber(1)));
        }
        showGroup(controls);
        ASSERT_TRUE(show()) << row.name;
        // The first control is a slider in all of the cases, so c0 can be looked up in each.
        QQuickItem *slider = inRow(u"c0"_s, u"slider"_s);
        ASSERT_TRUE(slider) << row.name;
        const QVariant radius = slider->property("trackCornerRadius");
        // Undefined and null from QML both count as not set and are compared as an invalid
        // QVariant.
        EXPECT_EQ(radius.isValid() && !radius.isNull() ? radius.toDouble() : QVariant(), row.radius)
            << row.name;
    }
}

} // namespace

// Routed inputs applied to an open document through its commands, with no sidebar: a bind, a
// knob's stream as one undo step, colour channels, toggles, post effects and word lists.
#include "support/sessionharness.h"
#include "support/sessiontestaccess.h"

#include <editor/externalcontrol/externalcontrolmapping.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace externalcontrolapplier_test {

using Target = SarnExternalControlBindingTarget;

// The tests lean on these starting values: speed is 2 on a range of 0 to 10 in steps of 0.5, glow
// is off, accent is a pure red and title is Hello. Changing one of them shifts the numbers
// expected below.
const char *const documentText = R"({"ratio":"16:9",
    "cfg":{"speed":{"value":2},"glow":{"value":false},"accent":{"value":"#FF0000"},
           "title":{"value":"Hello"}},
    "toolSchema":{"controls":[
        {"type":"slider","key":"speed","label":"Speed","min":0,"max":10,"step":0.5},
        {"type":"toggle","key":"glow","label":"Glow"},
        {"type":"color","key":"accent","label":"Accent"},
        {"type":"text","key":"title","label":"Title"}]}})";

// Inputs built here differ in nothing but their kind, so controllers 7 and 8 count as two inputs
// of one device.
SarnExternalControlInputDescriptor input(SarnExternalControlInputKind kind)
{
    return {SarnExternalControlSourceKind::Midi, u"box"_s, u"Knob Box"_s, 1, kind};
}

const SarnExternalControlInputDescriptor knob =
    input(SarnExternalControlInputKind::midiControlChange(7));
const SarnExternalControlInputDescriptor pad = input(SarnExternalControlInputKind::midiNote(36));

// Raw readings run from 0 to 127. Dividing by 127.0 keeps the fraction, which puts 63 at about
// 0.496 and 64 at about 0.504, the two sides of halfway that the toggle tests use.
SarnExternalControlEvent turn(int raw, const SarnExternalControlInputDescriptor &from = knob)
{
    return SarnExternalControlEvent::make(from, raw / 127.0, raw,
                                          SarnExternalControlEventKind::Continuous, raw > 0);
}

// A release is sent as its own event with a zero reading, so a test can tell a press from the
// button coming up again.
SarnExternalControlEvent hit(bool down, const SarnExternalControlInputDescriptor &from = pad)
{
    return SarnExternalControlEvent::make(from, down ? 0.8 : 0, down ? 100 : 0,
                                          SarnExternalControlEventKind::Button, down);
}

// Member order matters: the session takes its environment from the harness and the store reference
// points into the session, so each must be built after the one it uses.
struct Editor
{
    sarn::test::SessionHarness harness;
    EditorSession session{SarnDocument::fromData(QByteArray(documentText),
                                                 QUrl(u"file:///tools/knobs.sarn"_s),
                                                 SarnDocumentSource::local()),
                          SarnSessionLoad(), harness.environment()};
    ExternalControlSessionStore &store = session.externalControls();

    // The first event is used up by the binding and leaves the value alone. Word lists are looked
    // up by control key instead of by target, hence the two checks. A failed assertion here
    // returns from this helper only, and the calling test goes on.
    void bind(const Target &target, const SarnExternalControlEvent &first)
    {
        store.beginBind(target, target.controlKey);
        store.handle(first);
        ASSERT_TRUE(store.bindingForTarget(target) || store.textWordBinding(target.controlKey));
    }
    SarnControlValue value(const QString &key) const
    {
        return session.runtime().controlValues().value(key);
    }
};

TEST(ExternalControlApplying, aBoundKnobStreamFollowsAndUndoesInOneStep)
{
    Editor editor;
    editor.bind(Target::controlValue(u"speed"_s), turn(100));
    // Applied as a value, the reading of 100 would have given 8: 100 / 127 of 10 is 7.87, rounded
    // to the 0.5 step.
    EXPECT_EQ(editor.value(u"speed"_s), SarnControlValue::fromNumber(2))
        << "the reading that binds changes nothing";

    // The readings span 800 ms from first to last, more than the half second that separates undo
    // steps, yet stay one step because each comes only 200 ms after the one before.
    for (int raw : {10, 30, 60, 90, 127}) {
        editor.harness.clock.advance(200ms);
        editor.store.handle(turn(raw));
    }
    EXPECT_EQ(editor.value(u"speed"_s), SarnControlValue::fromNumber(10));
    EXPECT_TRUE(editor.session.isDirty());
    EXPECT_EQ(editor.session.undoModel().undoStack().size(), 1);

    // One undo goes back to the value before the stream, not to the 7 that the reading of 90 gave.
    editor.session.commands().undo();
    EXPECT_EQ(editor.value(u"speed"_s), SarnControlValue::fromNumber(2));
    EXPECT_FALSE(editor.session.commands().canUndo());
}

TEST(ExternalControlApplying, aPauseLongerThanHalfASecondStartsAnotherStep)
{
    Editor editor;
    editor.bind(Target::controlValue(u"speed"_s), turn(1));
    editor.store.handle(turn(30));
    // Speed goes to 2.5 before the pause and to 7 after it, so both readings really change the
    // value and each has something to undo.
    editor.harness.clock.advance(600ms);
    editor.store.handle(turn(90));
    EXPECT_EQ(editor.session.undoModel().undoStack().size(), 2);
}

TEST(ExternalControlApplying, aToggleFlipsOnPressesAndFollowsAFaderFromHalfway)
{
    Editor editor;
    editor.bind(Target::controlValue(u"glow"_s), hit(true));
    editor.store.handle(hit(true));
    EXPECT_EQ(editor.value(u"glow"_s), SarnControlValue::fromBool(true));
    editor.store.handle(hit(false));
    EXPECT_EQ(editor.value(u"glow"_s), SarnControlValue::fromBool(true)) << "a release";
    editor.store.handle(hit(true));
    EXPECT_EQ(editor.value(u"glow"_s), SarnControlValue::fromBool(false));

    // The same target is bound again, now to a knob. Its value then follows the reading's side of
    // halfway instead of flipping.
    editor.bind(Target::controlValue(u"glow"_s), turn(3));
    editor.store.handle(turn(64));
    EXPECT_EQ(editor.value(u"glow"_s), SarnControlValue::fromBool(true));
    editor.store.handle(turn(63));
    EXPECT_EQ(editor.value(u"glow"_s), SarnControlValue::fromBool(false));
}

TEST(ExternalControlApplying, brightnessOfARedKeepsItsHueAcrossEvents)
{
    Editor editor;
    editor.bind(Target::colorBrightness(u"accent"_s), turn(5));
    editor.store.handle(turn(0));
    EXPECT_EQ(editor.value(u"accent"_s), SarnControlValue::fromText(u"#000000"_s));
    // Black carries no hue, so red can only come back from the colour state kept beside the
    // control's text, not from #000000.
    editor.store.handle(turn(127));
    EXPECT_EQ(editor.value(u"accent"_s), SarnControlValue::fromText(u"#FF0000"_s));
    ASSERT_TRUE(editor.store.colorState(u"accent"_s).has_value());
    EXPECT_EQ(editor.store.colorState(u"accent"_s)->lastOutputHex, u"#FF0000"_s);

    // A colour set elsewhere is where the next event starts from.
    editor.session.commands().setControlValue(u"accent"_s,
                                              SarnControlValue::fromText(u"#0000FF"_s));
    // Controller 8 is used because controller 7 already drives the brightness. Blue is at full
    // brightness, so taking its saturation to 0 gives white and not a grey.
    editor.bind(Target::colorSaturation(u"accent"_s),
                turn(1, input(SarnExternalControlInputKind::midiControlChange(8))));
    editor.store.handle(turn(0, input(SarnExternalControlInputKind::midiControlChange(8))));
    EXPECT_EQ(editor.value(u"accent"_s), SarnControlValue::fromText(u"#FFFFFF"_s));
}

TEST(ExternalControlApplying, aPostEffectSliderAndToggleFollowTheirInputs)
{
    Editor editor;
    // The document has no control with this key; the prefixed key leads to the overlay state
    // instead. A reading of 64 is 20.16 on blur's scale of 40 and lands on 20, and moving the
    // slider also switches the effect on.
    editor.bind(Target::controlValue(u"post-effect-blur"_s), turn(1));
    editor.store.handle(turn(64));
    const SarnOverlayState &overlays = editor.session.runtime().overlayState();
    EXPECT_DOUBLE_EQ(overlays.postEffectValue(u"blur"_s, 0), 20);
    EXPECT_TRUE(overlays.isPostEffectEnabled(u"blur"_s));

    editor.bind(Target::controlValue(u"post-effect-invert"_s), hit(true));
    editor.store.handle(hit(true));
    EXPECT_TRUE(editor.session.runtime().overlayState().isPostEffectEnabled(u"invert"_s));
    editor.store.handle(hit(false));
    editor.store.handle(hit(true));
    EXPECT_FALSE(editor.session.runtime().overlayState().isPostEffectEnabled(u"invert"_s));
}

TEST(ExternalControlApplying, wordsStepOnPressesAndFollowASlider)
{
    Editor editor;
    // The key comes first here but last in addWord.
    editor.store.ensureWordList(u"title"_s, u"Hello"_s);
    editor.store.addWord(u"Bonjour"_s, u"title"_s);
    editor.store.addWord(u"Hallo"_s, u"title"_s);
    editor.bind(Target::textWords(u"title"_s), hit(true));

    QStringList seen;
    // The press that binds does not step, so the first press here moves from Hello to Bonjour.
    // Releases repeat the word, and the press after Hallo wraps round to Hello.
    for (bool down : {true, false, true, false, true, false, true}) {
        editor.store.handle(hit(down));
        seen.append(editor.value(u"title"_s).displayText());
    }
    EXPECT_EQ(seen, (QStringList{u"Bonjour"_s, u"Bonjour"_s, u"Hallo"_s, u"Hallo"_s, u"Hello"_s,
                                 u"Hello"_s, u"Bonjour"_s}));

    editor.bind(Target::textWords(u"title"_s), turn(64));
    // The slider divides its travel among the three words, and a full reading picks the last one
    // instead of running past it.
    const std::pair<int, const char *> slides[] = {{0, "Hello"}, {64, "Bonjour"}, {127, "Hallo"}};
    for (const auto &[raw, word] : slides) {
        editor.store.handle(turn(raw));
        EXPECT_EQ(editor.value(u"title"_s), SarnControlValue::fromText(QString::fromUtf8(word)))
            << raw;
    }
}

TEST(ExternalControlApplying, withoutADocumentRoutedInputsChangeNothing)
{
    sarn::test::SessionHarness harness;
    // This session is built without a document, so the Editor helper, which opens one, can't be
    // used.
    EditorSession empty(harness.environment());
    empty.externalControls().beginBind(Target::controlValue(u"speed"_s), u"Speed"_s);
    empty.externalControls().handle(turn(1));
    empty.externalControls().handle(turn(100));
    EXPECT_FALSE(empty.commands().canUndo());
}

TEST(ExternalControlMapping, sliderValuesByRangeAndStep)
{
    const auto slider = [](std::optional<double> min, std::optional<double> max,
                           std::optional<double> step) {
        SarnControl control;
        control.key = u"s"_s;
        control.type = u"slider"_s;
        // This stays 0 in every case; the current value is passed separately, and a missing range
        // is worked out from that argument.
        control.value = SarnControlValue::fromNumber(0);
        control.min = min;
        control.max = max;
        control.step = step;
        return control;
    };
    // With a range, 0.33 gives 3.3, which rounds to 3.5, and readings outside 0 to 1 stop at the
    // ends. Without one, the top follows the current value: 1 for 0.3, 8 for 4, 16 for 8, while -3
    // becomes the bottom. Results are then whole numbers, so 0.3 of 8 is 2.4 and gives 2. A step
    // of 0 still rounds, 0.12345 to 0.1235.
    const struct
    {
        SarnControl control;
        double current;
        double normalized;
        double expected;
    } cases[] = {
        {slider(0, 10, 0.5), 0, 0.33, 3.5}, {slider(0, 10, 0.5), 0, 1.2, 10},
        {slider(0, 10, 0.5), 0, -0.4, 0},   {slider({}, {}, {}), 0.3, 0.4, 0},
        {slider({}, {}, {}), 0.3, 0.5, 1},  {slider({}, {}, {}), 4, 0.3, 2},
        {slider({}, {}, {}), 4, 1, 8},      {slider({}, {}, {}), 8, 1, 16},
        {slider({}, {}, {}), -3, 0, -3},    {slider(0, 1, 0), 0, 0.12345, 0.1235},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(sarn::externalSliderValue(c.control, SarnControlValue::fromNumber(c.current),
                                              c.normalized),
                    c.expected, 1e-9)
            << c.current << " " << c.normalized;
}

TEST(ExternalControlMapping, postEffectValuesAndToggleFlags)
{
    const SarnPostEffectDefinition blur = *SarnPostEffectDefinition::fromKey(u"blur"_s);
    // 0.51 of 40 is 20.4, which the step rounds to 20.5. With the step at 0 the product is kept
    // unrounded, unlike a slider control's.
    EXPECT_DOUBLE_EQ(sarn::externalPostEffectValue(blur, 0.51), 20.5);
    SarnPostEffectDefinition unstepped = blur;
    unstepped.step = 0;
    EXPECT_DOUBLE_EQ(sarn::externalPostEffectValue(unstepped, 0.51), 40 * 0.51);

    EXPECT_EQ(sarn::externalToggleValue(false, hit(true)), true);
    EXPECT_EQ(sarn::externalToggleValue(true, hit(true)), false);
    // No value means leave the toggle as it is, which differs from switching it off.
    EXPECT_EQ(sarn::externalToggleValue(true, hit(false)), std::nullopt);
    EXPECT_EQ(sarn::externalToggleValue(false, turn(64)), true);
    EXPECT_EQ(sarn::externalToggleValue(true, turn(63)), false);
}

TEST(ExternalControlMapping, colourTextsAndStates)
{
    EXPECT_FALSE(sarn::colorStateFromColorText(u"red"_s).has_value());
    EXPECT_FALSE(sarn::colorStateFromColorText(u"#F00"_s).has_value());
    // Blanks, a missing number sign and lower case are accepted, and the text is kept in the one
    // form #FF0000.
    const auto red = sarn::colorStateFromColorText(u" ff0000 "_s);
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(red->lastOutputHex, u"#FF0000"_s);
    EXPECT_EQ(sarn::colorStateHexText(*red), u"#FF0000"_s);
    EXPECT_EQ(sarn::colorStateHexText({0, 0, 1}), u"#FFFFFF"_s);
    // Hue is a fraction of the full circle, so a third is 120 degrees, pure green.
    EXPECT_EQ(sarn::colorStateHexText({1.0 / 3, 1, 1}), u"#00FF00"_s);
}

} // namespace externalcontrolapplier_test

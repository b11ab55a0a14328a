// The values of external control: labels, matching, hashing, the word-list routing rule, the
// storage keys and the colour state's clamping.
#include "input/externalcontrolbinding.h"
#include "input/externalcontrolcolorstate.h"
#include "input/externalcontroldevice.h"
#include "input/externalcontrolevent.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace externalcontrolmodel_test {

using Source = SarnExternalControlSourceKind;
using Input = SarnExternalControlInputKind;
using TargetKind = SarnExternalControlBindingTargetKind;
using Target = SarnExternalControlBindingTarget;

SarnExternalControlInputDescriptor midi(std::optional<int> channel, Input input,
                                        std::optional<QString> deviceID = u"42"_s,
                                        const QString &deviceName = u"Faders"_s)
{
    return {Source::Midi, deviceID, deviceName, channel, input};
}

SarnExternalControlInputDescriptor mobile(const QString &identifier, const QString &name)
{
    return {Source::Mobile, u"phone"_s, u"Phone"_s, std::nullopt,
            Input::mobileControl(identifier, name)};
}

TEST(ExternalControlModel, SourceKindsReadTheirRawValuesAndNameTheirDevices)
{
    for (const Source kind : {Source::Midi, Source::Gamepad, Source::Mobile})
        EXPECT_EQ(sarn::sourceKindFromRawValue(sarn::sourceKindRawValue(kind)), kind);
    EXPECT_EQ(sarn::sourceKindFromRawValue(u"MIDI"_s), std::nullopt);
    EXPECT_EQ(sarn::sourceKindTitle(Source::Gamepad), u"Gamepad"_s);

    const struct
    {
        QString name;
        Source kind;
        QString displayName;
    } rows[] = {
        {u"  Launch Control \n"_s, Source::Midi, u"Launch Control"_s},
        {u" \t\n"_s, Source::Midi, u"MIDI Input"_s},
        {{}, Source::Gamepad, u"Gamepad"_s},
        {u"\n"_s, Source::Mobile, u"Mobile Control"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ((SarnExternalControlDevice{u"1"_s, row.name, row.kind, true}.displayName()),
                  row.displayName)
            << row.name.toStdString();
}

TEST(ExternalControlModel, DescriptorsLabelTheirInputs)
{
    const struct
    {
        SarnExternalControlInputDescriptor descriptor;
        QString displayLabel;
        QString compactLabel;
    } rows[] = {
        {midi(1, Input::midiControlChange(7)), u"MIDI - Ch 1 - CC 7"_s, u"Ch 1 - CC 7"_s},
        {midi(std::nullopt, Input::midiControlChange(7)), u"MIDI - CC 7"_s, u"CC 7"_s},
        {midi(16, Input::midiNote(60)), u"MIDI - Ch 16 - Note 60"_s, u"Ch 16 - Note 60"_s},
        {midi(2, Input::midiPitchBend()), u"MIDI - Ch 2 - Pitch Bend"_s, u"Ch 2 - Pitch Bend"_s},
        {{Source::Gamepad, u"gamepad-1"_s, u"Pad"_s, std::nullopt,
          Input::gamepadDirection(u"leftStickUp"_s, u"Left Stick Up"_s)},
         u"Gamepad - Left Stick Up"_s,
         u"Left Stick Up"_s},
        {mobile(u"fader-1"_s, u" Fader \n"_s), u"Mobile - Fader"_s, u"Fader"_s},
        {mobile(u"fader-1"_s, u"   "_s), u"Mobile - fader-1"_s, u"fader-1"_s},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.descriptor.displayLabel(), row.displayLabel);
        EXPECT_EQ(row.descriptor.compactLabel(), row.compactLabel);
    }
}

TEST(ExternalControlModel, DescriptorsMatchTheSameInputOnAnyOrTheSameDevice)
{
    const auto cc7 = Input::midiControlChange(7);
    const struct
    {
        const char *name;
        SarnExternalControlInputDescriptor a;
        SarnExternalControlInputDescriptor b;
        bool matches;
        bool equal;
    } rows[] = {
        {"identical", midi(1, cc7), midi(1, cc7), true, true},
        {"one without a device", midi(1, cc7, std::nullopt), midi(1, cc7, u"7"_s), true, false},
        {"only the device's name differs", midi(1, cc7, u"42"_s, u"A"_s),
         midi(1, cc7, u"42"_s, u"B"_s), true, false},
        {"other devices", midi(1, cc7, u"42"_s), midi(1, cc7, u"43"_s), false, false},
        {"channel 1 and none", midi(1, cc7), midi(std::nullopt, cc7), false, false},
        {"other channels", midi(1, cc7), midi(2, cc7), false, false},
        {"other controllers", midi(1, cc7), midi(1, Input::midiControlChange(8)), false, false},
        {"a note and a controller", midi(1, cc7), midi(1, Input::midiNote(7)), false, false},
        {"other sources",
         mobile(u"a"_s, u"A"_s),
         {Source::Gamepad, u"phone"_s, u"Phone"_s, std::nullopt,
          Input::mobileControl(u"a"_s, u"A"_s)},
         false,
         false},
        {"same identifier, other names", mobile(u"a"_s, u"A"_s), mobile(u"a"_s, u"B"_s), false,
         false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.a.matches(row.b), row.matches) << row.name;
        EXPECT_EQ(row.b.matches(row.a), row.matches) << row.name;
        EXPECT_EQ(row.a == row.b, row.equal) << row.name;
    }
}

TEST(ExternalControlModel, DescriptorsAndInputKindsHashByValue)
{
    const QSet<SarnExternalControlInputDescriptor> set{
        midi(1, Input::midiControlChange(7)),
        midi(1, Input::midiControlChange(7)),
        midi(1, Input::midiNote(7)),
        midi(std::nullopt, Input::midiControlChange(7)),
        mobile(u"a"_s, u"A"_s),
        mobile(u"a"_s, u"A"_s)};
    EXPECT_EQ(set.size(), 4);
    EXPECT_EQ(qHash(Input::gamepadButton(u"buttonA"_s, u"A"_s)),
              qHash(Input::gamepadButton(u"buttonA"_s, u"A"_s)));
    EXPECT_EQ(mobile(u"a"_s, u"A"_s).mobileInputID(), u"a"_s);
    EXPECT_EQ(midi(1, Input::midiNote(1)).mobileInputID(), std::nullopt);
}

TEST(ExternalControlModel, EventsAreFreshValuesAndTwoValuedControllersActAsButtons)
{
    const auto descriptor = midi(1, Input::midiControlChange(7));
    const auto first = SarnExternalControlEvent::make(
        descriptor, 2.0, 64, SarnExternalControlEventKind::Continuous, true);
    const auto second = SarnExternalControlEvent::make(
        descriptor, 2.0, 64, SarnExternalControlEventKind::Continuous, true);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.normalizedValue, 2.0) << "producers clamp, not the event";
    EXPECT_TRUE(first.timestamp.isValid());
    EXPECT_EQ(first.inputLabel(), u"MIDI - Ch 1 - CC 7"_s);

    const struct
    {
        SarnExternalControlEventKind kind;
        int raw;
        bool buttonLike;
    } rows[] = {
        {SarnExternalControlEventKind::Continuous, 64, false},
        {SarnExternalControlEventKind::Continuous, 0, true},
        {SarnExternalControlEventKind::Continuous, 127, true},
        {SarnExternalControlEventKind::Continuous, 126, false},
        {SarnExternalControlEventKind::Button, 64, true},
    };
    for (const auto &row : rows) {
        const auto event = SarnExternalControlEvent::make(descriptor, 0.5, row.raw, row.kind, true);
        EXPECT_EQ(event.isButtonLike(), row.buttonLike) << row.raw;
        // A word list steps on a button-like event and scrubs on a fader.
        EXPECT_EQ(sarn::resolvedKind(TargetKind::TextWords, event),
                  row.buttonLike ? TargetKind::TextNextWord : TargetKind::TextWordSlider);
        EXPECT_EQ(sarn::resolvedKind(TargetKind::ColorHue, event), TargetKind::ColorHue);
        EXPECT_EQ(sarn::resolvedKind(TargetKind::TextNextWord, event), TargetKind::TextNextWord);
    }
}

TEST(ExternalControlModel, TargetKindsCarryTheirTexts)
{
    const struct
    {
        TargetKind kind;
        QString raw, title, symbol, menu, suffix;
        bool color, words;
    } rows[] = {
        {TargetKind::ControlValue,
         u"controlValue"_s,
         u"Control"_s,
         u"slider.horizontal.3"_s,
         u"Bind External Control"_s,
         {},
         false,
         false},
        {TargetKind::ColorHue, u"colorHue"_s, u"Hue"_s, u"paintpalette"_s, u"Bind Hue"_s, u" Hue"_s,
         true, false},
        {TargetKind::ColorSaturation, u"colorSaturation"_s, u"Saturation"_s,
         u"circle.lefthalf.filled"_s, u"Bind Saturation"_s, u" Saturation"_s, true, false},
        {TargetKind::ColorBrightness, u"colorBrightness"_s, u"Brightness"_s, u"sun.max"_s,
         u"Bind Brightness"_s, u" Brightness"_s, true, false},
        {TargetKind::TextWords, u"textWords"_s, u"Text Words"_s, u"textformat"_s,
         u"Bind Text Words..."_s, u" Words"_s, false, true},
        {TargetKind::TextNextWord, u"textNextWord"_s, u"Next Word"_s, u"textformat"_s,
         u"Bind Next Word"_s, u" Next Word"_s, false, true},
        {TargetKind::TextWordSlider, u"textWordSlider"_s, u"Word Slider"_s,
         u"textformat.abc.dottedunderline"_s, u"Bind Word Slider"_s, u" Word Slider"_s, false,
         true},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(sarn::targetKindRawValue(row.kind), row.raw);
        EXPECT_EQ(sarn::targetKindFromRawValue(row.raw), row.kind);
        EXPECT_EQ(sarn::targetKindTitle(row.kind), row.title);
        EXPECT_EQ(sarn::targetKindSystemImageName(row.kind), row.symbol);
        EXPECT_EQ(sarn::targetKindBindMenuTitle(row.kind), row.menu);
        EXPECT_EQ(sarn::targetKindPhoneTitleSuffix(row.kind), row.suffix);
        EXPECT_EQ(sarn::isColorChannel(row.kind), row.color) << row.raw.toStdString();
        EXPECT_EQ(sarn::isWordListKind(row.kind), row.words) << row.raw.toStdString();
    }
    EXPECT_EQ(sarn::targetKindFromRawValue(u"colorhue"_s), std::nullopt);
}

TEST(ExternalControlModel, TargetsOfDifferentKindsOnOneControlNeverShareAKey)
{
    EXPECT_EQ(Target::colorBrightness(u"tint"_s).storageKey(), u"colorBrightness:tint"_s);
    EXPECT_EQ(Target::colorHue(u"accent"_s).storageKey(), u"colorHue:accent"_s);
    const QList<Target> targets{Target::controlValue(u"k"_s),    Target::colorHue(u"k"_s),
                                Target::colorSaturation(u"k"_s), Target::colorBrightness(u"k"_s),
                                Target::textWords(u"k"_s),       Target::textNextWord(u"k"_s),
                                Target::textWordSlider(u"k"_s)};
    QSet<QString> keys;
    for (const Target &target : targets)
        keys.insert(target.storageKey());
    EXPECT_EQ(keys.size(), targets.size());
    EXPECT_EQ((QSet<Target>{Target::colorHue(u"k"_s), Target::colorHue(u"k"_s)}.size()), 1);
}

TEST(ExternalControlModel, ColorStatesClampTheirChannels)
{
    const SarnExternalControlColorState state(1.5, -0.2, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(state, SarnExternalControlColorState(1, 0, 0));

    SarnExternalControlColorState edited(0.5, 0.5, 0.5, u"#808080"_s);
    EXPECT_FALSE(edited.setChannel(TargetKind::TextWords, 1));
    EXPECT_EQ(edited, SarnExternalControlColorState(0.5, 0.5, 0.5, u"#808080"_s));
    EXPECT_TRUE(edited.setChannel(TargetKind::ColorSaturation, 7));
    EXPECT_EQ(edited.saturation, 1);
    EXPECT_TRUE(
        edited.setChannel(TargetKind::ColorBrightness, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(edited.brightness, 0);
    EXPECT_NE(edited, SarnExternalControlColorState(0.5, 1, 0));
}

TEST(ExternalControlModel, BindingsDescribeTheirInput)
{
    const auto named = SarnExternalControlBinding::make(
        Target::controlValue(u"speed"_s),
        midi(1, Input::midiControlChange(7), u"42"_s, u" Faders "_s));
    EXPECT_EQ(named.inputDescription(), u"Faders - Ch 1 - CC 7"_s);
    const auto unnamed = SarnExternalControlBinding::make(
        Target::controlValue(u"speed"_s), midi(1, Input::midiControlChange(7), u"42"_s, u"  "_s));
    EXPECT_EQ(unnamed.inputDescription(), u"MIDI - Ch 1 - CC 7"_s);
    EXPECT_NE(named.id, unnamed.id);
    EXPECT_NE(named, unnamed);

    const SarnExternalControlBindRequest request{Target::textWords(u"title"_s), u"Listening"_s};
    EXPECT_EQ(request,
              (SarnExternalControlBindRequest{Target::textWords(u"title"_s), u"Listening"_s}));
}

} // namespace externalcontrolmodel_test

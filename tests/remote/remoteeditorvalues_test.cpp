/*
 * Checks the conversions between a phone's messages and the editor's own types by calling free
 * functions on values made by hand. Coming in, panel values, readings and clear requests turn into
 * control values, input events and lists of ids; going out, controls, binds, assets and commands
 * turn into their remote forms. A value that has no meaning for a control keeps its own type, so
 * that the session can still refuse it. No host, socket or session takes part and the tests share
 * no state, so their order does not matter.
 */
#include <remote/remoteeditorvalues.h>
#include <remote/remotemobilebindings.h>
#include <remote/remoteviewerconversions.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace remoteeditorvalues_test {

using Value = SarnRemoteControlValue;

// No range, step or options are set, so what a conversion gives depends on the type and value
// alone. The key is the same for every control made here; tests that tell controls apart by key
// overwrite it.
SarnControl controlOfType(const QString &type, SarnControlValue value)
{
    SarnControl control;
    control.key = u"k"_s;
    control.type = type;
    control.value = std::move(value);
    return control;
}

TEST(RemoteEditorValues, ConvertTextsNumbersAndFlags)
{
    // A whole number keeps one decimal when written as text, so 2 becomes "2.0", not "2".
    EXPECT_EQ(sarn::remoteTextValue(Value::number(2)), u"2.0"_s);
    EXPECT_EQ(sarn::remoteTextValue(Value::number(0.25)), u"0.25"_s);
    EXPECT_EQ(sarn::remoteTextValue(Value::boolean(true)), u"true"_s);
    EXPECT_EQ(sarn::remoteNumberValue(Value::text(u"0.25"_s)), 0.25);
    // The text has to be a number from its first character to its last: a single leading space is
    // enough to refuse it.
    EXPECT_EQ(sarn::remoteNumberValue(Value::text(u" 1"_s)), std::nullopt);
    // A phone's "nan" or "inf" never becomes a number of the document.
    EXPECT_EQ(sarn::remoteNumberValue(Value::text(u"nan"_s)), std::nullopt);
    EXPECT_EQ(sarn::remoteNumberValue(Value::text(u"inf"_s)), std::nullopt);
    EXPECT_TRUE(sarn::remoteBoolValue(Value::text(u"YES"_s)));
    // A number counts as on from 0.5 upwards, with 0.5 itself included, so 0.4 is off.
    EXPECT_FALSE(sarn::remoteBoolValue(Value::number(0.4)));
    EXPECT_TRUE(sarn::remoteBoolValue(Value::number(0.5)));
}

// The control's type decides how the same remote value is read: "0.25" becomes a number for a
// slider, while words sent to a text stay words.
TEST(RemoteEditorValues, GiveEachControlKindItsValue)
{
    const SarnControl slider = controlOfType(u"slider"_s, SarnControlValue::fromNumber(0));
    const SarnControl toggle = controlOfType(u"toggle"_s, SarnControlValue::fromBool(false));
    const SarnControl text = controlOfType(u"text"_s, SarnControlValue::fromText(u""_s));
    EXPECT_EQ(sarn::remoteControlValue(Value::text(u"0.25"_s), slider),
              SarnControlValue::fromNumber(0.25));
    // A text that is no number is passed on as text, not turned into 0, which would look like a
    // real edit.
    EXPECT_EQ(sarn::remoteControlValue(Value::text(u"fast"_s), slider),
              SarnControlValue::fromText(u"fast"_s));
    // A flag stays a flag, for the session's door to refuse: it is no slider's number.
    EXPECT_EQ(sarn::remoteControlValue(Value::boolean(true), slider),
              SarnControlValue::fromBool(true));
    // Many number parsers accept "nan", so it has its own check: it too must stay a text.
    EXPECT_EQ(sarn::remoteControlValue(Value::text(u"nan"_s), slider),
              SarnControlValue::fromText(u"nan"_s));
    EXPECT_EQ(sarn::remoteControlValue(Value::text(u"YES"_s), toggle),
              SarnControlValue::fromBool(true));
    // Unlike a flag sent to a slider, a number sent to a toggle is converted, by the same 0.5
    // threshold as above.
    EXPECT_EQ(sarn::remoteControlValue(Value::number(0.4), toggle),
              SarnControlValue::fromBool(false));
    // A text takes a text: a number or a flag stays what it is, for the door to refuse.
    EXPECT_EQ(sarn::remoteControlValue(Value::number(3), text), SarnControlValue::fromNumber(3));
    EXPECT_EQ(sarn::remoteControlValue(Value::boolean(false), text),
              SarnControlValue::fromBool(false));
    // For a text control "false" is just a word, even though a toggle would read it as a flag.
    EXPECT_EQ(sarn::remoteControlValue(Value::text(u"false"_s), text),
              SarnControlValue::fromText(u"false"_s));
}

// There are two different failures here. A text that is no number falls back to variant 1, but a
// number too large for an integer gives nothing, since converting 1e30 to an int is undefined in
// C++. Fractions are cut, not rounded: 2.9 gives 2.
TEST(RemoteEditorValues, ReadVariantNumbers)
{
    EXPECT_EQ(sarn::remoteVariantNumber(Value::text(u"3"_s)), 3);
    EXPECT_EQ(sarn::remoteVariantNumber(Value::number(2.9)), 2);
    EXPECT_EQ(sarn::remoteVariantNumber(Value::text(u"x"_s)), 1);
    EXPECT_EQ(sarn::remoteVariantNumber(Value::number(1e30)), std::nullopt);
}

TEST(RemoteEditorValues, MakeAPhoneReadingAnInputEvent)
{
    // The two empty strings are the device's id and name. 1.7 is the normalized value,
    // deliberately above 1, and 12 the raw one.
    SarnRemoteControlEvent reading{u"fader"_s,
                                   u"Fader"_s,
                                   QString(),
                                   QString(),
                                   SarnRemoteControlEventKind::Button,
                                   1.7,
                                   12,
                                   true,
                                   QDateTime::currentDateTimeUtc()};
    const SarnExternalControlEvent event = sarn::remoteExternalControlEvent(reading);
    EXPECT_EQ(event.descriptor.sourceKind, SarnExternalControlSourceKind::Mobile);
    // An empty device id becomes no id at all, and an empty name gets a general one, so a reading
    // without a device still has something to show.
    EXPECT_FALSE(event.descriptor.deviceID);
    EXPECT_EQ(event.descriptor.deviceName, u"Sarn Remote"_s);
    EXPECT_EQ(event.descriptor.mobileInputID(), u"fader"_s);
    // Only the normalized value is limited, from 1.7 to 1; the raw 12 goes through unchanged.
    EXPECT_EQ(event.normalizedValue, 1.0);
    EXPECT_EQ(event.kind, SarnExternalControlEventKind::Button);
    EXPECT_EQ(event.rawValue, 12);
    // NaN is tried beside a plain negative because it compares false with everything, so an
    // ordinary clamp would let it through. Both must end at 0.
    for (double value : {-0.3, std::nan("")}) {
        reading.normalizedValue = value;
        EXPECT_EQ(sarn::remoteExternalControlEvent(reading).normalizedValue, 0.0);
    }
    reading.deviceID = u"p1"_s;
    reading.deviceName = u"Ada"_s;
    EXPECT_EQ(sarn::remoteExternalControlEvent(reading).descriptor.deviceID, u"p1"_s);
}

TEST(RemoteEditorValues, NameTheInputsAClearRequestRemoves)
{
    using Kind = SarnRemoteMobileBindingEventKind;
    // Fills in the client and the time, which play no part in the result, so the cases below
    // differ only in kind, single input and list.
    const auto request = [](Kind kind, std::optional<QString> input, QStringList inputs) {
        return SarnRemoteMobileBindingEvent{kind, std::move(input), std::move(inputs), u"c"_s,
                                            QDateTime::currentDateTimeUtc()};
    };
    // For ClearInputs a filled list wins and the single input "a" is ignored. Only an empty list
    // falls back to the single input, as the next check shows.
    EXPECT_EQ(sarn::remoteClearedInputIDs(request(Kind::ClearInputs, u"a"_s, {u"b"_s, u"c"_s})),
              (QStringList{u"b"_s, u"c"_s}));
    EXPECT_EQ(sarn::remoteClearedInputIDs(request(Kind::ClearInputs, u"a"_s, {})),
              QStringList{u"a"_s});
    // A request that names nothing clears nothing; it is not read as a wish to clear everything.
    EXPECT_TRUE(
        sarn::remoteClearedInputIDs(request(Kind::ClearInputs, std::nullopt, {})).isEmpty());
    // ClearInput is the reverse: the single input counts and the list is ignored, even when it is
    // filled.
    EXPECT_EQ(sarn::remoteClearedInputIDs(request(Kind::ClearInput, u"a"_s, {u"b"_s})),
              QStringList{u"a"_s});
    EXPECT_TRUE(sarn::remoteClearedInputIDs(request(Kind::ClearInput, std::nullopt, {})).isEmpty());
}

TEST(RemoteEditorValues, ListControlValuesByKeyWithLiveValuesOnTop)
{
    QList<SarnControl> controls{
        controlOfType(u"slider"_s, SarnControlValue::fromNumber(1)),
        controlOfType(u"slider"_s, SarnControlValue::fromNumber(2)),
        controlOfType(u"text"_s, SarnControlValue::fromText(u"a"_s)),
    };
    // After these two lines the controls are z at 1, z at 2 and b at "a": a repeated key, in an
    // order that is not sorted.
    controls[2].key = u"b"_s;
    controls[0].key = controls[1].key = u"z"_s;
    // "b" has a control whose value the live one must replace; "a" has no control and must be
    // listed all the same.
    const QMap<QString, SarnControlValue> live{{u"b"_s, SarnControlValue::fromText(u"live"_s)},
                                               {u"a"_s, SarnControlValue::fromBool(true)}};
    const QList<SarnRemoteControlState> states = sarn::remoteControlStates(controls, live);
    // Three controls and two live values give three entries, sorted by key. For the repeated z the
    // first control counts, so its value is 1, not 2.
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states[0], (SarnRemoteControlState{u"a"_s, Value::boolean(true)}));
    EXPECT_EQ(states[1], (SarnRemoteControlState{u"b"_s, Value::text(u"live"_s)}));
    EXPECT_EQ(states[2], (SarnRemoteControlState{u"z"_s, Value::number(1)}));
}

TEST(RemoteEditorValues, ListOnlyPhoneBindsTitledByTheirControls)
{
    SarnExternalControlInputDescriptor phone;
    phone.sourceKind = SarnExternalControlSourceKind::Mobile;
    phone.inputKind = SarnExternalControlInputKind::mobileControl(u"pad"_s, u"Pad"_s);
    // A copy of the first descriptor with another input, so the two phone binds differ in nothing
    // else.
    SarnExternalControlInputDescriptor otherPhoneInput = phone;
    otherPhoneInput.inputKind = SarnExternalControlInputKind::mobileControl(u"fader"_s, u"Fader"_s);
    SarnExternalControlInputDescriptor midi;
    midi.inputKind = SarnExternalControlInputKind::midiControlChange(7);
    SarnControl accent = controlOfType(u"color"_s, SarnControlValue::fromText(u"#ff0000"_s));
    accent.key = u"accent"_s;
    accent.label = u"Accent"_s;

    // The binds stand in the order pad, fader, MIDI. The list must leave out the MIDI one and put
    // fader before pad, so it is sorted by input and does not keep this order.
    const QList<SarnExternalControlBinding> binds{
        SarnExternalControlBinding::make(SarnExternalControlBindingTarget::colorHue(u"accent"_s),
                                         phone),
        SarnExternalControlBinding::make(SarnExternalControlBindingTarget::controlValue(u"gone"_s),
                                         otherPhoneInput),
        SarnExternalControlBinding::make(
            SarnExternalControlBindingTarget::controlValue(u"accent"_s), midi),
    };
    const QList<SarnRemoteMobileBinding> listed = sarn::remoteMobileBindings(binds, {accent});
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].inputID, u"fader"_s);
    // No control has the key "gone", so the key itself serves as the title and the bind is still
    // listed.
    EXPECT_EQ(listed[0].targetTitle, u"gone"_s);
    EXPECT_EQ(listed[1].inputID, u"pad"_s);
    EXPECT_EQ(listed[1].inputName, u"Pad"_s);
    // A bind to one part of a colour adds that part to the control's label, and names it alone as
    // the detail.
    EXPECT_EQ(listed[1].targetTitle, u"Accent Hue"_s);
    EXPECT_EQ(listed[1].targetDetail, u"Hue"_s);
    EXPECT_EQ(listed[1].targetID, binds[0].target.storageKey());
}

TEST(RemoteEditorValues, MirrorAssetsAndCommandsWithoutWhatStaysOnTheDesktop)
{
    const SarnAssetItem item(u"a"_s, u"svg"_s, u"logo"_s, u"Logo"_s, u"image/svg+xml"_s, 12,
                             "data:image/svg+xml;base64,AA==", std::nullopt, u"<svg/>"_s);
    const SarnRemoteAssetState assets =
        sarn::remoteAssetState(SarnAssetState(u"svg"_s, u"none"_s, 4, {item}));
    // The item's part contains its size, 12, and then 30, which is the length of its data URL, not
    // the URL itself. The signature therefore stays short however large the asset is.
    EXPECT_EQ(assets.signature(), u"svg|none|4|a:svg:image/svg+xml:12:30:0"_s);
    // QJsonObject returns its keys sorted, so the list can be compared directly. The item's SVG
    // source has no key among them: it stays on the desktop.
    EXPECT_EQ(assets.items.first().toJson().keys(),
              (QStringList{u"dataUrl"_s, u"id"_s, u"kind"_s, u"mime"_s, u"name"_s, u"size"_s}));

    const SarnAssetPlaybackUpdate seek(SarnAssetPlaybackUpdate::Action::Seek, std::nullopt, 2.5);
    const SarnRemoteAssetPlaybackCommand playback = sarn::remoteAssetPlayback(seek);
    EXPECT_EQ(playback.action, u"seek"_s);
    EXPECT_EQ(playback.currentTime, 2.5);
    EXPECT_FALSE(playback.fieldKey);
    // 36 characters are 32 hex digits and four hyphens. QUuid's default text has braces as well
    // and lower case letters, so both must be changed before the id is sent.
    EXPECT_EQ(playback.id.size(), 36);
    EXPECT_EQ(playback.id, playback.id.toUpper());

    const SarnRemoteWebcamCommandPayload webcam = sarn::remoteWebcamCommand(
        SarnWebcamCommand(SarnWebcamCommand::Action::SetCanvasFeed, true), QUuid::createUuid());
    EXPECT_EQ(webcam.action, u"setCanvasFeed"_s);
    EXPECT_EQ(webcam.canvasFeedVisible, true);
}

} // namespace remoteeditorvalues_test

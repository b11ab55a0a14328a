// The MIDI and game-controller groups of the Controls section over the real hub: no device,
// game controllers (SDL's virtual joysticks) coming, being chosen and leaving.
#include "support/eventloopwait.h"

#include <SDL.h>
#include <app/settingswindow/controlssettings.h>
#include <app/settingswindow/externalcontrolchannel.h>

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace externalcontrolchannel_test {

using Source = SarnExternalControlSourceKind;

// Keeps the order of the choices, so a comparison checks the sorting as well as the titles.
QStringList titlesOf(const QList<SarnControlDeviceChoice> &choices)
{
    QStringList titles;
    for (const SarnControlDeviceChoice &choice : choices)
        titles << choice.title;
    return titles;
}

// Plugs in a virtual pad and returns its instance ID. Attaching yields a device index, which can
// shift as other devices come and go, while the instance ID stays with the pad until it leaves.
int attachPad(const char *name)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    // SDL refuses a descriptor whose version does not match, so this has to be set after the
    // zeroing.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // Button constants count from zero, so the number of buttons is the last one used plus one: 14
    // + 1 = 15.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = name;
    return SDL_JoystickGetDeviceInstanceID(SDL_JoystickAttachVirtualEx(&desc));
}

// SDL detaches by device index, so the pad's current index is looked up from its instance ID. An
// ID that is no longer attached matches nothing.
void detachPad(SDL_JoystickID instance)
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == instance)
            SDL_JoystickDetachVirtual(index);
}

TEST(ExternalControlChannel, WithoutDevicesSaysHowToConnectOne)
{
    // With both kinds of input switched off, hardware plugged into the machine running the test
    // cannot change the texts.
    ExternalControlInputs inputs(ExternalControlInputs::Options{.midi = false, .gamepads = false});
    SarnExternalControlChannel midi(inputs, Source::Midi);
    EXPECT_EQ(midi.summary(), u"No MIDI input is connected."_s);
    EXPECT_EQ(midi.statusText(), u"Connect a MIDI controller to bind controls."_s);
    EXPECT_EQ(midi.pillTitle(), u"Waiting"_s);
    EXPECT_FALSE(midi.isReady());
    EXPECT_EQ(titlesOf(midi.deviceChoices()), QStringList{u"Auto-detect"_s});
    EXPECT_EQ(midi.refreshToolTip(), u"Refresh MIDI inputs"_s);

    SarnExternalControlChannel gamepad(inputs, Source::Gamepad);
    EXPECT_EQ(gamepad.summary(), u"No gamepad is connected."_s);
    EXPECT_EQ(gamepad.statusText(),
              u"Connect an Xbox, PlayStation, Switch, or compatible Bluetooth controller."_s);
    EXPECT_EQ(gamepad.refreshToolTip(), u"Refresh gamepads"_s);

    // A choice the picker does not offer changes nothing.
    midi.selectDevice(u"12345"_s);
    EXPECT_EQ(midi.selectedDeviceID(), ExternalControlInputs::automaticDeviceID);
}

TEST(ExternalControlChannel, FollowsGamepadsAsTheyComeAndGo)
{
    ExternalControlInputs inputs(ExternalControlInputs::Options{.midi = false});
    SarnExternalControlChannel midi(inputs, Source::Midi);
    SarnExternalControlChannel gamepad(inputs, Source::Gamepad);
    SarnUnavailableSessionBinds binds;
    // The section takes the MIDI channel before the gamepad one, which is why channels().at(1)
    // below is the gamepad group.
    SarnControlsSettings section(nullptr, midi, gamepad, binds);

    const SDL_JoystickID first = attachPad("Beta Pad");
    const SDL_JoystickID second = attachPad("Alpha Pad");
    // The hub notices new pads some time after they are attached, so the texts are read only once
    // both are listed.
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return inputs.devices(Source::Gamepad).size() == 2; }, 5000));
    EXPECT_EQ(gamepad.summary(), u"2 gamepads available."_s);
    EXPECT_EQ(gamepad.pillTitle(), u"Ready"_s);
    EXPECT_EQ(gamepad.statusText(), u"Listening for gamepad input."_s);
    // Beta Pad was attached first but comes last: Auto-detect leads and the pads follow by title.
    // Index 2 below relies on this order.
    EXPECT_EQ(titlesOf(gamepad.deviceChoices()),
              (QStringList{u"Auto-detect"_s, u"Alpha Pad"_s, u"Beta Pad"_s}));

    const QString betaID = gamepad.deviceChoices().at(2).id;
    // The choice goes in through the section by the group's name and is read back from the
    // channel, which shows that both work on the same selection.
    section.selectDevice(u"gamepad"_s, betaID);
    EXPECT_EQ(gamepad.summary(), u"Beta Pad"_s);
    const QVariantMap group = section.channels().at(1).toMap();
    EXPECT_EQ(group[u"selectedDeviceID"_s].toString(), betaID);
    EXPECT_EQ(group[u"choices"_s].toList().size(), 3);
    EXPECT_EQ(group[u"refreshToolTip"_s].toString(), u"Refresh gamepads"_s);

    // The pad that leaves is the chosen one, so the selection falls back to automatic and the
    // summary counts pads again instead of naming Beta Pad.
    detachPad(first);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return inputs.devices(Source::Gamepad).size() == 1; }, 5000));
    EXPECT_EQ(gamepad.selectedDeviceID(), ExternalControlInputs::automaticDeviceID);
    EXPECT_EQ(gamepad.summary(), u"1 gamepad available."_s);
    // Takes the remaining virtual pad out of SDL, whose joystick list is shared by the whole
    // process.
    detachPad(second);
}

} // namespace externalcontrolchannel_test

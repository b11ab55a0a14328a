// MIDI bytes to events: notes, controllers and bends on their channels, what is skipped, and
// messages cut short.
#include "input/midieventparser.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace midieventparser_test {

using Input = SarnExternalControlInputKind;
using Kind = SarnExternalControlEventKind;

struct Expected
{
    int channel;
    Input input;
    Kind kind;
    int raw;
    double normalized;
    bool engaged;
};

TEST(MidiEventParser, TurnsChannelMessagesIntoEvents)
{
    const struct
    {
        const char *name;
        std::vector<std::uint8_t> bytes;
        std::vector<Expected> events;
    } rows[] = {
        {"note on",
         {0x90, 0x3C, 0x64},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true}}},
        {"note on at velocity 0 is a release",
         {0x93, 0x3C, 0x00},
         {{4, Input::midiNote(60), Kind::Button, 0, 0, false}}},
        {"note off",
         {0x80, 0x3C, 0x40},
         {{1, Input::midiNote(60), Kind::Button, 64, 64 / 127.0, false}}},
        {"controller at its top",
         {0xB0, 0x07, 0x7F},
         {{1, Input::midiControlChange(7), Kind::Continuous, 127, 1.0, true}}},
        {"controller at 0",
         {0xB0, 0x07, 0x00},
         {{1, Input::midiControlChange(7), Kind::Continuous, 0, 0, false}}},
        {"channel 16",
         {0xBF, 0x01, 0x10},
         {{16, Input::midiControlChange(1), Kind::Continuous, 16, 16 / 127.0, true}}},
        {"bend centre, 14 bits low byte first",
         {0xE0, 0x00, 0x40},
         {{1, Input::midiPitchBend(), Kind::Continuous, 8192, 8192 / 16383.0, true}}},
        {"bend top",
         {0xE0, 0x7F, 0x7F},
         {{1, Input::midiPitchBend(), Kind::Continuous, 16383, 1.0, true}}},
        {"bend bottom is engaged",
         {0xE0, 0x00, 0x00},
         {{1, Input::midiPitchBend(), Kind::Continuous, 0, 0, true}}},
        {"no running status: trailing data bytes are skipped",
         {0x90, 0x3C, 0x64, 0x3E, 0x64},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true}}},
        {"clock before a note",
         {0xF8, 0x90, 0x3C, 0x64},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true}}},
        {"start before a note",
         {0xFA, 0x90, 0x3C, 0x64},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true}}},
        {"real time inside a message is not a value", {0xB0, 0xF8, 0x07, 0x10}, {}},
        {"program change skips two bytes",
         {0xC0, 0x05, 0xB0, 0x01, 0x10},
         {{1, Input::midiControlChange(1), Kind::Continuous, 16, 16 / 127.0, true}}},
        {"channel pressure skips two bytes",
         {0xD2, 0x40, 0x90, 0x01, 0x7F},
         {{1, Input::midiNote(1), Kind::Button, 127, 1.0, true}}},
        {"key pressure skips three bytes",
         {0xA0, 0x3C, 0x40, 0xB1, 0x07, 0x20},
         {{2, Input::midiControlChange(7), Kind::Continuous, 32, 32 / 127.0, true}}},
        {"a controller cut short ends the packet", {0xB0, 0x07}, {}},
        {"a note cut short ends the packet", {0x90}, {}},
        {"system exclusive is skipped whole",
         {0xF0, 0x7E, 0x01, 0x02, 0x03, 0xF7, 0x90, 0x3C, 0x64},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true}}},
        {"tune request stands alone",
         {0xF6, 0x90, 0x3C, 0x64},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true}}},
        {"song select takes one data byte",
         {0xF3, 0x01, 0xB0, 0x02, 0x03},
         {{1, Input::midiControlChange(2), Kind::Continuous, 3, 3 / 127.0, true}}},
        {"song position takes two data bytes",
         {0xF2, 0x01, 0x02, 0xB0, 0x02, 0x03},
         {{1, Input::midiControlChange(2), Kind::Continuous, 3, 3 / 127.0, true}}},
        {"a message cut short by the next one loses only itself",
         {0x90, 0x3C, 0xB0, 0x07, 0x7F},
         {{1, Input::midiControlChange(7), Kind::Continuous, 127, 1.0, true}}},
        {"two messages in one packet, in order",
         {0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00},
         {{1, Input::midiNote(60), Kind::Button, 100, 100 / 127.0, true},
          {1, Input::midiNote(60), Kind::Button, 0, 0, false}}},
        {"stray data bytes", {0x10, 0x20}, {}},
        {"nothing", {}, {}},
    };
    for (const auto &row : rows) {
        const QList<SarnExternalControlEvent> events =
            sarn::parseMidiPacket(row.bytes, u"42"_s, u"Faders"_s);
        ASSERT_EQ(events.size(), qsizetype(row.events.size())) << row.name;
        for (size_t i = 0; i < row.events.size(); ++i) {
            const SarnExternalControlEvent &event = events.at(qsizetype(i));
            const Expected &expected = row.events[i];
            EXPECT_EQ(event.descriptor, (SarnExternalControlInputDescriptor{
                                            SarnExternalControlSourceKind::Midi, u"42"_s,
                                            u"Faders"_s, expected.channel, expected.input}))
                << row.name;
            EXPECT_EQ(event.kind, expected.kind) << row.name;
            EXPECT_EQ(event.rawValue, expected.raw) << row.name;
            EXPECT_DOUBLE_EQ(event.normalizedValue, expected.normalized) << row.name;
            EXPECT_EQ(event.isEngaged, expected.engaged) << row.name;
        }
    }
}

TEST(MidiEventParser, EventsWithoutADeviceCarryNoIdentity)
{
    const std::vector<std::uint8_t> bytes{0xB0, 0x07, 0x40};
    const auto events = sarn::parseMidiPacket(bytes, std::nullopt, u"MIDI Input"_s);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().descriptor.deviceID, std::nullopt);
    EXPECT_EQ(events.first().descriptor.deviceName, u"MIDI Input"_s);
}

} // namespace midieventparser_test

// MIDI sources through the hub, over a JACK server of the test's own (the dummy driver, its own
// server name): a virtual output appears as a device, what it sends arrives as events on the
// GUI thread, and it leaves the list when it closes.
#include "input/externalcontroleventqueue.h"
#include "input/externalcontrolinputs.h"
#include "input/midiinput.h"
#include "support/eventloopwait.h"
#include "support/jackserver.h"

#include <RtMidi.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace midiinput_test {

using Source = SarnExternalControlSourceKind;

using sarn::test::JackServer;

class MidiInputTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new JackServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    MidiInputTest()
        : inputs(ExternalControlInputs::Options{
              .gamepads = false,
              .midiBackends = {ExternalControlInputs::MidiBackend::Jack},
              .midiRefreshIntervalMs = 50})
        , events(&inputs, &ExternalControlInputs::eventArrived)
    {}

    // A virtual output that the hub should find.
    std::unique_ptr<RtMidiOut> openSender(const std::string &client, const std::string &port)
    {
        auto sender = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client);
        sender->openVirtualPort(port);
        return sender;
    }
    // JACK joins a new connection a few cycles after it is made: the sender repeats a warm-up
    // controller until the hub hears one, and the warm-up's events are put aside.
    bool waitUntilHeard(RtMidiOut &sender)
    {
        const std::vector<unsigned char> warmUp{0xBF, 0x7F, 0x01};
        const bool heard = sarn::test::waitUntil(
            [&] {
                if (!events.isEmpty())
                    return true;
                sender.sendMessage(&warmUp);
                sarn::test::runEventLoop(20); // fixed: the time between two warm-ups
                return !events.isEmpty();
            },
            5000);
        // Fixed: late copies of the warm-up arrive before they are put aside.
        sarn::test::runEventLoop(50);
        events.clear();
        return heard;
    }
    bool waitForDevices(qsizetype count)
    {
        return sarn::test::waitUntil([&] { return inputs.devices(Source::Midi).size() == count; },
                                     10000);
    }
    // The non-real-time dummy server drops a message now and then in a late cycle: one is sent
    // again until its event arrives, and the first event of it is answered.
    std::optional<SarnExternalControlEvent> sendUntilHeard(RtMidiOut &sender,
                                                           std::vector<unsigned char> message)
    {
        events.clear();
        for (int attempt = 0; attempt < 10 && events.isEmpty(); ++attempt) {
            sender.sendMessage(&message);
            sarn::test::waitUntil([&] { return !events.isEmpty(); }, 500);
        }
        if (events.isEmpty())
            return std::nullopt;
        const auto first = events.first().at(0).value<SarnExternalControlEvent>();
        // Fixed: a late copy of a resent message arrives meanwhile and goes with it.
        sarn::test::runEventLoop(30);
        events.clear();
        return first;
    }
    QList<SarnExternalControlEvent> waitForEvents(qsizetype count)
    {
        sarn::test::waitUntil([&] { return events.size() >= count; }, 5000);
        QList<SarnExternalControlEvent> taken;
        for (const QList<QVariant> &arguments : std::as_const(events))
            taken.append(arguments.at(0).value<SarnExternalControlEvent>());
        events.clear();
        return taken;
    }

    static inline JackServer *server = nullptr;
    ExternalControlInputs inputs;
    QSignalSpy events;
};

TEST_F(MidiInputTest, FindsAVirtualSourceAndDeliversItsMessages)
{
    ASSERT_TRUE(server->isReady());
    auto sender = openSender("sarn-faders", "out");
    const auto lease = inputs.requestInput();
    EXPECT_TRUE(inputs.isRunning(Source::Midi));
    ASSERT_TRUE(waitForDevices(1));
    const SarnExternalControlDevice device = inputs.devices(Source::Midi).first();
    EXPECT_EQ(device.name, u"sarn-faders:out"_s);
    EXPECT_EQ(device.id, MidiInput::deviceIDFor(u"jack:sarn-faders:out"_s));
    EXPECT_EQ(inputs.lastErrorMessage(Source::Midi), std::nullopt);
    ASSERT_TRUE(waitUntilHeard(*sender));

    // JACK hands over whole messages; one of each that makes an event.
    QList<SarnExternalControlEvent> got;
    for (const std::vector<unsigned char> &message : std::vector<std::vector<unsigned char>>{
             {0xB0, 0x07, 0x64}, {0x93, 0x3C, 0x64}, {0x93, 0x3C, 0x00}, {0xE1, 0x00, 0x40}}) {
        const std::optional<SarnExternalControlEvent> event = sendUntilHeard(*sender, message);
        ASSERT_TRUE(event);
        got.append(*event);
    }
    EXPECT_EQ(got[0].descriptor, (SarnExternalControlInputDescriptor{
                                     Source::Midi, device.id, u"sarn-faders:out"_s, 1,
                                     SarnExternalControlInputKind::midiControlChange(7)}));
    EXPECT_EQ(got[0].rawValue, 100);
    EXPECT_DOUBLE_EQ(got[0].normalizedValue, 100 / 127.0);
    EXPECT_EQ(got[1].descriptor.channel, 4);
    EXPECT_EQ(got[1].descriptor.inputKind, SarnExternalControlInputKind::midiNote(60));
    EXPECT_TRUE(got[1].isEngaged);
    EXPECT_FALSE(got[2].isEngaged) << "a note on at velocity 0 releases";
    EXPECT_EQ(got[3].descriptor.inputKind, SarnExternalControlInputKind::midiPitchBend());
    EXPECT_EQ(got[3].rawValue, 8192);
}

TEST_F(MidiInputTest, ASourceThatClosesLeavesTheListAndTheSelection)
{
    ASSERT_TRUE(server->isReady());
    auto keys = openSender("sarn-keys", "out");
    auto pads = openSender("sarn-pads", "out");
    const auto lease = inputs.requestInput();
    ASSERT_TRUE(waitForDevices(2));
    EXPECT_EQ(inputs.devices(Source::Midi).at(0).name, u"sarn-keys:out"_s);
    const QString padsID = inputs.devices(Source::Midi).at(1).id;
    ASSERT_TRUE(waitUntilHeard(*keys));
    ASSERT_TRUE(waitUntilHeard(*pads));

    // Only the chosen source is heard.
    inputs.setSelectedDeviceID(Source::Midi, padsID);
    const std::vector<unsigned char> fromKeys{0x90, 0x40, 0x7F};
    const std::vector<unsigned char> fromPads{0x91, 0x24, 0x7F};
    // Both send until the chosen one is heard; nothing of the other may arrive meanwhile.
    events.clear();
    bool padsHeard = false;
    for (int attempt = 0; attempt < 10 && !padsHeard; ++attempt) {
        keys->sendMessage(&fromKeys);
        pads->sendMessage(&fromPads);
        sarn::test::waitUntil([&] { return !events.isEmpty(); }, 500);
        // Fixed, for what must not happen: an event of the other source would arrive meanwhile.
        sarn::test::runEventLoop(30);
        padsHeard = !events.isEmpty();
    }
    ASSERT_TRUE(padsHeard);
    for (const SarnExternalControlEvent &event : waitForEvents(1))
        EXPECT_EQ(event.descriptor.deviceID, padsID);

    QSignalSpy devicesChanged(&inputs, &ExternalControlInputs::devicesChanged);
    pads.reset();
    ASSERT_TRUE(waitForDevices(1));
    EXPECT_GE(devicesChanged.size(), 1);
    EXPECT_EQ(inputs.selectedDeviceID(Source::Midi), ExternalControlInputs::automaticDeviceID);
}

TEST_F(MidiInputTest, DevicesStopWithTheLastLease)
{
    ASSERT_TRUE(server->isReady());
    auto sender = openSender("sarn-knobs", "out");
    auto first = inputs.requestInput();
    auto second = inputs.requestInput();
    ASSERT_TRUE(waitForDevices(1));
    ASSERT_TRUE(waitUntilHeard(*sender));
    first.reset();
    EXPECT_TRUE(inputs.isRunning(Source::Midi));
    // Sent while the source still listens: it arrives after input stopped and is not handed on.
    const std::vector<unsigned char> late{0xB0, 0x02, 0x02};
    sender->sendMessage(&late);
    second.reset();
    EXPECT_FALSE(inputs.isRunning(Source::Midi));
    EXPECT_TRUE(inputs.devices(Source::Midi).isEmpty());
    // Nothing listens now: a message goes nowhere.
    const std::vector<unsigned char> message{0xB0, 0x01, 0x01};
    sender->sendMessage(&message);
    // Fixed, for what must not happen: an event would arrive meanwhile.
    sarn::test::runEventLoop(100);
    EXPECT_TRUE(events.isEmpty());
}

// A JACK server that does not answer holds a client's open until it does: the sources' own
// thread waits, never the thread that starts the devices (a window would never show).
TEST_F(MidiInputTest, AServerThatDoesNotAnswerNeverHoldsTheStart)
{
    ASSERT_TRUE(server->isReady());
    auto sender = openSender("sarn-sliders", "out");
    server->pause();
    // Should the start wait for the server, a watchdog has it answer again after a while and
    // the start is seen to have waited, rather than the test hanging.
    std::mutex mutex;
    std::condition_variable started;
    bool hasStarted = false;
    bool resumedByWatchdog = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!started.wait_for(lock, std::chrono::seconds(30), [&] { return hasStarted; })) {
            resumedByWatchdog = true;
            server->resume();
        }
    });
    const auto lease = inputs.requestInput();
    bool startWaited = false;
    {
        const std::lock_guard lock(mutex);
        hasStarted = true;
        startWaited = resumedByWatchdog;
    }
    started.notify_all();
    watchdog.join();
    server->resume();
    EXPECT_FALSE(startWaited) << "starting the devices waited for the JACK server";
    EXPECT_TRUE(inputs.isRunning(Source::Midi));
    // Once the server answers, its sources are listed.
    EXPECT_TRUE(waitForDevices(1));
}

TEST(MidiSourceNames, LeaveOutTheSequencerNumbers)
{
    EXPECT_EQ(MidiInput::sourceName(u"nanoKONTROL2:nanoKONTROL2 MIDI 1 20:0"_s),
              u"nanoKONTROL2:nanoKONTROL2 MIDI 1"_s);
    EXPECT_EQ(MidiInput::sourceName(u"faders:out"_s), u"faders:out"_s);
    EXPECT_NE(MidiInput::deviceIDFor(u"alsa:a"_s), MidiInput::deviceIDFor(u"jack:a"_s));
    EXPECT_EQ(MidiInput::deviceIDFor(u"alsa:a"_s), MidiInput::deviceIDFor(u"alsa:a"_s));
}

TEST(SimulatedEvents, GoThroughTheSelectionOnALaterTurn)
{
    ExternalControlInputs inputs(ExternalControlInputs::Options{.midi = false, .gamepads = false});
    QSignalSpy events(&inputs, &ExternalControlInputs::eventArrived);
    const SarnExternalControlInputDescriptor descriptor{
        Source::Midi, u"7"_s, u"Knobs"_s, 1, SarnExternalControlInputKind::midiControlChange(1)};
    const auto event = SarnExternalControlEvent::make(
        descriptor, 0.5, 64, SarnExternalControlEventKind::Continuous, true);
    inputs.setSelectedDeviceID(Source::Midi, u"8"_s);
    inputs.simulateEvent(event);
    // Fixed, for what must not happen: the event would be delivered meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_TRUE(events.isEmpty()) << "another device is chosen";

    inputs.setSelectedDeviceID(Source::Midi, ExternalControlInputs::automaticDeviceID);
    inputs.simulateEvent(event);
    EXPECT_TRUE(events.isEmpty()) << "delivered on a later turn, as a device's would be";
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !events.isEmpty(); }, 2000));
    EXPECT_EQ(events.size(), 1);
}

TEST(EventQueue, DropsOnlyFaderValuesANewerOneSupersedes)
{
    const auto cc = [](int controller, int value) {
        return SarnExternalControlEvent::make(
            {Source::Midi, u"1"_s, u"K"_s, 1,
             SarnExternalControlInputKind::midiControlChange(controller)},
            value / 127.0, value, SarnExternalControlEventKind::Continuous, value != 0);
    };
    const auto note = [](int velocity) {
        return SarnExternalControlEvent::make(
            {Source::Midi, u"1"_s, u"K"_s, 1, SarnExternalControlInputKind::midiNote(60)},
            velocity / 127.0, velocity, SarnExternalControlEventKind::Button, velocity != 0);
    };
    const struct
    {
        const char *name;
        QList<SarnExternalControlEvent> events;
        QList<int> kept;
    } rows[] = {
        {"a fader's run keeps its last value", {cc(7, 10), cc(7, 20), cc(7, 30)}, {2}},
        {"other controllers are their own", {cc(7, 10), cc(8, 20), cc(7, 30)}, {1, 2}},
        {"notes are never dropped", {note(100), note(0), note(100)}, {0, 1, 2}},
        {"extremes are presses", {cc(7, 127), cc(7, 0), cc(7, 127), cc(7, 64)}, {0, 1, 2, 3}},
        {"a value before an extreme may go", {cc(7, 60), cc(7, 127), cc(7, 70)}, {1, 2}},
    };
    for (const auto &row : rows) {
        const QList<SarnExternalControlEvent> kept =
            ExternalControlEventQueue::coalesced(row.events);
        QList<SarnExternalControlEvent> expected;
        for (const int index : row.kept)
            expected.append(row.events.at(index));
        EXPECT_EQ(kept, expected) << row.name;
    }
}

} // namespace midiinput_test

// External control input, end to end through the hub (ExternalControlInputs):
//  - idle: the process's CPU while input runs with no device attached;
//  - MIDI latency: a note sent from a JACK virtual output until its event on the GUI thread, beside
//    the floor of a bare RtMidi input's callback on its own thread;
//  - MIDI load: 1,000 controller messages a second for 10 s (a note among every ten): the GUI
//    thread's longest stall, what arrived, and that only superseded fader values were dropped;
//  - a resting and a trembling game-controller stick (an SDL virtual joystick): the events sent.
// The JACK server (dummy driver) is the bench's own, under a private server name.
// The last line says which goals were met (support/verdict.h).
#include "support/eventloopwait.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <RtMidi.h>
#include <SDL.h>
#include <input/externalcontrolinputs.h>
#include <jack/jack.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;
using Source = SarnExternalControlSourceKind;

namespace {

void quiet(const char *) {}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// The goals this run judges, said on its last line (support/verdict.h).
sarn::bench::Verdicts verdicts;

void idleCpu()
{
    ExternalControlInputs inputs;
    const auto lease = inputs.requestInput();
    sarn::test::runEventLoop(1000); // fixed: the hub's start settles before the measure
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    sarn::test::runEventLoop(10000); // fixed: the idle time measured
    const double share = (cpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9) * 100;
    std::printf("idle, no device, 10 s: %.3f %% of a core (goal < 1 %%)\n", share);
    verdicts.add(u"idle with no device < 1 % of a core"_s, sarn::bench::figureText(share, " %", 3),
                 u"no floor"_s, share < 1);
}

struct JackServer
{
    QTemporaryDir folder;
    QProcess process;

    bool start()
    {
        qputenv("JACK_DEFAULT_SERVER",
                "sarn-bench-" + QUuid::createUuid().toByteArray(QUuid::Id128));
        qputenv("JACK_NO_START_SERVER", "1");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMPDIR"_s, folder.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(u"jackd"_s, {u"--no-realtime"_s, u"-d"_s, u"dummy"_s, u"-r"_s, u"48000"_s,
                                   u"-p"_s, u"256"_s});
        return process.waitForStarted(5000) &&
               sarn::test::waitUntil(
                   [] {
                       jack_client_t *client =
                           jack_client_open("sarn-probe", JackNoStartServer, nullptr);
                       if (client)
                           jack_client_close(client);
                       return client != nullptr;
                   },
                   10000);
    }
    ~JackServer()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

// Sent times by message index, written by the sender thread before it sends.
std::vector<Clock::time_point> sentAt;
std::vector<Clock::time_point> floorAt;

void floorReceived(double, std::vector<unsigned char> *message, void *)
{
    if (message->size() == 3 && (message->at(0) & 0xF0) == 0x90) {
        const size_t index = size_t(message->at(1)) * 128 + message->at(2);
        if (index < floorAt.size())
            floorAt[index] = Clock::now();
    }
}

void midiLatency(ExternalControlInputs &inputs, RtMidiOut &sender)
{
    constexpr size_t count = 1000;
    sentAt.assign(count, {});
    floorAt.assign(count, {});
    std::vector<Clock::time_point> arrivedAt(count);
    RtMidiIn bare(RtMidi::UNIX_JACK, "sarn-bench-floor");
    bare.setCallback(floorReceived);
    for (unsigned port = 0; port < bare.getPortCount(); ++port)
        if (bare.getPortName(port).find("sarn-bench-sender") != std::string::npos)
            bare.openPort(port);
    sarn::test::runEventLoop(300); // fixed: JACK joins the new connection a few cycles later
    const auto connection = QObject::connect(
        &inputs, &ExternalControlInputs::eventArrived, [&](const SarnExternalControlEvent &event) {
            if (event.descriptor.inputKind.kind != SarnExternalControlInputKind::Case::MidiNote ||
                event.descriptor.channel != 2)
                return;
            const size_t index =
                size_t(event.descriptor.inputKind.number) * 128 + size_t(event.rawValue);
            if (index < count)
                arrivedAt[index] = Clock::now();
        });
    std::atomic<bool> done = false;
    std::thread sending([&] {
        for (size_t i = 0; i < count; ++i) {
            // Velocity 0 would be a release; every index sends a press.
            const std::vector<unsigned char> message{0x91, (unsigned char)(i / 128),
                                                     (unsigned char)(i % 128)};
            sentAt[i] = Clock::now();
            sender.sendMessage(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(3)); // fixed: the pace
        }
        done = true;
    });
    sarn::test::waitUntil([&] { return done.load(); }, 30000);
    sending.join();
    sarn::test::runEventLoop(300); // fixed: the stream's last events arrive before the count
    QObject::disconnect(connection);

    std::vector<double> hub;
    std::vector<double> floor;
    for (size_t i = 0; i < count; ++i) {
        if (arrivedAt[i] != Clock::time_point{})
            hub.push_back(
                std::chrono::duration<double, std::milli>(arrivedAt[i] - sentAt[i]).count());
        if (floorAt[i] != Clock::time_point{})
            floor.push_back(
                std::chrono::duration<double, std::milli>(floorAt[i] - sentAt[i]).count());
    }
    std::printf("MIDI note to its event on the GUI thread, %zu sent: p50 %.2f ms, p99 %.2f ms "
                "(%zu arrived); floor, a bare RtMidi callback: p50 %.2f ms, p99 %.2f ms (%zu "
                "arrived); goal p99 within 16 ms beyond the driver's period (5.3 ms)\n",
                count, percentile(hub, 0.5), percentile(hub, 0.99), hub.size(),
                percentile(floor, 0.5), percentile(floor, 0.99), floor.size());
    verdicts.atMost(u"a MIDI note to its event, p99 within 16 ms beyond the driver's 5.3 ms"_s,
                    percentile(hub, 0.99), 16 + 5.3,
                    u"p99 %1 ms (%2 of %3 arrived)"_s.arg(percentile(hub, 0.99), 0, 'f', 2)
                        .arg(hub.size())
                        .arg(count),
                    u"a bare RtMidi callback p99 %1 ms"_s.arg(percentile(floor, 0.99), 0, 'f', 2));
}

std::atomic<int> floorNotes = 0;

void floorCounted(double, std::vector<unsigned char> *message, void *)
{
    if (message->size() == 3 && (message->at(0) & 0x0F) == 2 &&
        ((message->at(0) & 0xF0) == 0x90 || (message->at(0) & 0xF0) == 0x80))
        ++floorNotes;
}

void midiLoad(ExternalControlInputs &inputs, RtMidiOut &sender)
{
    RtMidiIn bare(RtMidi::UNIX_JACK, "sarn-bench-floor");
    bare.setCallback(floorCounted);
    for (unsigned port = 0; port < bare.getPortCount(); ++port)
        if (bare.getPortName(port).find("sarn-bench-sender") != std::string::npos)
            bare.openPort(port);
    sarn::test::runEventLoop(300); // fixed: JACK joins the new connection a few cycles later
    constexpr int seconds = 10;
    constexpr int perSecond = 1000;
    QHash<int, int> lastValue;
    int notesReceived = 0;
    int controllersReceived = 0;
    const auto connection = QObject::connect(
        &inputs, &ExternalControlInputs::eventArrived, [&](const SarnExternalControlEvent &event) {
            if (event.descriptor.channel != 3)
                return;
            if (event.descriptor.inputKind.kind == SarnExternalControlInputKind::Case::MidiNote)
                ++notesReceived;
            else {
                lastValue[event.descriptor.inputKind.number] = event.rawValue;
                ++controllersReceived;
            }
        });
    std::atomic<bool> done = false;
    std::atomic<int> notesSent = 0;
    std::atomic<int> controllersSent = 0;
    QHash<int, int> lastSent;
    std::thread sending([&] {
        const auto start = Clock::now();
        for (int i = 0; i < seconds * perSecond; ++i) {
            std::vector<unsigned char> message;
            if (i % 10 == 9) {
                message = {(unsigned char)((i / 10) % 2 ? 0x82 : 0x92), 60, 100};
                ++notesSent;
            } else {
                const int controller = 1 + i % 4;
                // 1...126: never an extreme, so every value is a fader's.
                const int value = 1 + (i / 4) % 126;
                message = {0xB2, (unsigned char)controller, (unsigned char)value};
                lastSent[controller] = value;
                ++controllersSent;
            }
            sender.sendMessage(&message);
            // Fixed: the pace, a thousand messages a second.
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * (i + 1)));
        }
        done = true;
    });
    sarn::test::StallProbe probe;
    probe.start();
    sarn::test::waitUntil([&] { return done.load(); }, 30000);
    sending.join();
    sarn::test::runEventLoop(300); // fixed: the stream's last events arrive before the count
    const double stall = probe.stop();
    QObject::disconnect(connection);
    bool lastValuesKept = true;
    for (auto it = lastSent.cbegin(); it != lastSent.cend(); ++it)
        lastValuesKept = lastValuesKept && lastValue.value(it.key(), -1) == it.value();
    std::printf("MIDI load, %d messages a second for %d s: longest GUI stall %.1f ms (goal < 50 "
                "ms); notes %d of %d arrived (goal all; a bare RtMidi input beside it got %d); "
                "fader values %d of %d arrived, the last of "
                "each controller %s (goal: only superseded values dropped)\n",
                perSecond, seconds, stall, notesReceived, notesSent.load(), floorNotes.load(),
                controllersReceived, controllersSent.load(), lastValuesKept ? "kept" : "LOST");
    verdicts.atMost(u"1,000 MIDI messages a second, GUI stall < 50 ms"_s, stall, 50,
                    sarn::bench::figureText(stall, " ms"), u"no floor"_s);
    verdicts.add(u"1,000 MIDI messages a second, every note arrives"_s,
                 u"%1 of %2"_s.arg(notesReceived).arg(notesSent.load()),
                 u"a bare RtMidi input %1"_s.arg(floorNotes.load()),
                 notesReceived == notesSent.load());
    verdicts.add(u"1,000 MIDI messages a second, only superseded fader values dropped"_s,
                 lastValuesKept ? u"the last of each controller kept"_s
                                : u"a controller's last value lost"_s,
                 u"no floor"_s, lastValuesKept);
}

void gamepadStick()
{
    ExternalControlInputs inputs(ExternalControlInputs::Options{.midi = false});
    const auto lease = inputs.requestInput();
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = "Bench Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick *joystick = SDL_JoystickOpen(index);
    sarn::test::waitUntil([&] { return !inputs.devices(Source::Gamepad).isEmpty(); }, 5000);
    int events = 0;
    QObject::connect(&inputs, &ExternalControlInputs::eventArrived, [&] { ++events; });

    // 2 s each at a reading a millisecond: resting inside the dead zone, then trembling around
    // half way by less than the change filter (after the one move there).
    const auto drive = [&](double centre, double spread) {
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; wall.elapsed() < 2000; ++i) {
            const double value = centre + spread * ((i % 7) - 3) / 3.0;
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, Sint16(value * 32767));
            SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY,
                                       Sint16(-value / 2 * 32767));
            SDL_JoystickUpdate();
            sarn::test::runEventLoop(1); // fixed: a reading a millisecond
        }
    };
    drive(0, 0.1);
    const int resting = events;
    drive(0.57, 0);
    sarn::test::runEventLoop(50); // fixed: the move's last events arrive before the count
    const int moved = events - resting;
    drive(0.57, 0.004);
    const int trembling = events - resting - moved;
    std::printf("gamepad stick, a reading a millisecond for 2 s: resting %d events (goal 0); the "
                "move half way %d; trembling under the change filter %d events (goal 0)\n",
                resting, moved, trembling);
    verdicts.add(u"a resting and a trembling gamepad stick send no event"_s,
                 u"resting %1, trembling %2 events"_s.arg(resting).arg(trembling), u"no floor"_s,
                 resting == 0 && trembling == 0);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    // No server runs under this name yet: idle means no device at all.
    qputenv("JACK_DEFAULT_SERVER",
            "sarn-bench-none-" + QUuid::createUuid().toByteArray(QUuid::Id128));
    idleCpu();
    gamepadStick();

    JackServer server;
    if (!server.start()) {
        std::printf("the JACK server did not start\n");
        return 1;
    }
    ExternalControlInputs inputs(ExternalControlInputs::Options{
        .gamepads = false, .midiBackends = {ExternalControlInputs::MidiBackend::Jack}});
    const auto lease = inputs.requestInput();
    RtMidiOut sender(RtMidi::UNIX_JACK, "sarn-bench-sender");
    sender.openVirtualPort("out");
    if (!sarn::test::waitUntil([&] { return !inputs.devices(Source::Midi).isEmpty(); }, 10000)) {
        std::printf("the hub did not find the sender\n");
        return 1;
    }
    // Until the connection carries messages.
    bool heard = false;
    const auto warmUp =
        QObject::connect(&inputs, &ExternalControlInputs::eventArrived, [&] { heard = true; });
    const std::vector<unsigned char> probe{0xBF, 0x7F, 0x01};
    sarn::test::waitUntil(
        [&] {
            sender.sendMessage(&probe);
            sarn::test::runEventLoop(20); // fixed: the time between two warm-ups
            return heard;
        },
        5000);
    QObject::disconnect(warmUp);
    midiLatency(inputs, sender);
    midiLoad(inputs, sender);
    return verdicts.finish();
}

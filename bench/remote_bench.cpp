// The phone remote's host under phones on loopback (127.0.0.1 only; nothing is announced):
//  - a value from one of eight allowed phones until the other seven have the new state: the
//    host's handler stands in for the editor (applies the value, publishes a viewer state at
//    once), so the time less the 80 ms the publication waits to gather changes is the host's
//    own share, split into its steps, beside the floors of a bare loopback round trip of the
//    same frame sizes and a bare timer of the publication's kind, run between the rounds;
//  - 100 connections opened and dropped at once, twenty times: an allowed phone's ping answered
//    during and after, the host's thread's stalls and work, and the process's memory and the
//    host's peer count before and after;
//  - eight connections that never greet, opened at once and left to sit, while a phone the user
//    let in before connects and pings: the host's thread's longest stall, the time until the
//    phone is let in and its pings, beside the floor of the same with no silent connections, the
//    rounds of the two taken in turn.
// The phones run on threads of their own, so the host's thread does only the host's work. The
// last line says which goals were met (support/verdict.h).
#include "support/eventloop.h"
#include "support/remotephones.h"
#include "support/stallprobe.h"
#include "support/verdict.h"

#include <malloc.h>
#include <remote/mobileremotehost.h>
#include <remote/remoteapprovals.h>
#include <remote/remoteserviceadvertiser.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace sarn::bench;

constexpr int phoneCount = 8;
constexpr int rounds = 150;
constexpr int stormConnections = 100;
constexpr int storms = 20;
constexpr double hostShareGoalMs = 5;

// The goals this run judges, said on its last line (support/verdict.h).
sarn::bench::Verdicts verdicts;

// After handing the heap's free pages back, so what stays is what is still held.
double residentMegabytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class SilentAdvertiser : public SarnRemoteServiceAdvertiser
{
public:
    void advertise(const QString &, const QString &, quint16) override {}
    void withdraw() override {}
};

// The editor's stand-in: a handful of control values and the document they belong to.
struct EditorStandIn
{
    MobileRemoteHost &host;
    QHash<QString, SarnRemoteControlValue> values;
    QString document = QString(64 * 1024, u'A');

    void publish()
    {
        SarnRemoteViewerState state;
        state.session = {u"doc-1"_s, u"Bench"_s, u"bench"_s, true};
        state.documentBase64 = document;
        state.reloadID = u"R1"_s;
        state.previewLoadID = u"P1"_s;
        state.aspectRatio = 1.5;
        QStringList keys = values.keys();
        keys.sort();
        for (const QString &key : keys)
            state.controls.append({key, values.value(key)});
        host.publisher().publishViewerState(state);
    }

    void apply(const SarnRemoteFullControlEvent &event)
    {
        if (event.kind != SarnRemoteFullControlEventKind::SetValue || !event.controlID ||
            !event.value)
            return;
        values.insert(*event.controlID, *event.value);
        publish();
    }
};

// Sees every timer event of the thread before its receiver does.
class TimerWatch : public QObject
{
public:
    explicit TimerWatch(std::function<void(QObject *)> seen)
        : m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TimerWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            m_seen(receiver);
        return false;
    }

private:
    std::function<void(QObject *)> m_seen;
};

void allowEveryone(SarnRemoteApprovals &approvals)
{
    while (approvals.hasRequest())
        approvals.allow();
}

void setValueToSevenPhones(MobileRemoteHost &host, SarnRemoteApprovals &approvals,
                           EditorStandIn &editor, PhoneThread &side)
{
    Phones &phones = side.phones;
    // Timestamps of the host's steps: the value handed to the editor, the broadcast it caused.
    bool awaitingBroadcast = false;
    // The handler reaches this run's locals: it goes with them.
    QObject run;
    QObject::connect(&host, &MobileRemoteHost::fullControlEventReceived, &run,
                     [&](const SarnRemoteFullControlEvent &event) {
                         {
                             std::lock_guard guard(phones.lock);
                             phones.handledAt = Clock::now();
                             phones.inboundMs.push_back(msBetween(phones.sentAt, phones.handledAt));
                             awaitingBroadcast = true;
                         }
                         editor.apply(event);
                     });
    // The publication's timer going off, seen before the timer's own slots run.
    Clock::time_point timerFiredAt;
    TimerWatch watch([&](QObject *receiver) {
        const auto *fired = qobject_cast<QTimer *>(receiver);
        if (awaitingBroadcast && fired &&
            fired->interval() == SarnRemoteStatePublisher::viewerStateDelayMs)
            timerFiredAt = Clock::now();
    });
    QObject::connect(&host.publisher(), &SarnRemoteStatePublisher::broadcastReady,
                     [&](const SarnRemoteMessage &message) {
                         if (!awaitingBroadcast ||
                             message.type != SarnRemoteMessageType::ViewerState)
                             return;
                         awaitingBroadcast = false;
                         std::lock_guard guard(phones.lock);
                         phones.broadcastAt = Clock::now();
                         phones.waitedMs.push_back(msBetween(phones.handledAt, timerFiredAt) -
                                                   SarnRemoteStatePublisher::viewerStateDelayMs);
                         phones.sendingMs.push_back(msBetween(timerFiredAt, phones.broadcastAt));
                     });
    phones.run([&] { phones.connectPhones(host.serverPort(), phoneCount); });
    if (!sarn::bench::waitFor(
            [&] {
                allowEveryone(approvals);
                return phones.welcomed.load() == phoneCount;
            },
            10000))
        qFatal("the phones were not let in");

    // The floors run between the rounds, so the machine's moods reach both alike.
    const qsizetype eventBytes = frameOf(setValue(rounds)).size();
    const qsizetype stateBytes = [&] {
        SarnRemoteMessage message = SarnRemoteMessage::outgoing(SarnRemoteMessageType::ViewerState);
        message.viewer = host.publisher().currentViewerState();
        message.session = message.viewer->session;
        message.viewer->documentBase64.reset();
        return frameOf(message).size();
    }();
    BareLoopback loopback(eventBytes, stateBytes);
    BareTimer timer;
    double hostCpuMs = 0;
    for (int round = 0; round < rounds; ++round) {
        const double cpuBefore = sarn::bench::threadCpuMs();
        phones.run([&] { phones.sendRound(round); });
        if (!sarn::bench::waitFor(
                [&] {
                    std::lock_guard guard(phones.lock);
                    return phones.arrivedThisRound == phoneCount - 1;
                },
                5000))
            qFatal("round %d did not reach every phone", round);
        hostCpuMs += sarn::bench::threadCpuMs() - cpuBefore;
        sarn::bench::runFor(2);
        loopback.trip();
        sarn::bench::runFor(2);
        timer.wait();
        sarn::bench::runFor(2);
    }
    const double cpuPerRound = hostCpuMs / rounds;
    std::vector<double> shares;
    qsizetype heardStateBytes = 0;
    std::vector<double> inbound, waited, sending, outbound;
    {
        std::lock_guard guard(phones.lock);
        sending = phones.sendingMs;
        inbound = phones.inboundMs;
        waited = phones.waitedMs;
        outbound = phones.outboundMs;
        for (const double ms : phones.arrivalsMs)
            shares.push_back(ms - SarnRemoteStatePublisher::viewerStateDelayMs);
        heardStateBytes = phones.stateFrameBytes;
    }
    // The round's number is the one part whose length varies.
    if (std::abs(heardStateBytes - stateBytes) > 8)
        qFatal("the floor's frame is %lld B, the phones heard %lld B",
               static_cast<long long>(stateBytes), static_cast<long long>(heardStateBytes));
    const std::vector<double> &floor = loopback.trips;
    const std::vector<double> &timerFloor = timer.lateness;
    std::printf("a value from one phone until the other %d have the new state, %d rounds "
                "(event frame %lld B, state frame %lld B):\n",
                phoneCount - 1, rounds, static_cast<long long>(eventBytes),
                static_cast<long long>(stateBytes));
    std::printf("  the host's share (less the %d ms gathering): p50 %.2f ms, p99 %.2f ms, max "
                "%.2f ms (goal p99 <= %.0f ms)\n",
                SarnRemoteStatePublisher::viewerStateDelayMs, sarn::bench::percentile(shares, 0.5),
                sarn::bench::percentile(shares, 0.99), sarn::bench::percentile(shares, 1.0),
                hostShareGoalMs);
    std::printf("  of which: to the editor's handler p50 %.2f ms, p99 %.2f ms; the gathering's "
                "timer late by p50 %.2f ms, p99 %.2f ms; the broadcast's writes p50 %.2f ms, p99 "
                "%.2f ms; from them to each phone p50 %.2f ms, p99 %.2f ms\n",
                sarn::bench::percentile(inbound, 0.5), sarn::bench::percentile(inbound, 0.99),
                sarn::bench::percentile(waited, 0.5), sarn::bench::percentile(waited, 0.99),
                sarn::bench::percentile(sending, 0.5), sarn::bench::percentile(sending, 0.99),
                sarn::bench::percentile(outbound, 0.5), sarn::bench::percentile(outbound, 0.99));
    std::printf(
        "  the host's thread worked %.3f ms a round (its waiting for the phones included)\n",
        cpuPerRound);
    std::printf("  floor, a bare loopback round trip of the same frames: p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                sarn::bench::percentile(floor, 0.5), sarn::bench::percentile(floor, 0.99),
                sarn::bench::percentile(floor, 1.0));
    std::printf(
        "  floor of the gathering, a bare %d ms timer of the same kind: late by p50 %.2f ms, "
        "p99 %.2f ms, max %.2f ms\n",
        SarnRemoteStatePublisher::viewerStateDelayMs, sarn::bench::percentile(timerFloor, 0.5),
        sarn::bench::percentile(timerFloor, 0.99), sarn::bench::percentile(timerFloor, 1.0));
    verdicts.atMost(u"a phone's value to the other phones, the host's share p99 <= 5 ms"_s,
                    sarn::bench::percentile(shares, 0.99), hostShareGoalMs,
                    u"p99 %1 ms"_s.arg(sarn::bench::percentile(shares, 0.99), 0, 'f', 2),
                    u"a bare loopback round trip p99 %1 ms, a bare timer late by p99 %2 ms"_s
                        .arg(sarn::bench::percentile(floor, 0.99), 0, 'f', 2)
                        .arg(sarn::bench::percentile(timerFloor, 0.99), 0, 'f', 2));
}

std::vector<double> takePings(Phones &phones)
{
    std::lock_guard guard(phones.lock);
    return std::exchange(phones.pingMs, {});
}

// The storm comes from a thread of its own, so the ping's phone answers as soon as it hears.
void stormOfConnections(MobileRemoteHost &host, SarnRemoteApprovals &approvals, PhoneThread &side)
{
    Phones &phones = side.phones;
    PhoneThread stormSide;
    Phones &strangers = stormSide.phones;
    // One allowed phone stays to ping; the rest leave.
    phones.run([&] {
        for (size_t i = 1; i < phones.phones.size(); ++i)
            phones.phones[i]->socket->abort();
        phones.phones.resize(1);
    });
    if (!sarn::bench::waitFor([&] { return host.connectedClientCount() == 1; }, 5000))
        qFatal("the dropped phones never left the host");
    const int peersBefore = host.connectedClientCount();

    phones.run([&] { phones.startPinging(2); });
    sarn::bench::runFor(1000);
    const std::vector<double> pingsBefore = takePings(phones);

    std::vector<double> during;
    double longestStormMs = 0;
    double residentStart = 0;
    double longestStallMs = 0;
    double hostCpuMs = 0;
    sarn::test::StallProbe stalls;
    for (int wave = 0; wave < storms; ++wave) {
        const Clock::time_point start = Clock::now();
        const double cpuBefore = sarn::bench::threadCpuMs();
        stalls.start();
        strangers.run([&] { strangers.openStorm(host.serverPort(), wave, stormConnections); });
        if (!sarn::bench::waitFor([&] { return strangers.stormSettled.load() == stormConnections; },
                                  10000))
            qFatal("the connections of wave %d did not settle", wave);
        strangers.run([&] { strangers.dropStorm(); });
        if (!sarn::bench::waitFor([&] { return host.connectedClientCount() == peersBefore; },
                                  10000))
            qFatal("the host kept peers after wave %d", wave);
        longestStormMs = std::max(longestStormMs, msBetween(start, Clock::now()));
        longestStallMs = std::max(longestStallMs, stalls.stop());
        hostCpuMs = std::max(hostCpuMs, sarn::bench::threadCpuMs() - cpuBefore);
        sarn::bench::runFor(20);
        const std::vector<double> pings = takePings(phones);
        during.insert(during.end(), pings.begin(), pings.end());
        if (wave == 0) {
            sarn::bench::runFor(500);
            takePings(phones);
            residentStart = residentMegabytes();
        }
    }
    sarn::bench::runFor(1000);
    const std::vector<double> after = takePings(phones);
    phones.run([&] { phones.stopPinging(); });
    const double residentEnd = residentMegabytes();

    std::printf(
        "%d connections opened and dropped at once, %d times (longest until the host "
        "held only its phone again: %.0f ms; the host's thread's longest stall %.1f ms, its "
        "work in a wave at most %.1f ms):\n",
        stormConnections, storms, longestStormMs, longestStallMs, hostCpuMs);
    std::printf("  an allowed phone's ping: before p50 %.2f ms, p99 %.2f ms; during p50 %.2f ms, "
                "p99 %.2f ms, max %.2f ms (%zu pings); after p50 %.2f ms, p99 %.2f ms\n",
                sarn::bench::percentile(pingsBefore, 0.5),
                sarn::bench::percentile(pingsBefore, 0.99), sarn::bench::percentile(during, 0.5),
                sarn::bench::percentile(during, 0.99), sarn::bench::percentile(during, 1.0),
                during.size(), sarn::bench::percentile(after, 0.5),
                sarn::bench::percentile(after, 0.99));
    std::printf(
        "  resident memory after the first wave %.1f MB, after the last %.1f MB (%+.1f MB; "
        "goal: back where it started); the host's peers %d before, %d after; phones waiting "
        "for the user's answer after: %s\n",
        residentStart, residentEnd, residentEnd - residentStart, peersBefore,
        host.connectedClientCount(), approvals.hasRequest() ? "some" : "none");
    verdicts.atMost(u"storms of connections, resident memory back where it started (within 1 MB)"_s,
                    residentEnd - residentStart, 1,
                    u"%1 MB"_s.arg(residentEnd - residentStart, 0, 'f', 1),
                    u"after the first wave %1 MB"_s.arg(residentStart, 0, 'f', 1));
}

struct SilentRound
{
    // While the silent connections connect and sit, then while the phone comes and pings.
    double sittingStallMs = 0;
    double phoneStallMs = 0;
    // The host's thread's own work while they connect and sit.
    double sittingCpuMs = 0;
    double letInMs = 0;
    std::vector<double> pings;
};

// A remembered phone among `silentCount` connections that never greet: they connect at once and
// sit; the phone connects, is let in and pings every 2 ms for a second. The work is posted to
// the phones' threads, never waited for, so the host's thread does only the host's work while
// the probe watches it.
SilentRound phoneAmongSilentSockets(MobileRemoteHost &host, int silentCount)
{
    const int peersBefore = host.connectedClientCount();
    SilentRound round;
    {
        PhoneThread silentSide;
        PhoneThread phoneSide;
        Phones &silent = silentSide.phones;
        Phones &phone = phoneSide.phones;
        sarn::test::StallProbe stalls;
        const double cpuBefore = sarn::bench::threadCpuMs();
        stalls.start();
        if (silentCount > 0) {
            silent.post([&] { silent.openSilent(host.serverPort(), silentCount); });
            if (!sarn::bench::waitFor([&] { return silent.stormSettled.load() == silentCount; },
                                      10000))
                qFatal("the silent connections did not settle");
        }
        // They sit, well inside the greeting's deadline.
        sarn::bench::runFor(500);
        round.sittingStallMs = stalls.stop();
        round.sittingCpuMs = sarn::bench::threadCpuMs() - cpuBefore;
        stalls.start();
        const Clock::time_point start = Clock::now();
        // Remembered since the first case let it in.
        phone.post([&] { phone.connectPhones(host.serverPort(), 1, 3); });
        if (!sarn::bench::waitFor([&] { return phone.welcomed.load() == 1; }, 10000))
            qFatal("the phone was kept out among %d silent connections", silentCount);
        round.letInMs = msBetween(start, Clock::now());
        phone.post([&] { phone.startPinging(2); });
        sarn::bench::runFor(1000);
        round.phoneStallMs = stalls.stop();
        phone.run([&] { phone.stopPinging(); });
        round.pings = takePings(phone);
    }
    if (!sarn::bench::waitFor([&] { return host.connectedClientCount() == peersBefore; }, 10000))
        qFatal("the host kept the round's connections");
    return round;
}

void silentSocketsBesideAPhone(MobileRemoteHost &host)
{
    constexpr int silentCount = 8;
    constexpr int silentRounds = 10;
    std::vector<double> sitting[2], sittingCpu[2], coming[2], letIn[2], pings[2];
    for (int round = 0; round < 2 * silentRounds; ++round) {
        // The floor's rounds and the case's in turn, so the machine's moods reach both alike.
        const int which = round % 2;
        const SilentRound taken = phoneAmongSilentSockets(host, which == 0 ? 0 : silentCount);
        sitting[which].push_back(taken.sittingStallMs);
        sittingCpu[which].push_back(taken.sittingCpuMs);
        coming[which].push_back(taken.phoneStallMs);
        letIn[which].push_back(taken.letInMs);
        pings[which].insert(pings[which].end(), taken.pings.begin(), taken.pings.end());
        sarn::bench::runFor(50);
    }
    std::printf("%d connections that never greet, opened at once and left to sit 0.5 s, then an "
                "allowed phone connects and pings every 2 ms for 1 s (%d rounds each, in turn "
                "with the floor):\n",
                silentCount, silentRounds);
    const char *names[2] = {"floor, no silent connections", "the silent connections"};
    for (const int which : {1, 0})
        std::printf(
            "  %s: the host's thread's longest stall while they connect and sit p50 %.2f ms, max "
            "%.2f ms (its own work meanwhile p50 %.2f ms of the 0.5 s), while the phone comes and "
            "pings p50 %.2f ms, max %.2f ms; the phone let in after p50 %.2f ms, max %.2f ms; its "
            "pings p50 %.2f ms, p99 %.2f ms (%zu)\n",
            names[which], sarn::bench::percentile(sitting[which], 0.5),
            sarn::bench::percentile(sitting[which], 1.0),
            sarn::bench::percentile(sittingCpu[which], 0.5),
            sarn::bench::percentile(coming[which], 0.5),
            sarn::bench::percentile(coming[which], 1.0), sarn::bench::percentile(letIn[which], 0.5),
            sarn::bench::percentile(letIn[which], 1.0), sarn::bench::percentile(pings[which], 0.5),
            sarn::bench::percentile(pings[which], 0.99), pings[which].size());
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The host says a line for each phone it turns away; the storm would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // The phones the bench lets in are remembered: in a folder of its own, not the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QCoreApplication app(argc, argv);

    SilentAdvertiser advertiser;
    SarnRemoteApprovals approvals(u"RemoteBenchPhones"_s);
    MobileRemoteHost host(advertiser, approvals);
    host.setListenAddress(QHostAddress::LocalHost, 0);
    EditorStandIn editor{host, {{u"round"_s, SarnRemoteControlValue::number(-1)}}};
    for (int i = 0; i < 20; ++i)
        editor.values.insert(u"control-%1"_s.arg(i), SarnRemoteControlValue::number(i * 0.05));
    QObject::connect(&host, &MobileRemoteHost::stateRefreshRequested, [&] { editor.publish(); });
    editor.publish();
    host.start();
    if (!host.isRunning())
        qFatal("the host did not start: %s", qPrintable(host.statusText()));

    PhoneThread side;
    setValueToSevenPhones(host, approvals, editor, side);
    stormOfConnections(host, approvals, side);
    silentSocketsBesideAPhone(host);
    return verdicts.finish();
}

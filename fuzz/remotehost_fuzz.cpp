// Anyone on the local network may connect to the phone remote, as often as they like, and say
// anything. An input is a script of steps: open a connection (from one of four addresses), feed
// one of them bytes (read by its frame reader, then handled by the host: greetings, pings,
// events), let the user allow or deny the request shown, revoke a phone, hang up, let the event
// loop run, publish a new state. The connections are the host's own, over sockets that hold
// what they are fed and keep what the host writes. Checked as it goes:
//  - once the event loop has run, the host holds no more connections than its places;
//  - an event reaches the editor's handlers only while a phone the user let in is connected,
//    and a panel edit's value, checked by the session's door against each kind of control,
//    is one the control can hold;
//  - everything the host writes reads back, and no document goes to a connection that never
//    greeted.
#include "fuzzsupport.h"

#include <document/controls.h>
#include <document/texttools.h>
#include <editor/session/controlvaluecheck.h>
#include <remote/mobileremotehost.h>
#include <remote/remoteapprovals.h>
#include <remote/remoteeditorvalues.h>
#include <remote/remoteframereader.h>
#include <remote/remoteserviceadvertiser.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QTcpSocket>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A connected socket without a network: reads what it is fed, keeps what is written to it.
class FedSocket : public QTcpSocket
{
public:
    explicit FedSocket(const QHostAddress &peer)
    {
        setPeerAddress(peer);
        setSocketState(ConnectedState);
        QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    ~FedSocket() override { setSocketState(UnconnectedState); }

    void feed(QByteArrayView bytes)
    {
        if (state() != ConnectedState)
            return;
        m_unread.append(bytes);
        Q_EMIT readyRead();
    }
    void hangUp()
    {
        if (state() != ConnectedState)
            return;
        setSocketState(UnconnectedState);
        Q_EMIT disconnected();
    }
    // What the host wrote since the last call.
    QByteArray takeWritten() { return std::exchange(m_written, {}); }

    qint64 bytesAvailable() const override
    {
        return qint64(m_unread.size()) + QIODevice::bytesAvailable();
    }
    void close() override
    {
        setSocketState(UnconnectedState);
        QIODevice::close();
    }

protected:
    qint64 readData(char *data, qint64 maximum) override
    {
        const qint64 count = std::min(maximum, qint64(m_unread.size()));
        std::memcpy(data, m_unread.constData(), size_t(count));
        m_unread.remove(0, count);
        return count;
    }
    qint64 writeData(const char *data, qint64 length) override
    {
        m_written.append(data, length);
        return length;
    }

private:
    QByteArray m_unread;
    QByteArray m_written;
};

// One of the fuzzer's connections, with what it said and heard, read as the host and a phone
// would.
struct Line
{
    QPointer<FedSocket> socket; // the host's connection owns it, and may be gone
    SarnRemoteFrameReader said;
    SarnRemoteFrameReader heard{SarnRemoteCodec::maximumPayloadLength};
    bool greeted = false;
};

// Keeps no settings anywhere: each input starts with no phone remembered.
bool readNothing(QIODevice &, QSettings::SettingsMap &)
{
    return true;
}

bool writeNothing(QIODevice &, const QSettings::SettingsMap &)
{
    return true;
}

class Advertiser : public SarnRemoteServiceAdvertiser
{
public:
    void advertise(const QString &, const QString &, quint16) override {}
    void withdraw() override {}
};

// One control of each kind a panel edit can address.
const QList<SarnControl> &controls()
{
    static const QList<SarnControl> made = [] {
        QList<SarnControl> list;
        const auto add = [&](const char *type, std::optional<double> min, std::optional<double> max,
                             std::optional<double> step, QStringList options,
                             SarnControlValue value) {
            SarnControl control;
            control.key = QString::fromLatin1(type);
            control.type = QString::fromLatin1(type);
            control.min = min;
            control.max = max;
            control.step = step;
            control.options = std::move(options);
            control.value = std::move(value);
            list.append(control);
        };
        add("slider", 0.3, 1, std::nullopt, {}, SarnControlValue::fromNumber(0.5));
        add("number", std::nullopt, 10, 0.5, {}, SarnControlValue::fromNumber(2));
        add("range", std::nullopt, std::nullopt, 0.25, {}, SarnControlValue::fromNumber(-3));
        add("toggle", {}, {}, {}, {}, SarnControlValue::fromBool(false));
        add("dropdown", {}, {}, {}, {QStringLiteral("a"), QStringLiteral("2")},
            SarnControlValue::fromText(QStringLiteral("a")));
        add("color", {}, {}, {}, {}, SarnControlValue::fromText(QStringLiteral("#FF0000")));
        add("text", {}, {}, {}, {}, SarnControlValue::fromText(QString()));
        return list;
    }();
    return made;
}

bool isHeldHexColour(const QString &text)
{
    if (text.size() != 7 || text.front() != u'#')
        return false;
    return std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    });
}

// What the door lets through is what the control can hold.
void checkDoor(const SarnRemoteControlValue &sent)
{
    for (const SarnControl &control : controls()) {
        const SarnControlValue value = sarn::remoteControlValue(sent, control);
        const SarnCheckedControlValue checked =
            sarn::checkedControlValue(control, value, control.value);
        if (!checked.value)
            continue;
        const SarnControlValue &held = *checked.value;
        switch (control.rowKind()) {
        case SarnControlRowKind::Slider: {
            const std::optional<double> number = held.numberValue();
            if (!number || !std::isfinite(*number) || (control.min && *number < *control.min) ||
                (control.max && *number > *control.max))
                fail("a slider holds what it cannot");
            break;
        }
        case SarnControlRowKind::Toggle:
            if (!held.boolValue())
                fail("a switch holds no flag");
            break;
        case SarnControlRowKind::Select:
            if (held.kind() == SarnControlValue::Kind::Text &&
                !control.options.contains(*held.textValue()))
                fail("a menu holds no option of its own");
            break;
        case SarnControlRowKind::Color:
            if (!held.textValue() || !isHeldHexColour(*held.textValue()))
                fail("a colour holds no colour");
            break;
        case SarnControlRowKind::Text:
            if (!held.textValue() ||
                sarn::characterCount(*held.textValue(), sarn::maximumControlTextLength + 1) >
                    sarn::maximumControlTextLength)
                fail("a text holds more than it may");
            break;
        case SarnControlRowKind::Asset:
        case SarnControlRowKind::Button:
            fail("an asset or a button took a value");
        }
    }
}

SarnRemoteViewerState viewerState(int revision)
{
    SarnRemoteViewerState state;
    state.session = {QStringLiteral("doc"), QStringLiteral("Poster"), QStringLiteral("host"), true};
    state.documentBase64 = QStringLiteral("e30=");
    state.reloadID = QString::number(revision);
    state.previewLoadID = QStringLiteral("P");
    state.controls = {{QStringLiteral("slider"), SarnRemoteControlValue::number(revision)}};
    return state;
}

const QHostAddress &addressOf(uint8_t pick)
{
    static const QHostAddress addresses[] = {
        QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("127.0.0.2")),
        QHostAddress(QStringLiteral("192.168.1.7")), QHostAddress(QStringLiteral("::1"))};
    return addresses[pick % 4];
}

// Reads the input's bytes one step at a time.
struct Script
{
    const uint8_t *at;
    const uint8_t *end;

    bool done() const { return at >= end; }
    uint8_t byte() { return done() ? 0 : *at++; }
    QByteArrayView bytes(size_t count)
    {
        count = std::min(count, size_t(end - at));
        const QByteArrayView taken(reinterpret_cast<const char *>(at), qsizetype(count));
        at += count;
        return taken;
    }
};

void runEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    sarn::fuzz::startApplication(argc, argv);
    const QSettings::Format nowhere =
        QSettings::registerFormat(QStringLiteral("fuzz"), readNothing, writeNothing);
    QSettings::setDefaultFormat(nowhere);
    // Its file would be written nonetheless, under a lock and synced to disk at every allowed
    // phone: in a folder that cannot be made, nothing is, and neither the user's settings nor
    // the other jobs' locks are touched.
    const QString nowhereAtAll = QStringLiteral("/dev/null/sarn-fuzz");
    QSettings::setPath(nowhere, QSettings::UserScope, nowhereAtAll);
    QSettings::setPath(nowhere, QSettings::SystemScope, nowhereAtAll);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = sarn::fuzz::inputBytes(data, size);
    Script script{reinterpret_cast<const uint8_t *>(input.constData()),
                  reinterpret_cast<const uint8_t *>(input.constData()) + input.size()};
    Advertiser advertiser;
    SarnRemoteApprovals approvals(QStringLiteral("FuzzPhones"));
    auto host = std::make_unique<MobileRemoteHost>(advertiser, approvals);
    bool handedOn = false;
    const auto mustBeAllowed = [&] {
        handedOn = true;
        if (!host->hasAllowedPeers())
            fail("an event was handed on with no phone let in");
    };
    QObject::connect(host.get(), &MobileRemoteHost::controlEventReceived,
                     [&](const SarnRemoteControlEvent &) { mustBeAllowed(); });
    QObject::connect(host.get(), &MobileRemoteHost::mobileBindingEventReceived,
                     [&](const SarnRemoteMobileBindingEvent &) { mustBeAllowed(); });
    QObject::connect(host.get(), &MobileRemoteHost::fullControlEventReceived,
                     [&](const SarnRemoteFullControlEvent &event) {
                         mustBeAllowed();
                         if (event.value)
                             checkDoor(*event.value);
                     });
    int revision = 0;
    host->publisher().publishViewerState(viewerState(revision));

    std::vector<std::unique_ptr<Line>> lines;
    const auto line = [&]() -> Line * {
        const uint8_t pick = script.byte();
        return lines.empty() ? nullptr : lines[pick % lines.size()].get();
    };
    while (!script.done()) {
        const uint8_t step = script.byte();
        switch (step % 8) {
        case 0:
            if (lines.size() < 32) {
                auto *socket = new FedSocket(addressOf(step >> 3));
                lines.push_back(std::make_unique<Line>());
                lines.back()->socket = socket;
                host->adopt(socket);
            }
            break;
        case 1:
            if (Line *to = line(); to && to->socket) {
                const size_t length = size_t(script.byte()) << 8 | script.byte();
                const QByteArrayView bytes = script.bytes(length);
                // What the host will make of it, to know whether the line has greeted.
                to->said.append(bytes);
                while (const std::optional<SarnRemoteMessage> message = to->said.next())
                    to->greeted = to->greeted || message->type == SarnRemoteMessageType::Hello;
                to->socket->feed(bytes);
            }
            break;
        case 2:
            approvals.allow();
            break;
        case 3:
            approvals.deny();
            break;
        case 4:
            if (!approvals.rememberedPhones().isEmpty())
                approvals.revoke(approvals.rememberedPhones()
                                     .first()
                                     .toMap()
                                     .value(QStringLiteral("id"))
                                     .toString());
            break;
        case 5:
            if (Line *to = line(); to && to->socket)
                to->socket->hangUp();
            break;
        case 6:
            runEvents();
            if (host->connectedClientCount() >
                MobileRemoteHost::maximumPeers + MobileRemoteHost::maximumUngreeted)
                fail("the host holds more connections than it has places");
            break;
        case 7:
            host->publisher().publishViewerState(viewerState(++revision));
            break;
        }
        for (const auto &each : lines) {
            // Sockets of closed connections are gone with them; their lines stay silent.
            if (!each->socket)
                continue;
            each->heard.append(each->socket->takeWritten());
            while (const std::optional<SarnRemoteMessage> message = each->heard.next()) {
                if ((message->viewer || message->fullControl) && !each->greeted)
                    fail("a connection that never greeted was sent the document");
            }
            if (each->heard.fault())
                fail("the host wrote a frame a phone cannot read");
        }
    }
    (void)handedOn;
    host.reset();
    runEvents();
    return 0;
}

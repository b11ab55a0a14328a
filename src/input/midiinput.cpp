#include "midiinput.h"

#include "externalcontroleventqueue.h"
#include "midieventparser.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::string clientName = "Sarn.Kelm MIDI";
const std::string portName = "Sarn.Kelm MIDI Input";
// What one read takes of a message, at most.
constexpr size_t packetLimit = 256;

// RtMidi's warnings (such as a JACK server that is not running) are expected: sources come and
// go. Without a callback it would print them.
void ignoreMidiWarning(RtMidiError::Type, const std::string &, void *) {}
// libjack prints its failed connection attempts to a server that is not running.
void ignoreJackMessage(const char *) {}

// The socket a running JACK server listens on (jack_<server>_<uid>_0, or jack_<server>_0 for a
// server open to every user), in the folder libjack keeps it in.
bool jackServerSocketExists()
{
    const QString server = qEnvironmentVariable("JACK_DEFAULT_SERVER", u"default"_s);
    return !QDir(u"/dev/shm"_s)
                .entryList({u"jack_"_s + server + u"_*"_s}, QDir::System | QDir::Files)
                .isEmpty();
}

// RtMidi prints a warning when it finds no JACK server; asking first keeps it quiet while none
// runs, as is usual. No client is opened without the server's socket: opening one takes the
// lock of JACK's metadata database, which every JACK client of the user shares and which a
// process killed inside it leaves held, so that every later open waits for ever; each window
// asks once a second.
bool jackServerRuns()
{
    if (!jackServerSocketExists())
        return false;
    jack_client_t *client = jack_client_open("Sarn.Kelm MIDI", JackNoStartServer, nullptr);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

} // namespace

struct MidiInput::Source
{
    QString key;
    QString deviceID;
    QString deviceName;
    ExternalControlEventQueue *queue = nullptr;
    std::unique_ptr<RtMidiIn> input;

    // On RtMidi's thread: parse and hand over; nothing else of the owner is touched.
    static void received(double, std::vector<unsigned char> *message, void *userData)
    {
        const auto *source = static_cast<const Source *>(userData);
        if (!message || message->empty())
            return;
        const std::span<const std::uint8_t> bytes(message->data(),
                                                  std::min(message->size(), packetLimit));
        source->queue->push(sarn::parseMidiPacket(bytes, source->deviceID, source->deviceName));
    }
};

struct MidiInput::Backend
{
    ExternalControlInputs::MidiBackend kind;
    RtMidi::Api api;
    QString tag;
    // Lists the sources; opened on the first refresh that can.
    std::unique_ptr<RtMidiIn> probe;
    QHash<QString, std::shared_ptr<Source>> sources;
};

MidiInput::MidiInput(QList<ExternalControlInputs::MidiBackend> backends,
                     ExternalControlEventQueue &queue)
    : m_queue(queue)
{
    for (const auto kind : backends) {
        auto backend = std::make_shared<Backend>();
        backend->kind = kind;
        if (kind == ExternalControlInputs::MidiBackend::Jack) {
            backend->api = RtMidi::UNIX_JACK;
            backend->tag = u"jack"_s;
            jack_set_error_function(ignoreJackMessage);
            jack_set_info_function(ignoreJackMessage);
        } else {
            backend->api = RtMidi::LINUX_ALSA;
            backend->tag = u"alsa"_s;
        }
        m_backends.append(backend);
    }
}

MidiInput::~MidiInput()
{
    stop();
}

void MidiInput::stop()
{
    for (const auto &backend : std::as_const(m_backends)) {
        backend->sources.clear();
        backend->probe.reset();
    }
    m_devices.clear();
}

QString MidiInput::deviceIDFor(const QString &systemAndName)
{
    // FNV-1a over the UTF-8 bytes.
    std::uint32_t hash = 2166136261u;
    for (const char byte : systemAndName.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    return QString::number(std::int32_t(hash));
}

QString MidiInput::sourceName(const QString &name)
{
    static const QRegularExpression numbers(uR"(\s+\d+:\d+$)"_s);
    return QString(name).remove(numbers).trimmed();
}

bool MidiInput::refresh()
{
    const auto before = std::make_tuple(m_devices, m_access, m_lastError);
    QList<SarnExternalControlDevice> found;
    std::optional<QString> systemProblem;
    SarnExternalControlAccess access = SarnExternalControlAccess::Available;
    std::optional<QString> connectProblem;

    for (const auto &backend : std::as_const(m_backends)) {
        const bool alsa = backend->kind == ExternalControlInputs::MidiBackend::AlsaSequencer;
        if (alsa && !backend->probe) {
            const QByteArray device = "/dev/snd/seq";
            if (!QFileInfo::exists(QString::fromLatin1(device))) {
                systemProblem = u"MIDI client error: there is no ALSA sequencer "
                                u"(/dev/snd/seq is missing)."_s;
                access = SarnExternalControlAccess::Failed;
                continue;
            }
            if (::access(device.constData(), R_OK | W_OK) != 0) {
                systemProblem = u"No access to /dev/snd/seq: "_s +
                                QString::fromLocal8Bit(std::strerror(errno)) + u'.';
                access = SarnExternalControlAccess::NoAccess;
                continue;
            }
        }
        if (!alsa && !backend->probe && !jackServerRuns())
            continue;
        try {
            if (!backend->probe) {
                backend->probe = std::make_unique<RtMidiIn>(backend->api, clientName);
                backend->probe->setErrorCallback(ignoreMidiWarning);
            }
            QHash<QString, std::shared_ptr<Source>> kept;
            const unsigned count = backend->probe->getPortCount();
            for (unsigned index = 0; index < count; ++index) {
                const QString raw = QString::fromStdString(backend->probe->getPortName(index));
                const QString name = alsa ? sourceName(raw) : raw;
                if (name.isEmpty())
                    continue;
                // Two devices of one model share a name: the second is told apart by its place.
                QString key = backend->tag + u':' + name;
                for (int copy = 2; kept.contains(key); ++copy)
                    key = backend->tag + u':' + name + u'#' + QString::number(copy);
                std::shared_ptr<Source> source = backend->sources.value(key);
                if (!source) {
                    source = std::make_shared<Source>();
                    source->key = key;
                    source->deviceID = deviceIDFor(key);
                    source->deviceName = name;
                    source->queue = &m_queue;
                    try {
                        auto input = std::make_unique<RtMidiIn>(backend->api, clientName);
                        input->setErrorCallback(ignoreMidiWarning);
                        input->ignoreTypes(true, true, true);
                        input->setCallback(&Source::received, source.get());
                        input->openPort(index, portName);
                        source->input = std::move(input);
                    } catch (const RtMidiError &error) {
                        // Not kept: the next refresh tries again.
                        connectProblem =
                            u"MIDI connect error: "_s + QString::fromStdString(error.getMessage());
                    }
                }
                if (source->input) {
                    kept.insert(key, source);
                    found.append({source->deviceID, source->deviceName,
                                  SarnExternalControlSourceKind::Midi, true});
                }
            }
            // What is not kept closes here, joining its thread.
            backend->sources = kept;
        } catch (const RtMidiError &error) {
            backend->probe.reset();
            backend->sources.clear();
            // A JACK server that is not running is not a fault: JACK is optional.
            if (alsa) {
                systemProblem =
                    u"MIDI client error: "_s + QString::fromStdString(error.getMessage());
                access = SarnExternalControlAccess::Failed;
            }
        }
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(found.begin(), found.end(), [&](const auto &a, const auto &b) {
        return collator.compare(a.displayName(), b.displayName()) < 0;
    });
    m_devices = found;
    // A sequencer that is missing matters only while no other system offers a source.
    if (connectProblem) {
        m_lastError = connectProblem;
        m_access = SarnExternalControlAccess::Failed;
    } else if (systemProblem && found.isEmpty()) {
        m_lastError = systemProblem;
        m_access = access;
    } else {
        m_lastError.reset();
        m_access = SarnExternalControlAccess::Available;
    }
    return before != std::make_tuple(m_devices, m_access, m_lastError);
}

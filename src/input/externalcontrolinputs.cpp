#include "externalcontrolinputs.h"

#include "externalcontroleventqueue.h"
#include "gamepadinput.h"
#include "midiinputthread.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ChannelState
{
    QList<SarnExternalControlDevice> devices;
    QString selected = ExternalControlInputs::automaticDeviceID;
    SarnExternalControlAccess access = SarnExternalControlAccess::Available;
    std::optional<QString> lastError;
    bool running = false;
};

} // namespace

// Polling SDL often while a controller is there keeps its events prompt; without one, a slow
// look for arrivals costs next to nothing.
constexpr int gamepadPollMs = 8;
constexpr int gamepadIdlePollMs = 250;

struct ExternalControlInputs::Private
{
    Private(ExternalControlInputs *inputs, Options chosen)
        : options(std::move(chosen))
        , queue(inputs, *inputs)
        , midiInput(options.midiBackends, queue)
        , gamepadInput(*inputs)
    {}

    ChannelState &channel(SarnExternalControlSourceKind kind)
    {
        return kind == SarnExternalControlSourceKind::Gamepad ? gamepad : midi;
    }

    Options options;
    int leases = 0;
    ChannelState midi;
    ChannelState gamepad;
    ChannelState mobile;
    ExternalControlEventQueue queue;
    MidiInputThread midiInput;
    // What the last refresh since the devices started found.
    MidiInputSnapshot midiFound;
    GamepadInput gamepadInput;
    QTimer midiTimer;
    QTimer gamepadTimer;
};

ExternalControlInputs::ExternalControlInputs(QObject *parent)
    : ExternalControlInputs(Options{}, parent)
{}

ExternalControlInputs::ExternalControlInputs(Options options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(options)))
{
    connect(&d->midiInput, &MidiInputThread::refreshed, this,
            [this](const MidiInputSnapshot &found) {
                if (!d->midi.running || found == d->midiFound)
                    return;
                d->midiFound = found;
                midiChanged();
            });
    d->midiTimer.setInterval(d->options.midiRefreshIntervalMs);
    connect(&d->midiTimer, &QTimer::timeout, this,
            [this] { refreshDevices(SarnExternalControlSourceKind::Midi); });
    d->gamepadTimer.setInterval(gamepadIdlePollMs);
    connect(&d->gamepadTimer, &QTimer::timeout, this, [this] {
        if (d->gamepadInput.poll())
            gamepadsChanged();
    });
}

ExternalControlInputs::~ExternalControlInputs() = default;

ExternalControlInputs &ExternalControlInputs::shared()
{
    // A child of the application, so its devices stop while the event loop's thread still runs
    // and before the libraries below are torn down.
    static QPointer<ExternalControlInputs> hub;
    if (!hub)
        hub = new ExternalControlInputs(QCoreApplication::instance());
    return *hub;
}

std::shared_ptr<ExternalControlInputLease> ExternalControlInputs::requestInput()
{
    if (d->leases++ == 0)
        startDevices();
    return std::make_shared<ExternalControlInputLease>(this);
}

void ExternalControlInputs::releaseLease()
{
    if (--d->leases == 0)
        stopDevices();
}

void ExternalControlInputs::startDevices()
{
    if (d->options.midi) {
        d->midi.running = true;
        d->midiTimer.start();
        d->midiInput.refresh();
    }
    if (d->options.gamepads) {
        if (const std::optional<QString> failure = d->gamepadInput.start()) {
            d->gamepad.access = SarnExternalControlAccess::Failed;
            d->gamepad.lastError = failure;
        } else {
            d->gamepad.running = true;
            d->gamepadTimer.start();
            gamepadsChanged();
        }
    }
    Q_EMIT statusChanged();
}

void ExternalControlInputs::stopDevices()
{
    d->midiTimer.stop();
    d->gamepadTimer.stop();
    d->midiInput.stop();
    d->midiFound = {};
    d->gamepadInput.stop();
    const bool hadDevices = !d->midi.devices.isEmpty() || !d->gamepad.devices.isEmpty();
    // The choices stay: they apply again when input starts anew.
    d->midi.devices.clear();
    d->gamepad.devices.clear();
    d->midi.running = false;
    d->gamepad.running = false;
    if (hadDevices)
        Q_EMIT devicesChanged();
    Q_EMIT statusChanged();
}

void ExternalControlInputs::midiChanged()
{
    ChannelState &midi = d->midi;
    const bool devicesDiffer = midi.devices != d->midiFound.devices;
    midi.devices = d->midiFound.devices;
    midi.access = d->midiFound.access;
    midi.lastError = d->midiFound.lastError;
    keepSelectionListed(SarnExternalControlSourceKind::Midi);
    if (devicesDiffer)
        Q_EMIT devicesChanged();
    Q_EMIT statusChanged();
}

void ExternalControlInputs::gamepadsChanged()
{
    ChannelState &gamepad = d->gamepad;
    const QList<SarnExternalControlDevice> listed = d->gamepadInput.devices();
    const std::optional<QString> problem =
        listed.isEmpty() ? GamepadInput::accessProblem() : std::nullopt;
    const SarnExternalControlAccess access =
        problem ? SarnExternalControlAccess::NoAccess : SarnExternalControlAccess::Available;
    const bool devicesDiffer = gamepad.devices != listed;
    const bool statusDiffers = gamepad.access != access || gamepad.lastError != problem;
    gamepad.devices = listed;
    gamepad.access = access;
    gamepad.lastError = problem;
    d->gamepadTimer.setInterval(listed.isEmpty() ? gamepadIdlePollMs : gamepadPollMs);
    const bool selectionReset = keepSelectionListed(SarnExternalControlSourceKind::Gamepad);
    if (devicesDiffer)
        Q_EMIT devicesChanged();
    if (devicesDiffer || statusDiffers || selectionReset)
        Q_EMIT statusChanged();
}

bool ExternalControlInputs::keepSelectionListed(SarnExternalControlSourceKind kind)
{
    ChannelState &channel = d->channel(kind);
    if (channel.selected == automaticDeviceID)
        return false;
    for (const SarnExternalControlDevice &device : std::as_const(channel.devices))
        if (device.id == channel.selected)
            return false;
    // A device that left must be chosen anew when it returns.
    channel.selected = automaticDeviceID;
    return true;
}

void ExternalControlInputs::deliver(const SarnExternalControlEvent &event)
{
    // A device's source closes on its own thread a little after input stops here: what it read
    // meanwhile, or what was still queued, belongs to no one any more.
    if (!isRunning(event.descriptor.sourceKind))
        return;
    if (acceptsEvent(event))
        Q_EMIT eventArrived(event);
}

bool ExternalControlInputs::isRunning(SarnExternalControlSourceKind kind) const
{
    if (kind == SarnExternalControlSourceKind::Mobile)
        return false;
    return d->channel(kind).running;
}

QList<SarnExternalControlDevice>
ExternalControlInputs::devices(SarnExternalControlSourceKind kind) const
{
    if (kind == SarnExternalControlSourceKind::Mobile)
        return {};
    return d->channel(kind).devices;
}

QString ExternalControlInputs::selectedDeviceID(SarnExternalControlSourceKind kind) const
{
    if (kind == SarnExternalControlSourceKind::Mobile)
        return automaticDeviceID;
    return d->channel(kind).selected;
}

void ExternalControlInputs::setSelectedDeviceID(SarnExternalControlSourceKind kind,
                                                const QString &deviceID)
{
    if (kind == SarnExternalControlSourceKind::Mobile)
        return;
    ChannelState &channel = d->channel(kind);
    if (channel.selected == deviceID)
        return;
    channel.selected = deviceID;
    Q_EMIT statusChanged();
}

bool ExternalControlInputs::acceptsEvent(const SarnExternalControlEvent &event) const
{
    const SarnExternalControlSourceKind kind = event.descriptor.sourceKind;
    if (kind == SarnExternalControlSourceKind::Mobile)
        return true;
    const QString &selected = d->channel(kind).selected;
    if (selected == automaticDeviceID)
        return true;
    return event.descriptor.deviceID && *event.descriptor.deviceID == selected;
}

QString ExternalControlInputs::selectedDeviceTitle(SarnExternalControlSourceKind kind) const
{
    const QString selected = selectedDeviceID(kind);
    if (selected == automaticDeviceID)
        return u"Auto-detect"_s;
    for (const SarnExternalControlDevice &device : devices(kind))
        if (device.id == selected)
            return device.displayName();
    return kind == SarnExternalControlSourceKind::Gamepad ? u"Missing Gamepad"_s
                                                          : u"Missing MIDI Input"_s;
}

bool ExternalControlInputs::isSelectedDeviceAvailable(SarnExternalControlSourceKind kind) const
{
    const QString selected = selectedDeviceID(kind);
    const QList<SarnExternalControlDevice> listed = devices(kind);
    if (selected == automaticDeviceID)
        return !listed.isEmpty();
    return std::any_of(
        listed.cbegin(), listed.cend(),
        [&](const SarnExternalControlDevice &device) { return device.id == selected; });
}

SarnExternalControlAccess ExternalControlInputs::access(SarnExternalControlSourceKind kind) const
{
    if (kind == SarnExternalControlSourceKind::Mobile)
        return SarnExternalControlAccess::Available;
    return d->channel(kind).access;
}

std::optional<QString>
ExternalControlInputs::lastErrorMessage(SarnExternalControlSourceKind kind) const
{
    if (kind == SarnExternalControlSourceKind::Mobile)
        return std::nullopt;
    return d->channel(kind).lastError;
}

void ExternalControlInputs::refreshDevices(SarnExternalControlSourceKind kind)
{
    if (kind == SarnExternalControlSourceKind::Midi && d->midi.running) {
        d->midiInput.refresh();
    } else if (kind == SarnExternalControlSourceKind::Gamepad && d->gamepad.running) {
        d->gamepadInput.refresh();
        gamepadsChanged();
    }
}

void ExternalControlInputs::simulateEvent(const SarnExternalControlEvent &event)
{
    // Not through the devices' queue: no device needs to run for it.
    QMetaObject::invokeMethod(
        this,
        [this, event] {
            if (acceptsEvent(event))
                Q_EMIT eventArrived(event);
        },
        Qt::QueuedConnection);
}

void ExternalControlInputs::deliverRemoteEvent(const SarnExternalControlEvent &event)
{
    if (event.descriptor.sourceKind == SarnExternalControlSourceKind::Mobile)
        Q_EMIT eventArrived(event);
}

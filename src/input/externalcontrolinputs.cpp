#include "externalcontrolinputs.h"

#include "externalcontroleventqueue.h"

#include <QCollator>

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

struct ExternalControlInputs::Private
{
    Private(ExternalControlInputs *inputs, Options chosen)
        : options(std::move(chosen))
        , queue(inputs, [inputs](QList<SarnExternalControlEvent> events) {
            for (const SarnExternalControlEvent &event : events)
                if (inputs->acceptsEvent(event))
                    Q_EMIT inputs->eventArrived(event);
        })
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
};

ExternalControlInputs::ExternalControlInputs(QObject *parent)
    : ExternalControlInputs(Options{}, parent)
{}

ExternalControlInputs::ExternalControlInputs(Options options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(options)))
{}

ExternalControlInputs::~ExternalControlInputs() = default;

std::shared_ptr<ExternalControlInputLease> ExternalControlInputs::requestInput()
{
    if (d->leases++ == 0) {
        d->midi.running = d->options.midi;
        d->gamepad.running = d->options.gamepads;
        Q_EMIT statusChanged();
    }
    return std::make_shared<ExternalControlInputLease>(this);
}

void ExternalControlInputs::releaseLease()
{
    if (--d->leases > 0)
        return;
    d->midi.running = false;
    d->gamepad.running = false;
    Q_EMIT statusChanged();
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

void ExternalControlInputs::refreshDevices(SarnExternalControlSourceKind) {}

void ExternalControlInputs::simulateEvent(const SarnExternalControlEvent &event)
{
    d->queue.push({event});
}

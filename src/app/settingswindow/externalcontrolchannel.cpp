/*
 * Presents one kind of input from the shared hub, MIDI or gamepad, as a channel the Controls
 * section can read. The methods ask the hub again at each call, passing the stored kind, and
 * choose their wording by it. deviceChoices() is what the picker rests on: selectDevice() accepts
 * only ids found in it.
 */
#include "externalcontrolchannel.h"

using namespace Qt::Literals::StringLiterals;

SarnExternalControlChannel::SarnExternalControlChannel(ExternalControlInputs &inputs,
                                                       SarnExternalControlSourceKind kind)
    : m_inputs(inputs)
    , m_kind(kind)
    , m_lease(inputs.requestInput())
{}

QString SarnExternalControlChannel::summary() const
{
    const qsizetype count = m_inputs.devices(m_kind).size();
    // With no devices this answer comes before the selection is looked at, so a chosen device that
    // left is named here only while others remain.
    if (count == 0) {
        if (m_inputs.access(m_kind) == SarnExternalControlAccess::NoAccess)
            return isGamepad() ? u"No access to game controllers."_s
                               : u"No access to MIDI inputs."_s;
        return isGamepad() ? u"No gamepad is connected."_s : u"No MIDI input is connected."_s;
    }
    // A device chosen by id is shown by its title; automatic falls through to the count, as in "2
    // inputs available." or "1 gamepad available."
    if (m_inputs.selectedDeviceID(m_kind) != ExternalControlInputs::automaticDeviceID)
        return m_inputs.selectedDeviceTitle(m_kind);
    return QString::number(count) + (isGamepad() ? u" gamepad"_s : u" input"_s) +
           (count == 1 ? u""_s : u"s"_s) + u" available."_s;
}

QString SarnExternalControlChannel::statusText() const
{
    const std::optional<QString> error = m_inputs.lastErrorMessage(m_kind);
    // An error outranks readiness, and an empty message counts as no error, so the row is never
    // blank.
    if (error && !error->isEmpty())
        return *error;
    if (isReady())
        return isGamepad() ? u"Listening for gamepad input."_s
                           : u"Listening for external control input."_s;
    return isGamepad() ? u"Connect an Xbox, PlayStation, Switch, or compatible Bluetooth "
                         u"controller."_s
                       : u"Connect a MIDI controller to bind controls."_s;
}

QString SarnExternalControlChannel::pillTitle() const
{
    if (isReady())
        return u"Ready"_s;
    return m_inputs.access(m_kind) == SarnExternalControlAccess::NoAccess ? u"No access"_s
                                                                          : u"Waiting"_s;
}

bool SarnExternalControlChannel::isReady() const
{
    return m_inputs.isSelectedDeviceAvailable(m_kind);
}

QList<SarnControlDeviceChoice> SarnExternalControlChannel::deviceChoices() const
{
    QList<SarnControlDeviceChoice> choices{
        {ExternalControlInputs::automaticDeviceID, u"Auto-detect"_s}};
    for (const SarnExternalControlDevice &device : m_inputs.devices(m_kind))
        choices.append({device.id, device.displayName()});
    // A chosen device that left stays shown under its missing title until another is picked.
    const QString selected = selectedDeviceID();
    // The automatic entry is already in the list, so only a device's id can be missing. With two
    // devices present and the chosen one gone, it becomes the fourth entry, at index 3.
    const bool listed = std::any_of(choices.cbegin(), choices.cend(),
                                    [&](const auto &choice) { return choice.id == selected; });
    if (!listed)
        choices.append({selected, m_inputs.selectedDeviceTitle(m_kind)});
    return choices;
}

QString SarnExternalControlChannel::selectedDeviceID() const
{
    return m_inputs.selectedDeviceID(m_kind);
}

void SarnExternalControlChannel::selectDevice(const QString &deviceID)
{
    // Checking against the picker's own list also lets the id of a chosen device that left pass,
    // because deviceChoices() adds it.
    const QList<SarnControlDeviceChoice> choices = deviceChoices();
    if (std::any_of(choices.cbegin(), choices.cend(),
                    [&](const auto &choice) { return choice.id == deviceID; }))
        m_inputs.setSelectedDeviceID(m_kind, deviceID);
}

QString SarnExternalControlChannel::refreshToolTip() const
{
    return isGamepad() ? u"Refresh gamepads"_s : u"Refresh MIDI inputs"_s;
}

void SarnExternalControlChannel::refresh()
{
    m_inputs.refreshDevices(m_kind);
}

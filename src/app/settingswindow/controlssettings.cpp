/*
 * Gathers what the Controls section shows and passes the user's choices on to the sources behind
 * it. The sources' values are not cached: each read asks again, and channels() rebuilds its groups
 * as maps for QML. An action checks that its source can act, calls it, then emits changed() so
 * that bound properties are read again.
 */
#include "controlssettings.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariantMap channelGroup(const SarnControlChannelSource &source, const QString &name,
                         const QString &heading, const QString &symbol, const QString &title,
                         const QString &statusTitle)
{
    const bool available = source.isAvailable();
    QVariantList choices;
    // Stays -1 when the selected id is not among the choices, as for a channel without a picker,
    // whose list is empty.
    int selectedIndex = -1;
    const QString selected = source.selectedDeviceID();
    for (const SarnControlDeviceChoice &choice : source.deviceChoices()) {
        // Taken before the append, the list's size is the index this choice is about to get: with
        // automatic, a and b offered and a selected, the size is 1 when a is reached, so the index
        // is 1.
        if (choice.id == selected)
            selectedIndex = int(choices.size());
        choices.append(QVariantMap{{u"id"_s, choice.id}, {u"title"_s, choice.title}});
    }
    return {{u"name"_s, name},
            {u"choices"_s, available ? choices : QVariantList()},
            {u"selectedDeviceID"_s, selected},
            {u"selectedIndex"_s, selectedIndex},
            {u"refreshToolTip"_s, available ? source.refreshToolTip() : QString()},
            {u"heading"_s, heading},
            {u"symbol"_s, symbol},
            {u"title"_s, title},
            {u"detail"_s, source.summary()},
            {u"pill"_s, source.pillTitle()},
            {u"isReady"_s, available && source.isReady()},
            {u"isAvailable"_s, available},
            {u"statusTitle"_s, statusTitle},
            {u"statusDetail"_s, source.statusText()}};
}

} // namespace

SarnControlsSettings::SarnControlsSettings(SarnRemoteSettings *remote,
                                           SarnControlChannelSource &midi,
                                           SarnControlChannelSource &gamepad,
                                           SarnSessionBindsSource &binds, QObject *parent)
    : QObject(parent)
    , m_remote(remote)
    , m_midi(midi)
    , m_gamepad(gamepad)
    , m_binds(binds)
{}

QVariantList SarnControlsSettings::channels() const
{
    return {
        channelGroup(m_midi, u"midi"_s, u"MIDI Controller"_s, u"dot.radiowaves.left.and.right"_s,
                     u"MIDI Controller"_s, u"MIDI Status"_s),
        channelGroup(m_gamepad, u"gamepad"_s, u"Gamepad Controller"_s, u"gamecontroller.fill"_s,
                     u"Gamepad Controller"_s, u"Gamepad Status"_s),
    };
}

QString SarnControlsSettings::lastInputDetail() const
{
    // Checked first so that an unavailable source is not mistaken for one that has had no input
    // yet.
    if (!m_binds.isAvailable())
        return u"Not available in this version."_s;
    const QString label = m_binds.lastInputLabel();
    return label.isEmpty() ? u"No input received this session."_s : label;
}

QString SarnControlsSettings::lastInputDevice() const
{
    const QString device = m_binds.isAvailable() ? m_binds.lastInputDeviceName() : QString();
    return device.isEmpty() ? u"None"_s : device;
}

QString SarnControlsSettings::bindsDetail() const
{
    if (!m_binds.isAvailable())
        return u"Not available in this version."_s;
    return bindsText(m_binds.bindingCount());
}

bool SarnControlsSettings::canClearSession() const
{
    return m_binds.isAvailable() && m_binds.hasSessionBindings();
}

QString SarnControlsSettings::bindsText(int count)
{
    // Zero or less means none, so the number below is at least 1, and only 1 goes without the s.
    if (count <= 0)
        return u"No temporary binds in this session."_s;
    return QString::number(count) + u" temporary bind"_s + (count == 1 ? u""_s : u"s"_s) +
           u" active."_s;
}

void SarnControlsSettings::clearSession()
{
    if (!canClearSession())
        return;
    m_binds.clearSessionBindings();
    Q_EMIT changed();
}

// Null for any other name, which both callers test for. A const method can hand out a mutable
// source because its constness does not reach through reference members.
SarnControlChannelSource *SarnControlsSettings::channelNamed(const QString &group) const
{
    if (group == u"midi"_s)
        return &m_midi;
    if (group == u"gamepad"_s)
        return &m_gamepad;
    return nullptr;
}

void SarnControlsSettings::selectDevice(const QString &group, const QString &deviceID)
{
    SarnControlChannelSource *channel = channelNamed(group);
    if (!channel || !channel->isAvailable())
        return;
    // The source decides whether the id counts; changed() follows either way, so the view reads
    // back the selection that really holds.
    channel->selectDevice(deviceID);
    Q_EMIT changed();
}

void SarnControlsSettings::refresh(const QString &group)
{
    SarnControlChannelSource *channel = channelNamed(group);
    if (!channel || !channel->isAvailable() || channel->refreshToolTip().isEmpty())
        return;
    channel->refresh();
    Q_EMIT changed();
}

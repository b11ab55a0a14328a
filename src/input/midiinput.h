// The MIDI sources, through RtMidi over the ALSA sequencer and JACK: every source either system
// offers is opened with an input of its own, whose thread parses what arrives and hands the
// events to the queue. RtMidi tells of no arrivals and departures, so the owner lists the
// sources again from time to time (refresh()).
#pragma once

#include "externalcontroldevice.h"
#include "externalcontrolinputs.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ExternalControlEventQueue;

class MidiInput
{
public:
    MidiInput(QList<ExternalControlInputs::MidiBackend> backends, ExternalControlEventQueue &queue);
    ~MidiInput();
    MidiInput(const MidiInput &) = delete;
    MidiInput &operator=(const MidiInput &) = delete;

    // Closes every source; a later refresh() opens them again.
    void stop();
    // Lists the sources of every system, opens the new ones and closes those that left; true
    // when the devices, the access or the error changed.
    bool refresh();

    // Sorted by display name.
    QList<SarnExternalControlDevice> devices() const { return m_devices; }
    SarnExternalControlAccess access() const { return m_access; }
    std::optional<QString> lastError() const { return m_lastError; }

    // The id of a source: the decimal text of a signed 32-bit hash of its system and name, so a
    // device that is plugged in again keeps it (the sequencer's client numbers do not).
    static QString deviceIDFor(const QString &systemAndName);
    // A sequencer port's name without the client and port numbers RtMidi puts after it.
    static QString sourceName(const QString &portName);

private:
    struct Backend;
    struct Source;

    QList<std::shared_ptr<Backend>> m_backends;
    ExternalControlEventQueue &m_queue;
    QList<SarnExternalControlDevice> m_devices;
    SarnExternalControlAccess m_access = SarnExternalControlAccess::Available;
    std::optional<QString> m_lastError;
};

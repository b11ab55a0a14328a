// The process's external control devices: MIDI sources and game controllers. The editor and the
// settings listen here. Devices are watched only while someone holds a lease (requestInput()):
// the first lease starts them, the last one to go stops them, so an application that does not
// need input spends nothing on it.
//
// Every event arrives on the thread the hub lives on (the GUI thread), as a value, in the order
// the devices sent it; eventArrived carries only the events the device selection admits. Within
// one delivery a fader value that a newer value of the same input supersedes may be dropped;
// button, note and two-valued controller events are never dropped.
#pragma once

#include "externalcontroldevice.h"
#include "externalcontrolevent.h"
#include "externalcontroleventsink.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ExternalControlInputLease;

// How a kind of device stands: its devices can be listened to, the desktop gives no access to
// them, or the system failed.
enum class SarnExternalControlAccess { Available, NoAccess, Failed };

class ExternalControlInputs : public QObject, private ExternalControlEventSink
{
    Q_OBJECT

public:
    // The device choice that admits every device.
    static inline const QString automaticDeviceID = QStringLiteral("automatic");

    enum class MidiBackend { AlsaSequencer, Jack };

    struct Options
    {
        bool midi = true;
        bool gamepads = true;
        // The MIDI systems listened to, in this order.
        QList<MidiBackend> midiBackends{MidiBackend::AlsaSequencer, MidiBackend::Jack};
        // How often the MIDI sources are listed again to see devices come and go.
        int midiRefreshIntervalMs = 1000;
    };

    explicit ExternalControlInputs(QObject *parent = nullptr);
    ExternalControlInputs(Options options, QObject *parent = nullptr);
    ~ExternalControlInputs() override;

    // The process's hub, made on first use on the GUI thread and ended with the application.
    static ExternalControlInputs &shared();

    // Devices run while any lease lives. A lease may outlive the hub; it then does nothing.
    std::shared_ptr<ExternalControlInputLease> requestInput();
    // Whether a lease lives and the devices of the kind are being watched.
    bool isRunning(SarnExternalControlSourceKind kind) const;

    // The devices present now, sorted by display name; empty for the phone, whose inputs come
    // from the remote.
    QList<SarnExternalControlDevice> devices(SarnExternalControlSourceKind kind) const;
    // "automatic", or the id of the one device whose input is admitted.
    QString selectedDeviceID(SarnExternalControlSourceKind kind) const;
    void setSelectedDeviceID(SarnExternalControlSourceKind kind, const QString &deviceID);
    // Whether the selection of the event's source admits it: every event under "automatic",
    // otherwise only those of the selected device.
    bool acceptsEvent(const SarnExternalControlEvent &event) const;
    // "Auto-detect", the selected device's display name, or "Missing MIDI Input" /
    // "Missing Gamepad".
    QString selectedDeviceTitle(SarnExternalControlSourceKind kind) const;
    // Under "automatic", whether any device is present; otherwise whether the selected one is.
    bool isSelectedDeviceAvailable(SarnExternalControlSourceKind kind) const;

    SarnExternalControlAccess access(SarnExternalControlSourceKind kind) const;
    // What went wrong last, with its reason ("No access to /dev/snd/seq: Permission denied.");
    // absent while nothing did.
    std::optional<QString> lastErrorMessage(SarnExternalControlSourceKind kind) const;

    // Lists the devices of the kind again now (the settings' refresh buttons).
    void refreshDevices(SarnExternalControlSourceKind kind);

    // Hands the hub an event as if a device had sent it: it goes through the same selection
    // and delivery. For tests and benchmarks.
    void simulateEvent(const SarnExternalControlEvent &event);
    // A phone's reading, handed on by the phone remote: it arrives on the hub's thread already
    // and no device choice filters it, so it is delivered at once. Other sources are ignored.
    void deliverRemoteEvent(const SarnExternalControlEvent &event);

Q_SIGNALS:
    // On the hub's thread, once per admitted event, in arrival order.
    void eventArrived(const SarnExternalControlEvent &event);
    // A device came or went.
    void devicesChanged();
    // Running, a selection, the access or the last error changed.
    void statusChanged();

private:
    friend class ExternalControlInputLease;
    void releaseLease();
    void startDevices();
    void stopDevices();
    // Takes the devices' new lists and states.
    void midiChanged();
    void gamepadsChanged();
    // Puts a choice whose device left back to "automatic"; true when it did.
    bool keepSelectionListed(SarnExternalControlSourceKind kind);
    void deliver(const SarnExternalControlEvent &event) override;

    struct Private;
    std::unique_ptr<Private> d;
};

// Keeps the devices running while it lives.
class ExternalControlInputLease
{
public:
    explicit ExternalControlInputLease(ExternalControlInputs *inputs);
    ~ExternalControlInputLease();
    ExternalControlInputLease(const ExternalControlInputLease &) = delete;
    ExternalControlInputLease &operator=(const ExternalControlInputLease &) = delete;

private:
    QPointer<ExternalControlInputs> m_inputs;
};

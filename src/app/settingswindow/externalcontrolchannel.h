// The MIDI or game-controller group of the Controls section, read from the process's external
// control hub. It keeps the hub's devices running while the settings window exists.
#pragma once

#include "controlsources.h"

#include <input/externalcontrolinputs.h>

#include <memory>

class SarnExternalControlChannel final : public SarnControlChannelSource
{
public:
    // Midi or Gamepad; the hub must outlive the channel.
    SarnExternalControlChannel(ExternalControlInputs &inputs, SarnExternalControlSourceKind kind);

    bool isAvailable() const override { return true; }
    // The chosen device, how many there are, or that there are none.
    QString summary() const override;
    // The last error with its reason, else listening or how to connect.
    QString statusText() const override;
    // "Ready", "Waiting", or "No access".
    QString pillTitle() const override;
    bool isReady() const override;
    QList<SarnControlDeviceChoice> deviceChoices() const override;
    QString selectedDeviceID() const override;
    void selectDevice(const QString &deviceID) override;
    QString refreshToolTip() const override;
    void refresh() override;

private:
    bool isGamepad() const { return m_kind == SarnExternalControlSourceKind::Gamepad; }

    ExternalControlInputs &m_inputs;
    SarnExternalControlSourceKind m_kind;
    std::shared_ptr<ExternalControlInputLease> m_lease;
};

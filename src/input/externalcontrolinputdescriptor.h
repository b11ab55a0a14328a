// The identity of one physical input: which source, which device, which MIDI channel and which
// control. Bindings remember the descriptor of their first input and recognise it again with
// matches(), which lets a descriptor without a device identity stand for any device.
#pragma once

#include "externalcontrolinputkind.h"
#include "externalcontrolsourcekind.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

struct SarnExternalControlInputDescriptor
{
    SarnExternalControlSourceKind sourceKind = SarnExternalControlSourceKind::Midi;
    // Absent when the producer has none.
    std::optional<QString> deviceID;
    // As shown to the user.
    QString deviceName;
    // The MIDI channel, 1 to 16; absent for game-controller and phone inputs.
    std::optional<int> channel;
    SarnExternalControlInputKind inputKind;

    // "MIDI - Ch 1 - CC 7", "Mobile - Fader": the source title, the channel when there is one
    // and the input's label, joined by " - ".
    QString displayLabel() const;
    // The same without the source title: "Ch 1 - CC 7", or the input's label alone.
    QString compactLabel() const;
    // The same source, channel and input, and the same device when both name one; the device's
    // name takes no part.
    bool matches(const SarnExternalControlInputDescriptor &other) const;
    // The identifier of a phone control; absent for every other input.
    std::optional<QString> mobileInputID() const;

    bool operator==(const SarnExternalControlInputDescriptor &) const = default;
};

// Over all five fields, in their order.
size_t qHash(const SarnExternalControlInputDescriptor &descriptor, size_t seed = 0) noexcept;

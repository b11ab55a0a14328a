// One reading of one external input, as a device or the phone remote produced it.
#pragma once

#include "externalcontrolinputdescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// A fader, knob, axis or slider; or a key, pad, button or note.
enum class SarnExternalControlEventKind { Continuous, Button };

struct SarnExternalControlEvent
{
    // New for every event.
    QUuid id;
    SarnExternalControlInputDescriptor descriptor;
    // The reading scaled to 0...1 by its producer, which also clamps it.
    double normalizedValue = 0;
    // The device's own reading: a MIDI data value, a 14-bit bend, a controller's value × 1000.
    int rawValue = 0;
    SarnExternalControlEventKind kind = SarnExternalControlEventKind::Continuous;
    // Pressed or active: a note on with a velocity, a held button.
    bool isEngaged = false;
    // When the value was made.
    QDateTime timestamp;

    // A fresh identifier and the current time; nothing is clamped.
    static SarnExternalControlEvent make(const SarnExternalControlInputDescriptor &descriptor,
                                         double normalizedValue, int rawValue,
                                         SarnExternalControlEventKind kind, bool isEngaged);

    QString inputLabel() const { return descriptor.displayLabel(); }
    // A button, or a controller that sent exactly 0 or 127: one that only sends its two extremes
    // behaves as a button.
    bool isButtonLike() const;

    bool operator==(const SarnExternalControlEvent &) const = default;
};

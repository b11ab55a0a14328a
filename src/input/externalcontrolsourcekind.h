// Where an external input comes from: a MIDI device, a game controller or a phone.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

enum class SarnExternalControlSourceKind { Midi, Gamepad, Mobile };

namespace sarn {

// "midi", "gamepad", "mobile".
QString sourceKindRawValue(SarnExternalControlSourceKind kind);
// Exact, case-sensitive raw value; anything else is absent.
std::optional<SarnExternalControlSourceKind> sourceKindFromRawValue(const QString &text);
// "MIDI", "Gamepad", "Mobile".
QString sourceKindTitle(SarnExternalControlSourceKind kind);
// What a device of the kind is called when it reports no name: "MIDI Input", "Gamepad",
// "Mobile Control".
QString fallbackDeviceName(SarnExternalControlSourceKind kind);

} // namespace sarn

inline size_t qHash(SarnExternalControlSourceKind kind, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(kind), seed);
}

// MIDI 1.0 bytes to input events: note on and off, control changes and pitch bends, on their
// channel; every other message is skipped. Each packet is read on its own: no status carries over
// from one message to the next.
#pragma once

#include "externalcontrolevent.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace sarn {

QList<SarnExternalControlEvent> parseMidiPacket(std::span<const std::uint8_t> bytes,
                                                const std::optional<QString> &deviceID,
                                                const QString &deviceName);

} // namespace sarn

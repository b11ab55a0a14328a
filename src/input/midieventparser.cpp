#include "midieventparser.h"

namespace {

using Input = SarnExternalControlInputKind;

// The data bytes that follow a status byte, by its kind: -1 for none of the channel messages
// that make events (handled apart).
int dataLength(std::uint8_t status)
{
    switch (status >> 4) {
    case 0xC: // program change
    case 0xD: // channel pressure
        return 1;
    case 0xA: // polyphonic key pressure
        return 2;
    default:
        break;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position
        return 2;
    default:
        // System exclusive's data bytes are skipped one by one; its end, tune request and the
        // undefined bytes stand alone.
        return 0;
    }
}

bool isData(std::uint8_t byte)
{
    return byte < 0x80;
}

} // namespace

namespace sarn {

QList<SarnExternalControlEvent> parseMidiPacket(std::span<const std::uint8_t> bytes,
                                                const std::optional<QString> &deviceID,
                                                const QString &deviceName)
{
    QList<SarnExternalControlEvent> events;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const std::uint8_t status = bytes[i];
        if (isData(status) || status >= 0xF8) {
            ++i;
            continue;
        }
        const int kind = status >> 4;
        if (kind == 0x8 || kind == 0x9 || kind == 0xB || kind == 0xE) {
            if (i + 2 >= n)
                break;
            // A message cut short by the next status byte is dropped and the walk goes on
            // from that byte, which would otherwise be read as a value above 127.
            if (!isData(bytes[i + 1])) {
                i += 1;
                continue;
            }
            if (!isData(bytes[i + 2])) {
                i += 2;
                continue;
            }
            const int first = bytes[i + 1];
            const int second = bytes[i + 2];
            SarnExternalControlInputDescriptor descriptor{
                SarnExternalControlSourceKind::Midi, deviceID, deviceName, (status & 0x0F) + 1, {}};
            if (kind == 0xB) {
                descriptor.inputKind = Input::midiControlChange(first);
                events.append(SarnExternalControlEvent::make(
                    descriptor, second / 127.0, second, SarnExternalControlEventKind::Continuous,
                    second != 0));
            } else if (kind == 0xE) {
                const int value = first + 128 * second;
                descriptor.inputKind = Input::midiPitchBend();
                events.append(
                    SarnExternalControlEvent::make(descriptor, value / 16383.0, value,
                                                   SarnExternalControlEventKind::Continuous, true));
            } else {
                descriptor.inputKind = Input::midiNote(first);
                events.append(SarnExternalControlEvent::make(descriptor, second / 127.0, second,
                                                             SarnExternalControlEventKind::Button,
                                                             kind == 0x9 && second > 0));
            }
            i += 3;
            continue;
        }
        // Skip the message, but never a status byte in place of its data.
        ++i;
        for (int left = dataLength(status); left > 0 && i < n && isData(bytes[i]); --left)
            ++i;
    }
    return events;
}

} // namespace sarn

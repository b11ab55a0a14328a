/*
 * Decodes a base64 text on demand, four characters at a time, instead of all at once. The size is
 * worked out from the text's length and padding alone when the device is made, and it bounds every
 * seek and read. Reads turn the byte position into a group of characters, so nothing decoded is
 * kept between calls. A bad character is therefore found only when a read reaches its group.
 */
#include "base64decodingdevice.h"

#include <algorithm>
#include <array>
#include <cstring>

std::optional<qint64> Base64DecodingDevice::decodedLength(QByteArrayView base64)
{
    if (base64.size() % 4 != 0)
        return std::nullopt;
    // Each '=' stands for one byte less: eight characters ending in "==" give 6 - 2 = 4 bytes. An
    // empty text gives 0, not an absent length.
    const qint64 padding = base64.endsWith("==") ? 2 : base64.endsWith('=') ? 1 : 0;
    return base64.size() / 4 * 3 - padding;
}

Base64DecodingDevice::Base64DecodingDevice(const QByteArray &base64, QObject *parent)
    : QIODevice(parent)
    , m_base64(base64)
    , m_size(decodedLength(base64).value_or(0))
{}

bool Base64DecodingDevice::seek(qint64 position)
{
    if (position < 0 || position > m_size || !QIODevice::seek(position))
        return false;
    m_position = position;
    return true;
}

namespace {

// Each character's six bits, or 0xff for one that is no base64 digit ('=' included).
constexpr std::array<quint8, 256> digitValues = [] {
    std::array<quint8, 256> values{};
    values.fill(0xff);
    constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (quint8 value = 0; value < 64; ++value)
        values[quint8(digits[value])] = value;
    return values;
}();

// The three bytes of one group of four characters; false when a character is no digit (the
// padding of the last group is read as zero bits, its bytes are never asked for).
bool decodeGroup(const char *group, bool isLast, quint8 bytes[3])
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the index in 0 to 255 where char is signed; a byte above 127 would
        // otherwise index before the table.
        quint8 value = digitValues[quint8(group[i])];
        if (value == 0xff) {
            // Padding counts only in the last group, as its fourth character or its third and
            // fourth: "QQ==" passes, "QQ=A" and "Q===" do not.
            if (!isLast || group[i] != '=' || i < 2 || (i == 2 && group[3] != '='))
                return false;
            value = 0;
        }
        bits = (bits << 6) | value;
    }
    bytes[0] = quint8(bits >> 16);
    bytes[1] = quint8(bits >> 8);
    bytes[2] = quint8(bits);
    return true;
}

} // namespace

qint64 Base64DecodingDevice::readData(char *data, qint64 maxSize)
{
    const qint64 length = std::min(maxSize, m_size - m_position);
    if (length <= 0)
        return 0;
    const qint64 lastGroup = m_base64.size() / 4 - 1;
    const char *text = m_base64.constData();
    qint64 written = 0;
    while (written < length) {
        // A read may start or stop inside a group: from byte 4, group is 1 and skip is 1, so at
        // most two bytes are copied before the next group.
        const qint64 group = (m_position + written) / 3;
        const qint64 skip = (m_position + written) % 3;
        quint8 bytes[3];
        if (!decodeGroup(text + group * 4, group == lastGroup, bytes)) {
            setErrorString(QStringLiteral("The document is not valid base64."));
            return -1;
        }
        const qint64 count = std::min<qint64>(3 - skip, length - written);
        std::memcpy(data + written, bytes + skip, size_t(count));
        written += count;
    }
    m_position += written;
    return written;
}

// Pictures a hostile service sends, for the stand-in's hostile covers and the tests and
// benchmarks that serve them: a lossless WebP of a few dozen bytes that declares any size up to
// 16384 × 16384 and decodes, whole, to that many pixels of one colour (a decompression bomb),
// written bit by bit as the format lays it out: the header, no transforms, no colour cache, and
// five prefix codes of one symbol each, so that no pixel takes a bit. Header-only, so a test
// that decodes pictures needs nothing else of the stand-in.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sarn::standin {

namespace hostilepictures_detail {

class BitWriter
{
public:
    // Least significant bit first, as the format reads them.
    void put(quint32 value, int bits)
    {
        for (int bit = 0; bit < bits; ++bit) {
            if (m_used == 0)
                m_bytes.append('\0');
            if (value & (1u << bit))
                m_bytes[m_bytes.size() - 1] = char(quint8(m_bytes.back()) | (1u << m_used));
            m_used = (m_used + 1) % 8;
        }
    }
    // A prefix code that holds one symbol: "simple", one symbol, of 1 or 8 bits.
    void putOneSymbolCode(quint8 symbol)
    {
        put(1, 1);
        put(0, 1);
        if (symbol < 2) {
            put(0, 1);
            put(symbol, 1);
        } else {
            put(1, 1);
            put(symbol, 8);
        }
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_used = 0;
};

inline void appendLittleEndian(QByteArray &bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

} // namespace hostilepictures_detail

// A WebP of width × height opaque pixels of one colour (green and blue at 0, red as given).
inline QByteArray webpBomb(int width, int height, quint8 red = 200)
{
    using hostilepictures_detail::appendLittleEndian;
    hostilepictures_detail::BitWriter bits;
    bits.put(0x2f, 8); // the lossless signature
    bits.put(quint32(width - 1), 14);
    bits.put(quint32(height - 1), 14);
    bits.put(0, 1);             // no alpha
    bits.put(0, 3);             // version 0
    bits.put(0, 1);             // no transform
    bits.put(0, 1);             // no colour cache
    bits.put(0, 1);             // one prefix code group for the whole picture
    bits.putOneSymbolCode(0);   // green
    bits.putOneSymbolCode(red); // red
    bits.putOneSymbolCode(0);   // blue
    bits.putOneSymbolCode(255); // alpha
    bits.putOneSymbolCode(0);   // distance
    QByteArray chunk = bits.bytes();
    const quint32 chunkSize = quint32(chunk.size());
    if (chunk.size() % 2)
        chunk.append('\0');
    QByteArray webp("RIFF");
    appendLittleEndian(webp, quint32(4 + 8 + chunk.size()));
    webp.append("WEBPVP8L");
    appendLittleEndian(webp, chunkSize);
    webp.append(chunk);
    return webp;
}

} // namespace sarn::standin

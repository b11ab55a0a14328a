// Media as documents embed it: a base64 data URL of the given size, in a fixed pseudo-random
// sequence so every run measures the same text.
#pragma once

#include <QString>

namespace sarn::bench {

inline QString base64Noise(qsizetype size, quint32 seed)
{
    static constexpr char16_t alphabet[] =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text.append(QChar(alphabet[seed >> 26]));
    }
    return text;
}

inline QString imageDataURL(qsizetype size, quint32 seed)
{
    return QStringLiteral("data:image/png;base64,") + base64Noise(size, seed);
}

} // namespace sarn::bench

/*
 * Parses colour text digit by digit and prints it back in one normal form. Both entry points
 * reduce the text to bare digits first; the normaliser runs the parser as its check and strips the
 * text again, so its result names the same colour.
 */
#include "hexcolortext.h"

namespace {

// The value of one ASCII hexadecimal digit; none for anything else, full-width digits included.
std::optional<uint> hexDigitValue(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return uint(code - u'0');
    if (code >= u'a' && code <= u'f')
        return uint(code - u'a' + 10);
    if (code >= u'A' && code <= u'F')
        return uint(code - u'A' + 10);
    return std::nullopt;
}

// The digits once the blanks around and every "#" are gone.
QString hexDigitsOf(QStringView text)
{
    // Trimming comes before the "#" is removed, so "# 112233" keeps its inner blank, counts seven
    // characters and is refused.
    QString digits = text.trimmed().toString();
    digits.remove(u'#');
    return digits;
}

} // namespace

namespace sarn {

std::optional<QColor> colorFromHexText(QStringView text, SarnHexAlpha alpha)
{
    const QString digits = hexDigitsOf(text);
    if (digits.size() != 6 && (alpha == SarnHexAlpha::Refused || digits.size() != 8))
        return std::nullopt;
    quint32 value = 0;
    for (const QChar character : digits) {
        const std::optional<uint> digit = hexDigitValue(character);
        if (!digit)
            return std::nullopt;
        // Eight digits fill the 32 bits exactly; the length check above keeps the shift from
        // losing any.
        value = (value << 4) | *digit;
    }
    // "FF8000" has become 0xFF8000 here, which splits into 255, 128 and 0.
    if (digits.size() == 6)
        return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF),
                               int(value & 0xFF));
    return QColor::fromRgb(int(value >> 24), int((value >> 16) & 0xFF), int((value >> 8) & 0xFF),
                           int(value & 0xFF));
}

std::optional<QString> normalizedHexColorText(QStringView text)
{
    if (!colorFromHexText(text))
        return std::nullopt;
    return u'#' + hexDigitsOf(text).toUpper();
}

} // namespace sarn

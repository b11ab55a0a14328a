#include "hexcolortext.h"

namespace sarn {

namespace {

bool isHexDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') ||
           (code >= u'A' && code <= u'F');
}

} // namespace

std::optional<QColor> colorFromHexString(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(u'#');
    if (digits.size() != 6)
        return std::nullopt;
    for (const QChar character : std::as_const(digits)) {
        if (!isHexDigit(character))
            return std::nullopt;
    }
    const uint value = digits.toUInt(nullptr, 16);
    // Eight bits a channel: red 127 reads back as exactly 127/255.
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

} // namespace sarn

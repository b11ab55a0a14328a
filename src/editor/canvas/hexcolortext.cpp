/*
 * Reads stored colour text through the shared parser, refusing alpha.
 */
#include "hexcolortext.h"

#include <settings/hexcolortext.h>

namespace sarn {

std::optional<QColor> colorFromHexString(const QString &text)
{
    return colorFromHexText(text, SarnHexAlpha::Refused);
}

} // namespace sarn

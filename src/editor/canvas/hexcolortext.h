// Colours the overlay editors store as text: a number sign and six hexadecimal digits, two each
// for red, green and blue, read by the one colour-text rule (settings/hexcolortext.h). Writing a
// picked colour back is sarn::hexColorString of the colour picker (editor/sidebar/
// colorpickerdata.h), which follows the same rules.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace sarn {

// The colour a stored text names, opaque, in sRGB: blanks and line breaks around it and every
// "#" in it are ignored, the rest must be exactly six hexadecimal digits (any case). None for
// anything else, three- and eight-digit forms included.
std::optional<QColor> colorFromHexString(const QString &text);

} // namespace sarn

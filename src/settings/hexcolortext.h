// Colours written as hexadecimal text, read by one rule wherever they come from: a document's
// overlay and stage colours, the colour picker's field, the stored editor background. Blanks and
// line breaks around the text and every "#" in it are ignored; the rest must be exactly six ASCII
// hexadecimal digits (any case), two each for red, green and blue, or, where the caller takes
// opacity, eight with the opacity last. Signs, "0x", blanks inside and the digits of other
// scripts are refused; a number parser would take some of them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

enum class SarnHexAlpha { Refused, Taken };

namespace sarn {

// The colour the text names, in sRGB, eight bits a channel (red 127 reads back as exactly
// 127/255): opaque for six digits, with the last pair's opacity for eight when alpha is taken.
// None for anything else, three-digit forms included.
std::optional<QColor> colorFromHexText(QStringView text,
                                       SarnHexAlpha alpha = SarnHexAlpha::Refused);

// The six digits of an opaque colour text as "#RRGGBB" in upper case; none for anything the
// reader refuses, eight digits included.
std::optional<QString> normalizedHexColorText(QStringView text);

} // namespace sarn

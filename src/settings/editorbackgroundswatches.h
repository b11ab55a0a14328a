// The editor background swatch strip's values, shared by every place that offers the editor
// background (the settings window, the standalone export sheet): one swatch per mode, in the
// modes' order, with the colour it shows and whether marks over it must be dark; and the text a
// colour picked for the custom swatch is stored as.
#pragma once

#include "storedpreferences.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

struct SarnEditorBackgroundSwatch
{
    SarnEditorBackgroundMode mode = SarnEditorBackgroundMode::DefaultBackground;
    QString rawValue;
    // The tooltip; the accessible name adds " editor background".
    QString title;
    // The fill; none for the default background, which draws its split swatch.
    std::optional<QColor> fill;
    // The checkmark and the gear are black on a light swatch, white otherwise.
    bool isLight = false;

    bool operator==(const SarnEditorBackgroundSwatch &) const = default;
};

namespace sarn {

// customHex: the stored custom colour text, as stored; a text that is no colour paints the
// default custom colour.
QList<SarnEditorBackgroundSwatch> editorBackgroundSwatches(const QString &customHex,
                                                           bool isDarkInterface);
// The swatches as EditorBackgroundSwatchStrip.qml takes them, the one strip of every place:
// [{rawValue, title, accessibleName, hasFill, fill, isLight, isSelected}] in the strip's order.
QVariantList editorBackgroundSwatchEntries(const QString &customHex, bool isDarkInterface,
                                           const QString &selectedRawValue);
// The custom colour the picker opens on: the stored text's colour, else the default's.
QColor editorBackgroundCustomColor(const QString &customHex);
// "#RRGGBB" in upper case, each channel rounded to the nearest of 255 steps (halves away from
// zero); none for an invalid colour.
std::optional<QString> editorBackgroundHexText(const QColor &color);

} // namespace sarn

/*
 * Builds the background swatches in one pass over the modes, then reshapes each into a map for
 * QML. Colours come and go as hexadecimal text: the fills and the picker's opening colour are
 * parsed from it, and a picked colour is printed back into it. No state is kept between calls, so
 * the list must be asked for again once the custom colour, the interface's darkness or the
 * selection changes.
 */
#include "editorbackgroundswatches.h"

#include "hexcolortext.h"

#include <QVariantMap>

#include <cmath>

namespace sarn {

QList<SarnEditorBackgroundSwatch> editorBackgroundSwatches(const QString &customHex,
                                                           bool isDarkInterface)
{
    QList<SarnEditorBackgroundSwatch> swatches;
    for (const SarnEditorBackgroundMode mode : allEditorBackgroundModes()) {
        SarnEditorBackgroundSwatch swatch;
        swatch.mode = mode;
        swatch.rawValue = editorBackgroundModeRawValue(mode);
        swatch.title = editorBackgroundModeTitle(mode);
        // Only the default background resolves to no text, so it alone is left without a fill.
        if (const std::optional<QString> hex = editorBackgroundResolvedHex(mode, customHex))
            swatch.fill = colorFromHexText(*hex);
        swatch.isLight = editorBackgroundIsLightBackground(mode, customHex, isDarkInterface);
        swatches.append(swatch);
    }
    return swatches;
}

QVariantList editorBackgroundSwatchEntries(const QString &customHex, bool isDarkInterface,
                                           const QString &selectedRawValue)
{
    QVariantList entries;
    for (const SarnEditorBackgroundSwatch &swatch :
         editorBackgroundSwatches(customHex, isDarkInterface))
        entries.append(QVariantMap{
            {QStringLiteral("rawValue"), swatch.rawValue},
            {QStringLiteral("title"), swatch.title},
            {QStringLiteral("accessibleName"), QString(swatch.title + u" editor background")},
            {QStringLiteral("hasFill"), swatch.fill.has_value()},
            {QStringLiteral("fill"),
             QVariant::fromValue(swatch.fill.value_or(QColor(Qt::transparent)))},
            {QStringLiteral("isLight"), swatch.isLight},
            {QStringLiteral("isSelected"), swatch.rawValue == selectedRawValue}});
    return entries;
}

QColor editorBackgroundCustomColor(const QString &customHex)
{
    // value_or() evaluates its argument even when the text parses, so the default constant is read
    // on each call and must stay a valid six-digit colour.
    return colorFromHexText(customHex).value_or(
        *colorFromHexText(editorBackgroundDefaultCustomColorHex));
}

std::optional<QString> editorBackgroundHexText(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    // A channel of 0.5 gives 127.5, which rounds to 128 and prints as "80"; the zero fill below
    // keeps 5 as "05". Opacity is dropped.
    const auto channel = [](float value) { return int(std::lround(double(value) * 255.0)); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace sarn

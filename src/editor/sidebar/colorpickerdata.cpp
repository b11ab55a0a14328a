/*
 * Converts colours between QColor, hex text and the hue, saturation and brightness the picker
 * edits. The hex writers read their components through sRGBComponents, so an invalid colour comes
 * out as an absent value there instead of as black. The ColorPickerMath methods at the end keep no
 * state: they call the free functions and turn absent results into an empty string or an undefined
 * value for QML.
 */
#include "colorpickerdata.h"

#include <settings/hexcolortext.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// Rounds before converting and pads to two digits: 0.5 gives 127.5, rounds to 128 and is written
// "80", while 0.02 gives 5 and is written "05". Without the padding the pairs after it would
// shift.
QString hexPair(double component)
{
    // Clamped so an extended-range component still writes two digits.
    const int byte = int(std::clamp(std::round(component * 255), 0.0, 255.0));
    return QString::number(byte, 16).rightJustified(2, u'0').toUpper();
}

double unit(double value)
{
    // NaN passes through std::clamp unchanged because its comparisons are false, so non-finite
    // input is caught first. Infinity becomes 0 too, not 1.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

std::optional<SarnRGBAComponents> sRGBComponents(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // The colour may be held in another spec such as HSV; converting first makes the four reads
    // below come from one RGB value.
    const QColor rgb = color.toRgb();
    return SarnRGBAComponents{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

std::optional<QString> hexColorString(const QColor &color)
{
    const std::optional<SarnRGBAComponents> c = sRGBComponents(color);
    if (!c)
        return std::nullopt;
    return u"#"_s + hexPair(c->red) + hexPair(c->green) + hexPair(c->blue);
}

std::optional<QString> hexColorStringWithAlpha(const QColor &color)
{
    const std::optional<QString> rgb = hexColorString(color);
    if (!rgb)
        return std::nullopt;
    // The dereference needs no check of its own: hexColorString has returned text, which it does
    // only when sRGBComponents has a value for this same colour.
    return *rgb + hexPair(sRGBComponents(color)->alpha);
}

QColor colorFromPickerHSV(const SarnPickerHSV &hsv)
{
    // QColor takes hue in 0 ... 1 and wraps nothing: a full turn is red again.
    const double hue = unit(hsv.hue) >= 1 ? 0 : unit(hsv.hue);
    return QColor::fromHsvF(float(hue), float(unit(hsv.saturation)), float(unit(hsv.brightness)),
                            float(unit(hsv.alpha)))
        .toRgb();
}

SarnPickerHSV pickerHSVFromColor(const QColor &color, const SarnPickerHSV &previous)
{
    if (!color.isValid())
        return previous;
    float hue = 0;
    float saturation = 0;
    float brightness = 0;
    float alpha = 1;
    // Qt reports a hue of -1 for a colour without one, which the branches below must keep out of
    // the result.
    color.toHsv().getHsvF(&hue, &saturation, &brightness, &alpha);
    SarnPickerHSV next{hue, saturation, brightness, alpha};
    // Black is tested before grey because it needs both values restored. With a previous hue of
    // 0.6 and saturation of 0.8, black returns 0.6, 0.8 and brightness 0, so raising the
    // brightness again brings back the same tint.
    if (brightness <= 0) {
        next.hue = previous.hue;
        next.saturation = previous.saturation;
    } else if (saturation <= 0 || hue < 0) {
        next.hue = previous.hue;
    }
    return next;
}

std::optional<QColor> colorFromPickerHexText(const QString &text, bool allowsAlpha)
{
    return colorFromHexText(text, allowsAlpha ? SarnHexAlpha::Taken : SarnHexAlpha::Refused);
}

} // namespace sarn

QString ColorPickerMath::hexText(const QColor &color, bool includesAlpha) const
{
    const std::optional<QString> text =
        includesAlpha ? sarn::hexColorStringWithAlpha(color) : sarn::hexColorString(color);
    return text.value_or(QString());
}

QVariantMap ColorPickerMath::hsv(const QColor &color, const QVariant &previous) const
{
    // An undefined previous value converts to an empty map, so the defaults below apply: hue 0,
    // saturation 0, brightness 1, alpha 1.
    const QVariantMap given = previous.toMap();
    const SarnPickerHSV before{
        given.value(u"hue"_s, 0).toDouble(), given.value(u"saturation"_s, 0).toDouble(),
        given.value(u"brightness"_s, 1).toDouble(), given.value(u"alpha"_s, 1).toDouble()};
    const SarnPickerHSV next = sarn::pickerHSVFromColor(color, before);
    return {{u"hue"_s, next.hue},
            {u"saturation"_s, next.saturation},
            {u"brightness"_s, next.brightness},
            {u"alpha"_s, next.alpha}};
}

QColor ColorPickerMath::colorFromHSV(double hue, double saturation, double brightness,
                                     double alpha) const
{
    return sarn::colorFromPickerHSV({hue, saturation, brightness, alpha});
}

QVariant ColorPickerMath::colorFromHexText(const QString &text, bool allowsAlpha) const
{
    const std::optional<QColor> color = sarn::colorFromPickerHexText(text, allowsAlpha);
    // An empty QVariant reaches QML as undefined, which a script can tell apart from black.
    return color ? QVariant(*color) : QVariant();
}

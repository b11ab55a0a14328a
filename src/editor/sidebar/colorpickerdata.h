// The colour picker's arithmetic: a colour's sRGB components, its hex text with or without
// opacity, the hue, saturation and brightness the picker edits, and the hex texts its field
// takes. Pure functions; the ColorPickerMath singleton hands them to the picker's QML.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct SarnRGBAComponents
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const SarnRGBAComponents &) const = default;
};

// What the picker edits; every field in 0 ... 1.
struct SarnPickerHSV
{
    double hue = 0;
    double saturation = 0;
    double brightness = 1;
    double alpha = 1;

    bool operator==(const SarnPickerHSV &) const = default;
};

namespace sarn {

// Red, green, blue and opacity in sRGB; none for an invalid colour.
std::optional<SarnRGBAComponents> sRGBComponents(const QColor &color);
// "#RRGGBB": each component times 255, rounded half away from zero; opacity dropped. None for an
// invalid colour.
std::optional<QString> hexColorString(const QColor &color);
// "#RRGGBBAA", the opacity written as a fourth pair.
std::optional<QString> hexColorStringWithAlpha(const QColor &color);

QColor colorFromPickerHSV(const SarnPickerHSV &hsv);
// A grey has no hue and black no saturation either: those keep the previous values, so the
// picker's marks stay where the user left them.
SarnPickerHSV pickerHSVFromColor(const QColor &color, const SarnPickerHSV &previous);
// Six hexadecimal digits, or eight (the last pair the opacity) when alpha is allowed; blanks
// around and any "#" are ignored. None for anything else.
std::optional<QColor> colorFromPickerHexText(const QString &text, bool allowsAlpha);

} // namespace sarn

class ColorPickerMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The hex text the picker reports; empty for an invalid colour.
    Q_INVOKABLE QString hexText(const QColor &color, bool includesAlpha) const;
    // {hue, saturation, brightness, alpha}; `previous` is such a map, or undefined.
    Q_INVOKABLE QVariantMap hsv(const QColor &color, const QVariant &previous) const;
    Q_INVOKABLE QColor colorFromHSV(double hue, double saturation, double brightness,
                                    double alpha) const;
    // The colour the text names, or undefined.
    Q_INVOKABLE QVariant colorFromHexText(const QString &text, bool allowsAlpha) const;
};

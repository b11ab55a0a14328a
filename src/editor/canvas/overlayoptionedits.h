// What each control of the overlay options panel shows and writes. Every edit is a small JSON
// object of the overlay keys it changes, which the window merges into the selected overlay; the
// font choices write the overlay's whole font description at once. Pure functions.
#pragma once

#include "overlayselection.h"

#include <runtime/typographyfontinventory.h>

#include <QJsonObject>
#include <QList>
#include <QString>

// One entry of a picker row's menu: the value written and the text shown.
struct NativeOverlayOption
{
    QString value;
    QString label;

    bool operator==(const NativeOverlayOption &) const = default;
};

namespace sarn {

// The keywords of CSS mix-blend-mode and object-fit the panel offers, in menu order.
const QList<NativeOverlayOption> &nativeOverlayBlendOptions();
const QList<NativeOverlayOption> &nativeOverlayFitOptions();
// "Basic" and "Local Fonts"; "Normal" and "Caps".
const QList<NativeOverlayOption> &nativeOverlayFontSourceOptions();
const QList<NativeOverlayOption> &nativeOverlayTextCaseOptions();

// The sliders: the position each shows, its read-out and the change a position writes. Every
// position is clamped to the slider's range before it is written, and read-outs are whole
// numbers rounded half away from zero.
double opacitySliderValue(const NativeOverlaySelection &selection); // 0 ... 100
QString opacityValueText(const NativeOverlaySelection &selection);  // "13%"
QJsonObject opacityChange(double sliderValue);
// 0 ... the selection's corner-radius bound, a whole number.
double cornerRadiusSliderValue(const NativeOverlaySelection &selection);
QString cornerRadiusValueText(const NativeOverlaySelection &selection); // "12 px"
QJsonObject cornerRadiusChange(const NativeOverlaySelection &selection, double sliderValue);
// Size and letter spacing in thousandths of the render width, 6 ... 500 and -80 ... 200.
double fontSizeSliderValue(const NativeOverlaySelection &selection);
QString fontSizeValueText(const NativeOverlaySelection &selection);
QJsonObject fontSizeChange(double sliderValue);
// Line height in percent of the font size, 50 ... 300; stored in the font size's unit.
double lineHeightSliderValue(const NativeOverlaySelection &selection);
QString lineHeightValueText(const NativeOverlaySelection &selection);
QJsonObject lineHeightChange(const NativeOverlaySelection &selection, double sliderValue);
double trackingSliderValue(const NativeOverlaySelection &selection);
QString trackingValueText(const NativeOverlaySelection &selection);
QJsonObject trackingChange(double sliderValue);

// "caps" when the selection is in capitals, else "normal"; a choice writes the flag.
QString textCaseValue(const NativeOverlaySelection &selection);
QJsonObject textCaseChange(const QString &value);

// The Font row: the basic families, or the installed ones under the source "local"; the
// selection's own family first when none of them matches it in any letter case.
QList<NativeOverlayOption> fontFamilyOptions(const NativeOverlaySelection &selection,
                                             const QString &fontSourceMode,
                                             const SarnTypographyFontInventory &inventory);

// The axes of an installed font (sarn::variationAxes reads them from the font file).
using SarnFontAxesLookup = QList<SarnTypographyAxis> (*)(const SarnTypographyFontRecord &record);

// The twelve keys a family choice writes: family, source, fallback, CSS family list, the face
// kept (the current key when the family has it, else a regular one, else the first), its CSS
// values and variation settings, the family's faces and the face's axes.
QJsonObject fontFamilyChanges(const NativeOverlaySelection &selection, const QString &family,
                              const QString &source, const QString &faceKey,
                              const SarnTypographyFontInventory &inventory,
                              SarnFontAxesLookup axesOf);
// The seven keys a Weight choice writes: the face's key and label, its CSS values, and the axes
// of its installed font under local fonts.
QJsonObject fontFaceChanges(const NativeOverlaySelection &selection, const QString &faceKey,
                            const SarnTypographyFontInventory &inventory,
                            SarnFontAxesLookup axesOf);
// The five keys an axis value writes: the axes with every axis of that tag at the value (clamped
// and snapped), their settings, and the weight, stretch and style the registered axes stand for.
QJsonObject fontAxisChanges(const NativeOverlaySelection &selection, const QString &tag,
                            double value);

} // namespace sarn

#include "sidebarpaneldata.h"

#include "ratiooptions.h"

#include <document/numbertext.h>
#include <document/renderresolution.h>
#include <editor/canvas/facesubstitution.h>
#include <editor/canvas/fontlisting.h>
#include <settings/storedpreferences.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

constexpr double minimumStep = 0.0001;

QVariant optionalNumber(const std::optional<double> &number)
{
    return number ? QVariant(*number) : QVariant();
}

QVariant viewValue(const SarnControlValue &value)
{
    switch (value.kind()) {
    case SarnControlValue::Kind::Bool:
        return *value.boolValue();
    case SarnControlValue::Kind::Number:
        return *value.numberValue();
    case SarnControlValue::Kind::Text:
        break;
    }
    return value.textValue().value_or(QString());
}

QVariantMap pickerOption(const QString &value, const QString &label)
{
    return {{u"value"_s, value}, {u"label"_s, label}};
}

QVariantMap axisRow(const SarnTypographyAxis &axis)
{
    // An axis read from a document may have no usable range; its row then shows the value only.
    const bool hasRange =
        std::isfinite(axis.min) && std::isfinite(axis.max) && axis.min <= axis.max;
    return {
        {u"tag"_s, axis.tag},
        {u"label"_s, axis.label},
        {u"value"_s, axis.value},
        {u"valueText"_s, formatControlNumber(axis.value)},
        {u"min"_s, axis.min},
        {u"max"_s, axis.max},
        {u"step"_s, axis.step < minimumStep ? minimumStep : axis.step},
        {u"showsSlider"_s, hasRange},
    };
}

} // namespace

QVariantList sidebarRatioChips(const QString &ratio)
{
    const QString selected = normalizedAspectRatio(ratio);
    QList<SarnAspectRatioOption> options = SarnAspectRatioOption::presets();
    const bool isPreset = std::any_of(options.cbegin(), options.cend(),
                                      [&](const auto &option) { return option.value == selected; });
    if (!isPreset)
        options.append({SarnAspectRatioOption::displayLabel(selected), selected});
    QVariantList chips;
    for (const SarnAspectRatioOption &option : options) {
        chips.append(QVariantMap{{u"value"_s, option.value},
                                 {u"label"_s, option.label},
                                 {u"selected"_s, option.value == selected}});
    }
    return chips;
}

QString typographyBadgeText(const SarnTypographyState &state)
{
    if (state.hasAxes())
        return u"Variable"_s;
    if (const QString face = state.selectedFaceLabel(); !face.isEmpty())
        return face;
    if (const QString family = state.displayFamily(); !family.isEmpty())
        return family;
    return u"Default"_s;
}

QVariantMap typographyCardData(const SarnTypographyState &state, bool isLoadingFonts)
{
    QVariantList familyOptions;
    for (const QString &name : typographyFamilyNames(state))
        familyOptions.append(pickerOption(name, name));
    QVariantList faceOptions;
    for (const SarnTypographyFace &face : state.faces)
        faceOptions.append(pickerOption(face.key, face.label));
    QVariantList axes;
    for (const SarnTypographyAxis &axis : state.axes)
        axes.append(axisRow(axis));
    const QString family = state.displayFamily();
    return {
        {u"exposesControls"_s, state.canSelectFont()},
        {u"badge"_s, typographyBadgeText(state)},
        {u"showsProgress"_s, isLoadingFonts || state.localFontsBusy},
        {u"basicFontsOn"_s, !state.usesLocalFonts()},
        {u"localFontsOn"_s, state.usesLocalFonts()},
        {u"basicSwitchDisabled"_s, isLoadingFonts},
        {u"localSwitchDisabled"_s, isLoadingFonts || !state.localFontsSupported},
        {u"pickersDisabled"_s, isLoadingFonts},
        {u"familyOptions"_s, familyOptions},
        {u"familySelection"_s, family},
        // Said under the picker while the document's face is not on this computer.
        {u"faceNotice"_s, sarn::faceSubstitution(family, state.fallbackFamily).notice()},
        {u"showsFacePicker"_s, !state.hasAxes() && state.faces.size() >= 2},
        {u"faceOptions"_s, faceOptions},
        {u"faceSelection"_s, typographyFaceSelection(state)},
        {u"axes"_s, axes},
        {u"axisError"_s, state.axisError},
        {u"noticeText"_s, u"This Sarn is not exposing editable typeface controls."_s},
        {u"activeFamilyText"_s, family.isEmpty() ? QString() : u"Active family: "_s + family},
    };
}

QString sidebarControlRowKind(const SarnControl &control)
{
    switch (control.rowKind()) {
    case SarnControlRowKind::Asset:
        return u"asset"_s;
    case SarnControlRowKind::Button:
        return u"button"_s;
    case SarnControlRowKind::Toggle:
        return u"toggle"_s;
    case SarnControlRowKind::Select:
        return u"select"_s;
    case SarnControlRowKind::Color:
        return u"color"_s;
    case SarnControlRowKind::Slider:
        return u"slider"_s;
    case SarnControlRowKind::Text:
        break;
    }
    return u"text"_s;
}

QString sidebarControlBindKind(const SarnControl &control)
{
    if (control.isSlider() || control.isToggle())
        return u"value"_s;
    if (control.isColor())
        return u"color"_s;
    if (control.isAsset() || control.isButton() || control.isSelect())
        return {};
    return u"text"_s;
}

QVariantMap sidebarControlRow(const SarnControl &control)
{
    return {
        {u"key"_s, control.key},
        {u"label"_s, control.label},
        {u"type"_s, control.type},
        {u"rowKind"_s, sidebarControlRowKind(control)},
        {u"isSlider"_s, control.isSlider()},
        {u"bindKind"_s, sidebarControlBindKind(control)},
        {u"isMultiline"_s, control.isMultiline},
        {u"min"_s, optionalNumber(control.min)},
        {u"max"_s, optionalNumber(control.max)},
        {u"step"_s, optionalNumber(control.step)},
        {u"unit"_s, control.unit.value_or(QString())},
        {u"options"_s, control.options},
        {u"actionHelp"_s, control.action.value_or(control.key)},
    };
}

double sidebarSliderNumber(const SarnControl &control, const SarnControlValue &value)
{
    return value.numberValue().value_or(control.min.value_or(0));
}

std::optional<double> committedControlNumber(const QString &text, const SarnSliderRange &range,
                                             double step)
{
    QString cleaned = text.trimmed();
    cleaned.replace(u',', u'.');
    const std::optional<double> number = parseFiniteNumber(cleaned);
    if (!number)
        return std::nullopt;
    const double clamped = std::max(range.lower, std::min(*number, range.upper));
    return snappedSliderValue(clamped, range, step);
}

std::optional<QString> controlColorText(const QString &text, bool allowsShortForm)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // ASCII only: other scripts' digits are digits too, but no colour.
    const bool allHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
               (unit >= u'A' && unit <= u'F');
    });
    if (!allHex)
        return std::nullopt;
    if (allowsShortForm && digits.size() == 3) {
        QString doubled;
        for (const QChar digit : std::as_const(digits))
            doubled.append(digit).append(digit);
        digits = doubled;
    }
    if (digits.size() != 6)
        return std::nullopt;
    return u"#"_s + digits.toUpper();
}

QVariantMap sidebarControlValueEntry(const SarnControl &control, const SarnControlValue &value)
{
    const SarnSliderRange range = sliderRange(control, value);
    const double number = sidebarSliderNumber(control, value);
    const QString text = value.displayText();
    return {
        {u"value"_s, viewValue(value)},
        {u"text"_s, text},
        {u"isOn"_s, value.boolValue().value_or(false)},
        {u"number"_s, number},
        {u"numberText"_s, formatControlNumber(number)},
        {u"from"_s, range.lower},
        {u"to"_s, range.upper},
        {u"stepSize"_s, sliderStep(control)},
        {u"swatch"_s, colorFromNormalizedHex(text).value_or(QColor(Qt::white))},
    };
}

std::optional<SarnControlValue> sidebarControlValueFromView(const SarnControl &control,
                                                            const SarnControlValue &current,
                                                            const QVariant &written)
{
    const QString kind = sidebarControlRowKind(control);
    if (kind == u"asset" || kind == u"button")
        return std::nullopt;
    if (kind == u"toggle")
        return SarnControlValue::fromBool(written.toBool());
    if (kind == u"slider") {
        // A number itself: QVariant would read a text, a flag or a list's one number as one.
        static const QList<int> numberTypes{QMetaType::Double,   QMetaType::Float,
                                            QMetaType::Int,      QMetaType::UInt,
                                            QMetaType::LongLong, QMetaType::ULongLong};
        bool isNumber = false;
        const double number = written.toDouble(&isNumber);
        if (!isNumber || !numberTypes.contains(written.typeId()) || !std::isfinite(number))
            return std::nullopt;
        return SarnControlValue::fromNumber(
            snappedSliderValue(number, sliderRange(control, current), sliderStep(control)));
    }
    if (kind == u"color") {
        const std::optional<QString> color = controlColorText(written.toString(), false);
        return color ? std::optional(SarnControlValue::fromText(*color)) : std::nullopt;
    }
    return SarnControlValue::fromText(written.toString());
}

QColor sidebarSaveStateColor(bool isDirty)
{
    // The system red and green.
    return isDirty ? QColor(255, 59, 48) : QColor(52, 199, 89);
}

QString sidebarSaveStateLabel(bool isCloudDocument, bool isDirty)
{
    if (isCloudDocument)
        return isDirty ? u"Online changes not saved"_s : u"Online changes saved"_s;
    return isDirty ? u"Local changes not saved"_s : u"Local changes saved"_s;
}

} // namespace sarn

// What a binding drives: a control's value, one channel of a colour control, or the word list of
// a text control; with the titles, symbols and menu texts the editor and the phone show for it.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

struct SarnExternalControlEvent;

enum class SarnExternalControlBindingTargetKind {
    ControlValue,
    ColorHue,
    ColorSaturation,
    ColorBrightness,
    TextWords,
    TextNextWord,
    TextWordSlider,
};

namespace sarn {

// "controlValue", "colorHue", … "textWordSlider".
QString targetKindRawValue(SarnExternalControlBindingTargetKind kind);
// Exact, case-sensitive raw value; anything else is absent.
std::optional<SarnExternalControlBindingTargetKind> targetKindFromRawValue(const QString &text);
// "Control", "Hue", "Saturation", "Brightness", "Text Words", "Next Word", "Word Slider".
QString targetKindTitle(SarnExternalControlBindingTargetKind kind);
// The symbol's name in the symbol map.
QString targetKindSystemImageName(SarnExternalControlBindingTargetKind kind);
// "Bind External Control", "Bind Hue", … "Bind Text Words...".
QString targetKindBindMenuTitle(SarnExternalControlBindingTargetKind kind);
// What a phone's binding title adds to the control's name (" Hue", " Words"); empty for a
// control's value.
QString targetKindPhoneTitleSuffix(SarnExternalControlBindingTargetKind kind);

bool isColorChannel(SarnExternalControlBindingTargetKind kind);
bool isWordListKind(SarnExternalControlBindingTargetKind kind);
// What an event bound to the kind drives: a word list steps to its next word when a button, a
// note or a two-valued controller moves it and scrubs through its words when a fader does.
SarnExternalControlBindingTargetKind resolvedKind(SarnExternalControlBindingTargetKind kind,
                                                  const SarnExternalControlEvent &event);

} // namespace sarn

inline size_t qHash(SarnExternalControlBindingTargetKind kind, size_t seed = 0) noexcept
{
    return qHash(sarn::targetKindRawValue(kind), seed);
}

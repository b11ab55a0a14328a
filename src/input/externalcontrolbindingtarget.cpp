#include "externalcontrolbindingtarget.h"

using namespace Qt::Literals::StringLiterals;
using Kind = SarnExternalControlBindingTargetKind;

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::controlValue(const QString &controlKey)
{
    return {Kind::ControlValue, controlKey};
}

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::colorHue(const QString &controlKey)
{
    return {Kind::ColorHue, controlKey};
}

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::colorSaturation(const QString &controlKey)
{
    return {Kind::ColorSaturation, controlKey};
}

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::colorBrightness(const QString &controlKey)
{
    return {Kind::ColorBrightness, controlKey};
}

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::textWords(const QString &controlKey)
{
    return {Kind::TextWords, controlKey};
}

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::textNextWord(const QString &controlKey)
{
    return {Kind::TextNextWord, controlKey};
}

SarnExternalControlBindingTarget
SarnExternalControlBindingTarget::textWordSlider(const QString &controlKey)
{
    return {Kind::TextWordSlider, controlKey};
}

QString SarnExternalControlBindingTarget::storageKey() const
{
    return sarn::targetKindRawValue(kind) + u':' + controlKey;
}

size_t qHash(const SarnExternalControlBindingTarget &target, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, sarn::targetKindRawValue(target.kind));
    return combine(seed, target.controlKey);
}

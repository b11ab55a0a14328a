// What one binding drives: a kind and the key of the control (a document control's key, or
// "post-effect-" and an effect's key). Bindings are kept under the target's storage key.
#pragma once

#include "externalcontrolbindingtargetkind.h"

#include <QHashFunctions>
#include <QString>

struct SarnExternalControlBindingTarget
{
    SarnExternalControlBindingTargetKind kind = SarnExternalControlBindingTargetKind::ControlValue;
    QString controlKey;

    static SarnExternalControlBindingTarget controlValue(const QString &controlKey);
    static SarnExternalControlBindingTarget colorHue(const QString &controlKey);
    static SarnExternalControlBindingTarget colorSaturation(const QString &controlKey);
    static SarnExternalControlBindingTarget colorBrightness(const QString &controlKey);
    static SarnExternalControlBindingTarget textWords(const QString &controlKey);
    static SarnExternalControlBindingTarget textNextWord(const QString &controlKey);
    static SarnExternalControlBindingTarget textWordSlider(const QString &controlKey);

    // The kind's raw value, ":" and the control key ("colorHue:accent"); also the target's
    // identifier on the phone.
    QString storageKey() const;

    bool operator==(const SarnExternalControlBindingTarget &) const = default;
};

// The kind's raw value, then the control key.
size_t qHash(const SarnExternalControlBindingTarget &target, size_t seed = 0) noexcept;

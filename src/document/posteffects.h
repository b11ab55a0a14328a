// The fixed catalogue of post effects: whole-canvas filters the renderer applies to a tool. The
// catalogue says how each effect's entry in the overlay state's post-effects object is read and
// written; the entries themselves live in SarnOverlayState.
#pragma once

#include <QList>
#include <QString>

#include <optional>

struct SarnPostEffectDefinition
{
    enum class ControlKind { Slider, Toggle };

    // "slider" / "toggle"
    static QString controlKindName(ControlKind kind);
    // Exact names only.
    static std::optional<ControlKind> controlKindFromName(const QString &name);

    QString key; // member name in the post-effects object; unique in the catalogue
    QString label;
    ControlKind kind = ControlKind::Slider;
    double defaultValue = 0; // a slider at this value (within 1e-6) is switched off
    double min = 0;
    double max = 1;
    double step = 1;
    QString unit;
    std::optional<int> variantCount;     // variants are numbered from 1
    std::optional<QString> colorDefault; // "#" and six hexadecimal digits

    // The fifteen effects in their default display order.
    static const QList<SarnPostEffectDefinition> &all();
    // Name of the post-effects group in the control layout.
    static const QString &groupName();

    // The catalogue entry of a key or of a control key.
    static std::optional<SarnPostEffectDefinition> fromKey(const QString &key);
    static std::optional<SarnPostEffectDefinition> fromControlKey(const QString &controlKey);

    const QString &id() const { return key; }

    // The effect's item id in the control layout and for external-control bindings:
    // "post-effect-" and the key, the two texture keys written with hyphens.
    QString controlKey() const;

    // The colour shown before the user picks one: colorDefault, else "#000000".
    QString displayColorDefault() const;

    bool operator==(const SarnPostEffectDefinition &) const = default;
};

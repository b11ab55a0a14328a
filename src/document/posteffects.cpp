/*
 * Holds the fixed table of post effects and the lookups over it. The table is built once, and both
 * lookups walk it in order and hand out copies of the matching entry. The control key is derived
 * from the key and not stored, so its spelling is decided in one place.
 */
#include "posteffects.h"

#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "overlaylayers.h"
#include "overlaystate.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The values are passed by position and must follow the member order of the struct. The two
// optional arguments are ordered as well: an effect with a colour but no variants has to pass an
// empty variant count first, as the vignette does.
SarnPostEffectDefinition slider(const QString &key, const QString &label, double defaultValue,
                                double min, double max, double step, const QString &unit,
                                std::optional<int> variantCount = std::nullopt,
                                std::optional<QString> colorDefault = std::nullopt)
{
    return {key,          label, SarnPostEffectDefinition::ControlKind::Slider,
            defaultValue, min,   max,
            step,         unit,  variantCount,
            colorDefault};
}

} // namespace

QString SarnPostEffectDefinition::controlKindName(ControlKind kind)
{
    return kind == ControlKind::Toggle ? u"toggle"_s : u"slider"_s;
}

std::optional<SarnPostEffectDefinition::ControlKind>
SarnPostEffectDefinition::controlKindFromName(const QString &name)
{
    if (name == u"slider")
        return ControlKind::Slider;
    if (name == u"toggle")
        return ControlKind::Toggle;
    return std::nullopt;
}

const QList<SarnPostEffectDefinition> &SarnPostEffectDefinition::all()
{
    // Built on the first call and kept for the rest of the run, so references to the list stay
    // valid. The sequence is the default display order, so moving an entry changes what users see.
    static const QList<SarnPostEffectDefinition> definitions{
        slider(u"brightness"_s, u"Brightness"_s, 100, 0, 200, 1, u"%"_s),
        slider(u"contrast"_s, u"Contrast"_s, 100, 0, 200, 1, u"%"_s),
        slider(u"saturation"_s, u"Saturation"_s, 100, 0, 200, 1, u"%"_s),
        slider(u"hue"_s, u"Hue"_s, 0, -180, 180, 1, u"deg"_s),
        slider(u"clarity"_s, u"Clarity"_s, 0, 0, 100, 1, u"%"_s),
        {u"invert"_s, u"Invert"_s, ControlKind::Toggle, 0, 0, 1, 1, QString(), std::nullopt,
         std::nullopt},
        slider(u"grain"_s, u"Grain"_s, 0, 0, 100, 1, u"%"_s),
        slider(u"paperTexture"_s, u"Paper Texture"_s, 0, 0, 100, 1, u"%"_s, 2),
        slider(u"plasticTexture"_s, u"Plastic Texture"_s, 0, 0, 100, 1, u"%"_s, 2),
        slider(u"halftone"_s, u"Halftone"_s, 0, 0, 100, 1, u"%"_s),
        slider(u"threshold"_s, u"Threshold"_s, 50, 0, 100, 1, u"%"_s),
        slider(u"duotone"_s, u"Duotone"_s, 0, 0, 100, 1, u"%"_s),
        slider(u"vignette"_s, u"Vignette"_s, 0, 0, 100, 1, u"%"_s, std::nullopt, u"#000000"_s),
        slider(u"bloom"_s, u"Bloom"_s, 0, 0, 100, 1, u"%"_s),
        slider(u"blur"_s, u"Blur"_s, 0, 0, 40, 0.5, u"px"_s),
    };
    return definitions;
}

const QString &SarnPostEffectDefinition::groupName()
{
    static const QString name = u"Post Effects"_s;
    return name;
}

// The comparison is case-sensitive, and an unknown key gives nothing.
std::optional<SarnPostEffectDefinition> SarnPostEffectDefinition::fromKey(const QString &key)
{
    for (const SarnPostEffectDefinition &definition : all()) {
        if (definition.key == key)
            return definition;
    }
    return std::nullopt;
}

std::optional<SarnPostEffectDefinition>
SarnPostEffectDefinition::fromControlKey(const QString &controlKey)
{
    // Comparing the derived keys keeps this the exact inverse of controlKey():
    // "post-effect-paper-texture" finds the paper texture, while "post-effect-paperTexture" finds
    // nothing.
    for (const SarnPostEffectDefinition &definition : all()) {
        if (definition.controlKey() == controlKey)
            return definition;
    }
    return std::nullopt;
}

// A further key in camel case would need its own line here to be written with hyphens.
QString SarnPostEffectDefinition::controlKey() const
{
    // Only the two camel-case keys are spelled differently; every other key is one word.
    if (key == u"paperTexture")
        return u"post-effect-paper-texture"_s;
    if (key == u"plasticTexture")
        return u"post-effect-plastic-texture"_s;
    return u"post-effect-"_s + key;
}

QString SarnPostEffectDefinition::displayColorDefault() const
{
    return colorDefault.value_or(u"#000000"_s);
}

#include "externalcontrolbindingtargetkind.h"

#include "externalcontrolevent.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = SarnExternalControlBindingTargetKind;

struct KindTexts
{
    Kind kind;
    const char16_t *rawValue;
    const char16_t *title;
    const char16_t *symbol;
    const char16_t *bindMenuTitle;
    const char16_t *phoneSuffix;
};

constexpr std::array<KindTexts, 7> kindTexts{{
    {Kind::ControlValue, u"controlValue", u"Control", u"slider.horizontal.3",
     u"Bind External Control", u""},
    {Kind::ColorHue, u"colorHue", u"Hue", u"paintpalette", u"Bind Hue", u" Hue"},
    {Kind::ColorSaturation, u"colorSaturation", u"Saturation", u"circle.lefthalf.filled",
     u"Bind Saturation", u" Saturation"},
    {Kind::ColorBrightness, u"colorBrightness", u"Brightness", u"sun.max", u"Bind Brightness",
     u" Brightness"},
    {Kind::TextWords, u"textWords", u"Text Words", u"textformat", u"Bind Text Words...", u" Words"},
    {Kind::TextNextWord, u"textNextWord", u"Next Word", u"textformat", u"Bind Next Word",
     u" Next Word"},
    {Kind::TextWordSlider, u"textWordSlider", u"Word Slider", u"textformat.abc.dottedunderline",
     u"Bind Word Slider", u" Word Slider"},
}};

const KindTexts &textsOf(Kind kind)
{
    return kindTexts[static_cast<size_t>(kind)];
}

} // namespace

namespace sarn {

QString targetKindRawValue(SarnExternalControlBindingTargetKind kind)
{
    return QString::fromUtf16(textsOf(kind).rawValue);
}

std::optional<SarnExternalControlBindingTargetKind> targetKindFromRawValue(const QString &text)
{
    for (const KindTexts &texts : kindTexts)
        if (text == QStringView(texts.rawValue))
            return texts.kind;
    return std::nullopt;
}

QString targetKindTitle(SarnExternalControlBindingTargetKind kind)
{
    return QString::fromUtf16(textsOf(kind).title);
}

QString targetKindSystemImageName(SarnExternalControlBindingTargetKind kind)
{
    return QString::fromUtf16(textsOf(kind).symbol);
}

QString targetKindBindMenuTitle(SarnExternalControlBindingTargetKind kind)
{
    return QString::fromUtf16(textsOf(kind).bindMenuTitle);
}

QString targetKindPhoneTitleSuffix(SarnExternalControlBindingTargetKind kind)
{
    return QString::fromUtf16(textsOf(kind).phoneSuffix);
}

bool isColorChannel(SarnExternalControlBindingTargetKind kind)
{
    return kind == Kind::ColorHue || kind == Kind::ColorSaturation || kind == Kind::ColorBrightness;
}

bool isWordListKind(SarnExternalControlBindingTargetKind kind)
{
    return kind == Kind::TextWords || kind == Kind::TextNextWord || kind == Kind::TextWordSlider;
}

SarnExternalControlBindingTargetKind resolvedKind(SarnExternalControlBindingTargetKind kind,
                                                  const SarnExternalControlEvent &event)
{
    if (kind != Kind::TextWords)
        return kind;
    return event.isButtonLike() ? Kind::TextNextWord : Kind::TextWordSlider;
}

} // namespace sarn

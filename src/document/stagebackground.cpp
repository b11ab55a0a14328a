#include "stagebackground.h"

#include "jsonvalues.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString normalizedHexColor(const QString &text)
{
    static const QRegularExpression sixDigits(u"^#[0-9a-fA-F]{6}$"_s);
    static const QRegularExpression threeDigits(u"^#[0-9a-fA-F]{3}$"_s);

    const QString trimmed = text.trimmed();
    if (sixDigits.match(trimmed).hasMatch())
        return trimmed;
    if (threeDigits.match(trimmed).hasMatch()) {
        QString doubled(1, u'#');
        for (qsizetype i = 1; i < trimmed.size(); ++i)
            doubled.append(trimmed.at(i)).append(trimmed.at(i));
        return doubled;
    }
    return u"#ffffff"_s;
}

} // namespace sarn

namespace {

double clampedOpacity(double value)
{
    // NaN compares false against everything, so it has to be caught before the clamp.
    if (std::isnan(value) || value > 1.0)
        return 1.0;
    return value < 0.0 ? 0.0 : value;
}

} // namespace

const QString &SarnStageBackgroundState::backgroundLayerSource()
{
    static const QString source = u"background-layer"_s;
    return source;
}

SarnStageBackgroundState::SarnStageBackgroundState(bool isTransparent, const QString &colorText,
                                                   double opacityValue, const QString &sourceText)
    : transparent(isTransparent)
    , color(sarn::normalizedHexColor(colorText))
    , source(sourceText.trimmed())
{
    if (source.isEmpty())
        source = backgroundLayerSource();
    const double clamped = clampedOpacity(opacityValue);
    transparent = transparent || clamped <= 0.0;
    // Plain 0.0 rather than the clamped value, so a -0.0 input cannot leak into the JSON form.
    opacity = transparent ? 0.0 : clamped;
}

const SarnStageBackgroundState &SarnStageBackgroundState::defaultState()
{
    static const SarnStageBackgroundState state(true, u"#ffffff"_s, 0.0);
    return state;
}

SarnStageBackgroundState SarnStageBackgroundState::fromStage(const QJsonValue &stage)
{
    const QJsonObject background = stage.toObject().value(u"background"_s).toObject();

    // Any other source is a background this system does not draw: fall back as a whole.
    const QJsonValue sourceValue = background.value(u"source"_s);
    if (!sourceValue.isString() || sourceValue.toString().trimmed() != backgroundLayerSource())
        return defaultState();

    const QJsonValue colorValue = background.value(u"color"_s);
    const QString colorText = colorValue.isString() ? colorValue.toString() : u"#ffffff"_s;
    // A missing or unreadable opacity reads as 0, which makes the background transparent.
    const double opacityValue = sarn::jsonDoubleValue(background.value(u"opacity"_s)).value_or(0.0);
    return SarnStageBackgroundState(sarn::flagValue(background.value(u"transparent"_s)), colorText,
                                    opacityValue, backgroundLayerSource());
}

QJsonObject SarnStageBackgroundState::dictionary() const
{
    return QJsonObject{
        {u"source"_s, source},
        {u"transparent"_s, transparent},
        {u"color"_s, color},
        {u"opacity"_s, opacity},
    };
}

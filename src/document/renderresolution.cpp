/*
 * Models the size at which a tool is rendered: automatic, following the view, or custom, with
 * fixed pixel sides. Stored JSON and edits pass through the normalising constructor, which bounds
 * the sides and rewrites the ratio text; edits return new values and leave the old one alone.
 * Layout metrics and renderer settings are then derived from the result, and both apply the same
 * pixel ratio to outputs wider than the reference width. A side of 0 means unset, and the custom
 * results are empty until both sides are positive.
 */
#include "renderresolution.h"

#include "jsonvalues.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

using Mode = SarnRenderResolution::Mode;

// Keeps the preview scale above zero when the view has no size yet.
constexpr double kMinimumScale = 0.001;

// A stored side: 0 stands for unset, so anything below 1 becomes 0.
qint64 storedDimension(qint64 value)
{
    if (value < 1)
        return 0;
    return std::min(value, SarnRenderResolution::maximumDimension);
}

// Nothing means that the value is not a number, so the caller can use its fallback; a negative
// number is still a number and becomes 0, which is unset.
std::optional<qint64> storedDimension(const QJsonValue &value)
{
    const std::optional<double> number = sarn::jsonDoubleValue(value);
    if (!number)
        return std::nullopt;
    return sarn::roundedClampedInt64(*number, 0, SarnRenderResolution::maximumDimension);
}

// A view side the floors can work with: not-a-number and infinities would spread into the
// layout size and the scale.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

namespace sarn {

// " 16:9 " becomes "16/9", "A3" becomes "297/420" and a blank text becomes "free". Other texts are
// not checked for being a ratio.
QString normalizedAspectRatio(const QString &text)
{
    QString ratio = text.trimmed().toLower();
    ratio.replace(u':', u'/');
    if (ratio.isEmpty())
        return u"free"_s;
    if (ratio == u"a3")
        return u"297/420"_s;
    return ratio;
}

} // namespace sarn

std::optional<SarnRenderSize> SarnRenderSize::positive(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return SarnRenderSize{width, height};
}

std::optional<SarnRenderSize> SarnRenderSize::rounded(double width, double height)
{
    // Tested before rounding, since infinity would otherwise be clamped to a huge but valid side.
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    // Rounding comes before the sign test, so a side of 0.4 becomes 0 and the size is refused.
    return positive(sarn::roundedClampedInt64(width, sarn::int64Min, sarn::int64Max),
                    sarn::roundedClampedInt64(height, sarn::int64Min, sarn::int64Max));
}

double SarnRenderSize::aspectRatio() const
{
    // The floor of 1 avoids a division by zero for a size that was not made through positive().
    return static_cast<double>(width) / static_cast<double>(std::max<qint64>(height, 1));
}

QString SarnRenderSize::label() const
{
    return QString::number(width) + u'x' + QString::number(height);
}

QString SarnRenderResolution::modeWireName(Mode mode)
{
    return mode == Mode::Custom ? u"custom"_s : u"auto"_s;
}

std::optional<SarnRenderResolution::Mode>
SarnRenderResolution::modeFromWireName(const QString &name)
{
    if (name == u"auto")
        return Mode::Auto;
    if (name == u"custom")
        return Mode::Custom;
    return std::nullopt;
}

// The braced returns in this file end here, so they can pass unchecked sides and raw ratio texts.
SarnRenderResolution::SarnRenderResolution(Mode initialMode, qint64 initialWidth,
                                           qint64 initialHeight, bool initialAspectLocked,
                                           const QString &initialPreviousRatio)
    : mode(initialMode)
    , width(storedDimension(initialWidth))
    , height(storedDimension(initialHeight))
    , aspectLocked(initialAspectLocked)
    , previousRatio(sarn::normalizedAspectRatio(initialPreviousRatio))
{}

const SarnRenderResolution &SarnRenderResolution::defaultValue()
{
    static const SarnRenderResolution value;
    return value;
}

SarnRenderResolution SarnRenderResolution::fromObject(const QJsonValue &object,
                                                      const SarnRenderResolution &fallback,
                                                      const QString &ratio)
{
    // Everything but the ratio comes from the fallback; its own previous ratio is replaced by the
    // one given.
    if (!object.isObject())
        return {fallback.mode, fallback.width, fallback.height, fallback.aspectLocked, ratio};

    const QJsonObject fields = object.toObject();
    // The mode is read case-sensitively and never taken from the fallback: a stored resolution
    // that does not say "custom" is automatic.
    const Mode mode =
        sarn::jsonStringValue(fields.value(u"mode")) == u"custom"_s ? Mode::Custom : Mode::Auto;
    const QString previous = sarn::jsonStringValue(fields.value(u"previousRatio")).value_or(ratio);
    // The fallback applies only when the member is not a number: a stored -5 gives 0, not the
    // fallback's width.
    const qint64 width = storedDimension(fields.value(u"width")).value_or(fallback.width);
    const qint64 height = storedDimension(fields.value(u"height")).value_or(fallback.height);
    const bool locked =
        optionalFlagValue(fields.value(u"aspectLocked")).value_or(fallback.aspectLocked);
    return {mode, width, height, locked, previous};
}

std::optional<bool> SarnRenderResolution::optionalFlagValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // As a number, 2 counts as true, but the text "2" matches no word below and gives nothing.
    if (value.isDouble())
        return value.toDouble() != 0.0;
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"1")
        return true;
    if (text == u"false" || text == u"no" || text == u"0")
        return false;
    return std::nullopt;
}

QJsonObject SarnRenderResolution::jsonObject() const
{
    return QJsonObject{
        {u"mode"_s, modeWireName(mode)},
        {u"width"_s, width},
        {u"height"_s, height},
        {u"aspectLocked"_s, aspectLocked},
        {u"previousRatio"_s, previousRatio},
    };
}

SarnRenderResolution SarnRenderResolution::switchingToAuto(const QString &ratio) const
{
    // The custom sides stay in the value although automatic mode ignores them, so they are not
    // lost by switching.
    return {Mode::Auto, width, height, aspectLocked, ratio};
}

SarnRenderResolution
SarnRenderResolution::resettingToAuto(const std::optional<QString> &ratio) const
{
    return {Mode::Auto, width, height, aspectLocked, ratio.value_or(previousRatio)};
}

SarnRenderResolution SarnRenderResolution::custom(qint64 customWidth, qint64 customHeight,
                                                  bool locked, const QString &ratio) const
{
    // The ratio is remembered only on the way from automatic to custom. Going custom at "16/9"
    // stores "16/9"; a second call while custom keeps it, whatever ratio is passed, so repeated
    // size edits cannot overwrite the ratio to return to.
    return {Mode::Custom, customWidth, customHeight, locked,
            mode == Mode::Custom ? previousRatio : ratio};
}

std::optional<SarnRenderSize> SarnRenderResolution::customOutputSize() const
{
    if (mode != Mode::Custom)
        return std::nullopt;
    return positiveSize();
}

std::optional<SarnRenderSize> SarnRenderResolution::positiveSize() const
{
    return SarnRenderSize::positive(width, height);
}

std::optional<QString> SarnRenderResolution::customAspectRatio() const
{
    // Without this check an unset side would be raised to 1 by ratioText and look like a real
    // ratio.
    if (!customOutputSize())
        return std::nullopt;
    return ratioText(width, height);
}

std::optional<double> SarnRenderResolution::customAspectValue() const
{
    if (!customOutputSize())
        return std::nullopt;
    // The check above guarantees a height of at least 1, so the division is defined.
    return static_cast<double>(width) / static_cast<double>(height);
}

bool SarnRenderResolution::isLargeCustomOutput() const
{
    // One long side is enough, and a size kept in automatic mode does not count.
    return customOutputSize() && (width > largeOutputThreshold || height > largeOutputThreshold);
}

QString SarnRenderResolution::ratioText(qint64 ratioWidth, qint64 ratioHeight)
{
    // The ratio is not reduced: 1920 and 1080 give "1920/1080".
    return QString::number(std::max<qint64>(ratioWidth, 1)) + u'/' +
           QString::number(std::max<qint64>(ratioHeight, 1));
}

qint64 SarnRenderResolution::clampedDimension(qint64 value)
{
    // Unlike the stored form, 0 becomes 1 here and cannot stand for unset.
    return std::clamp<qint64>(value, 1, maximumDimension);
}

// With a reference width of 1000, an output of 2000 by 1000 is laid out at 1000 by 500 with factor
// 2. In a view of 500 by 500 the two scales are 0.5 and 1, and the smaller one is used so that the
// whole frame fits.
SarnRenderFrameMetrics SarnRenderResolution::frameMetrics(double viewWidth, double viewHeight) const
{
    viewWidth = finiteOrZero(viewWidth);
    viewHeight = finiteOrZero(viewHeight);
    // The view itself becomes the layout, at least 1 by 1, and the empty factor says that no pixel
    // ratio is imposed.
    if (mode == Mode::Auto || width <= 0 || height <= 0)
        return {std::max(viewWidth, 1.0), std::max(viewHeight, 1.0), 1.0, std::nullopt};

    const auto reference = static_cast<double>(pixelRatioReferenceWidth);
    const auto pixelWidth = static_cast<double>(width);
    const auto pixelHeight = static_cast<double>(height);
    const bool wide = width > pixelRatioReferenceWidth;
    const double factor = wide ? pixelWidth / reference : 1.0;
    // Scaling by reference / width rather than dividing by the rounded factor keeps a wide
    // output exactly at the reference width (1003 / (1003 / 1000.0) is not 1000).
    const double renderWidth = std::max(wide ? reference : pixelWidth, 1.0);
    // A very flat output can shrink below one unit: 4000 by 1 at a reference of 1000 would be 0.25
    // high, so it is raised to 1.
    const double renderHeight =
        std::max(wide ? pixelHeight * reference / pixelWidth : pixelHeight, 1.0);
    const double scale = std::min(std::max(viewWidth / renderWidth, kMinimumScale),
                                  std::max(viewHeight / renderHeight, kMinimumScale));
    return {renderWidth, renderHeight, scale, factor};
}

SarnRenderSettings::SarnRenderSettings(const SarnRenderResolution &resolution)
    : mode(resolution.mode)
    , outputSize(resolution.customOutputSize())
{
    // Leaves the override at its initial value, because there is no custom size to match.
    if (resolution.mode != Mode::Custom || resolution.height <= 0 || resolution.width <= 0)
        return;
    // Must stay in step with the factor in frameMetrics, or the layout and the rendered pixels
    // would disagree.
    devicePixelRatioOverride =
        resolution.width > SarnRenderResolution::pixelRatioReferenceWidth
            ? static_cast<double>(resolution.width) /
                  static_cast<double>(SarnRenderResolution::pixelRatioReferenceWidth)
            : 1.0;
}

const SarnRenderSettings &SarnRenderSettings::defaultValue()
{
    static const SarnRenderSettings value(SarnRenderResolution::defaultValue());
    return value;
}

SarnRenderMetricsEvent SarnRenderMetricsEvent::fromReport(std::optional<double> width,
                                                          std::optional<double> height,
                                                          std::optional<double> framesPerSecond)
{
    SarnRenderMetricsEvent event;
    // A size needs both sides, while the frame rate below is read on its own, so one bad value
    // does not discard the other.
    if (width && height)
        event.size = SarnRenderSize::rounded(*width, *height);
    if (framesPerSecond && std::isfinite(*framesPerSecond))
        event.framesPerSecond =
            sarn::roundedClampedInt64(*framesPerSecond, sarn::int64Min, sarn::int64Max);
    return event;
}

/*
 * Computes the colours, sizes, opacities and timings of the interface's chrome, and hands them to
 * QML. The functions in the sarn namespace do the arithmetic from plain arguments and keep no
 * changing state. The ChromeMetrics methods wrap them: they turn QML values into C++ types, call
 * the matching function and return maps, lists or colours. The key strings in those maps are the
 * contract with the QML side, so a renamed key must be changed there too. The hit mask at the end
 * holds one size and tests points against the same circle rule.
 */
#include "chromemetrics.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// One bend of a curve made of straight pieces. Locations run from 0 to 1 and must rise strictly
// within a table, because profileValue divides by the gap between neighbours.
struct ProfileStop
{
    double location;
    double value;
};

// The panel colour's opacity down the fade (dark, light) and the mask shared by both.
constexpr std::array<ProfileStop, 6> darkFadeProfile{
    {{0, 1}, {0.22, 0.98}, {0.5, 0.82}, {0.78, 0.4}, {0.92, 0.12}, {1, 0}}};
constexpr std::array<ProfileStop, 6> lightFadeProfile{
    {{0, 1}, {0.22, 0.96}, {0.5, 0.76}, {0.78, 0.34}, {0.92, 0.1}, {1, 0}}};
constexpr std::array<ProfileStop, 6> fadeMaskProfile{
    {{0, 1}, {0.18, 1}, {0.4, 0.92}, {0.64, 0.62}, {0.84, 0.28}, {1, 0}}};

// Reads a curve at any location by linear interpolation, holding the end values outside the table.
// In the dark profile 0.36 lies halfway between 0.22 and 0.5, so the result is halfway between
// 0.98 and 0.82, that is 0.9.
double profileValue(const std::array<ProfileStop, 6> &profile, double location)
{
    if (location <= profile.front().location)
        return profile.front().value;
    for (std::size_t i = 1; i < profile.size(); ++i) {
        const ProfileStop &a = profile[i - 1];
        const ProfileStop &b = profile[i];
        // The first stop at or beyond the location closes the right segment, as the earlier ones
        // have been passed already.
        if (location <= b.location) {
            const double t = (location - a.location) / (b.location - a.location);
            return a.value + (b.value - a.value) * t;
        }
    }
    return profile.back().value;
}

// Source-over of two straight-alpha colours.
QColor composited(const QColor &top, const QColor &bottom)
{
    const double ta = top.alphaF();
    // The bottom shows only through what the top leaves open: a top alpha of 0.5 over 0.62 gives
    // 0.31 here and 0.81 in total.
    const double ba = bottom.alphaF() * (1 - ta);
    const double alpha = ta + ba;
    // Two fully transparent colours would otherwise divide by zero in mix.
    if (alpha <= 0)
        return QColor::fromRgbF(0, 0, 0, 0);
    // Dividing by the total alpha turns the weighted sum back into a straight, not premultiplied,
    // channel.
    const auto mix = [&](double t, double b) { return float((t * ta + b * ba) / alpha); };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
                            mix(top.blueF(), bottom.blueF()), float(alpha));
}

} // namespace

bool SarnRuntimeCompatibility::isLegacyRuntime()
{
    // The reduced look exists for old releases of another platform; every Linux build is current.
    return false;
}

const QColor &SarnPanelChrome::surfaceColor(bool isDark)
{
    // Static because the function returns a reference, which must outlive the call.
    static const QColor dark = QColor::fromRgbF(0.075f, 0.075f, 0.08f, 1);
    static const QColor light = QColor::fromRgbF(0.965f, 0.962f, 0.95f, 1);
    return isDark ? dark : light;
}

namespace sarn {

QColor withOpacity(QColor color, double opacity)
{
    // Callers multiply alphas by free factors, so the product is brought back into 0 to 1 here.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor chromeBaseColor(bool isDark)
{
    return isDark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor linkColor(bool isDark)
{
    return isDark ? QColor(0x41, 0x9c, 0xff) : QColor(0x00, 0x68, 0xda);
}

QColor confirmationBadgeColor()
{
    return QColor::fromRgbF(0.22f, 0.86f, 0.38f, 1);
}

bool glassUsesEffects(QSGRendererInterface::GraphicsApi api, bool isLegacyRuntime)
{
    // Effects need a scene graph backend that runs shaders, so the software renderer and an
    // unknown one go without.
    return !isLegacyRuntime && api != QSGRendererInterface::Software &&
           api != QSGRendererInterface::Unknown;
}

double glassPanelOpacity(double opacity, bool isHighlighted)
{
    // A highlight adds 0.06 but never goes past opaque: 0.97 becomes 1, not 1.03. There is no
    // lower bound here.
    return std::min(opacity + (isHighlighted ? 0.06 : 0.0), 1.0);
}

QColor glassMaterialColor(int material, bool isDark)
{
    // The heads-up-display material is dark in either scheme; the others follow the scheme.
    if (material == sarnHudWindowMaterial)
        return QColor::fromRgbF(0.11f, 0.11f, 0.12f, 1);
    return isDark ? QColor::fromRgbF(0.17f, 0.17f, 0.18f, 1)
                  : QColor::fromRgbF(0.93f, 0.93f, 0.92f, 1);
}

QColor materialPanelColor(bool isLegacyRuntime, bool isDark, double fallbackOpacity)
{
    // The fallback opacity and the scheme count only in this branch; the regular material below
    // ignores both.
    if (isLegacyRuntime)
        return withOpacity(chromeBaseColor(isDark), fallbackOpacity);
    // The regular material: a neutral translucent grey that reads on dark and light surfaces.
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.16f);
}

double panelTopScrollBlurMaterialOpacity(bool isDarkInterface)
{
    return isDarkInterface ? 0.62 : 0.7;
}

// Flattens three layers, a panel colour over a material, both under a fade mask, into one list of
// gradient stops sorted from 0 to 1.
QList<SarnGradientStop> panelTopScrollBlurStops(const QColor &backgroundColor,
                                                const QColor &materialColor, bool isDarkInterface)
{
    const auto &fade = isDarkInterface ? darkFadeProfile : lightFadeProfile;
    // Both profiles are linear between their stops, their product is not: every stop of either
    // plus the midpoints between them keeps the flattened curve close to the layered one.
    QList<double> locations;
    for (const ProfileStop &stop : fade)
        locations.append(stop.location);
    for (const ProfileStop &stop : fadeMaskProfile)
        locations.append(stop.location);
    std::sort(locations.begin(), locations.end());
    // Removing duplicates needs the sorted order. The tables share only 0 and 1, so twelve
    // locations become ten.
    locations.erase(std::unique(locations.begin(), locations.end()), locations.end());
    // A copy, because the loop appends to the list it would otherwise be reading.
    const QList<double> breakpoints = locations;
    for (qsizetype i = 1; i < breakpoints.size(); ++i)
        locations.append((breakpoints[i - 1] + breakpoints[i]) / 2);
    // The midpoints were appended at the end, so the list is sorted again; ten locations and nine
    // midpoints make 19 stops.
    std::sort(locations.begin(), locations.end());

    // The colour's own alpha is scaled, not replaced, so a translucent material stays
    // proportionally fainter.
    const QColor material = withOpacity(
        materialColor, materialColor.alphaF() * panelTopScrollBlurMaterialOpacity(isDarkInterface));
    QList<SarnGradientStop> stops;
    for (double location : locations) {
        const QColor panel =
            withOpacity(backgroundColor, backgroundColor.alphaF() * profileValue(fade, location));
        const QColor layered = composited(panel, material);
        // The mask acts on the combined alpha, after compositing, so it fades panel and material
        // together. It is 0 at location 1, which makes the last stop fully transparent.
        stops.append({location, withOpacity(layered, layered.alphaF() *
                                                         profileValue(fadeMaskProfile, location))});
    }
    return stops;
}

SarnCreditCostPillMetrics creditCostPillMetrics(std::optional<qint64> cost, double height,
                                                double iconSize, std::optional<double> minWidth,
                                                std::optional<double> textSize, bool isEmphasized)
{
    SarnCreditCostPillMetrics metrics;
    // No cost, zero and negative costs all return the metrics with their default values, before
    // visibility is switched on.
    if (!cost || *cost < 1)
        return metrics;
    metrics.isVisible = true;
    metrics.text = QString::number(*cost);
    metrics.accessibilityLabel = metrics.text + u" credits"_s;
    metrics.height = height;
    metrics.iconWidth = iconSize;
    // Multiplying first keeps this in floating point; 16 / 17 on its own would be an integer
    // division giving 0.
    metrics.iconHeight = iconSize * 16 / 17;
    // An explicit size is taken as it is; only the derived one is limited. A height of 28 gives
    // 8.96, raised to 10, and a height of 32 gives 10.24.
    metrics.textSize = textSize ? *textSize : std::clamp(0.32 * height, 10.0, 13.0);
    metrics.horizontalPadding = std::max(0.26 * height, 8.0);
    // At height 28 the derived width of 43.68 is raised to 46; at 32 it is 49.92. A width passed
    // by the caller skips this floor.
    metrics.minimumWidth = minWidth ? *minWidth : std::max(1.56 * height, 46.0);
    metrics.strokeOpacity = isEmphasized ? 0.18 : 0.1;
    metrics.shadowOpacity = isEmphasized ? 0.18 : 0.1;
    metrics.shadowRadius = isEmphasized ? 9 : 5;
    metrics.shadowOffsetY = isEmphasized ? 5 : 3;
    metrics.scale = isEmphasized ? 1.035 : 1;
    metrics.offsetX = isEmphasized ? 0 : 2;
    return metrics;
}

// Turns a spring into a fixed length in milliseconds, one and a half times its response; damping
// and blend are not used. A response of 0.22 gives 330, and a negative one gives 0.
int springStandInDuration(const SarnSpring &spring)
{
    return int(std::lround(std::max(spring.response, 0.0) * 1.5 * 1000));
}

SarnSpring creditCostPillSpring()
{
    return {0.22, 0.78, 0.25};
}

SarnGlassIconButtonMetrics glassIconButtonMetrics(double size, bool isHovering, bool isDark)
{
    SarnGlassIconButtonMetrics metrics;
    metrics.size = size;
    metrics.fillOpacity = isHovering ? 0.12 : 0.06;
    metrics.tintOpacity = isHovering ? 0.18 : 0.09;
    metrics.strokeOpacity = isHovering ? 0.28 : 0.16;
    metrics.shadowRadius = isHovering ? 14 : 8;
    metrics.shadowOffsetY = isHovering ? 8 : 4;
    if (isDark)
        metrics.shadowOpacity = isHovering ? 0.30 : 0.18;
    else
        metrics.shadowOpacity = isHovering ? 0.16 : 0.08;
    // The floors keep the markers readable on small buttons: at size 40 the dot would be 6.8 and
    // becomes 7.5, and the badge would be 12.4 and becomes 14.
    metrics.statusDotDiameter = std::max(0.17 * size, 7.5);
    metrics.statusDotInset = std::max(0.06 * size, 2.5);
    metrics.badgeDiameter = std::max(0.31 * size, 14.0);
    // Taken from the inset after its floor, so the badge always sits one unit further out than the
    // dot: 2.5 gives 1.5 at size 40.
    metrics.badgeInset = metrics.statusDotInset - 1;
    // Follows the final dot diameter, so it must be computed after it.
    metrics.checkmarkSize = std::max(0.58 * metrics.statusDotDiameter, 6.5);
    metrics.markerRingColor =
        isDark ? QColor::fromRgbF(0, 0, 0, 0.58f) : QColor::fromRgbF(1, 1, 1, 0.9f);
    return metrics;
}

SarnSpring glassIconButtonBadgeSpring()
{
    return {0.22, 0.72, 0};
}

// Tests the circle inscribed in the button's square, edge included. At size 40 the point (0, 20)
// is inside, while (3, 3) near the corner is outside, since 17² + 17² = 578 exceeds 400.
bool glassIconButtonHitContains(double size, QPointF point)
{
    const double radius = size / 2;
    const double dx = point.x() - radius;
    const double dy = point.y() - radius;
    // Squaring would hide a negative radius, so the size is checked on its own; zero or less
    // contains nothing.
    return size > 0 && dx * dx + dy * dy <= radius * radius;
}

// Places two overlapping circles in the largest 17:16 frame that fits the offered size. An offer
// of 34x16 gives a 17x16 frame with s = 16, a first circle 11.52 wide centred at (12.18, 5.12) and
// a second 12.48 wide at (5.94, 10.24).
SarnCoinsGlyphGeometry coinsGlyphGeometry(QSizeF offered)
{
    SarnCoinsGlyphGeometry geometry;
    // Whichever side is tighter decides the width; a negative offer ends as an empty frame.
    const double width = std::max(0.0, std::min(offered.width(), offered.height() * 17 / 16));
    geometry.frame = QSizeF(width, width * 16 / 17);
    const double s = std::min(geometry.frame.width(), geometry.frame.height());
    const QPointF centre(geometry.frame.width() / 2, geometry.frame.height() / 2);
    // Has a floor of 1.4 while the diameters have none, so in very small frames the line grows
    // heavier relative to the circles.
    geometry.lineWidth = std::max(0.16 * s, 1.4);
    // Up and down are screen directions here: y grows downwards.
    geometry.firstDiameter = 0.72 * s;
    geometry.firstCentre = centre + QPointF(0.23 * s, -0.18 * s);
    geometry.secondDiameter = 0.78 * s;
    geometry.secondCentre = centre + QPointF(-0.16 * s, 0.14 * s);
    return geometry;
}

} // namespace sarn

namespace {

// The keys here are the ones springDuration reads back, so both must change together.
QVariantMap springMap(const SarnSpring &spring)
{
    return {{u"response"_s, spring.response},
            {u"dampingFraction"_s, spring.dampingFraction},
            {u"blendDuration"_s, spring.blendDuration}};
}

// A QML number, or nothing for undefined, null and anything that is not a finite number.
std::optional<double> optionalNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // QVariant also converts numeric text, so "12" counts as 12, while other text fails through
    // ok.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

QVariantMap ChromeMetrics::pressSpring() const
{
    return springMap(TactileGlassButtonStyle::spring());
}

QVariantMap ChromeMetrics::creditPillSpring() const
{
    return springMap(sarn::creditCostPillSpring());
}

QVariantMap ChromeMetrics::badgeSpring() const
{
    return springMap(sarn::glassIconButtonBadgeSpring());
}

int ChromeMetrics::glassButtonHoverDuration() const
{
    // The constant is in seconds; QML durations are whole milliseconds.
    return int(std::lround(sarn::glassIconButtonHoverDuration * 1000));
}

int ChromeMetrics::springDuration(const QVariantMap &spring) const
{
    // A missing key reads as 0, so a map without a response gives a duration of 0.
    return sarn::springStandInDuration({spring.value(u"response"_s).toDouble(),
                                        spring.value(u"dampingFraction"_s).toDouble(),
                                        spring.value(u"blendDuration"_s).toDouble()});
}

bool ChromeMetrics::glassUsesEffects(int graphicsApi) const
{
    return sarn::glassUsesEffects(QSGRendererInterface::GraphicsApi(graphicsApi),
                                  SarnRuntimeCompatibility::isLegacyRuntime());
}

double ChromeMetrics::glassPanelOpacity(double opacity, bool isHighlighted) const
{
    return sarn::glassPanelOpacity(opacity, isHighlighted);
}

QColor ChromeMetrics::glassMaterialColor(int material, bool isDark) const
{
    return sarn::glassMaterialColor(material, isDark);
}

// The legacy flag is supplied here rather than asked of QML. As it is false in this build, the
// result is the translucent grey whatever the arguments.
QColor ChromeMetrics::materialPanelColor(bool isDark, double fallbackOpacity) const
{
    return sarn::materialPanelColor(SarnRuntimeCompatibility::isLegacyRuntime(), isDark,
                                    fallbackOpacity);
}

QColor ChromeMetrics::surfaceColor(bool isDark) const
{
    return SarnPanelChrome::surfaceColor(isDark);
}

QColor ChromeMetrics::linkColor(bool isDark) const
{
    return sarn::linkColor(isDark);
}

QColor ChromeMetrics::baseColor(bool isDark, double opacity) const
{
    return sarn::withOpacity(sarn::chromeBaseColor(isDark), opacity);
}

QColor ChromeMetrics::scaledOpacity(const QColor &color, double factor) const
{
    // Scales the alpha the colour already has: 0.5 with a factor of 0.5 gives 0.25, and factors
    // that lead past 1 end at opaque.
    return sarn::withOpacity(color, color.alphaF() * factor);
}

QVariantList ChromeMetrics::scrollBlurStops(const QColor &backgroundColor, int material,
                                            bool isDarkInterface) const
{
    QVariantList stops;
    // The material number is resolved with the same scheme flag as the fade, so the two cannot
    // disagree.
    const auto computed = sarn::panelTopScrollBlurStops(
        backgroundColor, sarn::glassMaterialColor(material, isDarkInterface), isDarkInterface);
    for (const SarnGradientStop &stop : computed)
        stops.append(QVariantMap{{u"location"_s, stop.location}, {u"color"_s, stop.color}});
    return stops;
}

QVariantMap ChromeMetrics::creditPill(const QVariant &cost, double height, double iconSize,
                                      const QVariant &minWidth, const QVariant &textSize,
                                      bool isEmphasized) const
{
    std::optional<qint64> credits;
    // Undefined or null leaves the cost unset, which hides the pill.
    if (const auto number = optionalNumber(cost))
        credits = qint64(std::clamp(std::trunc(*number), -1.0, 1e15));
    const auto m = sarn::creditCostPillMetrics(credits, height, iconSize, optionalNumber(minWidth),
                                               optionalNumber(textSize), isEmphasized);
    return {{u"isVisible"_s, m.isVisible},
            {u"text"_s, m.text},
            {u"accessibilityLabel"_s, m.accessibilityLabel},
            {u"height"_s, m.height},
            {u"iconWidth"_s, m.iconWidth},
            {u"iconHeight"_s, m.iconHeight},
            {u"spacing"_s, m.spacing},
            {u"textSize"_s, m.textSize},
            {u"horizontalPadding"_s, m.horizontalPadding},
            {u"minimumWidth"_s, m.minimumWidth},
            {u"strokeOpacity"_s, m.strokeOpacity},
            {u"shadowOpacity"_s, m.shadowOpacity},
            {u"shadowRadius"_s, m.shadowRadius},
            {u"shadowOffsetY"_s, m.shadowOffsetY},
            {u"scale"_s, m.scale},
            {u"offsetX"_s, m.offsetX}};
}

QVariantMap ChromeMetrics::glassIconButton(double size, bool isHovering, bool isDark) const
{
    // Fields the function does not set, such as the symbol size and the marker shadows, pass
    // through with their defaults.
    const auto m = sarn::glassIconButtonMetrics(size, isHovering, isDark);
    return {{u"size"_s, m.size},
            {u"symbolSize"_s, m.symbolSize},
            {u"symbolOpacity"_s, m.symbolOpacity},
            {u"fillOpacity"_s, m.fillOpacity},
            {u"tintOpacity"_s, m.tintOpacity},
            {u"strokeOpacity"_s, m.strokeOpacity},
            {u"shadowRadius"_s, m.shadowRadius},
            {u"shadowOffsetY"_s, m.shadowOffsetY},
            {u"shadowOpacity"_s, m.shadowOpacity},
            {u"statusDotDiameter"_s, m.statusDotDiameter},
            {u"statusDotInset"_s, m.statusDotInset},
            {u"badgeDiameter"_s, m.badgeDiameter},
            {u"badgeInset"_s, m.badgeInset},
            {u"checkmarkSize"_s, m.checkmarkSize},
            {u"markerRingColor"_s, m.markerRingColor},
            {u"markerRingWidth"_s, m.markerRingWidth},
            {u"statusDotShadowOpacity"_s, m.statusDotShadowOpacity},
            {u"statusDotShadowRadius"_s, m.statusDotShadowRadius},
            {u"badgeShadowOpacity"_s, m.badgeShadowOpacity},
            {u"badgeShadowRadius"_s, m.badgeShadowRadius}};
}

QVariantMap ChromeMetrics::coinsGlyph(double width, double height) const
{
    const auto g = sarn::coinsGlyphGeometry(QSizeF(width, height));
    // Points and sizes are flattened into single numbers, with circle positions given as centres,
    // not corners.
    return {{u"width"_s, g.frame.width()},          {u"height"_s, g.frame.height()},
            {u"lineWidth"_s, g.lineWidth},          {u"firstX"_s, g.firstCentre.x()},
            {u"firstY"_s, g.firstCentre.y()},       {u"firstDiameter"_s, g.firstDiameter},
            {u"secondX"_s, g.secondCentre.x()},     {u"secondY"_s, g.secondCentre.y()},
            {u"secondDiameter"_s, g.secondDiameter}};
}

void GlassButtonHitMask::setSize(double size)
{
    // A NaN never equals the stored size, so it always notifies.
    if (m_size == size)
        return;
    // Stored before the signal, so a handler that reads the size or tests a point gets the new
    // circle.
    m_size = size;
    Q_EMIT sizeChanged();
}

bool GlassButtonHitMask::contains(const QPointF &point) const
{
    // Shares the rule above, so the clickable area is the round button and not its bounding
    // square.
    return sarn::glassIconButtonHitContains(m_size, point);
}

// Sizes, opacities and colours of the shared chrome: glass panels, the scroll fade, the press
// style, the round glass button, the credit pill and its coin glyph. Plain values and pure
// functions, any thread; the QML side only lays them out and animates them.
#pragma once

#include <document/spring.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSGRendererInterface>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The raw value of the heads-up-display material, the default of every glass panel.
inline constexpr int sarnHudWindowMaterial = 13;
// The ultra-thin material of the floating overlay panels: light or dark with the scheme.
inline constexpr int sarnUltraThinMaterial = 0;

// Whether the reduced look of old runtimes applies: never in the applications built here.
struct SarnRuntimeCompatibility
{
    static bool isLegacyRuntime();
};

struct SarnPanelChrome
{
    // The opaque base colour of panels, sRGB at opacity 1.
    static const QColor &surfaceColor(bool isDark);
};

// The press feedback of nearly every custom button.
struct TactileGlassButtonStyle
{
    double pressedScale = 0.94;

    double scale(bool isPressed) const { return isPressed ? pressedScale : 1.0; }
    static double brightness(bool isPressed) { return isPressed ? -0.035 : 0.0; }
    static SarnSpring spring() { return {0.16, 0.72, 0.25}; }

    bool operator==(const TactileGlassButtonStyle &) const = default;
};

// One stop of a vertical gradient, location 0 at the top.
struct SarnGradientStop
{
    double location = 0;
    QColor color;

    bool operator==(const SarnGradientStop &) const = default;
};

// What the credit pill draws for its inputs; not visible means it draws nothing and takes no space.
struct SarnCreditCostPillMetrics
{
    bool isVisible = false;
    QString text;
    QString accessibilityLabel;
    double height = 0;
    double iconWidth = 0;
    double iconHeight = 0;
    double spacing = 5;
    double textSize = 0;
    double horizontalPadding = 0;
    double minimumWidth = 0;
    double strokeOpacity = 0;
    double shadowOpacity = 0;
    double shadowRadius = 0;
    double shadowOffsetY = 0;
    double scale = 1;
    double offsetX = 0;

    bool operator==(const SarnCreditCostPillMetrics &) const = default;
};

// The round glass button's layers for one size, hover state and colour scheme.
struct SarnGlassIconButtonMetrics
{
    double size = 0;
    double symbolSize = 15;
    double symbolOpacity = 0.94;
    double fillOpacity = 0;
    double tintOpacity = 0;
    double strokeOpacity = 0;
    double shadowRadius = 0;
    double shadowOffsetY = 0;
    double shadowOpacity = 0;
    double statusDotDiameter = 0;
    double statusDotInset = 0;
    double badgeDiameter = 0;
    double badgeInset = 0;
    double checkmarkSize = 0;
    // Badge and dot are ringed so they stand out from the disc.
    QColor markerRingColor;
    double markerRingWidth = 1.4;
    // Glows in the marker's own colour, without offset.
    double statusDotShadowOpacity = 0.3;
    double statusDotShadowRadius = 4;
    double badgeShadowOpacity = 0.36;
    double badgeShadowRadius = 6;

    bool operator==(const SarnGlassIconButtonMetrics &) const = default;
};

// Two stroked circles inside a frame of aspect 17 : 16; centres relative to the frame's top left.
struct SarnCoinsGlyphGeometry
{
    QSizeF frame;
    double lineWidth = 0;
    QPointF firstCentre;
    double firstDiameter = 0;
    QPointF secondCentre;
    double secondDiameter = 0;

    bool operator==(const SarnCoinsGlyphGeometry &) const = default;
};

namespace sarn {

// The colour with its opacity set to `opacity`, clamped to 0...1.
QColor withOpacity(QColor color, double opacity);
// White in the dark colour scheme, black in the light one; chrome draws with it at opacities.
QColor chromeBaseColor(bool isDark);
// The accent blue of links, readable on the panels of either colour scheme.
QColor linkColor(bool isDark);
// The confirmation badge's green, sRGB at opacity 1.
QColor confirmationBadgeColor();

// Glass is drawn with a blur of what lies beneath only on a hardware scene graph of a current
// runtime; the software renderer cannot run shader effects and gets plain translucent panels.
bool glassUsesEffects(QSGRendererInterface::GraphicsApi api, bool isLegacyRuntime);

// Over a blur of what lies beneath, the material colour is laid at this opacity so the blur
// shows through it.
inline constexpr double glassMaterialOpacityOverBlur = 0.7;

// The opacity of a glass layer: raised by 0.06 when highlighted, never above 1.
double glassPanelOpacity(double opacity, bool isHighlighted);
// The colour a glass material stands for, before its layer opacity.
QColor glassMaterialColor(int material, bool isDark);
// The fill of a material panel: a plain white or black fill on legacy runtimes, the regular
// material otherwise (which ignores the flag and the opacity).
QColor materialPanelColor(bool isLegacyRuntime, bool isDark, double fallbackOpacity = 0.08);

// The top scroll fade flattened into one gradient: the material layer and the panel colour's
// gradient composited, then masked.
QList<SarnGradientStop> panelTopScrollBlurStops(const QColor &backgroundColor,
                                                const QColor &materialColor, bool isDarkInterface);
double panelTopScrollBlurMaterialOpacity(bool isDarkInterface);

SarnCreditCostPillMetrics creditCostPillMetrics(std::optional<qint64> cost, double height,
                                                double iconSize, std::optional<double> minWidth,
                                                std::optional<double> textSize, bool isEmphasized);
SarnSpring creditCostPillSpring();

// Until the views share one spring easing, a spring animates as an ease-out over one and a half
// times its response, in milliseconds.
int springStandInDuration(const SarnSpring &spring);

SarnGlassIconButtonMetrics glassIconButtonMetrics(double size, bool isHovering, bool isDark);
SarnSpring glassIconButtonBadgeSpring();
// The hover change animates with ease-out over this many seconds.
inline constexpr double glassIconButtonHoverDuration = 0.13;
inline constexpr double glassIconButtonPressedScale = 0.9;
// A click counts only inside the circle inscribed in the button's square.
bool glassIconButtonHitContains(double size, QPointF point);

SarnCoinsGlyphGeometry coinsGlyphGeometry(QSizeF offered);

} // namespace sarn

// What the glass, pill, button and glyph views need in QML.
class ChromeMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLegacyRuntime READ isLegacyRuntime CONSTANT)
    Q_PROPERTY(int hudWindowMaterial READ hudWindowMaterial CONSTANT)
    Q_PROPERTY(int ultraThinMaterial READ ultraThinMaterial CONSTANT)
    Q_PROPERTY(double materialOpacityOverBlur READ materialOpacityOverBlur CONSTANT)
    Q_PROPERTY(QColor confirmationBadgeColor READ confirmationBadgeColor CONSTANT)
    Q_PROPERTY(double defaultPressedScale READ defaultPressedScale CONSTANT)
    Q_PROPERTY(double pressedBrightness READ pressedBrightness CONSTANT)
    Q_PROPERTY(QVariantMap pressSpring READ pressSpring CONSTANT)
    Q_PROPERTY(QVariantMap creditPillSpring READ creditPillSpring CONSTANT)
    Q_PROPERTY(QVariantMap badgeSpring READ badgeSpring CONSTANT)
    Q_PROPERTY(int glassButtonHoverDuration READ glassButtonHoverDuration CONSTANT)
    Q_PROPERTY(double glassButtonPressedScale READ glassButtonPressedScale CONSTANT)

public:
    using QObject::QObject;

    bool isLegacyRuntime() const { return SarnRuntimeCompatibility::isLegacyRuntime(); }
    int hudWindowMaterial() const { return sarnHudWindowMaterial; }
    int ultraThinMaterial() const { return sarnUltraThinMaterial; }
    double materialOpacityOverBlur() const { return sarn::glassMaterialOpacityOverBlur; }
    QColor confirmationBadgeColor() const { return sarn::confirmationBadgeColor(); }
    double defaultPressedScale() const { return TactileGlassButtonStyle().pressedScale; }
    double pressedBrightness() const { return TactileGlassButtonStyle::brightness(true); }
    QVariantMap pressSpring() const;
    QVariantMap creditPillSpring() const;
    QVariantMap badgeSpring() const;
    int glassButtonHoverDuration() const;
    double glassButtonPressedScale() const { return sarn::glassIconButtonPressedScale; }

    // `spring` is one of the spring maps above.
    Q_INVOKABLE int springDuration(const QVariantMap &spring) const;
    // `graphicsApi` is a QSGRendererInterface::GraphicsApi, as GraphicsInfo.api gives it.
    Q_INVOKABLE bool glassUsesEffects(int graphicsApi) const;
    Q_INVOKABLE double glassPanelOpacity(double opacity, bool isHighlighted) const;
    Q_INVOKABLE QColor glassMaterialColor(int material, bool isDark) const;
    Q_INVOKABLE QColor materialPanelColor(bool isDark, double fallbackOpacity = 0.08) const;
    Q_INVOKABLE QColor surfaceColor(bool isDark) const;
    Q_INVOKABLE QColor baseColor(bool isDark, double opacity = 1) const;
    Q_INVOKABLE QColor linkColor(bool isDark) const;
    // The colour with its opacity multiplied by `factor`: chrome drawn at a share of its colour.
    Q_INVOKABLE QColor scaledOpacity(const QColor &color, double factor) const;
    // {location, color} stops, top to bottom.
    Q_INVOKABLE QVariantList scrollBlurStops(const QColor &backgroundColor, int material,
                                             bool isDarkInterface) const;
    // `cost`, `minWidth` and `textSize` may be undefined or null.
    Q_INVOKABLE QVariantMap creditPill(const QVariant &cost, double height, double iconSize,
                                       const QVariant &minWidth, const QVariant &textSize,
                                       bool isEmphasized) const;
    Q_INVOKABLE QVariantMap glassIconButton(double size, bool isHovering, bool isDark) const;
    Q_INVOKABLE QVariantMap coinsGlyph(double width, double height) const;
};

// The round glass button's hit shape: the circle inscribed in its square.
class GlassButtonHitMask : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)

public:
    using QObject::QObject;

    double size() const { return m_size; }
    void setSize(double size);
    Q_INVOKABLE bool contains(const QPointF &point) const;

Q_SIGNALS:
    void sizeChanged();

private:
    double m_size = 0;
};

// The canvas resolution a document stores, and what is derived from it for the canvas host and
// the renderer.
//
// A canvas renders either at the size of its view (automatic) or at a fixed pixel size (custom,
// at most maximumDimension per side). Sizes are whole pixels; layout sizes and scales are points.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace sarn {

// The normal form of an aspect-ratio text: trimmed, lower-cased, ":" written as "/"; empty gives
// "free" and the named size "a3" gives "297/420". Idempotent.
QString normalizedAspectRatio(const QString &text);

} // namespace sarn

// A pixel size.
struct SarnRenderSize
{
    qint64 width = 0;
    qint64 height = 0;

    // Absent unless both sides are at least 1.
    static std::optional<SarnRenderSize> positive(qint64 width, qint64 height);
    // Each side rounded half away from zero (huge values clamp to the integer range), then as
    // positive(); absent when either side is not finite.
    static std::optional<SarnRenderSize> rounded(double width, double height);

    // width / max(height, 1)
    double aspectRatio() const;
    // "1920x1080"
    QString label() const;

    bool operator==(const SarnRenderSize &) const = default;
};

// How the canvas host lays out the rendered page and scales it into the view.
struct SarnRenderFrameMetrics
{
    double renderWidth = 1.0; // layout points
    double renderHeight = 1.0;
    double scale = 1.0;
    std::optional<double> devicePixelRatioOverride; // absent in automatic mode

    bool operator==(const SarnRenderFrameMetrics &) const = default;
};

// The canvas resolution as a document stores it in its "resolution" member.
struct SarnRenderResolution
{
    enum class Mode { Auto, Custom };

    // "auto" / "custom"
    static QString modeWireName(Mode mode);
    // Exact wire names only.
    static std::optional<Mode> modeFromWireName(const QString &name);

    static constexpr qint64 maximumDimension = 4000;
    static constexpr qint64 largeOutputThreshold = 2500;
    static constexpr qint64 pixelRatioReferenceWidth = 1000;

    Mode mode = Mode::Auto;
    qint64 width = 0; // 0 means unset, otherwise 1...maximumDimension
    qint64 height = 0;
    bool aspectLocked = true;
    // The ratio in force before custom mode was entered, restored when leaving it.
    QString previousRatio = QStringLiteral("free");

    // Equal to defaultValue().
    SarnRenderResolution() = default;
    // Clamps both sides to 0...maximumDimension (below 1 is 0) and normalises the ratio.
    SarnRenderResolution(Mode mode, qint64 width, qint64 height, bool aspectLocked,
                         const QString &previousRatio = QStringLiteral("free"));

    static const SarnRenderResolution &defaultValue();

    // Reads the "resolution" member tolerantly. A value that is not an object keeps the
    // fallback's mode, sizes and lock; a missing or unreadable key takes the fallback's value,
    // except the mode, which is automatic unless the object says "custom". The ratio text is
    // the previous ratio when the member holds none.
    static SarnRenderResolution fromObject(const QJsonValue &object,
                                           const SarnRenderResolution &fallback,
                                           const QString &ratio);
    // A boolean; a number (non-zero is true); a text that is, trimmed and lower-cased, "true",
    // "yes", "1", "false", "no" or "0". Anything else is absent.
    static std::optional<bool> optionalFlagValue(const QJsonValue &value);

    // All five keys, always.
    QJsonObject jsonObject() const;

    // Copies in automatic mode; the sizes and the lock are kept.
    SarnRenderResolution switchingToAuto(const QString &previousRatio) const;
    // Without a ratio the stored previous ratio stays.
    SarnRenderResolution resettingToAuto(const std::optional<QString> &ratio) const;
    // A copy in custom mode. The ratio is remembered only when custom mode is entered, so that
    // later custom edits do not overwrite the one to restore.
    SarnRenderResolution custom(qint64 width, qint64 height, bool aspectLocked,
                                const QString &ratio) const;

    // Custom mode with both sides set.
    std::optional<SarnRenderSize> customOutputSize() const;
    // Both sides set, in either mode.
    std::optional<SarnRenderSize> positiveSize() const;
    // Unreduced, e.g. "1920/1080".
    std::optional<QString> customAspectRatio() const;
    std::optional<double> customAspectValue() const;
    // A set custom side above largeOutputThreshold.
    bool isLargeCustomOutput() const;

    // max(width, 1) "/" max(height, 1)
    static QString ratioText(qint64 width, qint64 height);
    // 1...maximumDimension
    static qint64 clampedDimension(qint64 value);

    // The layout size, scale and pixel ratio for a view of the given size in points. A wide
    // custom output is laid out pixelRatioReferenceWidth points wide and drawn at a higher
    // device pixel ratio. Non-finite view sides count as 0.
    SarnRenderFrameMetrics frameMetrics(double viewWidth, double viewHeight) const;

    bool operator==(const SarnRenderResolution &) const = default;
};

// What the renderer is told about output size and pixel ratio.
struct SarnRenderSettings
{
    SarnRenderResolution::Mode mode = SarnRenderResolution::Mode::Auto;
    std::optional<SarnRenderSize> outputSize;
    std::optional<double> devicePixelRatioOverride;

    explicit SarnRenderSettings(const SarnRenderResolution &resolution);

    static const SarnRenderSettings &defaultValue();

    bool operator==(const SarnRenderSettings &) const = default;
};

// Metrics the renderer reports back.
struct SarnRenderMetricsEvent
{
    std::optional<SarnRenderSize> size; // absent unless both sides are above 0
    std::optional<qint64> framesPerSecond;

    // From the reported numbers, each rounded half away from zero; a non-finite number counts
    // as not reported.
    static SarnRenderMetricsEvent fromReport(std::optional<double> width,
                                             std::optional<double> height,
                                             std::optional<double> framesPerSecond);

    bool operator==(const SarnRenderMetricsEvent &) const = default;
};

// The canvas aspect ratio and render resolution: what choosing a ratio, an automatic or a custom
// render size does to the canvas state, and how the renderer's size and frame-rate reports are
// kept. The operations compute; the main window applies their result (undo step, transition,
// animated assignment, dirty refresh).
#pragma once

#include <document/renderresolution.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class EditorClock;

namespace sarn {

// The numeric ratio (width / height) of a ratio text; absent for "free" and for a text that
// does not name exactly two positive numbers.
std::optional<double> aspectRatioValue(const QString &ratio);

} // namespace sarn

// The canvas state the operations read and write.
struct SarnCanvasRatioState
{
    std::optional<QString> selectedAspectRatio; // normalised when written by an operation
    std::optional<double> previewAspectRatio;   // absent exactly when the ratio is "free"
    SarnRenderResolution selectedRenderResolution;
    std::optional<SarnRenderSize> measuredRenderSize;
    qint64 measuredRenderFramesPerSecond = 0; // never negative

    bool operator==(const SarnCanvasRatioState &) const = default;
};

// The document's own ratio, the fallback when the selection has no numeric value.
struct SarnDocumentRatio
{
    QString ratio;
    double aspectRatio = 16.0 / 9.0;

    bool operator==(const SarnDocumentRatio &) const = default;
};

// The result of a ratio or resolution operation. When changed, the caller records one undo step
// without coalescing key (holding the state before the change), restarts the transition, assigns
// the new state inside one spring animation and, with a document open, refreshes the dirty
// state. Otherwise it does nothing at all.
struct SarnCanvasRatioChange
{
    static constexpr double springResponse = 0.42; // seconds
    static constexpr double springDampingFraction = 0.88;

    bool changed = false;
    SarnCanvasRatioState state; // equal to the state given when nothing changed

    bool operator==(const SarnCanvasRatioChange &) const = default;
};

namespace sarn {

// Selecting a ratio always returns the resolution to automatic mode (its sizes and lock kept).
SarnCanvasRatioChange selectAspectRatio(const QString &value, const SarnDocumentRatio &document,
                                        const SarnCanvasRatioState &current);
// Back to automatic mode; the ratio in force before custom mode becomes the selection again.
SarnCanvasRatioChange applyAutoRenderResolution(const SarnDocumentRatio &document,
                                                const SarnCanvasRatioState &current);
// Width and height arrive limited by the popover (1...4000) and are not clamped again.
SarnCanvasRatioChange applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked,
                                                  const SarnDocumentRatio &document,
                                                  const SarnCanvasRatioState &current);
// The common tail of the two above; also sets the measured size to the custom output size.
SarnCanvasRatioChange applyRenderResolution(const SarnRenderResolution &resolution,
                                            const SarnDocumentRatio &document,
                                            const SarnCanvasRatioState &current);

// The state after a renderer report: in automatic mode the reported size (absent too) replaces
// the measured one; a reported frame rate is kept, below 1 as 0.
SarnCanvasRatioState handleRenderMetrics(const SarnRenderMetricsEvent &event,
                                         const SarnCanvasRatioState &current);

} // namespace sarn

// The transition window of ratio and resolution changes: true from a change until `duration`
// after the last one, so that the canvas host lets its layer follow without animation.
class AspectRatioTransition : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAspectRatioTransitioning READ isAspectRatioTransitioning NOTIFY
                   isAspectRatioTransitioningChanged)

public:
    static constexpr std::chrono::milliseconds duration{360};
    // The fall of the flag is animated ease-out over this time by the view.
    static constexpr std::chrono::milliseconds endAnimationDuration{120};

    explicit AspectRatioTransition(EditorClock &clock, QObject *parent = nullptr);
    ~AspectRatioTransition() override;

    bool isAspectRatioTransitioning() const { return m_transitioning; }
    bool hasPendingEnd() const { return m_pendingEnd.has_value(); }

    // Starts or restarts the window; a waiting end is cancelled.
    void start();

Q_SIGNALS:
    void isAspectRatioTransitioningChanged();

private:
    EditorClock &m_clock;
    bool m_transitioning = false;
    std::optional<quint64> m_pendingEnd;
};

/*
 * Works out the canvas ratio state that follows from a chosen ratio, an applied resolution or a
 * report of render metrics. The functions change nothing in place: they take the current state and
 * return the next, and the ratio and resolution operations add a flag that is false when nothing
 * would differ. Automatic and custom resolutions both end in applyRenderResolution, which derives
 * the selected ratio and the preview from the resolution. The transition class stands apart from
 * that state and keeps a flag on until a set time after the latest start.
 */
#include "resolutionoperations.h"

#include <document/numbertext.h>
#include <runtime/editorclock.h>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

std::optional<double> aspectRatioValue(const QString &ratio)
{
    const QString normalized = normalizedAspectRatio(ratio);
    if (normalized == u"free"_s)
        return std::nullopt;
    // Pieces that are not wholly numbers are dropped, so "16/x/9" still reads as 16 / 9.
    QList<double> numbers;
    for (const QString &piece : normalized.split(u'/', Qt::SkipEmptyParts)) {
        if (const auto number = parseFiniteNumber(piece))
            numbers.append(*number);
    }
    // Requires exactly two positive numbers, which also rules out a division by zero: "16/9" gives
    // about 1.778, while a single number gives none.
    if (numbers.size() != 2 || numbers.at(0) <= 0 || numbers.at(1) <= 0)
        return std::nullopt;
    return numbers.at(0) / numbers.at(1);
}

namespace {

std::optional<double> previewRatio(const QString &ratio, const SarnDocumentRatio &document)
{
    // Tested first because aspectRatioValue has no value for "free" either, and the fallback below
    // would then give it the document's ratio. That fallback is meant for other ratios that cannot
    // be read.
    if (ratio == u"free"_s)
        return std::nullopt;
    return aspectRatioValue(ratio).value_or(document.aspectRatio);
}

bool sameSelection(const std::optional<QString> &selected, const QString &ratio)
{
    // Only the selected ratio is normalized here, so the one it is compared with has to be
    // normalized by the caller. No selection equals no ratio.
    return selected && normalizedAspectRatio(*selected) == ratio;
}

} // namespace

SarnCanvasRatioChange selectAspectRatio(const QString &value, const SarnDocumentRatio &document,
                                        const SarnCanvasRatioState &current)
{
    const QString ratio = normalizedAspectRatio(value);
    const std::optional<double> preview = previewRatio(ratio, document);
    const SarnRenderResolution resolution = current.selectedRenderResolution.switchingToAuto(ratio);

    // The ratio alone does not decide: choosing the one already selected is still a change when
    // the preview or the resolution would move.
    if (sameSelection(current.selectedAspectRatio, ratio) &&
        current.previewAspectRatio == preview && current.selectedRenderResolution == resolution)
        return {false, current};

    // The measured size is carried over as it is, whereas applyRenderResolution replaces it.
    SarnCanvasRatioState next = current;
    next.selectedAspectRatio = ratio;
    next.previewAspectRatio = preview;
    next.selectedRenderResolution = resolution;
    return {true, next};
}

SarnCanvasRatioChange applyAutoRenderResolution(const SarnDocumentRatio &document,
                                                const SarnCanvasRatioState &current)
{
    return applyRenderResolution(current.selectedRenderResolution.resettingToAuto(std::nullopt),
                                 document, current);
}

SarnCanvasRatioChange applyCustomRenderResolution(qint64 width, qint64 height, bool aspectLocked,
                                                  const SarnDocumentRatio &document,
                                                  const SarnCanvasRatioState &current)
{
    // The ratio selected at this moment goes into the custom resolution as its base, or the
    // document's when none is selected.
    const QString base =
        normalizedAspectRatio(current.selectedAspectRatio.value_or(document.ratio));
    return applyRenderResolution(
        current.selectedRenderResolution.custom(width, height, aspectLocked, base), document,
        current);
}

SarnCanvasRatioChange applyRenderResolution(const SarnRenderResolution &resolution,
                                            const SarnDocumentRatio &document,
                                            const SarnCanvasRatioState &current)
{
    // The ratio of a custom size comes first; a resolution without one goes back to the ratio it
    // remembers.
    const QString ratio =
        normalizedAspectRatio(resolution.customAspectRatio().value_or(resolution.previousRatio));
    const std::optional<SarnRenderSize> outputSize = resolution.customOutputSize();
    // A fixed output size is previewed in its own proportions, 2.4 for 1920 by 800, and the named
    // ratio counts only without one.
    const std::optional<double> preview = outputSize
                                              ? std::optional<double>(outputSize->aspectRatio())
                                              : previewRatio(ratio, document);

    if (current.selectedRenderResolution == resolution &&
        sameSelection(current.selectedAspectRatio, ratio) && current.previewAspectRatio == preview)
        return {false, current};

    SarnCanvasRatioState next = current;
    next.selectedRenderResolution = resolution;
    next.selectedAspectRatio = ratio;
    next.previewAspectRatio = preview;
    // Without an output size this clears the old measurement, and in automatic mode the next
    // metrics event fills it again.
    next.measuredRenderSize = outputSize;
    return {true, next};
}

SarnCanvasRatioState handleRenderMetrics(const SarnRenderMetricsEvent &event,
                                         const SarnCanvasRatioState &current)
{
    SarnCanvasRatioState next = current;
    // A custom output keeps its own size whatever the view measures.
    if (current.selectedRenderResolution.mode == SarnRenderResolution::Mode::Auto)
        next.measuredRenderSize = event.size;
    // An event without a rate leaves the last one standing, and a rate below 1 is stored as 0.
    if (event.framesPerSecond)
        next.measuredRenderFramesPerSecond =
            *event.framesPerSecond < 1 ? 0 : *event.framesPerSecond;
    return next;
}

} // namespace sarn

AspectRatioTransition::AspectRatioTransition(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

AspectRatioTransition::~AspectRatioTransition()
{
    // The pending callback uses this object, so it must not outlive it on the clock.
    if (m_pendingEnd)
        m_clock.cancel(*m_pendingEnd);
}

void AspectRatioTransition::start()
{
    // A start during a running transition moves its end back, so the flag stays on without a break
    // and no second signal is sent.
    if (m_pendingEnd)
        m_clock.cancel(*m_pendingEnd);
    if (!m_transitioning) {
        m_transitioning = true;
        Q_EMIT isAspectRatioTransitioningChanged();
    }
    m_pendingEnd = m_clock.schedule(duration, this, [this] {
        // The token is cleared before the signal, so a receiver that calls start again does not
        // cancel a timer that has already run.
        m_pendingEnd.reset();
        m_transitioning = false;
        Q_EMIT isAspectRatioTransitioningChanged();
    });
}

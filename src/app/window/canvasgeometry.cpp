/*
 * Works out where the canvas sits and how it and its surroundings look, as plain values computed
 * from the arguments. An aspect source settles the ratio, the fitting functions turn ratio and
 * container into sizes and centred rectangles, and the render metrics are derived from the fitted
 * size. Separate tables give the host layer for each presentation phase and the loading surface's
 * colours. The overlay presentation is a small state machine: each runtime event yields a changed
 * copy, which the caller has to store.
 */
#include "canvasgeometry.h"

#include <chrome/chromemetrics.h>
#include <document/sarndocument.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

SarnCanvasAspectSource
SarnCanvasAspectSource::fromDocument(const SarnDocument &document,
                                     const std::optional<QString> &selectedAspectRatio,
                                     const std::optional<double> &previewAspectRatio)
{
    return {selectedAspectRatio, document.session.ratio, previewAspectRatio,
            document.session.aspectRatio};
}

bool SarnCanvasAspectSource::isFreeRatio() const
{
    // The user's selection wins over the document's ratio, so choosing "free" frees the canvas
    // even when the document names a fixed one.
    return sarn::normalizedAspectRatio(selectedAspectRatio.value_or(documentRatio)) == "free"_L1;
}

std::optional<double> SarnCanvasAspectSource::aspectRatio() const
{
    // Free is tested first: it yields no ratio even when the preview reports one. Otherwise the
    // preview's ratio goes before the document's.
    if (isFreeRatio())
        return std::nullopt;
    return previewAspectRatio.value_or(documentAspectRatio);
}

namespace sarn {

QRectF fittedCanvasRect(const SarnCanvasAspectSource &aspect, double containerWidth,
                        double containerHeight, const SarnViewerContentInsets &insets)
{
    // The floor of 1 keeps the size positive when the insets exceed the container: 300 wide with
    // 320 of insets gives 1, not -20.
    const double availableWidth = std::max(containerWidth - insets.horizontal(), 1.0);
    const double availableHeight = std::max(containerHeight - insets.vertical(), 1.0);
    const SarnViewerSize fitted = SarnViewerLayoutMetrics::aspectFitSize(
        aspect.aspectRatio(), availableWidth, availableHeight);
    // Centred in the space between the insets, not in the container. With 800 available after a
    // left inset of 200, a canvas 600 wide starts at 200 + 100 = 300.
    return {insets.left + (availableWidth - fitted.width) * 0.5,
            insets.top + (availableHeight - fitted.height) * 0.5, fitted.width, fitted.height};
}

bool canvasAllowsOverlayEditing(bool allowsOverlayInteraction, bool isUsingStreamCapture)
{
    return allowsOverlayInteraction && !isUsingStreamCapture;
}

bool canvasHostAnimatesLayer(bool isAspectRatioTransitioning)
{
    return !isAspectRatioTransitioning;
}

bool loadingSurfaceIsSeen(bool isPreviewLoading, SarnPreviewPresentationPhase phase)
{
    // Once visible, the page's own black background covers the surface beneath it.
    return isPreviewLoading && phase != SarnPreviewPresentationPhase::Visible;
}

} // namespace sarn

SarnCanvasFrame SarnCanvasFrame::editorCanvas(const SarnViewerSize &containerSize,
                                              const std::optional<double> &aspectRatio,
                                              const SarnRenderResolution &resolution,
                                              bool isUsingStreamCapture)
{
    SarnCanvasFrame frame;
    frame.containerSize = containerSize;
    frame.fittedSize = SarnViewerLayoutMetrics::aspectFitSize(aspectRatio, containerSize.width,
                                                              containerSize.height);
    // The metrics depend on the fitted size, so the fit has to come first.
    frame.metrics = resolution.frameMetrics(frame.fittedSize.width, frame.fittedSize.height);
    // A stream recording captures the canvas layer itself: no rounded corners or border in it.
    frame.cornerRadius = isUsingStreamCapture ? 0 : SarnViewerLayoutMetrics::previewCornerRadius;
    frame.showsStroke = !isUsingStreamCapture;
    return frame;
}

SarnCanvasFrame SarnCanvasFrame::fullWindowCanvas(const SarnViewerSize &containerSize,
                                                  const std::optional<double> &aspectRatio,
                                                  const SarnRenderResolution &resolution)
{
    SarnCanvasFrame frame;
    frame.containerSize = containerSize;
    // Fitted as the editor fits it, so that the picture keeps its shape and its centre on any
    // screen; frameRect centres it.
    frame.fittedSize = SarnViewerLayoutMetrics::aspectFitSize(aspectRatio, containerSize.width,
                                                              containerSize.height);
    frame.metrics = resolution.frameMetrics(frame.fittedSize.width, frame.fittedSize.height);
    frame.cornerRadius = 0;
    frame.showsStroke = false;
    // Besides losing its corners and stroke, this canvas is marked as unframed, which editorCanvas
    // leaves at the default.
    frame.isFramed = false;
    return frame;
}

QRectF SarnCanvasFrame::frameRect() const
{
    // Splits the leftover space evenly: a 1000 × 500 fit in a 1000 × 800 container starts at y =
    // 150.
    return {(containerSize.width - fittedSize.width) * 0.5,
            (containerSize.height - fittedSize.height) * 0.5, fittedSize.width, fittedSize.height};
}

QRectF SarnCanvasFrame::scaledRenderRect() const
{
    // The rectangle starts at its own origin, not at the place frameRect gives. A render width of
    // 1920 at scale 0.5 covers 960.
    return {0, 0, metrics.renderWidth * metrics.scale, metrics.renderHeight * metrics.scale};
}

SarnCanvasHostLayer SarnCanvasHostLayer::forPhase(SarnPreviewPresentationPhase phase)
{
    switch (phase) {
    case SarnPreviewPresentationPhase::HiddenBelow:
        return {0, 12, 0.992, false};
    case SarnPreviewPresentationPhase::Visible:
        // Visible shares the final return with any value outside the enumeration, so an unexpected
        // phase shows the canvas rather than hiding it.
        break;
    case SarnPreviewPresentationPhase::ExitingUp:
        return {0, -10, 1, false};
    }
    return {1, 0, 1, true};
}

SarnLoadingSurfaceStyle SarnLoadingSurfaceStyle::forScheme(bool isDark)
{
    // Both schemes use the same shimmer stops, peaking at 0.5, and a white shimmer; the tint is
    // white on the dark base and black on the light one.
    SarnLoadingSurfaceStyle style;
    if (isDark) {
        // The float divisor matters: in integer arithmetic 5 / 255 would be 0.
        style.base = QColor::fromRgbF(5 / 255.f, 5 / 255.f, 6 / 255.f);
        style.tint = {sarn::withOpacity(Qt::white, 0.066), sarn::withOpacity(Qt::white, 0.083),
                      sarn::withOpacity(Qt::white, 0.062)};
        style.shimmer = {{0, sarn::withOpacity(Qt::white, 0)},
                         {0.28, sarn::withOpacity(Qt::white, 0.02)},
                         {0.5, sarn::withOpacity(Qt::white, 0.095)},
                         {0.66, sarn::withOpacity(Qt::white, 0.035)},
                         {1, sarn::withOpacity(Qt::white, 0)}};
        style.sheen = {sarn::withOpacity(Qt::white, 0.02), sarn::withOpacity(Qt::white, 0),
                       sarn::withOpacity(Qt::black, 0.07)};
        return style;
    }
    style.base = QColor::fromRgbF(247 / 255.f, 247 / 255.f, 245 / 255.f);
    style.tint = {sarn::withOpacity(Qt::black, 0.048), sarn::withOpacity(Qt::black, 0.06),
                  sarn::withOpacity(Qt::black, 0.044)};
    style.shimmer = {{0, sarn::withOpacity(Qt::white, 0)},
                     {0.28, sarn::withOpacity(Qt::white, 0.04)},
                     {0.5, sarn::withOpacity(Qt::white, 0.155)},
                     {0.66, sarn::withOpacity(Qt::white, 0.065)},
                     {1, sarn::withOpacity(Qt::white, 0)}};
    style.sheen = {sarn::withOpacity(Qt::white, 0.034), sarn::withOpacity(Qt::white, 0),
                   sarn::withOpacity(Qt::black, 0.022)};
    return style;
}

QPointF SarnLoadingSurfaceStyle::shimmerStartPoint(double progress)
{
    // Start and end move by the same 2.45 per unit of progress, so the gradient keeps its length,
    // 0.85 on each axis. The start runs from (-1.2, -1.05) to (1.25, 1.4).
    const double m = 2.45 * progress;
    return {m - 1.2, m - 1.05};
}

QPointF SarnLoadingSurfaceStyle::shimmerEndPoint(double progress)
{
    // Runs from (-0.35, -0.2) to (2.1, 2.25). Both points are thus below 0 at progress 0 and above
    // 1 at progress 1.
    const double m = 2.45 * progress;
    return {m - 0.35, m - 0.2};
}

SarnOverlayUIPresentation
SarnOverlayUIPresentation::handlingEvent(const SarnOverlayUIRuntimeEvent &event,
                                         const QPointF &pointerScreenLocation) const
{
    SarnOverlayUIPresentation next = *this;
    // An event without a rectangle keeps the last one, so the panel does not jump.
    if (event.anchorRect)
        next.nativeOverlayPopoverAnchorRect = event.anchorRect;
    // Unlike the anchor, the selection is overwritten by every event, so one without an overlay
    // clears it. This has to precede the options branch, which reads the new selection.
    next.selectedNativeOverlayID = event.selectedOverlayID;
    next.selectedNativeOverlayKind = event.selectedOverlayKind;

    // A missing panel becomes an empty string, which matches no panel name and falls through to
    // the reason checks.
    const QString panel = event.openPanel.value_or(QString());
    if (panel == "options"_L1) {
        // Options need a selected overlay. Without one the popover stays closed, yet the other
        // popovers are still dismissed.
        next.isOverlayOptionsPopoverPresented = next.selectedNativeOverlayID.has_value();
        next.nativeOverlayContextTarget.reset();
        next.isOverlayLayersPopoverPresented = false;
        next.isPostEffectsPopoverPresented = false;
    } else if (panel == "layers"_L1) {
        next.isOverlayLayersPopoverPresented = true;
        next.isOverlayOptionsPopoverPresented = false;
        next.nativeOverlayContextTarget.reset();
        next.isPostEffectsPopoverPresented = false;
    } else if (panel == "effects"_L1) {
        next.isPostEffectsPopoverPresented = true;
        next.isOverlayLayersPopoverPresented = false;
        next.isOverlayOptionsPopoverPresented = false;
        next.nativeOverlayContextTarget.reset();
    } else if (panel == "context"_L1) {
        next.nativeOverlayContextTarget = event.contextTarget;
        if (event.contextTarget) {
            // The menu opens at the pointer position passed in, not at the event's anchor; without
            // a target there is no menu and the point is dropped.
            next.nativeOverlayContextMenuScreenPoint = pointerScreenLocation;
        } else {
            next.nativeOverlayContextMenuScreenPoint.reset();
        }
        next.isOverlayOptionsPopoverPresented = false;
        next.isOverlayLayersPopoverPresented = false;
        next.isPostEffectsPopoverPresented = false;
    } else if (event.reason == "options"_L1) {
        // With no known panel to open, the reason names the one popover to close and the others
        // stay. Any other reason changes only the selection and anchor.
        next.isOverlayOptionsPopoverPresented = false;
    } else if (event.reason == "context"_L1) {
        next.nativeOverlayContextTarget.reset();
        next.nativeOverlayContextMenuScreenPoint.reset();
    }
    return next;
}

bool SarnOverlayUIPresentation::requestsContextMenu(const SarnOverlayUIRuntimeEvent &event)
{
    // An event with no panel compares unequal here, so it never asks for a menu; neither does a
    // context event without a target.
    return event.openPanel == "context"_L1 && event.contextTarget.has_value();
}

SarnOverlayUIPresentation SarnOverlayUIPresentation::closingPopovers() const
{
    // The selected overlay and the last anchor survive in the copy; only the popovers and the
    // context menu's target and point go.
    SarnOverlayUIPresentation next = *this;
    next.isOverlayOptionsPopoverPresented = false;
    next.isOverlayLayersPopoverPresented = false;
    next.isPostEffectsPopoverPresented = false;
    next.nativeOverlayContextTarget.reset();
    next.nativeOverlayContextMenuScreenPoint.reset();
    return next;
}

/*
 * Works out from plain values where things go in the editor area. fromWindow copies what a layout
 * pass needs out of the settings, the window state and the document; editorGeometry turns that
 * into sidebar, canvas, render and anchor measures, with later steps using earlier ones.
 * editorLayers then places the layers from that geometry and a second set of inputs, and
 * stillCaptureFlyoutMotion reads the finished geometry too. The capture buttons are not measured:
 * their positions are computed from the capsule constants, which therefore have to match the
 * toolbar as drawn.
 */
#include "editorgeometry.h"

#include "mainwindowstate.h"

#include <document/sarndocument.h>
#include <editor/session/editorsession.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double expandedInset = SarnViewerLayoutMetrics::expandedInset;
// A capsule: 42-pt buttons 4 pt apart, 7 pt padding at each end; button i is centred
// 28 + 46 i from its leading edge.
constexpr double capsuleButtonWidth = 42;
constexpr double capsuleButtonSpacing = 4;
constexpr double capsuleEndPadding = 7;
// The 7 of end padding plus half of a 42 button. This and the pitch below are written out, not
// computed, so a change of button width, spacing or padding has to be carried over by hand.
constexpr double capsuleFirstButtonCenter = 28;
constexpr double capsuleButtonPitch = 46;
// The capture capsule's width when it has no buttons.
constexpr double emptyCaptureCapsuleWidth = 56;
// Between the capture capsule and the share group after it.
constexpr double shareGroupGap = 10;
constexpr double feedbackOffset = 15;
// The panel's default anchor, inside the canvas's top-trailing corner.
constexpr double defaultAnchorInset = 18;
// The hide target sits under the sidebar, inset by the sidebar's own 16 on each side and 24
// above the window's bottom gap.
constexpr double hideTargetSideInset = 32;
constexpr double hideTargetBottomInset = 40;

SarnSidebarPlacement placementOf(bool isTrailing)
{
    return isTrailing ? SarnSidebarPlacement::Trailing : SarnSidebarPlacement::Leading;
}

} // namespace

SarnCaptureToolbarOptions
SarnCaptureToolbarOptions::fromSettings(const SarnMainWindowSettings &settings)
{
    // The values fill the fields in declaration order, and all five fields are bools, so a swapped
    // pair would still compile.
    return {settings.isStandaloneMode(), settings.allowsAnyCapture(), settings.allowsStillCapture(),
            settings.allowsVideoCapture(), settings.allowsFullscreen()};
}

int SarnCaptureToolbarOptions::captureToolbarButtonCount() const
{
    if (!allowsAnyCapture)
        return 0;
    return (allowsStillCapture ? 1 : 0) + (allowsVideoCapture ? 1 : 0);
}

namespace sarn {

double toolbarCapsuleWidth(int buttonCount)
{
    // The formula below would give 10 for no buttons (0 - 4 + 14). One button gives 56, two give
    // 102.
    if (buttonCount < 1)
        return 0;
    return capsuleButtonWidth * buttonCount + capsuleButtonSpacing * (buttonCount - 1) +
           2 * capsuleEndPadding;
}

// Counts back from the window's right edge over the inset, the share group with its gap and the
// capture capsule, then forward to the button. With two capture and two share buttons the still
// button is centred at the window width less expandedInset less 186 (112 + 102 - 28), and the
// record button 46 further right.
QPointF captureButtonCenter(const SarnCaptureToolbarOptions &options, bool recordButton,
                            double windowWidth)
{
    const int count = options.captureToolbarButtonCount();
    const double captureWidth = count > 0 ? toolbarCapsuleWidth(count) : emptyCaptureCapsuleWidth;
    // The record button follows the still button when both are there.
    const int index =
        recordButton && count > 0 && options.allowsStillCapture && options.allowsVideoCapture ? 1
                                                                                              : 0;
    // Two buttons outside standalone mode; in standalone mode one is left, and only where full
    // screen is allowed.
    int shareButtons = 2;
    if (options.isStandaloneMode)
        shareButtons = options.allowsFullscreen ? 1 : 0;
    // Without capture buttons the share group takes no room here, so the point falls 28 before the
    // inset edge, the middle of the 56 wide empty capsule.
    const double sharePart =
        count > 0 && shareButtons > 0 ? toolbarCapsuleWidth(shareButtons) + shareGroupGap : 0;
    return {windowWidth - expandedInset - sharePart - captureWidth + capsuleFirstButtonCenter +
                capsuleButtonPitch * index,
            SarnMainWindowSettings::toolbarCenterY};
}

QPointF stillCaptureButtonCenter(const SarnCaptureToolbarOptions &options, double windowWidth)
{
    return captureButtonCenter(options, false, windowWidth);
}

QPointF captureFeedbackAnchor(const SarnCaptureToolbarOptions &options,
                              const CaptureFeedback &feedback, double windowWidth)
{
    // y grows downwards, so the negative offset moves the point up: a button centred at (600, 30)
    // gives (615, 15).
    return captureButtonCenter(options, feedback.belongsToRecordButton(), windowWidth) +
           QPointF(feedbackOffset, -feedbackOffset);
}

SarnViewerSize overlayOptionsPanelSize(const std::optional<QString> &selectedOverlayKind)
{
    return {SarnEditorChromeMetrics::overlayPanelWidth,
            selectedOverlayKind == u"text"_s ? 500.0 : 292.0};
}

QPointF overlayOptionsAnchorPoint(const SarnViewerSize &displayedSize,
                                  const SarnViewerSize &renderSize,
                                  const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &rect)
{
    // Without a rectangle the point is 18 in from the right and the top; on a canvas narrower than
    // 19 x stays at 1 instead of passing the left edge.
    if (!rect)
        return {std::max(displayedSize.width - defaultAnchorInset, 1.0), defaultAnchorInset};
    // A rectangle at x 100, 200 wide, in a 1000 wide render shown 500 wide gives 200 * 500 / 1000
    // = 100. Raising the divisor to at least 1 avoids dividing by zero when the render size is
    // empty.
    return {(rect->x + rect->width / 2) * displayedSize.width / std::max(renderSize.width, 1.0),
            (rect->y + rect->height / 2) * displayedSize.height / std::max(renderSize.height, 1.0)};
}

QPointF overlayAnchorInLayout(const QRectF &canvasRect, const SarnViewerSize &renderSize,
                              const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &rect)
{
    return canvasRect.topLeft() +
           overlayOptionsAnchorPoint({canvasRect.width(), canvasRect.height()}, renderSize, rect);
}

bool contextTargetIsSelected(const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &target,
                             const std::optional<QString> &selectedOverlayID)
{
    // Wrapping the id lets one comparison cover absence on either side: a target with nothing
    // selected, or a selection without a target, is unequal.
    const std::optional<QString> targetID =
        target ? std::optional<QString>(target->id) : std::nullopt;
    return targetID == selectedOverlayID;
}

bool shouldShowFloatingToolbar(bool hasDocument, bool isSidebarPinnedOpen,
                               bool isToolbarHotspotActive)
{
    return !hasDocument || isSidebarPinnedOpen || isToolbarHotspotActive;
}

// The order of steps matters: the insets need the sidebar's width and side, the canvas needs the
// insets, the render metrics need the canvas, and the overlay anchor needs both the canvas and the
// metrics, which renderSize() reads.
SarnEditorGeometry editorGeometry(const SarnEditorGeometryInputs &inputs)
{
    const double width = inputs.size.width;
    SarnEditorGeometry geometry;
    geometry.size = inputs.size;
    geometry.sidebarShown = inputs.isSidebarPinnedOpen && inputs.showsControlsSidebar;
    // Computed even while the sidebar is hidden; previewInsets is told separately whether it
    // shows.
    geometry.sidebarWidth =
        SarnViewerLayoutMetrics::clampedSidebarWidth(inputs.storedSidebarWidth, width);
    geometry.sidebarWidthRange = SarnViewerLayoutMetrics::sidebarWidthRange(width);
    geometry.isTrailing = sarn::sidebarPlacementIsTrailing(inputs.storedSidebarPlacementRawValue);
    geometry.previewInsets = SarnViewerLayoutMetrics::previewInsets(
        geometry.sidebarShown, geometry.isTrailing, geometry.sidebarWidth);
    geometry.sidebarInsets = SarnViewerLayoutMetrics::sidebarInsets(geometry.isTrailing);
    geometry.canvasRect =
        fittedCanvasRect(inputs.canvasAspect, width, inputs.size.height, geometry.previewInsets);
    geometry.renderMetrics = inputs.selectedRenderResolution.frameMetrics(
        geometry.canvasRect.width(), geometry.canvasRect.height());
    geometry.overlayOptionsPanelSize = overlayOptionsPanelSize(inputs.selectedNativeOverlayKind);
    geometry.overlayAnchor = overlayAnchorInLayout(geometry.canvasRect, geometry.renderSize(),
                                                   inputs.nativeOverlayPopoverAnchorRect);
    geometry.stillCaptureButtonCenter = stillCaptureButtonCenter(inputs.captureOptions, width);
    return geometry;
}

} // namespace sarn

SarnEditorGeometryInputs
SarnEditorGeometryInputs::fromWindow(const SarnViewerSize &size,
                                     const SarnMainWindowSettings &settings,
                                     const MainWindowState &state, const SarnDocument &document)
{
    // With everything copied into one value, editorGeometry reads no live window state, and the
    // inputs of two passes can be compared with ==.
    SarnEditorGeometryInputs inputs;
    inputs.size = size;
    inputs.storedSidebarWidth = settings.stored.editorSidebarWidth;
    inputs.storedSidebarPlacementRawValue = settings.stored.editorSidebarPlacementRawValue;
    inputs.isSidebarPinnedOpen = state.presentation().isSidebarPinnedOpen();
    inputs.showsControlsSidebar = settings.showsControlsSidebar();
    const EditorSession &session = state.session();
    inputs.canvasAspect = SarnCanvasAspectSource::fromDocument(
        document, settings.document.selectedAspectRatio, session.previewAspectRatio());
    inputs.selectedRenderResolution = session.canvas().renderResolution;
    inputs.selectedNativeOverlayKind = session.overlaySelection().kind;
    inputs.nativeOverlayPopoverAnchorRect = state.overlayPopovers().anchorRect();
    inputs.captureOptions = SarnCaptureToolbarOptions::fromSettings(settings);
    return inputs;
}

namespace sarn {

// Each case sets only what differs from the struct's defaults: present, opaque, taking mouse
// events, aligned top left, with no transition.
SarnEditorLayerPlacement editorLayer(const SarnEditorGeometry &geometry,
                                     const SarnEditorLayerInputs &inputs, SarnEditorLayer layer)
{
    const SarnSidebarPlacement placement = placementOf(geometry.isTrailing);
    const bool streaming = inputs.isUsingStreamCapture;
    SarnEditorLayerPlacement result;
    result.layer = layer;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new layer.
    switch (layer) {
    case SarnEditorLayer::TopBar:
        result.zIndex = 5;
        // A recording of the renderer's stream shows no chrome.
        result.opacity = streaming ? 0 : 1;
        result.allowsMouseEvents = !streaming;
        break;
    case SarnEditorLayer::CanvasArea:
        result.padding = geometry.previewInsets;
        break;
    case SarnEditorLayer::ControlsSidebar:
        result.isPresent = geometry.sidebarShown;
        result.zIndex = 2;
        result.alignment = sarn::sidebarPlacementTopAlignment(placement);
        result.padding = geometry.sidebarInsets;
        result.insertion = {true, sarn::sidebarPlacementEdge(placement), std::nullopt, {0.5, 0.5}};
        result.removal = result.insertion;
        break;
    case SarnEditorLayer::SidebarHideTarget:
        result.isPresent = geometry.sidebarShown && inputs.hasDraggedSidebarEntity;
        // Above the sidebar (2) it lies over and the badges (4.4), but below the top bar (5).
        result.zIndex = 4.6;
        result.alignment = sarn::sidebarPlacementBottomAlignment(placement);
        // Only the sidebar's side gets the 32, and the width gives up the same 32, so a 300 wide
        // sidebar has a 268 wide target.
        result.padding = {0, hideTargetBottomInset, geometry.isTrailing ? 0 : hideTargetSideInset,
                          geometry.isTrailing ? hideTargetSideInset : 0};
        result.width = geometry.sidebarWidth - hideTargetSideInset;
        result.insertion = {true, Qt::BottomEdge, 0.94, {0.5, 0.5}};
        result.removal = {true, std::nullopt, 0.96, {0.5, 0.5}};
        break;
    case SarnEditorLayer::CanvasBadges: {
        // The corner opposite the sidebar's side, whether or not the sidebar shows.
        constexpr double inset = SarnEditorChromeMetrics::badgeInset;
        result.zIndex = 4.4;
        result.alignment = Qt::AlignBottom | (geometry.isTrailing ? Qt::AlignLeft : Qt::AlignRight);
        result.padding = {0, inset, geometry.isTrailing ? inset : 0,
                          geometry.isTrailing ? 0 : inset};
        result.opacity = streaming ? 0 : 1;
        result.allowsMouseEvents = !streaming;
        // The scaling is about the corner the badges sit in, bottom left (0, 1) or bottom right
        // (1, 1), so that corner stays put while they grow from 0.98.
        const QPointF corner = geometry.isTrailing ? QPointF(0, 1) : QPointF(1, 1);
        result.insertion = {true, std::nullopt, 0.98, corner};
        result.removal = result.insertion;
        break;
    }
    case SarnEditorLayer::StillCaptureFlyout:
        result.isPresent = inputs.hasStillCaptureFlyout;
        result.zIndex = 6;
        result.width = geometry.canvasRect.width();
        result.center = geometry.canvasRect.center();
        result.allowsMouseEvents = false;
        break;
    case SarnEditorLayer::CaptureFeedback:
        result.isPresent = inputs.captureFeedback.has_value();
        result.zIndex = 7;
        // Without feedback there is no button to point at, so the center stays unset on the absent
        // layer.
        if (inputs.captureFeedback)
            result.center = captureFeedbackAnchor(inputs.captureOptions, *inputs.captureFeedback,
                                                  geometry.size.width);
        result.allowsMouseEvents = false;
        result.insertion = {true, std::nullopt, 0.78, {0.5, 0.5}};
        result.removal = {true, std::nullopt, std::nullopt, {0.5, 0.5}};
        break;
    case SarnEditorLayer::OverlayDismissMonitor:
        // This layer and the next two span the full width and are always present. Their order 8.8,
        // 9, 9.2 puts the monitor under the options panel and the context menu over it.
        result.zIndex = 8.8;
        result.width = geometry.size.width;
        result.allowsMouseEvents = false;
        break;
    case SarnEditorLayer::OverlayOptionsPanelPresenter:
        result.zIndex = 9;
        result.width = geometry.size.width;
        result.allowsMouseEvents = false;
        break;
    case SarnEditorLayer::OverlayContextMenuPresenter:
        result.zIndex = 9.2;
        result.width = geometry.size.width;
        result.allowsMouseEvents = false;
        break;
    }
    return result;
}

QList<SarnEditorLayerPlacement> editorLayers(const SarnEditorGeometry &geometry,
                                             const SarnEditorLayerInputs &inputs)
{
    QList<SarnEditorLayerPlacement> layers;
    // Written out by hand, so a new enumerator has to be added here as well as in editorLayer;
    // otherwise the returned list leaves it out.
    for (const SarnEditorLayer layer :
         {SarnEditorLayer::TopBar, SarnEditorLayer::CanvasArea, SarnEditorLayer::ControlsSidebar,
          SarnEditorLayer::SidebarHideTarget, SarnEditorLayer::CanvasBadges,
          SarnEditorLayer::StillCaptureFlyout, SarnEditorLayer::CaptureFeedback,
          SarnEditorLayer::OverlayDismissMonitor, SarnEditorLayer::OverlayOptionsPanelPresenter,
          SarnEditorLayer::OverlayContextMenuPresenter})
        layers.append(editorLayer(geometry, inputs, layer));
    return layers;
}

SarnStillCaptureFlyoutMotion stillCaptureFlyoutMotion(const SarnEditorGeometry &geometry)
{
    const QRectF &canvas = geometry.canvasRect;
    // At least 1, so that an empty canvas does not cause a division by zero below.
    const double longerSide = std::max({canvas.width(), canvas.height(), 1.0});
    // The last value shrinks the longer side to 38: for a side of 800 it is 0.0475. Below 475 the
    // scale stays at 0.08 and above about 1086 at 0.035, so the picture then ends smaller or
    // larger than 38.
    return {{canvas.width(), canvas.height()},
            canvas.center(),
            geometry.stillCaptureButtonCenter,
            std::clamp(38 / longerSide, 0.035, 0.08)};
}

} // namespace sarn

// The geometry of the editor area of the main window, recomputed from the measured size on every
// layout pass: sidebar width and side, the insets of canvas and sidebar, the canvas rectangle,
// the render metrics, where the capture buttons and the overlay panel anchor sit, and the layers
// of the editor layout with their order, placement and transitions. Values and pure functions;
// the views read them and own nothing of it.
#pragma once

#include <app/shell/layoutmetrics.h>
#include <app/window/canvasgeometry.h>
#include <app/window/mainwindowsettings.h>
#include <capture/capturerecords.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class MainWindowState;
struct SarnDocument;

// What decides the buttons of the capture toolbar and of the share group after it.
struct SarnCaptureToolbarOptions
{
    bool isStandaloneMode = false;
    bool allowsAnyCapture = true;
    bool allowsStillCapture = true;
    bool allowsVideoCapture = true;
    bool allowsFullscreen = true;

    static SarnCaptureToolbarOptions fromSettings(const SarnMainWindowSettings &settings);

    // 0 without any capture, else one per allowed kind.
    int captureToolbarButtonCount() const;

    bool operator==(const SarnCaptureToolbarOptions &) const = default;
};

namespace sarn {

// Width of a toolbar capsule of n circular buttons; no width without buttons.
double toolbarCapsuleWidth(int buttonCount);
// In the window's content coordinates, origin top-left.
QPointF captureButtonCenter(const SarnCaptureToolbarOptions &options, bool recordButton,
                            double windowWidth);
QPointF stillCaptureButtonCenter(const SarnCaptureToolbarOptions &options, double windowWidth);
// Up and to the right of the button the feedback belongs to.
QPointF captureFeedbackAnchor(const SarnCaptureToolbarOptions &options,
                              const CaptureFeedback &feedback, double windowWidth);

// 336 wide; 500 high for a text overlay, else 292.
SarnViewerSize overlayOptionsPanelSize(const std::optional<QString> &selectedOverlayKind);
// In canvas coordinates: near the top-trailing corner without a reported rectangle, else the
// rectangle's centre mapped from render pixels onto the displayed canvas.
QPointF overlayOptionsAnchorPoint(const SarnViewerSize &displayedSize,
                                  const SarnViewerSize &renderSize,
                                  const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &rect);
// The same point in the editor area.
QPointF overlayAnchorInLayout(const QRectF &canvasRect, const SarnViewerSize &renderSize,
                              const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &rect);

// Whether the context menu's target is the selected overlay; two absent ids count as equal.
bool contextTargetIsSelected(const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &target,
                             const std::optional<QString> &selectedOverlayID);

// The top bar floats in without a document, with the sidebar pinned, else on hover.
bool shouldShowFloatingToolbar(bool hasDocument, bool isSidebarPinnedOpen,
                               bool isToolbarHotspotActive);

} // namespace sarn

// Everything one layout pass reads.
struct SarnEditorGeometryInputs
{
    SarnViewerSize size; // offered to the editor area
    double storedSidebarWidth = SarnViewerLayoutMetrics::defaultSidebarWidth;
    QString storedSidebarPlacementRawValue = QStringLiteral("leading");
    bool isSidebarPinnedOpen = true;
    bool showsControlsSidebar = true; // false only when a standalone package hides it
    SarnCanvasAspectSource canvasAspect;
    SarnRenderResolution selectedRenderResolution;
    std::optional<QString> selectedNativeOverlayKind;
    std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> nativeOverlayPopoverAnchorRect;
    SarnCaptureToolbarOptions captureOptions;

    static SarnEditorGeometryInputs fromWindow(const SarnViewerSize &size,
                                               const SarnMainWindowSettings &settings,
                                               const MainWindowState &state,
                                               const SarnDocument &document);

    bool operator==(const SarnEditorGeometryInputs &) const = default;
};

// The result of one layout pass.
struct SarnEditorGeometry
{
    // The editor area's coordinate space; sidebar drags measure their positions in it.
    static inline const QString coordinateSpaceName =
        QStringLiteral("SarnEditorControlsSidebarDragSpace");

    SarnViewerSize size; // the editor layout is framed to exactly this, centred
    bool sidebarShown = false;
    bool isTrailing = false;
    double sidebarWidth = SarnViewerLayoutMetrics::minimumSidebarWidth;
    SarnViewerWidthRange sidebarWidthRange;
    SarnViewerContentInsets previewInsets; // the canvas area's padding
    SarnViewerContentInsets sidebarInsets;
    QRectF canvasRect;
    SarnRenderFrameMetrics renderMetrics;
    QPointF stillCaptureButtonCenter;
    QPointF overlayAnchor; // serves the options panel and the context menu
    SarnViewerSize overlayOptionsPanelSize;

    SarnViewerSize renderSize() const
    {
        return {renderMetrics.renderWidth, renderMetrics.renderHeight};
    }

    bool operator==(const SarnEditorGeometry &) const = default;
};

namespace sarn {

SarnEditorGeometry editorGeometry(const SarnEditorGeometryInputs &inputs);

} // namespace sarn

// The springs of the editor layout (damping 0.86, no blend), each keyed on one value.
struct SarnEditorLayoutAnimations
{
    static constexpr SarnSpring sidebarPinned{0.36, 0.86, 0};
    static constexpr SarnSpring sidebarPlacement{0.36, 0.86, 0};
    static constexpr SarnSpring historyVersions{0.28, 0.86, 0};
    static constexpr SarnSpring floatingToolbar{0.24, 0.86, 0};
    // Pinning or unpinning from the toggle.
    static constexpr SarnSpring sidebarPinToggle{0.34, 0.86, 0};
    // Ease-out of entering and leaving the in-window full screen, in seconds.
    static constexpr double fullscreenEaseOutDuration = 0.18;
    static constexpr double collapseAllSectionsEaseOutDuration = 0.14;
};

// The layers of the editor layout, back to front.
enum class SarnEditorLayer {
    TopBar,
    CanvasArea,
    ControlsSidebar,
    SidebarHideTarget,
    CanvasBadges,
    StillCaptureFlyout,
    CaptureFeedback,
    OverlayDismissMonitor,
    OverlayOptionsPanelPresenter,
    OverlayContextMenuPresenter,
};

// How a layer enters or leaves: any combination of a fade, a move from an edge and a scale
// (from this factor on entering, to it on leaving) about a unit point of the layer.
struct SarnLayerTransition
{
    bool fades = false;
    std::optional<Qt::Edge> moveEdge;
    std::optional<double> scale;
    QPointF scaleAnchor{0.5, 0.5};

    bool operator==(const SarnLayerTransition &) const = default;
};

// One layer: it fills the editor area less its padding and sits at its alignment there.
struct SarnEditorLayerPlacement
{
    SarnEditorLayer layer = SarnEditorLayer::TopBar;
    bool isPresent = true;
    std::optional<double> zIndex; // none: drawn in stack order
    Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft;
    SarnViewerContentInsets padding;
    std::optional<double> width;   // a fixed width, else the layer's own
    std::optional<QPointF> center; // placed centred on this point instead of by alignment
    double opacity = 1;
    bool allowsMouseEvents = true;
    SarnLayerTransition insertion;
    SarnLayerTransition removal;

    bool operator==(const SarnEditorLayerPlacement &) const = default;
};

// The window state the layers read beyond the geometry.
struct SarnEditorLayerInputs
{
    bool hasDraggedSidebarEntity = false;
    bool isUsingStreamCapture = false;
    bool hasStillCaptureFlyout = false;
    std::optional<CaptureFeedback> captureFeedback;
    SarnCaptureToolbarOptions captureOptions; // where the feedback's button is

    bool operator==(const SarnEditorLayerInputs &) const = default;
};

// The captured picture's flight from the canvas to the still button.
struct SarnStillCaptureFlyoutMotion
{
    SarnViewerSize size; // the canvas rectangle's
    QPointF startCenter;
    QPointF endCenter;
    double endScale = 0.035; // 38 / the canvas's longer side, within 0.035 ... 0.08

    bool operator==(const SarnStillCaptureFlyoutMotion &) const = default;
};

// The badges under the canvas and the floating options panel.
struct SarnEditorChromeMetrics
{
    static constexpr double badgeSpacing = 6;
    static constexpr double badgeInset = 12;
    static constexpr double overlayPanelWidth = 336;
    static constexpr double overlayPanelShadowRadius = 18;
    static constexpr double overlayPanelShadowOffsetY = 10;
    static double overlayPanelShadowOpacity(bool isDark) { return isDark ? 0.28 : 0.16; }
    // The outline drawn around floating panels, in the toolbar stroke colour.
    static constexpr double panelOutlineCornerRadius = 20;
    static constexpr double panelOutlineLineWidth = 1;
    // The error notice: a centred column over a regular material.
    static constexpr double errorNoticeSpacing = 10;
    static constexpr double errorNoticePadding = 18;
    static constexpr double errorNoticeMaxWidth = 360;
    static constexpr double errorNoticeCornerRadius = 12;
    static constexpr double errorNoticeStrokeOpacity = 0.12;
    static constexpr int errorNoticeMessageMaxLines = 3;
};

namespace sarn {

// All ten layers in stack order, absent ones marked so their removal can still animate.
QList<SarnEditorLayerPlacement> editorLayers(const SarnEditorGeometry &geometry,
                                             const SarnEditorLayerInputs &inputs);
SarnEditorLayerPlacement editorLayer(const SarnEditorGeometry &geometry,
                                     const SarnEditorLayerInputs &inputs, SarnEditorLayer layer);
SarnStillCaptureFlyoutMotion stillCaptureFlyoutMotion(const SarnEditorGeometry &geometry);

} // namespace sarn

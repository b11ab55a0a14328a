// The canvas of the editor: where it sits inside the space it is given, how the renderer's page
// is laid out at the render resolution and scaled into it, how the canvas host shows the page
// by presentation phase and the loading surface while a document loads, and what the renderer's
// overlay user-interface events do to the window's popovers and selection. Values and pure
// functions.
#pragma once

#include <app/shell/layoutmetrics.h>
#include <app/window/canvaspresentation.h>
#include <app/window/mainwindowsettings.h>
#include <chrome/chromemetrics.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

struct SarnDocument;

// Where the canvas's aspect ratio comes from.
struct SarnCanvasAspectSource
{
    std::optional<QString> selectedAspectRatio; // the runtime's, as stored
    QString documentRatio;
    std::optional<double> previewAspectRatio; // the window's current numeric ratio
    double documentAspectRatio = 16.0 / 9.0;

    static SarnCanvasAspectSource fromDocument(const SarnDocument &document,
                                               const std::optional<QString> &selectedAspectRatio,
                                               const std::optional<double> &previewAspectRatio);

    // The selected ratio text, else the document's, normalises to "free".
    bool isFreeRatio() const;
    // None for a free ratio; the preview's ratio, else the document's.
    std::optional<double> aspectRatio() const;

    bool operator==(const SarnCanvasAspectSource &) const = default;
};

namespace sarn {

// The canvas fitted to its ratio inside the container less the insets, centred there; each
// side at least 1.
QRectF fittedCanvasRect(const SarnCanvasAspectSource &aspect, double containerWidth,
                        double containerHeight, const SarnViewerContentInsets &insets);

} // namespace sarn

// The canvas inside its container: the page laid out at the render size at the frame's
// top-left, scaled by the metrics' scale about that corner, clipped to the fitted size.
struct SarnCanvasFrame
{
    static constexpr double strokeWidth = 0.7;
    static constexpr double backgroundWhiteOpacity = 0.04;
    static constexpr double shadowRadius = 18;
    static constexpr double shadowOffsetY = 10;
    static constexpr SarnSpring fittedSizeAnimation{0.42, 0.88, 0};

    SarnViewerSize containerSize;
    SarnViewerSize fittedSize;
    SarnRenderFrameMetrics metrics;
    double cornerRadius = SarnViewerLayoutMetrics::previewCornerRadius;
    bool showsStroke = true;
    // Rounded corners, border, background, shadow and the capture-region report.
    bool isFramed = true;

    // The editor's canvas. A recording from the renderer's stream drops corners and border.
    static SarnCanvasFrame editorCanvas(const SarnViewerSize &containerSize,
                                        const std::optional<double> &aspectRatio,
                                        const SarnRenderResolution &resolution,
                                        bool isUsingStreamCapture);
    // The in-window full screen, unframed on black: a free ratio fills the container, a fixed
    // one is the largest of its shape inside it, centred (letterboxed).
    static SarnCanvasFrame fullWindowCanvas(const SarnViewerSize &containerSize,
                                            const std::optional<double> &aspectRatio,
                                            const SarnRenderResolution &resolution);

    // The fitted frame centred in the container.
    QRectF frameRect() const;
    // The page's layout rectangle in the frame, before scaling.
    QRectF renderRect() const { return {0, 0, metrics.renderWidth, metrics.renderHeight}; }
    // What the page covers in the frame once scaled.
    QRectF scaledRenderRect() const;

    bool operator==(const SarnCanvasFrame &) const = default;
};

namespace sarn {

// Overlay editing in the page: off in a locked standalone package and while a recording uses
// the renderer's stream.
bool canvasAllowsOverlayEditing(bool allowsOverlayInteraction, bool isUsingStreamCapture);

} // namespace sarn

// The web-view layer of the canvas host in one presentation phase.
struct SarnCanvasHostLayer
{
    double opacity = 1;
    double offsetY = 0; // points, down is positive
    double scale = 1;   // about the centre
    bool receivesClicks = true;

    static SarnCanvasHostLayer forPhase(SarnPreviewPresentationPhase phase);

    bool operator==(const SarnCanvasHostLayer &) const = default;
};

namespace sarn {

// A phase change takes the owner's animation, except while the aspect ratio is changing.
bool canvasHostAnimatesLayer(bool isAspectRatioTransitioning);
// The loading surface exists while loading and is seen only while the page layer is
// transparent.
bool loadingSurfaceIsSeen(bool isPreviewLoading, SarnPreviewPresentationPhase phase);

} // namespace sarn

// The surface shown over black while a document loads: a base, a diagonal tint, a blurred
// shimmer band sweeping from top-left to bottom-right and a diagonal sheen.
struct SarnLoadingSurfaceStyle
{
    static constexpr double fadeDuration = 0.16;  // ease-out, keyed on the loading flag
    static constexpr double shimmerPeriod = 1.08; // linear, repeats without reversing
    static constexpr double shimmerBlurRadius = 6;
    static inline const QString accessibilityLabel = QStringLiteral("Loading Sarn");

    QColor base;
    QList<QColor> tint;              // top-leading to bottom-trailing
    QList<SarnGradientStop> shimmer; // from shimmerStartPoint to shimmerEndPoint
    QList<QColor> sheen;             // top-leading to bottom-trailing

    static SarnLoadingSurfaceStyle forScheme(bool isDark);

    // Unit points of the shimmer gradient at progress 0 ... 1.
    static QPointF shimmerStartPoint(double progress);
    static QPointF shimmerEndPoint(double progress);

    bool operator==(const SarnLoadingSurfaceStyle &) const = default;
};

// The window's overlay popovers, selection and context menu.
struct SarnOverlayUIPresentation
{
    bool isOverlayOptionsPopoverPresented = false;
    bool isOverlayLayersPopoverPresented = false;
    bool isPostEffectsPopoverPresented = false;
    std::optional<QString> selectedNativeOverlayID;
    std::optional<QString> selectedNativeOverlayKind;
    std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> nativeOverlayPopoverAnchorRect;
    std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> nativeOverlayContextTarget;
    std::optional<QPointF> nativeOverlayContextMenuScreenPoint;

    // The renderer's report applied. A context menu for a target takes the pointer's screen
    // location.
    SarnOverlayUIPresentation handlingEvent(const SarnOverlayUIRuntimeEvent &event,
                                            const QPointF &pointerScreenLocation) const;
    // Whether the report asks for the context menu of a target to open.
    static bool requestsContextMenu(const SarnOverlayUIRuntimeEvent &event);
    // Every popover closed and the context menu cleared; the selection stays.
    SarnOverlayUIPresentation closingPopovers() const;

    bool operator==(const SarnOverlayUIPresentation &) const = default;
};

/*
 * Turns the area's size, the window state and the settings into one layout value and keeps the
 * last one for the QML to read. A change to an input leads to updateLayout(), which works out a
 * complete new layout and swaps it in only if it differs from the stored one. The canvas host's
 * layer follows its own path through updateCanvasLayer(), so a presentation phase or ratio
 * transition does not announce a layout. The QML feeds the size in through the two area setters,
 * one dimension at a time.
 */
#include "editorlayout.h"

#include "editorgeometry.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"

#include <editor/session/currentsession.h>
#include <editor/session/editorprojection.h>
#include <projection/projectorgeometry.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <algorithm>
#include <optional>

namespace {

// The area below the top bar, 16 from the window's other edges and 16 clear of the sidebar.
QRectF noticeLaneBeside(const SarnViewerSize &areaSize, const std::optional<QRectF> &sidebar,
                        bool isTrailing = false)
{
    constexpr double inset = SarnViewerLayoutMetrics::expandedInset;
    double left = inset;
    // With the inset of 16, an area 1200 wide and a trailing sidebar starting at 884, the lane
    // runs from 16 to 868. A sidebar on the other side moves the left edge instead, and without a
    // sidebar isTrailing has no effect.
    double right = areaSize.width - inset;
    if (sidebar && isTrailing)
        right = sidebar->left() - inset;
    else if (sidebar)
        left = sidebar->right() + inset;
    const double top = SarnViewerLayoutMetrics::topBarClearance;
    // The clamps give an empty lane rather than a negative size when the area is too small for the
    // insets.
    return {left, top, std::max(right - left, 0.0), std::max(areaSize.height - top - inset, 0.0)};
}

} // namespace

// Fills the layout in stages, and the order matters: first what holds without a document, then the
// framed or full-window canvas, then the projection's replacements, and last the notice lane,
// which needs the final sidebar frame.
SarnEditorAreaLayout SarnEditorAreaLayout::forWindow(const SarnViewerSize &areaSize,
                                                     bool fullWindow,
                                                     const SarnMainWindowSettings &settings,
                                                     const MainWindowState &state,
                                                     bool isUsingStreamCapture)
{
    // The projection layer fills the window, the sidebar floating over it; the canvas beneath
    // keeps the document's aspect ratio and resolution, as the surfaces show its picture.
    const bool projecting = state.presentation().isProjectorOutputPresented();
    // From here on a projection counts as full window, in the reported flag too, so code that must
    // tell the two apart has to test projecting.
    fullWindow = fullWindow || projecting;
    SarnEditorAreaLayout layout;
    layout.isFullWindow = fullWindow;
    layout.isSidebarTrailing = settings.isSidebarTrailing();
    layout.noticeLane = noticeLaneBeside(areaSize, std::nullopt);
    const EditorSession &session = state.session();
    const auto &document = session.document();
    // The canvas keeps the struct's default one-point rectangle here, and the window may shrink to
    // the home screen's minimum instead of the editor's.
    if (!document) {
        layout.minimumWindowSize = {MainWindowState::homeMinWidth, MainWindowState::homeMinHeight};
        return layout;
    }
    layout.minimumWindowSize = settings.minimumEditorWindowSize();

    const double width = areaSize.width;
    const double height = areaSize.height;
    const SarnEditorGeometry geometry = sarn::editorGeometry(
        SarnEditorGeometryInputs::fromWindow(areaSize, settings, state, *document));

    // The framed canvas is centred in the area less the insets; the full-window one in the area.
    const SarnViewerContentInsets &insets = geometry.previewInsets;
    // At least 1 is kept in each direction, so the canvas calculation gets a positive size: an
    // area 300 wide with 320 of horizontal insets gives 1, not -20.
    const SarnViewerSize canvasArea =
        fullWindow ? areaSize
                   : SarnViewerSize{std::max(width - insets.horizontal(), 1.0),
                                    std::max(height - insets.vertical(), 1.0)};
    const std::optional<double> aspectRatio =
        SarnCanvasAspectSource::fromDocument(*document, session.canvas().aspectRatio,
                                             session.previewAspectRatio())
            .aspectRatio();
    const SarnCanvasFrame frame =
        fullWindow ? SarnCanvasFrame::fullWindowCanvas(canvasArea, aspectRatio,
                                                       session.canvas().renderResolution)
                   : SarnCanvasFrame::editorCanvas(canvasArea, aspectRatio,
                                                   session.canvas().renderResolution,
                                                   isUsingStreamCapture);
    // The frame is relative to canvasArea, so the insets move it into the editor area's
    // coordinates. With a left inset of 316, a frame at x 50 lands at 366; the full-window canvas
    // area already starts at the origin.
    layout.canvasFrame =
        frame.frameRect().translated(fullWindow ? 0 : insets.left, fullWindow ? 0 : insets.top);
    layout.canvasCornerRadius = frame.cornerRadius;
    layout.showsCanvasStroke = frame.showsStroke;
    layout.showsCanvasShadow = frame.isFramed;
    layout.renderMetrics = frame.metrics;
    if (projecting) {
        // The canvas beneath is the projection canvas itself, so that its picture fills each
        // surface at the projection canvas's ratio (a free ratio takes the window's).
        const QRectF projection =
            sarn::projectionCanvasRect(state.runtime().projectorState(), QSizeF(width, height),
                                       session.projection().canvasAspectRatio());
        // The projection rectangle serves as both the available space and the aspect ratio, so a
        // 1600 by 900 rectangle is passed with the ratio 1600 / 900. The result is relative to
        // that rectangle and is shifted by its top left corner below.
        const SarnCanvasFrame projected = SarnCanvasFrame::editorCanvas(
            {projection.width(), projection.height()}, projection.width() / projection.height(),
            session.canvas().renderResolution, false);
        layout.canvasFrame = projected.frameRect().translated(projection.topLeft());
        layout.renderMetrics = projected.metrics;
        layout.canvasCornerRadius = 0;
        layout.showsCanvasStroke = false;
    }

    const SarnViewerContentInsets &sidebar = geometry.sidebarInsets;
    // The in-window full screen hides the sidebar, but a projection keeps it; the exception is
    // needed because projecting has already set fullWindow above.
    layout.isSidebarShown = geometry.sidebarShown && (!fullWindow || projecting);
    layout.isSidebarTrailing = geometry.isTrailing;
    // A trailing sidebar is measured from the right: width 1000, inset 12 and sidebar 280 put its
    // left edge at 708. The frame is filled in even when the sidebar is not shown, so readers must
    // check isSidebarShown.
    layout.sidebarFrame = {
        geometry.isTrailing ? width - sidebar.right - geometry.sidebarWidth : sidebar.left,
        sidebar.top, geometry.sidebarWidth, std::max(height - sidebar.vertical(), 0.0)};
    if (projecting) {
        // 80 from the top (under the layer's buttons), 16 from the bottom and its own edge.
        constexpr double top = 80;
        constexpr double edge = 16;
        layout.sidebarFrame = {geometry.isTrailing ? width - edge - geometry.sidebarWidth : edge,
                               top, geometry.sidebarWidth, std::max(height - top - edge, 0.0)};
    }
    // The corner away from the sidebar's side.
    layout.badgesTrailing = !geometry.isTrailing;
    layout.overlayAnchor = geometry.overlayAnchor;
    // Runs after the projection has replaced sidebarFrame, so that the lane clears the sidebar
    // where it really stands.
    if (layout.isSidebarShown)
        layout.noticeLane = noticeLaneBeside(areaSize, layout.sidebarFrame, geometry.isTrailing);
    return layout;
}

// The preferences are used only for their change signals and are not kept; the values themselves
// are read through the settings source on each pass.
EditorLayout::EditorLayout(const MainWindowState &state, const SarnPreferencesStore &preferences,
                           const MainWindowSettingsSource &settings, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
{
    // Everything a layout pass reads.
    for (auto signal : {&WindowPresentation::isSidebarPinnedOpenChanged,
                        &WindowPresentation::isSarnFullscreenChanged,
                        &WindowPresentation::isProjectorOutputPresentedChanged})
        connect(&state.presentation(), signal, this, &EditorLayout::updateLayout);
    connect(&state.overlayPopovers(), &OverlayPopovers::optionsChanged, this,
            &EditorLayout::updateLayout);
    for (auto signal :
         {&CurrentSession::documentChanged, &CurrentSession::renderResolutionChanged,
          &CurrentSession::aspectRatioChanged, &CurrentSession::overlaySelectionChanged})
        connect(&state.current(), signal, this, &EditorLayout::updateLayout);
    for (auto signal : {&SarnPreferencesStore::editorSidebarWidthChanged,
                        &SarnPreferencesStore::editorSidebarPlacementRawValueChanged})
        connect(&preferences, signal, this, &EditorLayout::updateLayout);
    connect(&state.canvasPresentation(), &CanvasPresentation::phaseChanged, this,
            &EditorLayout::updateCanvasLayer);
    connect(&state.ratioTransition(), &AspectRatioTransition::isAspectRatioTransitioningChanged,
            this, &EditorLayout::updateCanvasLayer);

    // The first values are stored directly, without signals, so the getters are valid as soon as
    // the constructor ends. The stream capture argument is left at its default, which matches
    // m_isUsingStreamCapture at this point.
    m_layout =
        SarnEditorAreaLayout::forWindow(m_areaSize, m_state.presentation().isSarnFullscreen(),
                                        m_settings.windowSettings(), m_state);
    m_canvasLayer = SarnCanvasHostLayer::forPhase(m_state.canvasPresentation().phase());
    m_canvasLayerAnimates =
        sarn::canvasHostAnimatesLayer(m_state.ratioTransition().isAspectRatioTransitioning());
}

// A resize in both directions goes through both setters, so it can produce an intermediate layout
// with the new width and the old height.
void EditorLayout::setAreaWidth(double width)
{
    if (m_areaSize.width == width)
        return;
    m_areaSize.width = width;
    Q_EMIT areaWidthChanged();
    updateLayout();
}

void EditorLayout::setAreaHeight(double height)
{
    if (m_areaSize.height == height)
        return;
    m_areaSize.height = height;
    Q_EMIT areaHeightChanged();
    updateLayout();
}

// The flag is stored before the signal because showsEditingAids() is derived from it; the layout
// follows, as the capture also changes how the canvas is framed.
void EditorLayout::setIsUsingStreamCapture(bool inUse)
{
    if (m_isUsingStreamCapture == inUse)
        return;
    m_isUsingStreamCapture = inUse;
    Q_EMIT editingAidsChanged();
    updateLayout();
}

void EditorLayout::updateLayout()
{
    const SarnEditorAreaLayout next = SarnEditorAreaLayout::forWindow(
        m_areaSize, m_state.presentation().isSarnFullscreen(), m_settings.windowSettings(), m_state,
        m_isUsingStreamCapture);
    if (next == m_layout)
        return;
    // Compared before m_layout is overwritten, since the old value is gone afterwards.
    const bool fullWindowChanges = next.isFullWindow != m_layout.isFullWindow;
    // Both signals come after the store, so a receiver of fullWindowChanged already reads the
    // complete new layout.
    m_layout = next;
    if (fullWindowChanges)
        Q_EMIT fullWindowChanged();
    Q_EMIT layoutChanged();
}

void EditorLayout::updateCanvasLayer()
{
    const SarnCanvasHostLayer layer =
        SarnCanvasHostLayer::forPhase(m_state.canvasPresentation().phase());
    const bool animates =
        sarn::canvasHostAnimatesLayer(m_state.ratioTransition().isAspectRatioTransitioning());
    // One signal covers the layer and its animation flag, so both are compared and both are stored
    // before it is sent.
    if (layer == m_canvasLayer && animates == m_canvasLayerAnimates)
        return;
    m_canvasLayer = layer;
    m_canvasLayerAnimates = animates;
    Q_EMIT canvasLayerChanged();
}

/*
 * Works out where the layers over the editor go and tells the QML when they change. Each pass
 * derives a whole set of frames from the area's size, the settings, the window state and the
 * capture state; refresh() runs it, compares it with the stored one and signals only on a
 * difference. Layout changes, a dragged sidebar entity, a replaced session and the capture setters
 * lead to refresh(), so the frame getters just read the last pass. The loading surface's look
 * takes the same route with its own signal.
 */
#include "editorlayers.h"

#include "editorgeometry.h"
#include "editorlayout.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"

#include <editor/session/currentsession.h>
#include <runtime/editorruntime.h>

#include <QVariantList>

using namespace Qt::Literals::StringLiterals;

SarnEditorLayerFrames SarnEditorLayerFrames::forArea(
    const SarnViewerSize &areaSize, bool fullWindow, const SarnMainWindowSettings &settings,
    const MainWindowState &state, bool hasStillCaptureFlyout,
    const std::optional<CaptureFeedback> &captureFeedback, bool isUsingStreamCapture)
{
    SarnEditorLayerFrames frames;
    const auto &document = state.session().document();
    // The defaults returned here have nothing present but leave showsTopBar and showsCanvasBadges
    // true, even during a stream capture. The check also guards the dereference of document below.
    if (!document || fullWindow)
        return frames;
    const SarnEditorGeometry geometry = sarn::editorGeometry(
        SarnEditorGeometryInputs::fromWindow(areaSize, settings, state, *document));
    SarnEditorLayerInputs inputs;
    inputs.hasDraggedSidebarEntity = state.runtime().draggedSidebarEntity().has_value();
    inputs.captureOptions = SarnCaptureToolbarOptions::fromSettings(settings);
    inputs.hasStillCaptureFlyout = hasStillCaptureFlyout;
    inputs.captureFeedback = captureFeedback;
    inputs.isUsingStreamCapture = isUsingStreamCapture;

    // Visibility follows allowsMouseEvents, so one flag both hides these layers and makes them
    // deaf to the pointer.
    frames.showsTopBar =
        sarn::editorLayer(geometry, inputs, SarnEditorLayer::TopBar).allowsMouseEvents;
    frames.showsCanvasBadges =
        sarn::editorLayer(geometry, inputs, SarnEditorLayer::CanvasBadges).allowsMouseEvents;

    const SarnEditorLayerPlacement hide =
        sarn::editorLayer(geometry, inputs, SarnEditorLayer::SidebarHideTarget);
    frames.isHideTargetPresent = hide.isPresent;
    const double hideWidth = hide.width.value_or(0);
    // The placement gives paddings from the edges, the QML needs a left edge. Aligned right in an
    // area 1200 wide, with padding 16 and width 300, x is 1200 - 16 - 300 = 884.
    const double hideX = hide.alignment.testFlag(Qt::AlignLeft)
                             ? hide.padding.left
                             : areaSize.width - hide.padding.right - hideWidth;
    frames.hideTargetFrame = {hideX, areaSize.height - hide.padding.bottom - hideTargetHeight,
                              hideWidth, hideTargetHeight};

    const SarnStillCaptureFlyoutMotion flyout = sarn::stillCaptureFlyoutMotion(geometry);
    frames.isStillCaptureFlyoutPresent =
        sarn::editorLayer(geometry, inputs, SarnEditorLayer::StillCaptureFlyout).isPresent;
    frames.stillCaptureFlyoutFrame = geometry.canvasRect;
    frames.stillCaptureFlyoutEndCenter = flyout.endCenter;
    frames.stillCaptureFlyoutEndScale = flyout.endScale;

    const SarnEditorLayerPlacement feedback =
        sarn::editorLayer(geometry, inputs, SarnEditorLayer::CaptureFeedback);
    frames.isCaptureFeedbackPresent = feedback.isPresent;
    // value_or evaluates its argument first, so the fallback anchor is worked out even when the
    // placement has a center of its own.
    frames.captureFeedbackAnchor = feedback.center.value_or(sarn::captureFeedbackAnchor(
        inputs.captureOptions, CaptureFeedback(QString(), QString(), QString()), areaSize.width));
    return frames;
}

EditorLayers::EditorLayers(const EditorLayout &layout, const MainWindowState &state,
                           const MainWindowSettingsSource &settings, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_state(state)
    , m_settings(settings)
{
    // The layout pass announces every change of size, side, width and document it makes.
    connect(&layout, &EditorLayout::layoutChanged, this, &EditorLayers::refresh);
    // EditorLayout emits this before layoutChanged with the new layout already stored, so a
    // full-window change runs refresh() twice and the second pass normally finds nothing to
    // announce.
    connect(&layout, &EditorLayout::fullWindowChanged, this, &EditorLayers::refresh);
    connectSession();
    // The new session brings another runtime, so the drag signal has to be connected again, and
    // the frames redone from the new document.
    connect(&state.current(), &CurrentSession::replaced, this, [this] {
        connectSession();
        refresh();
    });
    refresh();
}

// Meant to run once per session: a second call on the same runtime would add a second connection
// and refresh twice for each drag change.
void EditorLayers::connectSession()
{
    // The connection ends with the session's runtime.
    connect(&m_state.runtime(), &EditorRuntime::draggedSidebarEntityChanged, this,
            &EditorLayers::refresh);
}

void EditorLayers::refresh()
{
    const SarnMainWindowSettings settings = m_settings.windowSettings();
    const SarnEditorLayerFrames next = SarnEditorLayerFrames::forArea(
        {m_layout.areaWidth(), m_layout.areaHeight()}, m_layout.isFullWindow(), settings, m_state,
        m_hasStillCaptureFlyout, m_captureFeedback, m_isUsingStreamCapture);
    // The new frames are stored before the signal, because its receivers read them back through
    // the getters.
    if (next != m_frames) {
        m_frames = next;
        Q_EMIT layersChanged();
    }
    const SarnLoadingSurfaceStyle style =
        SarnLoadingSurfaceStyle::forScheme(settings.isDarkInterface);
    if (style != m_loadingSurface) {
        m_loadingSurface = style;
        Q_EMIT loadingSurfaceChanged();
    }
}

// No comparison is needed here, since refresh() stays silent when the new capture state leaves the
// frames as they were.
void EditorLayers::setCaptureState(bool hasStillCaptureFlyout,
                                   const std::optional<CaptureFeedback> &captureFeedback)
{
    m_hasStillCaptureFlyout = hasStillCaptureFlyout;
    m_captureFeedback = captureFeedback;
    refresh();
}

void EditorLayers::setIsUsingStreamCapture(bool inUse)
{
    if (m_isUsingStreamCapture == inUse)
        return;
    m_isUsingStreamCapture = inUse;
    refresh();
}

QVariantMap EditorLayers::loadingSurface() const
{
    const auto colours = [](const QList<QColor> &list) {
        QVariantList result;
        for (const QColor &colour : list)
            result.append(colour);
        return result;
    };
    // The keys match the property names of a QML GradientStop, and the stops keep their order in
    // the style.
    QVariantList shimmer;
    for (const SarnGradientStop &stop : m_loadingSurface.shimmer)
        shimmer.append(QVariantMap{{u"position"_s, stop.location}, {u"color"_s, stop.color}});
    return {{u"base"_s, m_loadingSurface.base},
            {u"tint"_s, colours(m_loadingSurface.tint)},
            {u"shimmer"_s, shimmer},
            {u"sheen"_s, colours(m_loadingSurface.sheen)}};
}

QPointF EditorLayers::shimmerStart(double progress) const
{
    return SarnLoadingSurfaceStyle::shimmerStartPoint(progress);
}

QPointF EditorLayers::shimmerEnd(double progress) const
{
    return SarnLoadingSurfaceStyle::shimmerEndPoint(progress);
}

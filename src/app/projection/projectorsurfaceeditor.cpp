/*
 * Turns pointer movement over the projection canvas into edits of projector surfaces, and the
 * runtime's projector state into values QML can draw. Reads go straight to the runtime's state,
 * writes go through the session's commands, and stateChanged tells the views to read again. A drag
 * is a run of dragCorner or dragSurface calls closed by endDrag: beginDrag keeps the id and warp
 * at the first call, and the later ones are computed from that start. Without endDrag the next
 * gesture would go on moving the earlier surface.
 */
#include "projectorsurfaceeditor.h"

#include <app/window/mainwindowstate.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorprojection.h>
#include <editor/sidebar/projectioncardmodel.h>
#include <projection/projectorgeometry.h>
#include <runtime/editorruntime.h>

#include <QColor>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariantMap pointValue(const SarnProjectorPoint &point)
{
    return {{u"x"_s, point.x}, {u"y"_s, point.y}};
}

} // namespace

ProjectorSurfaceEditor::ProjectorSurfaceEditor(MainWindowState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    // A drag must not carry over into another session, as its id and starting warp came from the
    // surfaces of the old one. m_didDuplicate may stay set here because beginDrag clears it when
    // the next drag starts.
    connect(&state.current(), &CurrentSession::replaced, this, [this] {
        m_dragID.reset();
        m_dragStart.reset();
        connectSession();
        Q_EMIT stateChanged();
    });
    connectSession();
}

void ProjectorSurfaceEditor::connectSession()
{
    connect(&m_state.runtime(), &EditorRuntime::projectorStateChanged, this,
            &ProjectorSurfaceEditor::stateChanged);
}

const SarnProjectorState &ProjectorSurfaceEditor::state() const
{
    return m_state.runtime().projectorState();
}

bool ProjectorSurfaceEditor::handlesVisible() const
{
    return state().handlesVisible;
}

QString ProjectorSurfaceEditor::activeSurfaceID() const
{
    return state().activeSurfaceID;
}

bool ProjectorSurfaceEditor::wireframe() const
{
    return state().wireframeMode;
}

QVariantList ProjectorSurfaceEditor::surfaces() const
{
    QVariantList list;
    const SarnProjectorState &s = state();
    const qsizetype count = s.surfaces.size();
    for (qsizetype i = 0; i < count; ++i) {
        const SarnProjectorSurface &surface = s.surfaces[i];
        QVariantList corners;
        for (SarnProjectorCorner corner : sarn::allProjectorCorners())
            corners.append(pointValue(surface.warp.point(corner)));
        const bool isMask = surface.kind == SarnProjectorSurfaceKind::Mask;
        const bool isActive = surface.id == s.activeSurfaceID;
        // With three surfaces and the second one active, z comes out as 3, 4, 1: count + 1 lies
        // above the highest value an inactive surface can get, which is count.
        list.append(
            QVariantMap{{u"key"_s, surface.id},
                        {u"isActive"_s, isActive},
                        {u"isMask"_s, isMask},
                        {u"dotColor"_s, isMask ? sarn::projectorMaskColor(surface.color.value_or(
                                                     SarnProjectorSurface::defaultMaskColor()))
                                               : QColor(0, 0, 0, 199)},
                        {u"corners"_s, corners},
                        {u"center"_s, pointValue(surface.warp.center())},
                        // The active surface above all; the first of the list on top of the others.
                        {u"z"_s, isActive ? double(count + 1) : double(count - i)}});
    }
    return list;
}

QRectF ProjectorSurfaceEditor::canvasRect(double layerWidth, double layerHeight) const
{
    return sarn::projectionCanvasRect(state(), {layerWidth, layerHeight},
                                      m_state.session().projection().canvasAspectRatio());
}

QString ProjectorSurfaceEditor::surfaceAt(double x, double y) const
{
    return sarn::projectorSurfaceAt(state(), {x, y}).value_or(QString());
}

void ProjectorSurfaceEditor::selectSurface(const QString &id)
{
    m_state.session().commands().selectProjectorSurface(id);
}

void ProjectorSurfaceEditor::removeActiveSurface()
{
    m_state.session().commands().removeProjectorSurface(state().activeSurfaceID);
}

// While a drag is under way the id is ignored and the answer is true, so a caller may keep passing
// the source's id after dragSurface has moved m_dragID on to the copy. An unknown id starts
// nothing.
bool ProjectorSurfaceEditor::beginDrag(const QString &id)
{
    if (m_dragStart)
        return true;
    const auto surface = std::ranges::find(state().surfaces, id, &SarnProjectorSurface::id);
    if (surface == state().surfaces.cend())
        return false;
    m_dragID = id;
    // Copied before selectSurface runs, because surface is an iterator into the runtime's list and
    // must not be relied on once a command has run.
    m_dragStart = surface->warp;
    m_didDuplicate = false;
    selectSurface(id);
    return true;
}

void ProjectorSurfaceEditor::dragCorner(const QString &id, int corner, QPointF translation,
                                        QSizeF frameSize, bool followsPointerExactly)
{
    // The corner index is tested before beginDrag, so a bad index neither starts a drag nor
    // changes the selection.
    if (corner < 0 || corner >= int(sarn::allProjectorCorners().size()) || !beginDrag(id))
        return;
    const SarnProjectorCorner which = sarn::allProjectorCorners()[std::size_t(corner)];
    // The translation counts from the start of the drag, not from the last step: a corner at x
    // 0.25 dragged 80 points on a canvas 400 wide goes to 0.25 + 80 / 400 = 0.45, and repeating
    // the step gives 0.45 again.
    SarnProjectorWarp warp = *m_dragStart;
    SarnProjectorPoint point = warp.point(which);
    // The lower bound of 1 keeps a canvas that has no size yet from causing a division by zero.
    point.x += translation.x() / std::max(frameSize.width(), 1.0);
    point.y += translation.y() / std::max(frameSize.height(), 1.0);
    warp.point(which) = followsPointerExactly
                            ? point.clamped()
                            : state().snappedPoint(*m_dragID, which, point, frameSize);
    m_state.session().commands().updateProjectorWarp(*m_dragID, warp);
}

void ProjectorSurfaceEditor::dragSurface(const QString &id, QPointF translation, QSizeF frameSize,
                                         bool duplicates)
{
    if (!beginDrag(id))
        return;
    EditorCommands &commands = m_state.session().commands();
    if (duplicates && !m_didDuplicate) {
        // Set before the copy is attempted, so a copy that fails is not tried again at each step;
        // the drag then moves the source itself.
        m_didDuplicate = true;
        if (const auto copy = commands.duplicateProjectorSurface(*m_dragID))
            m_dragID = copy;
    }
    commands.updateProjectorWarp(
        *m_dragID, m_dragStart->translated(translation.x() / std::max(frameSize.width(), 1.0),
                                           translation.y() / std::max(frameSize.height(), 1.0)));
}

void ProjectorSurfaceEditor::endDrag()
{
    m_dragID.reset();
    m_dragStart.reset();
    m_didDuplicate = false;
}

/*
 * Turns the projector state into what the card shows and passes the user's actions on. The free
 * functions compute rows, texts and colours from a state alone; the model keeps the last state it
 * was handed and computes from it again at each read. An action leaves that copy untouched, so the
 * card changes only once setState brings a different state. What the model changes by itself is
 * the id of the dragged row: beginRowDrag sets it, rowDragEntered reads it and endRowDrag clears
 * it.
 */
#include "projectioncardmodel.h"

#include <settings/hexcolortext.h>

#include <QVariantMap>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QList<SarnProjectorCardRow> projectorCardRows(const SarnProjectorState &state)
{
    QList<SarnProjectorCardRow> rows;
    // Counts canvases only, so masks standing between them do not use up the copy limit.
    qsizetype canvases = 0;
    for (const SarnProjectorSurface &surface : state.surfaces) {
        SarnProjectorCardRow row;
        row.id = surface.id;
        row.label = surface.label;
        row.isMask = surface.kind == SarnProjectorSurfaceKind::Mask;
        row.isActive = surface.id == state.activeSurfaceID;
        row.canRemove = state.canRemove(surface);
        if (row.isMask) {
            // A mask with no stored colour gets the default one, while a stored text that cannot
            // be read as a colour comes back black.
            row.color = projectorMaskColor(
                surface.color.value_or(SarnProjectorSurface::defaultMaskColor()));
        } else {
            ++canvases;
            // The count already includes this canvas. Were the limit 4, the fourth canvas would
            // pass and the fifth would be the first to warn.
            row.showsWarning = canvases > SarnProjectorState::recommendedCopyLimit;
            row.symbolName = surface.id == SarnProjectorState::defaultActiveSurfaceID()
                                 ? u"display"_s
                                 : u"rectangle.on.rectangle"_s;
            row.color = Qt::black;
        }
        rows.append(row);
    }
    return rows;
}

static qsizetype canvasCount(const SarnProjectorState &state)
{
    // projectorCardRows counts whatever is not a mask, this counts one kind by name; the two agree
    // only while these are the only kinds.
    return std::ranges::count_if(state.surfaces, [](const SarnProjectorSurface &surface) {
        return surface.kind == SarnProjectorSurfaceKind::Sarn;
    });
}

QString projectorCanvasCountText(const SarnProjectorState &state)
{
    const qsizetype count = canvasCount(state);
    return QString::number(count) + (count == 1 ? u" Canvas"_s : u" Canvases"_s);
}

QColor projectorMaskColor(const std::optional<QString> &text)
{
    return text ? colorFromHexText(*text).value_or(QColor(Qt::black)) : QColor(Qt::black);
}

QString projectorMaskColorText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const auto byte = [](float channel) {
        // The clamp keeps the result within 0 to 255, which two hex digits can hold. A channel of
        // 0.5 gives 127.5, rounds to 128 and is written as 80.
        return int(std::lround(std::clamp(double(channel), 0.0, 1.0) * 255));
    };
    // Padding to two digits turns 10 into 0A; a lone A would shorten the text and shift the digits
    // after it.
    const auto hex = [](int value) { return u"%1"_s.arg(value, 2, 16, QChar(u'0')).toUpper(); };
    return u"#"_s + hex(byte(rgb.redF())) + hex(byte(rgb.greenF())) + hex(byte(rgb.blueF()));
}

} // namespace sarn

ProjectionCardModel::ProjectionCardModel(ProjectorCardRequests &requests, QObject *parent)
    : QObject(parent)
    , m_requests(requests)
{}

void ProjectionCardModel::setState(const SarnProjectorState &state)
{
    // rows() builds a new list at every read, so an equal state sends no signal and spares QML the
    // rebuild.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QString ProjectionCardModel::canvasCountText() const
{
    return sarn::projectorCanvasCountText(m_state);
}

bool ProjectionCardModel::showsCopyLimitNotice() const
{
    return sarn::canvasCount(m_state) > SarnProjectorState::recommendedCopyLimit;
}

QVariantList ProjectionCardModel::rows() const
{
    QVariantList list;
    int index = 0;
    // The index counts masks as well as canvases, so it is the surface's place in the whole list.
    for (const SarnProjectorCardRow &row : sarn::projectorCardRows(m_state))
        list.append(QVariantMap{{u"key"_s, row.id},
                                {u"id"_s, row.id},
                                {u"label"_s, row.label},
                                {u"isMask"_s, row.isMask},
                                {u"isActive"_s, row.isActive},
                                {u"canRemove"_s, row.canRemove},
                                {u"showsWarning"_s, row.showsWarning},
                                {u"symbolName"_s, row.symbolName},
                                {u"color"_s, row.color},
                                {u"index"_s, index++}});
    return list;
}

void ProjectionCardModel::toggleHandles()
{
    m_requests.toggleProjectorHandles();
}

void ProjectionCardModel::toggleWireframe()
{
    m_requests.toggleProjectorWireframe();
}

void ProjectionCardModel::createCopy()
{
    m_requests.createProjectorCopy();
}

void ProjectionCardModel::createMask()
{
    m_requests.createProjectorMask();
}

void ProjectionCardModel::selectSurface(const QString &id)
{
    m_requests.selectProjectorSurface(id);
}

void ProjectionCardModel::removeSurface(const QString &id)
{
    m_requests.removeProjectorSurface(id);
}

void ProjectionCardModel::resetSurface(const QString &id)
{
    m_requests.resetProjectorSurface(id);
}

void ProjectionCardModel::resetAll()
{
    m_requests.resetProjectorMode();
}

void ProjectionCardModel::pickMaskColor(const QString &id, const QColor &color)
{
    // Without this check an invalid colour would be written out as black and replace the mask's
    // colour.
    if (color.isValid())
        m_requests.updateProjectorMaskColor(id, sarn::projectorMaskColorText(color));
}

void ProjectionCardModel::beginRowDrag(const QString &id)
{
    if (m_draggedSurfaceID == id)
        return;
    m_draggedSurfaceID = id;
    Q_EMIT draggedSurfaceIDChanged();
}

void ProjectionCardModel::rowDragEntered(const QString &targetID, int targetIndex)
{
    // An empty id means no row drag is under way, and a row entered by its own drag asks for no
    // move.
    if (!m_draggedSurfaceID.isEmpty() && m_draggedSurfaceID != targetID)
        m_requests.reorderProjectorSurface(m_draggedSurfaceID, targetIndex);
}

void ProjectionCardModel::endRowDrag()
{
    // The empty id goes through the same comparison, so ending a drag twice signals once.
    beginRowDrag(QString());
}

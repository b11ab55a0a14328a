#include "overlaylayersmodel.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

OverlayLayersModel::OverlayLayersModel(OverlayLayersHost &host, QObject *parent)
    : QAbstractListModel(parent)
    , m_host(host)
{
    refresh();
}

int OverlayLayersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OverlayLayersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const NativeOverlayLayerItem &row = m_rows.at(index.row());
    const qsizetype movableIndex = m_movable.indexOf(row.id);
    switch (role) {
    case LayerIDRole:
        return row.id;
    case KindRole:
        return row.kind;
    case LabelRole:
        return row.label;
    case SymbolRole:
        return row.kind == u"image"  ? u"photo"_s
               : row.kind == u"text" ? u"textformat"_s
                                     : u"square.stack.3d.up"_s;
    case IsLockedRole:
        return row.locked;
    case IsBackgroundRole:
        return row.isBackground();
    case IsSelectedRole:
        return m_host.selectedOverlayID() == row.id ||
               (row.isBackground() && m_host.selectedOverlayKind() == u"background"_s);
    case IsMovableRole:
        return movableIndex >= 0;
    case CanMoveUpRole:
        return movableIndex > 0;
    case CanMoveDownRole:
        return movableIndex >= 0 && movableIndex < m_movable.size() - 1;
    case IsDraggedRole:
        return m_list.draggedLayerID() == row.id;
    case IsDropTargetRole:
        return m_list.dropTargetLayerID() == row.id && m_list.draggedLayerID() != row.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> OverlayLayersModel::roleNames() const
{
    return {
        {LayerIDRole, "layerID"},       {KindRole, "kind"},
        {LabelRole, "label"},           {SymbolRole, "symbol"},
        {IsLockedRole, "isLocked"},     {IsBackgroundRole, "isBackground"},
        {IsSelectedRole, "isSelected"}, {IsMovableRole, "isMovable"},
        {CanMoveUpRole, "canMoveUp"},   {CanMoveDownRole, "canMoveDown"},
        {IsDraggedRole, "isDragged"},   {IsDropTargetRole, "isDropTarget"},
    };
}

QString OverlayLayersModel::subtitle() const
{
    return QString::number(m_rows.size()) + u" layers"_s;
}

QColor OverlayLayersModel::backgroundColor() const
{
    return sarn::stageBackgroundSwatchColor(m_host.overlayState().stageBackground());
}

void OverlayLayersModel::appear()
{
    m_items = sarn::nativeOverlayLayerItems(m_host.overlayState());
    m_signature = sarn::layerSignature(m_items);
    m_list.appear(m_items);
    syncRows();
}

void OverlayLayersModel::refresh()
{
    m_items = sarn::nativeOverlayLayerItems(m_host.overlayState());
    const QString signature = sarn::layerSignature(m_items);
    if (signature != m_signature) {
        m_signature = signature;
        m_list.follow(m_items);
    }
    syncRows();
}

std::optional<NativeOverlayLayerItem> OverlayLayersModel::item(const QString &id) const
{
    for (const NativeOverlayLayerItem &row : m_items)
        if (row.id == id)
            return row;
    return std::nullopt;
}

QString OverlayLayersModel::layerIDAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : QString();
}

void OverlayLayersModel::selectLayer(const QString &id)
{
    const auto row = item(id);
    if (!row || (row->locked && !row->isBackground()))
        return;
    m_host.selectLayer(row->id, row->kind);
}

void OverlayLayersModel::toggleLocked(const QString &id)
{
    const auto row = item(id);
    if (!row || row->isBackground())
        return;
    m_host.setLayerLocked(row->id, row->kind, !row->locked);
}

void OverlayLayersModel::stepLayer(const QString &id, bool forward)
{
    handle(m_list.stepLayer(m_items, id,
                            forward ? NativeOverlayLayerMoveDirection::Forward
                                    : NativeOverlayLayerMoveDirection::Backward));
}

void OverlayLayersModel::beginDrag(const QString &id)
{
    m_list.beginDrag(m_items, id);
    m_hovered = m_list.draggedLayerID();
    syncRows();
}

void OverlayLayersModel::dragOver(const QString &id)
{
    if (!m_list.draggedLayerID())
        return;
    const std::optional<QString> over = id.isEmpty() ? std::nullopt : std::optional(id);
    if (over == m_hovered)
        return;
    if (m_hovered)
        m_list.dragExit(*m_hovered);
    m_hovered = over;
    if (over)
        handle(m_list.dragEnter(m_items, *over));
    syncRows();
}

void OverlayLayersModel::endDrag()
{
    if (!m_list.draggedLayerID())
        return;
    const bool dropsOnRow = m_hovered && m_list.acceptsDrop(m_items, *m_hovered);
    m_hovered.reset();
    if (dropsOnRow) {
        handle(m_list.drop());
    } else {
        m_list.endDragWithoutDrop(m_items);
        syncRows();
    }
}

void OverlayLayersModel::pickBackgroundColor(const QColor &color)
{
    if (const auto change =
            sarn::pickedStageBackground(m_host.overlayState().stageBackground(), color))
        m_host.updateStageBackground(*change);
}

void OverlayLayersModel::handle(const SarnLayerListRequest &request)
{
    if (request.reorderedIDs) {
        syncRows();
        m_host.reorderLayers(*request.reorderedIDs);
    } else if (request.move) {
        m_host.moveLayer(request.move->first, request.move->second);
    }
    syncRows();
}

void OverlayLayersModel::syncRows()
{
    const QList<NativeOverlayLayerItem> target = m_list.displayedItems(m_items);
    m_movable = m_list.movableIDs(m_items);
    QStringList current;
    for (const NativeOverlayLayerItem &row : m_rows)
        current.append(row.id);
    QStringList wanted;
    for (const NativeOverlayLayerItem &row : target)
        wanted.append(row.id);
    const bool sameIDs = current.size() == wanted.size() &&
                         QSet<QString>(current.cbegin(), current.cend()) ==
                             QSet<QString>(wanted.cbegin(), wanted.cend()) &&
                         QSet<QString>(current.cbegin(), current.cend()).size() == current.size();
    if (!sameIDs) {
        beginResetModel();
        m_rows = target;
        endResetModel();
    } else {
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (current.at(i) == wanted.at(i))
                continue;
            const qsizetype from = current.indexOf(wanted.at(i), i + 1);
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_rows.move(from, i);
            current.move(from, i);
            endMoveRows();
        }
        m_rows = target;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
    Q_EMIT rowsChanged();
}

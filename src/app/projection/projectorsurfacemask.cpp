/*
 * Decides whether a point of an item hits a projector surface by normalising it to the item's size
 * and asking the editor.
 */
#include "projectorsurfacemask.h"

#include "projectorsurfaceeditor.h"

#include <algorithm>

void ProjectorSurfaceMask::setEditor(ProjectorSurfaceEditor *editor)
{
    if (m_editor == editor)
        return;
    m_editor = editor;
    Q_EMIT editorChanged();
}

void ProjectorSurfaceMask::setSize(QSizeF size)
{
    if (m_size == size)
        return;
    m_size = size;
    Q_EMIT sizeChanged();
}

bool ProjectorSurfaceMask::contains(const QPointF &point) const
{
    // The QPointer turns null when the editor is destroyed; from then on no point is inside.
    return m_editor && !m_editor
                            ->surfaceAt(point.x() / std::max(m_size.width(), 1.0),
                                        point.y() / std::max(m_size.height(), 1.0))
                            .isEmpty();
}

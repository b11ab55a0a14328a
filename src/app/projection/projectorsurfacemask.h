// The surface editor's hit area as a Qt Quick containment mask: a point of the item (of `size`)
// is inside only when it lies in one of the surfaces' quads, so presses anywhere else reach the
// canvas beneath.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

class ProjectorSurfaceEditor;

class ProjectorSurfaceMask : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(ProjectorSurfaceEditor *editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    // clang-format on

public:
    using QObject::QObject;

    ProjectorSurfaceEditor *editor() const { return m_editor; }
    void setEditor(ProjectorSurfaceEditor *editor);
    QSizeF size() const { return m_size; }
    void setSize(QSizeF size);

    Q_INVOKABLE bool contains(const QPointF &point) const;

Q_SIGNALS:
    void editorChanged();
    void sizeChanged();

private:
    QPointer<ProjectorSurfaceEditor> m_editor;
    QSizeF m_size;
};

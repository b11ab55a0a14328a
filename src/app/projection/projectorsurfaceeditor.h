// The surface editor over the projection canvas: each surface's outline, corner handles and move
// handle as the QML draws them, and what the pointer does with them. A corner drag snaps each
// axis to other corners within 12 points (Shift follows the pointer exactly); a move keeps every
// corner within -1...2; a move with Ctrl held makes one copy and moves it (Alt-drag belongs to
// the window manager on most Linux desktops). Every edit goes to the session's commands; the
// editor keeps only the drag under way.
#pragma once

#include <projection/projectorsurface.h>

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>

#include <optional>

class MainWindowState;
struct SarnProjectorState;

class ProjectorSurfaceEditor : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool handlesVisible READ handlesVisible NOTIFY stateChanged)
    // The surfaces are drawn as outlines alone.
    Q_PROPERTY(bool wireframe READ wireframe NOTIFY stateChanged)
    // In list order: {key (the id), isActive, isMask, dotColor, corners [{x, y}] in walk order,
    // center {x, y}, z (the active one above all, earlier ones above later ones)}, the points
    // normalised to the canvas.
    Q_PROPERTY(QVariantList surfaces READ surfaces NOTIFY stateChanged)
    Q_PROPERTY(QString activeSurfaceID READ activeSurfaceID NOTIFY stateChanged)
    // clang-format on

public:
    explicit ProjectorSurfaceEditor(MainWindowState &state, QObject *parent = nullptr);

    bool handlesVisible() const;
    bool wireframe() const;
    QVariantList surfaces() const;
    QString activeSurfaceID() const;

    // Where the projection canvas lies in a layer of that size.
    Q_INVOKABLE QRectF canvasRect(double layerWidth, double layerHeight) const;
    // The surface under a point of the canvas (normalised), earlier ones first; empty for none.
    Q_INVOKABLE QString surfaceAt(double x, double y) const;

    Q_INVOKABLE void selectSurface(const QString &id);
    // Delete and Backspace.
    Q_INVOKABLE void removeActiveSurface();

    // A corner handle's drag: its first step selects the surface; each step places the corner
    // at its start plus the translation (in points of a canvas of frameSize).
    Q_INVOKABLE void dragCorner(const QString &id, int corner, QPointF translation,
                                QSizeF frameSize, bool followsPointerExactly);
    // A move, by the move handle or from inside the quad: the first step selects the surface;
    // the first step asked to duplicate makes the copy, which the rest of the drag moves from
    // the source's warp at the start.
    Q_INVOKABLE void dragSurface(const QString &id, QPointF translation, QSizeF frameSize,
                                 bool duplicates);
    // Either drag ends.
    Q_INVOKABLE void endDrag();

    // The surface the running move drags (the copy once one was made); none between drags.
    const std::optional<QString> &draggedSurfaceID() const { return m_dragID; }

Q_SIGNALS:
    void stateChanged();

private:
    const SarnProjectorState &state() const;
    void connectSession();
    bool beginDrag(const QString &id);

    MainWindowState &m_state;
    std::optional<QString> m_dragID;
    std::optional<SarnProjectorWarp> m_dragStart;
    bool m_didDuplicate = false;
};

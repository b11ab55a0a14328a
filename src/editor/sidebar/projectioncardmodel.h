// The projection card of the sidebar: the surfaces of the projector state as rows (label, icon,
// mask colour, whether it is selected, removable or past the recommended number of canvas
// copies), the canvas count and the copy-limit notice. It owns no projector state: the window
// hands it the state after every change, and every action leaves through ProjectorCardRequests.
#pragma once

#include "sidebarrequests.h"

#include <projection/projectorstate.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One row of the card.
struct SarnProjectorCardRow
{
    QString id;
    QString label;
    bool isMask = false;
    bool isActive = false;
    bool canRemove = false;
    // A canvas surface after the first recommendedCopyLimit ones in list order.
    bool showsWarning = false;
    // "display" for the primary canvas, "rectangle.on.rectangle" for other canvases, empty for
    // masks (they show their colour).
    QString symbolName;
    QColor color; // a mask's colour, black when its text is none or no colour

    bool operator==(const SarnProjectorCardRow &) const = default;
};

namespace sarn {

// The rows in list order.
QList<SarnProjectorCardRow> projectorCardRows(const SarnProjectorState &state);
// "1 Canvas", "0 Canvases", "4 Canvases".
QString projectorCanvasCountText(const SarnProjectorState &state);
// The colour a mask's text stands for: trimmed, every "#" dropped, exactly six hexadecimal
// digits; black for anything else.
QColor projectorMaskColor(const std::optional<QString> &text);
// "#" and the colour's red, green and blue as upper-case hexadecimal, rounded halves away from
// zero.
QString projectorMaskColorText(const QColor &color);

} // namespace sarn

class ProjectionCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model makes its projection card.")

    // clang-format off
    Q_PROPERTY(bool handlesVisible READ handlesVisible NOTIFY stateChanged)
    Q_PROPERTY(bool wireframeMode READ wireframeMode NOTIFY stateChanged)
    Q_PROPERTY(QString canvasCountText READ canvasCountText NOTIFY stateChanged)
    Q_PROPERTY(bool showsCopyLimitNotice READ showsCopyLimitNotice NOTIFY stateChanged)
    // {key and id (the surface's id), label, isMask, isActive, canRemove, showsWarning, symbolName, color, index}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY stateChanged)
    // The row being dragged to a new place, or empty.
    Q_PROPERTY(QString draggedSurfaceID READ draggedSurfaceID NOTIFY draggedSurfaceIDChanged)
    // clang-format on

public:
    explicit ProjectionCardModel(ProjectorCardRequests &requests, QObject *parent = nullptr);

    void setState(const SarnProjectorState &state);
    const SarnProjectorState &state() const { return m_state; }

    bool handlesVisible() const { return m_state.handlesVisible; }
    bool wireframeMode() const { return m_state.wireframeMode; }
    QString canvasCountText() const;
    bool showsCopyLimitNotice() const;
    QVariantList rows() const;
    const QString &draggedSurfaceID() const { return m_draggedSurfaceID; }

    Q_INVOKABLE void toggleHandles();
    Q_INVOKABLE void toggleWireframe();
    Q_INVOKABLE void createCopy();
    Q_INVOKABLE void createMask();
    Q_INVOKABLE void selectSurface(const QString &id);
    Q_INVOKABLE void removeSurface(const QString &id);
    Q_INVOKABLE void resetSurface(const QString &id);
    Q_INVOKABLE void resetAll();
    // The picker's colour, written as "#RRGGBB"; an invalid colour is ignored.
    Q_INVOKABLE void pickMaskColor(const QString &id, const QColor &color);

    // A row drag: it starts on a row, pulls the dragged surface before each row it enters, and
    // ends on a drop, or on an exit reported at (0, 0).
    Q_INVOKABLE void beginRowDrag(const QString &id);
    Q_INVOKABLE void rowDragEntered(const QString &targetID, int targetIndex);
    Q_INVOKABLE void endRowDrag();

Q_SIGNALS:
    void stateChanged();
    void draggedSurfaceIDChanged();

private:
    ProjectorCardRequests &m_requests;
    SarnProjectorState m_state;
    QString m_draggedSurfaceID;
};

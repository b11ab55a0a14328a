// The layers popover's list: the rows it derives from the overlay state (front-most first, the
// stage background last), the order it shows while the user moves rows ahead of the renderer,
// the drag under way, and what each row action asks of the window. The list never edits the
// overlay state; it answers with the ids to store or the move to make.
#pragma once

#include <document/overlaystate.h>
#include <document/stagebackground.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct NativeOverlayLayerItem
{
    QString id;
    QString kind; // "image", "text", "sarn" or "background"
    QString label;
    bool locked = false;

    bool isBackground() const;

    bool operator==(const NativeOverlayLayerItem &) const = default;
};

// Forward: one step toward the front, one row up the list.
enum class NativeOverlayLayerMoveDirection { Forward, Backward };

// The stage background as the list writes it: always all three values.
struct SarnStageBackgroundChange
{
    bool transparent = false;
    QString color;
    double opacity = 0;

    bool operator==(const SarnStageBackgroundChange &) const = default;
};

namespace sarn {

const QString &backgroundLayerRowID(); // "background-layer"

// Rows front-most first; the background row last, always.
QList<NativeOverlayLayerItem> nativeOverlayLayerItems(const SarnOverlayState &state);
// One text per row ("id:kind:label:true"), joined with "|".
QString layerSignature(const QList<NativeOverlayLayerItem> &items);
// The swatch: the background's colour (white when unreadable) at its opacity.
QColor stageBackgroundSwatchColor(const SarnStageBackgroundState &background);
// A colour picked for the stage background; none when it cannot be written. Picking a new colour
// for an invisible background makes it visible.
std::optional<SarnStageBackgroundChange>
pickedStageBackground(const SarnStageBackgroundState &background, const QColor &picked);

// The window's side of a reordered list (front-most first, no background): the known layer ids
// once each, in the state's order (back-most first) behind "post-effects". None when nothing of
// it is known.
std::optional<QStringList> layerOrderFromList(const SarnOverlayState &state,
                                              const QStringList &frontMostFirstIDs);
// A one-step move among all layers but the background, locked ones included; none at an end or
// for an unknown id.
std::optional<QStringList> layerOrderMoving(const SarnOverlayState &state, const QString &id,
                                            NativeOverlayLayerMoveDirection direction);

} // namespace sarn

// What a row action asks of the window.
struct SarnLayerListRequest
{
    // Store this order (front-most first, without the background).
    std::optional<QStringList> reorderedIDs;
    // The list could not move the row itself: the window moves it.
    std::optional<std::pair<QString, NativeOverlayLayerMoveDirection>> move;

    bool operator==(const SarnLayerListRequest &) const = default;
};

// The list's own state between redraws.
class SarnOverlayLayerList
{
public:
    const QStringList &displayedLayerIDs() const { return m_displayed; }
    const std::optional<QString> &draggedLayerID() const { return m_dragged; }
    const std::optional<QString> &dropTargetLayerID() const { return m_dropTarget; }

    // The rows in the shown order when it holds exactly the rows' ids, else in the rows' order.
    QList<NativeOverlayLayerItem> displayedItems(const QList<NativeOverlayLayerItem> &items) const;
    // Ids of the shown rows that are neither the background nor locked, in shown order.
    QStringList movableIDs(const QList<NativeOverlayLayerItem> &items) const;

    // The popover came on screen: shows the rows' order.
    void appear(const QList<NativeOverlayLayerItem> &items);
    // The rows changed: follows their order unless a drag is under way. True when the shown
    // order changed.
    bool follow(const QList<NativeOverlayLayerItem> &items);

    SarnLayerListRequest stepLayer(const QList<NativeOverlayLayerItem> &items, const QString &id,
                                   NativeOverlayLayerMoveDirection direction);

    // A drag starts on a movable row.
    void beginDrag(const QList<NativeOverlayLayerItem> &items, const QString &id);
    // Whether a row takes the drop: only while a drag is under way, and only a movable row.
    bool acceptsDrop(const QList<NativeOverlayLayerItem> &items, const QString &rowID) const;
    // The pointer entered a row: the dragged row takes its place.
    SarnLayerListRequest dragEnter(const QList<NativeOverlayLayerItem> &items,
                                   const QString &rowID);
    void dragExit(const QString &rowID);
    // Dropped on a row: the shown order is stored once more and the drag ends.
    SarnLayerListRequest drop();
    // The drag ended anywhere else (outside the list, on a row that takes no drop, cancelled):
    // the drag ends, and the list follows the rows again.
    void endDragWithoutDrop(const QList<NativeOverlayLayerItem> &items);

private:
    void fillIfEmpty(const QList<NativeOverlayLayerItem> &items);

    QStringList m_displayed;
    std::optional<QString> m_dragged;
    std::optional<QString> m_dropTarget;
};

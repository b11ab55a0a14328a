// Dragging sidebar cards and control items: what a drag carries, which drop areas take what, the
// reorder each entry produces, the hide target, and the watch that ends a drag shortly after the
// mouse button is released. The views only forward their drop calls here.
#pragma once

#include "layoutedits.h"
#include "sidebarcards.h"
#include "sidebarrequests.h"

#include <platform/eventfilterattachment.h>
#include <runtime/controlupdatebatcher.h>
#include <runtime/sidebardragentity.h>

#include <QObject>
#include <QString>

#include <optional>

class EditorRuntime;
struct SarnDocument;

namespace sarn {

// "sarn-sidebar-card:" and the id, or "sarn-control-item:", the group name, ":" and the key.
QString sidebarDragPayload(const SarnSidebarDragEntity &entity);

// The layout edit of moving a card to the target card's place in the full card list. Nothing
// without a document, in standalone mode, or when the move changes nothing.
SarnLayoutCommit sidebarCardMoveCommit(const SarnDocument *document,
                                       const SidebarCardSources &sources, const QString &draggedId,
                                       const QString &targetId);
// The keys an item move reorders: every effect of "Post Effects", inactive ones included, or
// every item of the named group, hidden ones included; none when no group has that name.
std::optional<QStringList> sidebarGroupKeys(const SarnDocument &document,
                                            const SidebarCardSources &sources,
                                            const QString &groupName);
// The layout edit of moving an item to the target item's place within its group.
SarnLayoutCommit sidebarItemMoveCommit(const SarnDocument *document,
                                       const SidebarCardSources &sources, const QString &groupName,
                                       const QString &draggedKey, const QString &targetKey);

// The dragged card or row: faded, and shrunk unless the user asked for reduced motion.
double sidebarDragSourceOpacity(bool isActive);
double sidebarDragSourceScale(bool isActive, bool reduceMotion);

// The floating hide target's texts, and whether a change of its targeted state taps the user.
QString sidebarHideTargetTitle(bool isTargeted);
QString sidebarHideTargetHelp(bool isTargeted);
bool sidebarHideTargetTaps(bool wasTargeted, bool isTargeted);

} // namespace sarn

// A place a sidebar drag can end on: a card, a control item's row, or the area around the
// cards. A card moves cards only, a row moves the items of its own group only, and the area
// around the cards takes drops only while a drag runs. Every drop it takes ends the drag.
class SidebarDropTarget
{
public:
    static SidebarDropTarget card(const QString &cardID);
    static SidebarDropTarget item(const QString &groupName, const QString &controlKey);
    static SidebarDropTarget aroundCards();

    // A drag entered the target: the dragged card or item moves to its place if it belongs.
    void dropEntered(const std::optional<SarnSidebarDragEntity> &dragged,
                     SidebarArrangementRequests &arrangement) const;
    bool validateDrop(const std::optional<SarnSidebarDragEntity> &dragged) const;
    // Ends the drag and answers true when the target takes the drop.
    bool performDrop(const std::optional<SarnSidebarDragEntity> &dragged,
                     SidebarArrangementRequests &arrangement) const;

private:
    enum class Kind { Card, Item, AroundCards };

    SidebarDropTarget(Kind kind, const QString &groupName, const QString &key);

    Kind m_kind;
    QString m_groupName;
    // The card's id or the item's control key.
    QString m_key;
};

// What hears the mouse releases a watch reports.
class SidebarDragMouseUpListener
{
public:
    virtual ~SidebarDragMouseUpListener() = default;
    virtual void mouseReleased() = 0;
};

// Reports mouse releases anywhere in the application without consuming them.
class SidebarDragMouseUpWatch
{
public:
    virtual ~SidebarDragMouseUpWatch() = default;
    // False when no watch could be installed; the listener outlives the watch's install.
    virtual bool install(SidebarDragMouseUpListener &listener) = 0;
    virtual void remove() = 0;
};

// The application-wide event filter form; installs nothing without an application object.
class ApplicationMouseUpWatch : public QObject, public SidebarDragMouseUpWatch
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ApplicationMouseUpWatch() override;

    bool install(SidebarDragMouseUpListener &listener) override;
    void remove() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SidebarDragMouseUpListener *m_listener = nullptr;
    EventFilterAttachment<> m_application{*this};
};

// The window's side of a sidebar drag, kept in the editor runtime: start, hide drop, reset and
// the delayed end after a mouse release. In standalone mode the layout is fixed, so nothing is
// recorded, moved or hidden.
class SidebarDragController : private SidebarDragMouseUpListener
{
public:
    static const QString &standalonePayload();

    // The watch may be null: then only drops and resets end a drag.
    SidebarDragController(EditorRuntime &runtime, SidebarDragMouseUpWatch *watch,
                          bool isStandaloneMode, EditorClock &clock = EditorClock::system());
    ~SidebarDragController();
    SidebarDragController(const SidebarDragController &) = delete;
    SidebarDragController &operator=(const SidebarDragController &) = delete;

    // Returns the text the drag carries (empty in standalone mode).
    QString beginSidebarDrag(const SarnSidebarDragEntity &entity);
    // The hide target's drop: ends the running drag and returns the visibility edit for the
    // window to apply (the drop is taken); none, and nothing ends, when no drag is running.
    std::optional<SarnVisibilityEdit> hideDraggedSidebarEntity(const SarnControlLayout &layout,
                                                               const SarnOverlayState &overlay);
    // Ends any drag at once (a drop around the cards, a loaded or reloaded document).
    void resetSidebarDrag();
    void stopSidebarDragMonitoring();
    void handleSidebarDragMouseUp();

    // A card opened or closed by its header; every card closed at once (after the alignment tick).
    void setCardExpanded(const QString &cardID, bool expanded);
    void collapseAllCards(sarn::SidebarFeedback &feedback);

    bool isSidebarHideDropTargeted() const { return m_isSidebarHideDropTargeted; }
    void setSidebarHideDropTargeted(bool targeted) { m_isSidebarHideDropTargeted = targeted; }
    bool isWatchingMouseUp() const { return m_isWatching; }

private:
    void mouseReleased() override { handleSidebarDragMouseUp(); }

    void clearSidebarDragState();
    void collapseAllSidebarCards();

    EditorRuntime &m_runtime;
    SidebarDragMouseUpWatch *m_watch;
    bool m_isStandaloneMode;
    SidebarDragEndScheduler m_endScheduler;
    bool m_isWatching = false;
    bool m_isSidebarHideDropTargeted = false;
};

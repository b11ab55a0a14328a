#include "sidebardragdrop.h"

#include "sectionlist.h"

#include <document/sarndocument.h>
#include <runtime/editorruntime.h>

#include <QCoreApplication>
#include <QEvent>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString sidebarDragPayload(const SarnSidebarDragEntity &entity)
{
    if (const SarnSidebarDragEntity::Card *card = entity.asCard())
        return u"sarn-sidebar-card:"_s + card->id;
    const SarnSidebarDragEntity::Item *item = entity.asItem();
    return u"sarn-control-item:"_s + item->groupName + u':' + item->controlKey;
}

SarnLayoutCommit sidebarCardMoveCommit(const SarnDocument *document,
                                       const SidebarCardSources &sources, const QString &draggedId,
                                       const QString &targetId)
{
    if (!document || sources.isStandaloneMode)
        return {};
    QStringList fullIds;
    for (const SarnSidebarCard &card : makeSidebarCards(*document, sources, true))
        fullIds.append(card.id);
    const SarnControlLayout moved = layoutMovingCard(sources.layout, fullIds, draggedId, targetId);
    return layoutCommit(sources.layout, moved, sources.isStandaloneMode);
}

std::optional<QStringList> sidebarGroupKeys(const SarnDocument &document,
                                            const SidebarCardSources &sources,
                                            const QString &groupName)
{
    QStringList keys;
    if (groupName == SarnControlLayout::postEffectsGroupName()) {
        for (const SarnControl &control :
             makePostEffectsGroup(sources.layout, sources.overlayState, true).controls)
            keys.append(control.key);
        return keys;
    }
    for (const SarnControlGroup &group :
         makeControlGroups(document.session.controls, sources.layout, sources.assetState, true)) {
        if (group.name != groupName)
            continue;
        for (const SarnControl &control : group.controls)
            keys.append(control.key);
        return keys;
    }
    return std::nullopt;
}

SarnLayoutCommit sidebarItemMoveCommit(const SarnDocument *document,
                                       const SidebarCardSources &sources, const QString &groupName,
                                       const QString &draggedKey, const QString &targetKey)
{
    if (!document || sources.isStandaloneMode || draggedKey == targetKey)
        return {};
    const SarnControlLayout moved =
        layoutMovingItem(sources.layout, groupName, sidebarGroupKeys(*document, sources, groupName),
                         draggedKey, targetKey);
    return layoutCommit(sources.layout, moved, sources.isStandaloneMode);
}

double sidebarDragSourceOpacity(bool isActive)
{
    return isActive ? 0.12 : 1.0;
}

double sidebarDragSourceScale(bool isActive, bool reduceMotion)
{
    return isActive && !reduceMotion ? 0.965 : 1.0;
}

QString sidebarHideTargetTitle(bool isTargeted)
{
    return isTargeted ? u"Release to hide"_s : u"Drop here to hide"_s;
}

QString sidebarHideTargetHelp(bool isTargeted)
{
    return isTargeted ? u"Release to hide"_s : u"Drop to hide"_s;
}

bool sidebarHideTargetTaps(bool wasTargeted, bool isTargeted)
{
    return isTargeted && !wasTargeted;
}

} // namespace sarn

SidebarDropTarget::SidebarDropTarget(Kind kind, const QString &groupName, const QString &key)
    : m_kind(kind)
    , m_groupName(groupName)
    , m_key(key)
{}

SidebarDropTarget SidebarDropTarget::card(const QString &cardID)
{
    return {Kind::Card, QString(), cardID};
}

SidebarDropTarget SidebarDropTarget::item(const QString &groupName, const QString &controlKey)
{
    return {Kind::Item, groupName, controlKey};
}

SidebarDropTarget SidebarDropTarget::aroundCards()
{
    return {Kind::AroundCards, QString(), QString()};
}

void SidebarDropTarget::dropEntered(const std::optional<SarnSidebarDragEntity> &dragged,
                                    SidebarArrangementRequests &arrangement) const
{
    switch (m_kind) {
    case Kind::Card:
        if (const auto move = sarn::sidebarCardDropMove(dragged, m_key))
            arrangement.moveSidebarCard(move->draggedID, move->targetID);
        break;
    case Kind::Item:
        if (const SarnSidebarDragEntity::Item *item = dragged ? dragged->asItem() : nullptr) {
            if (item->groupName == m_groupName && item->controlKey != m_key)
                arrangement.moveSidebarItem(m_groupName, item->controlKey, m_key);
        }
        break;
    case Kind::AroundCards:
        break;
    }
}

bool SidebarDropTarget::validateDrop(const std::optional<SarnSidebarDragEntity> &dragged) const
{
    return m_kind != Kind::AroundCards || dragged.has_value();
}

bool SidebarDropTarget::performDrop(const std::optional<SarnSidebarDragEntity> &dragged,
                                    SidebarArrangementRequests &arrangement) const
{
    if (!validateDrop(dragged))
        return false;
    arrangement.finishSidebarDrag();
    return true;
}

ApplicationMouseUpWatch::~ApplicationMouseUpWatch()
{
    remove();
}

bool ApplicationMouseUpWatch::install(SidebarDragMouseUpListener &listener)
{
    remove();
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    m_listener = &listener;
    m_application.attach(application);
    return true;
}

void ApplicationMouseUpWatch::remove()
{
    m_application.attach(nullptr);
    m_listener = nullptr;
}

bool ApplicationMouseUpWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Left, right and other buttons alike; the release still reaches its window.
    if (event->type() == QEvent::MouseButtonRelease && m_listener)
        m_listener->mouseReleased();
    return QObject::eventFilter(watched, event);
}

const QString &SidebarDragController::standalonePayload()
{
    static const QString empty;
    return empty;
}

SidebarDragController::SidebarDragController(EditorRuntime &runtime, SidebarDragMouseUpWatch *watch,
                                             bool isStandaloneMode, EditorClock &clock)
    : m_runtime(runtime)
    , m_watch(watch)
    , m_isStandaloneMode(isStandaloneMode)
    , m_endScheduler(runtime, clock, [this](EditorRuntime &) {
        stopSidebarDragMonitoring();
        clearSidebarDragState();
    })
{}

SidebarDragController::~SidebarDragController()
{
    // The pending end refers to this controller.
    stopSidebarDragMonitoring();
}

QString SidebarDragController::beginSidebarDrag(const SarnSidebarDragEntity &entity)
{
    if (m_isStandaloneMode)
        return standalonePayload();
    m_runtime.setDraggedSidebarEntity(entity);

    // A pending end belongs to the earlier drag.
    stopSidebarDragMonitoring();
    if (m_watch)
        m_isWatching = m_watch->install(*this);

    if (entity.isCard()) {
        m_runtime.setSidebarDragExpandedCardSnapshot(m_runtime.expandedSidebarCardIDs());
        collapseAllSidebarCards();
    }
    return sarn::sidebarDragPayload(entity);
}

std::optional<SarnVisibilityEdit>
SidebarDragController::hideDraggedSidebarEntity(const SarnControlLayout &layout,
                                                const SarnOverlayState &overlay)
{
    const std::optional<SarnSidebarDragEntity> dragged = m_runtime.draggedSidebarEntity();
    if (m_isStandaloneMode || !dragged)
        return std::nullopt;

    SarnVisibilityEdit edit;
    if (const SarnSidebarDragEntity::Item *item = dragged->asItem()) {
        edit = sarn::itemVisibilityEdit(layout, overlay, item->controlKey, false, false);
    } else {
        edit = sarn::cardVisibilityEdit(layout, overlay, dragged->asCard()->id, false, false);
        // Before the snapshot is restored below, or the end of the drag would expand the hidden
        // card again.
        if (edit.collapsedCardID)
            sarn::collapseHiddenCard(m_runtime, *edit.collapsedCardID);
    }
    stopSidebarDragMonitoring();
    clearSidebarDragState();
    return edit;
}

void SidebarDragController::resetSidebarDrag()
{
    stopSidebarDragMonitoring();
    clearSidebarDragState();
}

void SidebarDragController::stopSidebarDragMonitoring()
{
    m_endScheduler.cancel();
    if (m_isWatching && m_watch)
        m_watch->remove();
    m_isWatching = false;
}

void SidebarDragController::handleSidebarDragMouseUp()
{
    m_endScheduler.schedule();
}

void SidebarDragController::clearSidebarDragState()
{
    SidebarDragEndScheduler::clearSidebarDragState(m_runtime);
    m_isSidebarHideDropTargeted = false;
}

void SidebarDragController::setCardExpanded(const QString &cardID, bool expanded)
{
    sarn::setSidebarCardExpanded(m_runtime, cardID, expanded);
}

void SidebarDragController::collapseAllCards(sarn::SidebarFeedback &feedback)
{
    sarn::collapseAllSidebarSections(m_runtime, feedback);
}

void SidebarDragController::collapseAllSidebarCards()
{
    m_runtime.setExpandedSidebarCardIDs({});
}

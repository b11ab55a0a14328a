/*
 * Builds the sidebar's section list from the cards and the runtime's current drag and expansion,
 * and works out the small answers the card views need. Expansion is one set of card ids in the
 * runtime, which the helpers here read and write. A built list is a snapshot of it, so it has to
 * be made again to show a later change.
 */
#include "sectionlist.h"

#include <document/sarndocument.h>
#include <runtime/editorruntime.h>

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

SidebarSectionList makeSidebarSectionList(const QList<SarnSidebarCard> &cards,
                                          const EditorRuntime &runtime, bool isStandaloneMode)
{
    SidebarSectionList list;
    // Taken before the check for no cards, so an empty list carries the current drag too.
    list.draggedEntity = runtime.draggedSidebarEntity();
    if (cards.isEmpty()) {
        list.emptyNotice = isStandaloneMode ? SidebarSectionList::EmptyNotice::NoControlsText
                                            : SidebarSectionList::EmptyNotice::HiddenControlsNotice;
        return list;
    }
    const qsizetype last = cards.size() - 1;
    list.entries.reserve(cards.size());
    for (qsizetype index = 0; index < cards.size(); ++index) {
        const SarnSidebarCard &card = cards.at(index);
        SidebarSectionEntry entry;
        entry.card = card;
        entry.position = index;
        entry.isFirst = index == 0;
        entry.isLast = index == last;
        // With no drag the optional is empty and equals no card, so no entry is marked.
        entry.isBeingDragged = list.draggedEntity == SarnSidebarDragEntity::card(card.id);
        entry.isExpanded = isSidebarCardExpanded(runtime, card.id);
        entry.showsSeparator = index != 0;
        entry.spacingBelow = entry.isLast ? 6 : 18;
        // A group card that has lost its group still gets an entry, with its position, separator
        // and spacing; only its content is left out.
        entry.showsSectionView =
            card.kind != SarnSidebarCard::Kind::Group || card.group.has_value();
        list.entries.append(entry);
    }
    return list;
}

QList<SidebarCardMenuItem> sidebarCardContextMenu(const SarnSidebarCard &card)
{
    if (card.kind == SarnSidebarCard::Kind::Projection)
        return {};
    return {
        {SidebarCardMenuItem::Role::Hide, u"Hide"_s, u"eye.slash"_s},
        {SidebarCardMenuItem::Role::Divider, {}, {}},
        {SidebarCardMenuItem::Role::Rename, u"Rename"_s, u"pencil"_s},
    };
}

bool isSidebarCardExpanded(const EditorRuntime &runtime, const QString &cardID)
{
    return runtime.expandedSidebarCardIDs().contains(cardID);
}

void setSidebarCardExpanded(EditorRuntime &runtime, const QString &cardID, bool expanded)
{
    // Works on a copy and writes the whole set back, so the runtime's setter is called even when
    // the id was already in or out.
    QSet<QString> ids = runtime.expandedSidebarCardIDs();
    if (expanded)
        ids.insert(cardID);
    else
        ids.remove(cardID);
    runtime.setExpandedSidebarCardIDs(ids);
}

void toggleSidebarCardExpanded(EditorRuntime &runtime, const QString &cardID)
{
    setSidebarCardExpanded(runtime, cardID, !isSidebarCardExpanded(runtime, cardID));
}

SidebarMotion sidebarCardToggleMotion()
{
    return SidebarMotion::easeOut(0.14);
}

void collapseAllSidebarSections(EditorRuntime &runtime, SidebarFeedback &feedback)
{
    feedback.haptic(SidebarHaptic::Alignment);
    // Replaces the whole set, which also drops ids of cards that are not in the current list.
    runtime.setExpandedSidebarCardIDs({});
}

std::optional<SidebarCardMove>
sidebarCardDropMove(const std::optional<SarnSidebarDragEntity> &draggedEntity,
                    const QString &targetID)
{
    if (!draggedEntity)
        return std::nullopt;
    // Null when something other than a card is being dragged, so it must be tested before the id
    // is read.
    const SarnSidebarDragEntity::Card *card = draggedEntity->asCard();
    if (!card || card->id == targetID)
        return std::nullopt;
    return SidebarCardMove{card->id, targetID};
}

QString sidebarSectionRatio(const std::optional<QString> &selected, const SarnDocument &document)
{
    // Only a missing selection falls back to the document; a selection that is present but empty
    // is returned as it is.
    return selected.value_or(document.session.ratio);
}

SidebarDragPreviewText sidebarCardDragPreview(const QString &cardTitle)
{
    return {cardTitle, u"Card"_s};
}

void writeCanvasFeedSwitch(bool writtenValue, SidebarMediaRequests &media)
{
    // The written position is not kept: the switch shows the state the camera reports back.
    Q_UNUSED(writtenValue);
    media.toggleCanvasFeed();
}

QList<SidebarAssetThumbnail> sidebarAssetThumbnails(const SarnAssetState &assetState)
{
    QList<SidebarAssetThumbnail> thumbnails;
    thumbnails.reserve(assetState.items.size());
    // The position is what a thumbnail's remove() sends, so thumbnails kept after the items change
    // may name a different item.
    for (qsizetype position = 0; position < assetState.items.size(); ++position)
        thumbnails.append({assetState.items.at(position), position});
    return thumbnails;
}

SidebarMotion sidebarThumbnailHoverMotion()
{
    return SidebarMotion::easeOut(0.12);
}

std::optional<SidebarMotion> SidebarSliderKnobState::dragChanged()
{
    // Later changes of the same drag return nothing, so the press animation is not started again
    // until dragEnded has cleared the flag.
    if (m_isDragging)
        return std::nullopt;
    m_isDragging = true;
    return SidebarMotion::spring(0.18, 0.74, 0.25);
}

std::optional<SidebarMotion> SidebarSliderKnobState::dragEnded()
{
    m_isDragging = false;
    return SidebarMotion::spring(0.24, 0.82, 0);
}

} // namespace sarn

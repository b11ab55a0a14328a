// The controls sidebar's section list as values: one entry per card with its separator, spacing,
// drag highlight and expansion, the empty-list notice, the cards' context menus and the small
// interactions the card views share (header toggle, card drag preview, camera feed switch, asset
// grid, slider knob). Expansion lives in the runtime, so the list itself keeps nothing.
#pragma once

#include "sidebarcards.h"
#include "sidebarplacement.h"
#include "sidebarrequests.h"

#include <runtime/sidebardragentity.h>

#include <QList>
#include <QString>

#include <optional>

class EditorRuntime;
struct SarnDocument;

// One row of the list.
struct SidebarSectionEntry
{
    SarnSidebarCard card;
    qsizetype position = 0;
    bool isFirst = false;
    bool isLast = false;
    bool isBeingDragged = false;
    bool isExpanded = false;
    bool showsSeparator = false;  // above the card: every card but the first
    double spacingBelow = 18;     // 6 after the last card
    bool showsSectionView = true; // a group card without a group shows nothing

    bool operator==(const SidebarSectionEntry &) const = default;
};

struct SidebarSectionList
{
    enum class EmptyNotice { None, NoControlsText, HiddenControlsNotice };

    QList<SidebarSectionEntry> entries;
    EmptyNotice emptyNotice = EmptyNotice::None;
    // The drag as it was when the list was built; the cards' drop targets compare with it.
    std::optional<SarnSidebarDragEntity> draggedEntity;

    bool operator==(const SidebarSectionList &) const = default;
};

struct SidebarCardMenuItem
{
    enum class Role { Hide, Divider, Rename };

    Role role = Role::Divider;
    QString title;
    QString symbolName;

    bool operator==(const SidebarCardMenuItem &) const = default;
};

struct SidebarCardMove
{
    QString draggedID;
    QString targetID;

    bool operator==(const SidebarCardMove &) const = default;
};

struct SidebarDragPreviewText
{
    QString title;
    QString subtitle;

    bool operator==(const SidebarDragPreviewText &) const = default;
};

// One image of the asset card's grid; identified by the item's id, removed by position.
struct SidebarAssetThumbnail
{
    SarnAssetItem item;
    qsizetype position = 0;

    void remove(SidebarMediaRequests &media) const { media.removeAssetItem(position); }
};

namespace sarn {

inline const QString noControlsAvailableText = QStringLiteral("No controls available.");
constexpr double sidebarSeparatorOpacity = 0.12;

SidebarSectionList makeSidebarSectionList(const QList<SarnSidebarCard> &cards,
                                          const EditorRuntime &runtime, bool isStandaloneMode);

// "Hide", a divider and "Rename" for every card but the projection card, which has none.
QList<SidebarCardMenuItem> sidebarCardContextMenu(const SarnSidebarCard &card);

// The expansion binding: reading tests the runtime's set, writing inserts or removes the id.
bool isSidebarCardExpanded(const EditorRuntime &runtime, const QString &cardID);
void setSidebarCardExpanded(EditorRuntime &runtime, const QString &cardID, bool expanded);
// A tap on a card header; the views animate it with sidebarCardToggleMotion().
void toggleSidebarCardExpanded(EditorRuntime &runtime, const QString &cardID);
SidebarMotion sidebarCardToggleMotion();
// Alignment tick, then every card collapses and the collapse identifier is renewed.
void collapseAllSidebarSections(EditorRuntime &runtime, SidebarFeedback &feedback);

// What a card's drop target asks for when a drag enters it: a move only for a card drag of
// another card.
std::optional<SidebarCardMove>
sidebarCardDropMove(const std::optional<SarnSidebarDragEntity> &draggedEntity,
                    const QString &targetID);

// The ratio card's ratio: the editor's selection, else the document's.
QString sidebarSectionRatio(const std::optional<QString> &selected, const SarnDocument &document);

// A card header drag shows the card's title over "Card".
SidebarDragPreviewText sidebarCardDragPreview(const QString &cardTitle);

// The camera feed switch reports every write, on or off, as one toggle; it stores nothing.
void writeCanvasFeedSwitch(bool writtenValue, SidebarMediaRequests &media);

// The asset card's grid from the items in order.
QList<SidebarAssetThumbnail> sidebarAssetThumbnails(const SarnAssetState &assetState);
SidebarMotion sidebarThumbnailHoverMotion();

// The round slider's knob state: pressed on the first change of every drag, released at its
// end. Each call returns the animation to apply, or nothing when the state stays.
class SidebarSliderKnobState
{
public:
    std::optional<SidebarMotion> dragChanged();
    std::optional<SidebarMotion> dragEnded();

    bool isDragging() const { return m_isDragging; }

private:
    bool m_isDragging = false;
};

} // namespace sarn

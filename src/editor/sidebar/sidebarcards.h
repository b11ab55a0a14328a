// The cards of the controls sidebar, computed from scratch from the open document, the editor's
// live states and the user's control layout: which cards exist, their ids, titles, hidden flags,
// groups of controls, and their order. Nothing here is cached or stored.
#pragma once

#include <document/assetstate.h>
#include <document/controllayout.h>
#include <document/controls.h>
#include <document/overlaystate.h>
#include <document/posteffects.h>
#include <document/typographystate.h>
#include <document/webcam.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class EditorRuntime;
struct SarnDocument;

// A named group of controls shown as one card; identified by name.
struct SarnControlGroup
{
    QString name; // the group key the tool's schema gives
    QString displayName;
    QList<SarnControl> controls; // in display order

    const QString &id() const { return name; }

    bool operator==(const SarnControlGroup &) const = default;
};

struct SarnSidebarCard
{
    enum class Kind { Ratio, Update, Typography, Webcam, Assets, PostEffects, Projection, Group };

    // "ratio", "update", "typography", "webcam", "assets", "postEffects", "projection", "group".
    static QString kindName(Kind kind);
    // Exact names only.
    static std::optional<Kind> kindFromName(const QString &name);

    // The fixed card ids.
    static const QString &ratioID();
    static const QString &projectionID();
    static const QString &updateID();
    static const QString &typographyID();
    static const QString &webcamID();
    static const QString &assetsID();
    // "group:" and the name; the post effects are the group "Post Effects".
    static QString groupCardID(const QString &groupName);
    static QString postEffectsCardID();

    QString id;
    QString title;
    Kind kind = Kind::Group;
    bool hidden = false;
    std::optional<SarnControlGroup> group; // on group and post-effects cards only

    // Equal ids, titles, kinds and flags, and groups of one name listing the same control keys
    // in the same order: a changed value or label alone leaves cards equal, so drags and list
    // identity survive value edits.
    bool operator==(const SarnSidebarCard &other) const;
};

namespace sarn {

// What the card list reads besides the document, as plain values.
struct SidebarCardSources
{
    SarnControlLayout layout;
    SarnAssetState assetState;
    SarnTypographyState typographyState;
    SarnWebcamCapability webcamCapability;
    SarnOverlayState overlayState;
    bool projectionModeOn = false;
    bool isStandaloneMode = false;
    // The window can send a tool update (it has the hosted services): the update card shows.
    bool hasUpdateContent = false;

    // The runtime's live states with the stored layout.
    static SidebarCardSources fromRuntime(const EditorRuntime &runtime,
                                          const SarnControlLayout &layout, bool isStandaloneMode);

    bool operator==(const SidebarCardSources &) const = default;
};

// The one ordering rule of cards, groups, items and post effects: the items the order names
// first, in its order (names that match nothing or repeat are ignored), then all others in their
// own order. With a non-empty order an item whose key repeats an earlier item's is dropped.
template<typename T, typename KeyOf>
QList<T> orderedByKeyList(const QList<T> &items, const QStringList &order, KeyOf keyOf)
{
    if (order.isEmpty())
        return items;
    QHash<QString, qsizetype> firstIndexOfKey;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString key = keyOf(items.at(i));
        if (!firstIndexOfKey.contains(key))
            firstIndexOfKey.insert(key, i);
    }
    QList<T> ordered;
    ordered.reserve(items.size());
    QSet<QString> emitted;
    for (const QString &key : order) {
        const auto found = firstIndexOfKey.constFind(key);
        if (found == firstIndexOfKey.constEnd() || emitted.contains(key))
            continue;
        emitted.insert(key);
        ordered.append(items.at(*found));
    }
    for (const T &item : items) {
        const QString key = keyOf(item);
        if (emitted.contains(key))
            continue;
        emitted.insert(key);
        ordered.append(item);
    }
    return ordered;
}

// Names keyed by themselves.
QStringList orderedByKeyList(const QStringList &names, const QStringList &order);

// The sidebar's list (includeHidden false: no hidden card, every flag false) or the full list
// with hidden cards flagged (includeHidden true). The controls are the document's.
QList<SarnSidebarCard> makeSidebarCards(const SarnDocument &document,
                                        const SidebarCardSources &sources, bool includeHidden);
// The full list without the post-effects card: the Manage Controls sheet's list.
QList<SarnSidebarCard> managementSidebarCards(const SarnDocument &document,
                                              const SidebarCardSources &sources);
// The stored layout with inactive post effects listed as hidden items (after the stored hidden
// items that are not post effects), for the Manage Controls sheet.
SarnControlLayout controlManagementLayout(const SarnControlLayout &layout,
                                          const SarnOverlayState &overlays);

// The post-effect catalogue in the user's item order; only enabled effects unless
// includeInactive.
QList<SarnPostEffectDefinition> orderedPostEffectDefinitions(const SarnControlLayout &layout,
                                                             const SarnOverlayState &overlays,
                                                             bool includeInactive);
// The "Post Effects" group, its effects as controls.
SarnControlGroup makePostEffectsGroup(const SarnControlLayout &layout,
                                      const SarnOverlayState &overlays, bool includeInactive);
SarnControl makePostEffectControl(const SarnPostEffectDefinition &definition,
                                  const SarnControlLayout &layout,
                                  const SarnOverlayState &overlays);

// The tool's controls grouped and in display order: groups that are not colour-only before
// colour-only ones, names ascending without regard to case, then the user's group order.
// Hidden items are dropped unless includeHidden; hidden groups are kept (the caller decides).
QList<SarnControlGroup> makeControlGroups(const QList<SarnControl> &controls,
                                          const SarnControlLayout &layout,
                                          const SarnAssetState &assetState, bool includeHidden);
// One group from its controls in document order.
SarnControlGroup makeControlGroup(const QString &name, const QList<SarnControl> &controls,
                                  const SarnControlLayout &layout, const SarnAssetState &assetState,
                                  bool includeHidden);
// A control as its group card shows it: its asset field applied, its label overridden.
SarnControl makeGroupDisplayControl(const SarnControl &control, const SarnControlLayout &layout,
                                    const SarnAssetState &assetState);
// At least one control, and every one a colour control.
bool isColorOnlyControlList(const QList<SarnControl> &controls);

// The user's card order, then the projection card directly after the ratio card.
QList<SarnSidebarCard> orderSidebarCards(const QList<SarnSidebarCard> &cards,
                                         const SarnControlLayout &layout);
// The built order with the first update card moved to the end.
QList<SarnSidebarCard> defaultSidebarCardOrder(const QList<SarnSidebarCard> &cards);
// The first projection card moved directly after the first ratio card, or to the front.
QList<SarnSidebarCard> placingProjectionCardAfterRatio(const QList<SarnSidebarCard> &cards);

} // namespace sarn

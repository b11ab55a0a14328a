#include "sidebarcards.h"

#include "assetedits.h"

#include <document/nameorder.h>
#include <document/sarndocument.h>
#include <runtime/editorruntime.h>

#include <QMap>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

struct KindName
{
    SarnSidebarCard::Kind kind;
    QString name;
};

const QList<KindName> &kindNames()
{
    using Kind = SarnSidebarCard::Kind;
    static const QList<KindName> names{
        {Kind::Ratio, u"ratio"_s},           {Kind::Update, u"update"_s},
        {Kind::Typography, u"typography"_s}, {Kind::Webcam, u"webcam"_s},
        {Kind::Assets, u"assets"_s},         {Kind::PostEffects, u"postEffects"_s},
        {Kind::Projection, u"projection"_s}, {Kind::Group, u"group"_s},
    };
    return names;
}

QList<QString> controlKeys(const std::optional<SarnControlGroup> &group)
{
    QList<QString> keys;
    if (group) {
        for (const SarnControl &control : group->controls)
            keys.append(control.key);
    }
    return keys;
}

std::optional<SarnAssetFieldState> fieldOfControl(const SarnAssetState &assets,
                                                  const QString &controlKey)
{
    // Fields are stored under normalised keys; the key as given wins, then its normalised form
    // (the document reader's rule), so a mixed-case key still finds its items.
    const auto field = assets.fields.constFind(sarn::assetFieldKeyOf(assets, controlKey));
    if (field == assets.fields.constEnd())
        return std::nullopt;
    return *field;
}

// Groups that are not colour-only first; then names as people sort them: without regard to case,
// and a run of digits by its number (G2 before G10). The map yields names in code-point order and
// the sort is stable, so names equal but for case keep that order.
QStringList sortedGroupNames(const QMap<QString, QList<SarnControl>> &controlsByGroup)
{
    const QCollator collator = sarn::nameOrderCollator();
    QStringList names = controlsByGroup.keys();
    QHash<QString, bool> colorOnly;
    for (auto it = controlsByGroup.cbegin(); it != controlsByGroup.cend(); ++it)
        colorOnly.insert(it.key(), sarn::isColorOnlyControlList(it.value()));
    std::stable_sort(names.begin(), names.end(), [&](const QString &lhs, const QString &rhs) {
        if (colorOnly.value(lhs) != colorOnly.value(rhs))
            return !colorOnly.value(lhs);
        return collator.compare(lhs, rhs) < 0;
    });
    return names;
}

// A built-in card's default title, and the one it takes while a group card of the tool goes by
// the same name: the group keeps the name its tool gave it, and the two cards stay apart.
struct BuiltInTitle
{
    QString title;
    QString distinguished;
};

BuiltInTitle builtInTitle(SarnSidebarCard::Kind kind)
{
    using Kind = SarnSidebarCard::Kind;
    switch (kind) {
    case Kind::Ratio:
        return {u"Aspect Ratio"_s, u"Canvas Aspect Ratio"_s};
    case Kind::Update:
        return {u"Update"_s, u"Tool Update"_s};
    case Kind::Typography:
        return {u"Typeface"_s, u"Tool Typeface"_s};
    case Kind::Webcam:
        return {u"Camera"_s, u"Camera Input"_s};
    case Kind::Assets:
        return {u"Assets"_s, u"Document Assets"_s};
    case Kind::PostEffects:
    case Kind::Projection:
    case Kind::Group:
        break;
    }
    return {};
}

// The titles of the group cards (hidden ones too, so the sidebar and the Manage Controls sheet
// agree), trimmed and folded for a comparison without regard to case.
QSet<QString> foldedTitles(const QList<SarnControlGroup> &groups, const QString &postEffectsTitle)
{
    QSet<QString> titles{postEffectsTitle.trimmed().toCaseFolded()};
    for (const SarnControlGroup &group : groups)
        titles.insert(group.displayName.trimmed().toCaseFolded());
    return titles;
}

SarnSidebarCard fixedCard(const QString &id, SarnSidebarCard::Kind kind,
                          const SarnControlLayout &layout, const QSet<QString> &groupTitles)
{
    const BuiltInTitle titles = builtInTitle(kind);
    const bool clashes = groupTitles.contains(titles.title.toCaseFolded());
    const QString defaultTitle = clashes ? titles.distinguished : titles.title;
    return {id, layout.cardLabel(id, defaultTitle), kind, layout.isCardHidden(id), std::nullopt};
}

} // namespace

QString SarnSidebarCard::kindName(Kind kind)
{
    for (const KindName &entry : kindNames()) {
        if (entry.kind == kind)
            return entry.name;
    }
    return QString();
}

std::optional<SarnSidebarCard::Kind> SarnSidebarCard::kindFromName(const QString &name)
{
    for (const KindName &entry : kindNames()) {
        if (entry.name == name)
            return entry.kind;
    }
    return std::nullopt;
}

const QString &SarnSidebarCard::ratioID()
{
    static const QString id = u"ratio"_s;
    return id;
}

const QString &SarnSidebarCard::projectionID()
{
    static const QString id = u"projection"_s;
    return id;
}

const QString &SarnSidebarCard::updateID()
{
    static const QString id = u"update"_s;
    return id;
}

const QString &SarnSidebarCard::typographyID()
{
    static const QString id = u"typography"_s;
    return id;
}

const QString &SarnSidebarCard::webcamID()
{
    static const QString id = u"webcam"_s;
    return id;
}

const QString &SarnSidebarCard::assetsID()
{
    static const QString id = u"assets"_s;
    return id;
}

QString SarnSidebarCard::groupCardID(const QString &groupName)
{
    return SarnControlLayout::groupCardPrefix() + groupName;
}

QString SarnSidebarCard::postEffectsCardID()
{
    return groupCardID(SarnPostEffectDefinition::groupName());
}

bool SarnSidebarCard::operator==(const SarnSidebarCard &other) const
{
    if (id != other.id || title != other.title || kind != other.kind || hidden != other.hidden ||
        group.has_value() != other.group.has_value()) {
        return false;
    }
    return !group ||
           (group->name == other.group->name && controlKeys(group) == controlKeys(other.group));
}

namespace sarn {

SidebarCardSources SidebarCardSources::fromRuntime(const EditorRuntime &runtime,
                                                   const SarnControlLayout &layout,
                                                   bool isStandaloneMode)
{
    return {layout,
            runtime.assetState(),
            runtime.typographyState(),
            runtime.webcamState().capability,
            runtime.overlayState(),
            runtime.projectorState().mode,
            isStandaloneMode,
            false};
}

QStringList orderedByKeyList(const QStringList &names, const QStringList &order)
{
    return orderedByKeyList(names, order, [](const QString &name) { return name; });
}

QList<SarnSidebarCard> makeSidebarCards(const SarnDocument &document,
                                        const SidebarCardSources &sources, bool includeHidden)
{
    using Kind = SarnSidebarCard::Kind;
    const SarnControlLayout &layout = sources.layout;
    QList<SarnSidebarCard> cards;
    const auto appendUnlessHidden = [&](const SarnSidebarCard &card) {
        if (includeHidden || !card.hidden)
            cards.append(card);
    };

    const QList<SarnControl> &controls = document.session.controls;
    const QList<SarnControlGroup> groups =
        makeControlGroups(controls, layout, sources.assetState, includeHidden);
    const SarnControlGroup postEffects =
        makePostEffectsGroup(layout, sources.overlayState, includeHidden);
    const QSet<QString> groupTitles = foldedTitles(groups, postEffects.displayName);

    appendUnlessHidden(fixedCard(SarnSidebarCard::ratioID(), Kind::Ratio, layout, groupTitles));
    // The projection card belongs to the live sidebar only; the layout never hides or renames it.
    if (!includeHidden && sources.projectionModeOn)
        cards.append({SarnSidebarCard::projectionID(), u"Projection Mode"_s, Kind::Projection,
                      false, std::nullopt});
    if (!sources.isStandaloneMode && sources.hasUpdateContent)
        appendUnlessHidden(
            fixedCard(SarnSidebarCard::updateID(), Kind::Update, layout, groupTitles));
    if (sources.typographyState.isInUse())
        appendUnlessHidden(
            fixedCard(SarnSidebarCard::typographyID(), Kind::Typography, layout, groupTitles));
    if (sources.webcamCapability.isRequested())
        appendUnlessHidden(
            fixedCard(SarnSidebarCard::webcamID(), Kind::Webcam, layout, groupTitles));
    const bool toolHasAssetControl = std::any_of(controls.cbegin(), controls.cend(),
                                                 [](const SarnControl &c) { return c.isAsset(); });
    if (!toolHasAssetControl && sources.assetState.isConfigured())
        appendUnlessHidden(
            fixedCard(SarnSidebarCard::assetsID(), Kind::Assets, layout, groupTitles));

    // The post-effects card is hidden exactly when no effect is on; the layout is not consulted.
    const int enabledEffects = sources.overlayState.enabledPostEffectCount();
    if ((includeHidden || enabledEffects > 0) && !postEffects.controls.isEmpty())
        cards.append({SarnSidebarCard::postEffectsCardID(), postEffects.displayName,
                      Kind::PostEffects, enabledEffects == 0, postEffects});

    for (const SarnControlGroup &group : groups) {
        const bool hidden = layout.isGroupHidden(group.name);
        // A group whose items are all hidden has no card in the sidebar.
        if (!includeHidden && (hidden || group.controls.isEmpty()))
            continue;
        cards.append({SarnSidebarCard::groupCardID(group.name), group.displayName, Kind::Group,
                      hidden, group});
    }
    return orderSidebarCards(cards, layout);
}

QList<SarnSidebarCard> managementSidebarCards(const SarnDocument &document,
                                              const SidebarCardSources &sources)
{
    QList<SarnSidebarCard> cards = makeSidebarCards(document, sources, true);
    cards.removeIf([](const SarnSidebarCard &card) {
        return card.kind == SarnSidebarCard::Kind::PostEffects;
    });
    return cards;
}

SarnControlLayout controlManagementLayout(const SarnControlLayout &layout,
                                          const SarnOverlayState &overlays)
{
    QSet<QString> postEffectKeys;
    QStringList inactive;
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all()) {
        postEffectKeys.insert(definition.controlKey());
        if (!overlays.isPostEffectEnabled(definition.key))
            inactive.append(definition.controlKey());
    }
    std::sort(inactive.begin(), inactive.end());
    SarnControlLayout copy = layout;
    copy.hiddenItems.removeIf([&](const QString &key) { return postEffectKeys.contains(key); });
    copy.hiddenItems.append(inactive);
    return copy;
}

QList<SarnPostEffectDefinition> orderedPostEffectDefinitions(const SarnControlLayout &layout,
                                                             const SarnOverlayState &overlays,
                                                             bool includeInactive)
{
    QList<SarnPostEffectDefinition> definitions = orderedByKeyList(
        SarnPostEffectDefinition::all(),
        layout.itemOrder.value(SarnPostEffectDefinition::groupName()),
        [](const SarnPostEffectDefinition &definition) { return definition.controlKey(); });
    // Hidden items do not apply: an effect's visibility is its enabled flag.
    if (!includeInactive)
        definitions.removeIf([&](const SarnPostEffectDefinition &definition) {
            return !overlays.isPostEffectEnabled(definition.key);
        });
    return definitions;
}

SarnControlGroup makePostEffectsGroup(const SarnControlLayout &layout,
                                      const SarnOverlayState &overlays, bool includeInactive)
{
    const QString &name = SarnPostEffectDefinition::groupName();
    SarnControlGroup group{name, layout.groupLabel(name), {}};
    for (const SarnPostEffectDefinition &definition :
         orderedPostEffectDefinitions(layout, overlays, includeInactive))
        group.controls.append(makePostEffectControl(definition, layout, overlays));
    return group;
}

SarnControl makePostEffectControl(const SarnPostEffectDefinition &definition,
                                  const SarnControlLayout &layout, const SarnOverlayState &overlays)
{
    const bool isToggle = definition.kind == SarnPostEffectDefinition::ControlKind::Toggle;
    SarnControl control;
    control.key = definition.controlKey();
    control.label = layout.itemLabel(control.key, definition.label);
    control.type = isToggle ? u"toggle"_s : u"slider"_s;
    control.group = SarnPostEffectDefinition::groupName();
    if (isToggle) {
        control.value = SarnControlValue::fromBool(overlays.isPostEffectEnabled(definition.key));
    } else {
        control.value = SarnControlValue::fromNumber(
            overlays.postEffectValue(definition.key, definition.defaultValue));
        control.min = definition.min;
        control.max = definition.max;
        control.step = definition.step;
    }
    if (!definition.unit.isEmpty())
        control.unit = definition.unit;
    return control;
}

QList<SarnControlGroup> makeControlGroups(const QList<SarnControl> &controls,
                                          const SarnControlLayout &layout,
                                          const SarnAssetState &assetState, bool includeHidden)
{
    // A tool may have thousands of controls, often in one group: that group keeps the list
    // itself rather than a copy of every control.
    const bool oneGroup =
        std::all_of(controls.cbegin(), controls.cend(),
                    [&](const SarnControl &c) { return c.group == controls.constFirst().group; });
    QMap<QString, QList<SarnControl>> controlsByGroup;
    if (oneGroup && !controls.isEmpty()) {
        controlsByGroup.insert(controls.constFirst().group, controls);
    } else {
        for (const SarnControl &control : controls)
            controlsByGroup[control.group].append(control);
    }
    const QStringList names =
        orderedByKeyList(sortedGroupNames(controlsByGroup), layout.groupOrder);
    QList<SarnControlGroup> groups;
    groups.reserve(names.size());
    for (const QString &name : names)
        groups.append(
            makeControlGroup(name, controlsByGroup.value(name), layout, assetState, includeHidden));
    return groups;
}

SarnControlGroup makeControlGroup(const QString &name, const QList<SarnControl> &controls,
                                  const SarnControlLayout &layout, const SarnAssetState &assetState,
                                  bool includeHidden)
{
    SarnControlGroup group{name, layout.groupLabel(name),
                           orderedByKeyList(controls, layout.itemOrder.value(name),
                                            [](const SarnControl &c) { return c.key; })};
    if (!includeHidden && !layout.hiddenItems.isEmpty()) {
        // A set, so a long hidden list costs one look-up per control, not a scan.
        const QSet<QString> hidden(layout.hiddenItems.cbegin(), layout.hiddenItems.cend());
        group.controls.removeIf([&](const SarnControl &c) { return hidden.contains(c.key); });
    }
    // Only the controls shown otherwise are replaced: the others stay shared with the document's.
    for (qsizetype i = 0; i < group.controls.size(); ++i) {
        const SarnControl &control = std::as_const(group.controls).at(i);
        if (!control.isAsset() && layout.itemLabel(control.key, control.label) == control.label)
            continue;
        SarnControl shown = makeGroupDisplayControl(control, layout, assetState);
        group.controls[i] = std::move(shown);
    }
    return group;
}

SarnControl makeGroupDisplayControl(const SarnControl &control, const SarnControlLayout &layout,
                                    const SarnAssetState &assetState)
{
    const SarnControl shown = control.updated(fieldOfControl(assetState, control.key));
    return shown.withLabel(layout.itemLabel(shown.key, shown.label));
}

bool isColorOnlyControlList(const QList<SarnControl> &controls)
{
    return !controls.isEmpty() && std::all_of(controls.cbegin(), controls.cend(),
                                              [](const SarnControl &c) { return c.isColor(); });
}

QList<SarnSidebarCard> orderSidebarCards(const QList<SarnSidebarCard> &cards,
                                         const SarnControlLayout &layout)
{
    const QList<SarnSidebarCard> ordered =
        layout.cardOrder.isEmpty()
            ? defaultSidebarCardOrder(cards)
            : orderedByKeyList(cards, layout.cardOrder,
                               [](const SarnSidebarCard &card) { return card.id; });
    return placingProjectionCardAfterRatio(ordered);
}

QList<SarnSidebarCard> defaultSidebarCardOrder(const QList<SarnSidebarCard> &cards)
{
    QList<SarnSidebarCard> ordered = cards;
    const auto update = std::find_if(ordered.cbegin(), ordered.cend(), [](const auto &card) {
        return card.id == SarnSidebarCard::updateID();
    });
    if (update != ordered.cend())
        ordered.append(ordered.takeAt(update - ordered.cbegin()));
    return ordered;
}

QList<SarnSidebarCard> placingProjectionCardAfterRatio(const QList<SarnSidebarCard> &cards)
{
    const auto hasID = [](const QString &id) {
        return [&id](const SarnSidebarCard &card) { return card.id == id; };
    };
    QList<SarnSidebarCard> placed = cards;
    const auto projection =
        std::find_if(placed.cbegin(), placed.cend(), hasID(SarnSidebarCard::projectionID()));
    if (projection == placed.cend())
        return placed;
    const SarnSidebarCard card = placed.takeAt(projection - placed.cbegin());
    const auto ratio =
        std::find_if(placed.cbegin(), placed.cend(), hasID(SarnSidebarCard::ratioID()));
    placed.insert(ratio == placed.cend() ? 0 : (ratio - placed.cbegin()) + 1, card);
    return placed;
}

} // namespace sarn

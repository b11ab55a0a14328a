/*
 * Checks how a document's controls, a stored layout and the editor's state become the list of
 * sidebar cards. SidebarCardSources gathers the layout and state, and makeSidebarCards combines
 * them with the document: with false it gives the cards to show, with true the full list with
 * hidden cards flagged. managementSidebarCards gives a further list, for managing controls. Other
 * tests go straight to the steps below that, which sort controls into groups, order and relabel
 * them, and decide when two cards count as equal. Many expected lists are written as
 * comma-separated ids and compared in order.
 */
#include "support/jsonfixtures.h"

#include <document/sarndocument.h>
#include <editor/sidebar/sidebarcards.h>
#include <runtime/editorruntime.h>

#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace sarn;
using sarn::test::qs;
using Kind = SarnSidebarCard::Kind;

namespace {

// A document whose tool schema declares the given controls list.
SarnDocument documentWith(const char *controlsJSON)
{
    // The argument must be a complete JSON array, since it is pasted in as the value of controls;
    // the two closing braces end toolSchema and the root object.
    const QByteArray text = QByteArray(R"({"toolSchema":{"controls":)") + controlsJSON + "}}";
    return SarnDocument::fromData(text, QUrl(), SarnDocumentSource::local());
}

// Two groups: "Motion" (a slider and a toggle) and the colour-only "Palette".
SarnDocument twoGroupDocument()
{
    // Palette stands between the two Motion controls on purpose: a group collects its controls by
    // name, not by their being neighbours. Being colour-only, Palette also sorts after the other
    // groups.
    return documentWith(R"([
        {"type":"slider","key":"speed","label":"Speed","group":"Motion"},
        {"type":"color","key":"tint","label":"Tint","group":"Palette"},
        {"type":"toggle","key":"loop","label":"Loop","group":"Motion"}])");
}

// Sets the fields directly without going through the document's JSON, so a test can hand over a
// type exactly as written, such as ASSET in capitals.
SarnControl control(const QString &key, const QString &label, const QString &type,
                    const QString &group)
{
    SarnControl made;
    made.key = key;
    made.label = label;
    made.type = type;
    made.group = group;
    return made;
}

// Comparing ids as one list checks presence, absence and order together, and a failure prints both
// lists.
QStringList idsOf(const QList<SarnSidebarCard> &cards)
{
    QStringList ids;
    for (const SarnSidebarCard &card : cards)
        ids.append(card.id);
    return ids;
}

QStringList keysOf(const QList<SarnControl> &controls)
{
    QStringList keys;
    for (const SarnControl &control : controls)
        keys.append(control.key);
    return keys;
}

QStringList split(const char *text)
{
    // Without SkipEmptyParts an empty text would give a list holding one empty string, not an
    // empty list. Only commas separate, so names with spaces such as Post Effects stay whole.
    return qs(text).split(u',', Qt::SkipEmptyParts);
}

// The result points into the given list, which must outlive it. A list made within the call will
// do only when the pointer is used in the same expression, as in the comparisons with nullptr.
const SarnSidebarCard *cardOf(const QList<SarnSidebarCard> &cards, const QString &id)
{
    for (const SarnSidebarCard &card : cards) {
        if (card.id == id)
            return &card;
    }
    return nullptr;
}

SarnOverlayState withEffects(const QStringList &keys)
{
    SarnOverlayState state;
    // Enabling an effect returns a new state, so each result feeds the next step. The key must
    // name a known effect, because the lookup is dereferenced unchecked.
    for (const QString &key : keys)
        state = state.settingPostEffectEnabled(*SarnPostEffectDefinition::fromKey(key), true);
    return state;
}

// One layout with the ids it should give. The three lists are comma-separated text read by split,
// so an empty text means an empty list.
struct OrderCase
{
    const char *name;
    const char *cardOrder;
    const char *hiddenCards;
    bool projection;
    bool standalone;
    const char *expected;
};

void PrintTo(const OrderCase &row, std::ostream *out)
{
    *out << row.name;
}

class SidebarCardOrder : public testing::TestWithParam<OrderCase>
{};

} // namespace

TEST_P(SidebarCardOrder, followsTheLayoutWithUpdateLastByDefaultAndProjectionAfterRatio)
{
    const OrderCase &row = GetParam();
    SidebarCardSources sources;
    sources.layout.cardOrder = split(row.cardOrder);
    sources.layout.hiddenCards = split(row.hiddenCards);
    sources.projectionModeOn = row.projection;
    sources.isStandaloneMode = row.standalone;
    // Update content is present in each of these cases, so only standalone mode or a hide in the
    // layout can remove the update card.
    sources.hasUpdateContent = true;

    const QList<SarnSidebarCard> cards = makeSidebarCards(twoGroupDocument(), sources, false);

    EXPECT_EQ(idsOf(cards), split(row.expected));
    // Hidden cards are left out of the shown list, so no card that remains may carry the flag.
    for (const SarnSidebarCard &card : cards)
        EXPECT_FALSE(card.hidden) << card.id.toStdString();
}

// Cards named in the order come first and the others follow in built order, where update stands
// right after ratio; update goes last only when the order is empty. So group:Palette alone gives
// Palette, ratio, update, Motion. Projection is placed after this sorting: it follows ratio
// wherever ratio ends up, or leads the list when ratio is hidden, and its own name in the order
// has no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarCardOrder,
    testing::Values(
        OrderCase{"empty layout", "", "", false, false, "ratio,group:Motion,group:Palette,update"},
        OrderCase{"standalone has no update card", "", "", false, true,
                  "ratio,group:Motion,group:Palette"},
        OrderCase{"unnamed update card keeps its built place", "group:Palette", "", false, false,
                  "group:Palette,ratio,update,group:Motion"},
        OrderCase{"unknown, repeated and projection ids are inert",
                  "missing,projection,group:Palette,group:Palette", "", true, false,
                  "group:Palette,ratio,projection,update,group:Motion"},
        OrderCase{"projection follows ratio whatever the order", "projection,update,ratio", "",
                  true, false, "update,ratio,projection,group:Motion,group:Palette"},
        OrderCase{"projection leads when ratio is hidden", "", "ratio", true, false,
                  "projection,group:Motion,group:Palette,update"},
        OrderCase{"hidden fixed cards are left out", "", "ratio,update", false, false,
                  "group:Motion,group:Palette"}));

TEST(SidebarCards, theUpdateCardIsLeftOutUntilItHasContent)
{
    // However the layout names it: placed, renamed or shown again after a hide.
    SidebarCardSources sources;
    // The order puts update first and a label is set for it, but hasUpdateContent is still at its
    // default of false, and that alone keeps the card out of all three lists below.
    sources.layout.cardOrder = split("update,ratio");
    sources.layout.cardLabels = {{u"update"_s, u"News"_s}};
    const SarnDocument document = twoGroupDocument();

    EXPECT_EQ(idsOf(makeSidebarCards(document, sources, false)),
              split("ratio,group:Motion,group:Palette"));
    // The full list also holds the Post Effects card although no effect is on; the management list
    // below does not.
    EXPECT_EQ(idsOf(makeSidebarCards(document, sources, true)),
              split("ratio,group:Post Effects,group:Motion,group:Palette"));
    EXPECT_EQ(idsOf(managementSidebarCards(document, sources)),
              split("ratio,group:Motion,group:Palette"));
    // A live editor has nothing to fill it with yet.
    const EditorRuntime runtime;
    EXPECT_FALSE(SidebarCardSources::fromRuntime(runtime, sources.layout, false).hasUpdateContent);

    // With content it takes its place and its label.
    sources.hasUpdateContent = true;
    // The stored order and label were not lost while the card was absent: as soon as there is
    // content it takes first place and is titled News.
    const QList<SarnSidebarCard> cards = makeSidebarCards(document, sources, false);
    EXPECT_EQ(idsOf(cards), split("update,ratio,group:Motion,group:Palette"));
    EXPECT_EQ(cards.first().title, u"News"_s);
}

TEST(SidebarCards, fullListFlagsHiddenCardsAndLeavesOutProjection)
{
    SidebarCardSources sources;
    sources.layout.hiddenCards = {u"ratio"_s};
    sources.layout.hiddenGroups = {u"Palette"_s};
    sources.projectionModeOn = true;
    sources.hasUpdateContent = true;

    const QList<SarnSidebarCard> full = makeSidebarCards(twoGroupDocument(), sources, true);

    EXPECT_EQ(idsOf(full), split("ratio,group:Post Effects,group:Motion,group:Palette,update"));
    // Post Effects counts as hidden without being named in the layout, because no effect is on.
    // The ratio card is hidden by its card id, but Palette by its bare group name, without the
    // group: prefix.
    const QStringList hidden{u"ratio"_s, u"group:Post Effects"_s, u"group:Palette"_s};
    for (const SarnSidebarCard &card : full)
        EXPECT_EQ(card.hidden, hidden.contains(card.id)) << card.id.toStdString();
    // The shown list drops the three flagged cards and gains projection, which leads because ratio
    // is hidden. Projection mode is on for the full list too, yet the card is absent there.
    EXPECT_EQ(idsOf(makeSidebarCards(twoGroupDocument(), sources, false)),
              split("projection,group:Motion,update"));
    // The management list keeps hidden ratio and Palette, so that they can be shown again, but has
    // neither projection nor Post Effects.
    EXPECT_EQ(idsOf(managementSidebarCards(twoGroupDocument(), sources)),
              split("ratio,group:Motion,group:Palette,update"));
}

TEST(SidebarCards, showsOptionalCardsOnlyWhenTheirStateAsksForThem)
{
    // No item is present in this state, and still it is enough to make the assets card appear.
    const SarnAssetState configured(u"image"_s, u"none"_s, 0, {});
    const SarnControl upperCaseAsset = control(u"photo"_s, u"Photo"_s, u"ASSET"_s, u"Media"_s);
    struct
    {
        // Each case changes a fresh SidebarCardSources through setUp, so nothing carries over to
        // the next. Any one of the typography or camera settings is enough on its own to bring up
        // the card.
        const char *name;
        std::function<void(SidebarCardSources &)> setUp;
        QList<SarnControl> controls;
        const char *expected;
    } cases[] = {
        {"nothing", [](auto &) {}, {}, "ratio,update"},
        {"typography enabled",
         [](auto &s) { s.typographyState.enabled = true; },
         {},
         "ratio,typography,update"},
        {"typography required",
         [](auto &s) { s.typographyState.required = true; },
         {},
         "ratio,typography,update"},
        {"typography family",
         [](auto &s) { s.typographyState.family = u"Inter"_s; },
         {},
         "ratio,typography,update"},
        {"camera required",
         [](auto &s) { s.webcamCapability.required = true; },
         {},
         "ratio,webcam,update"},
        {"camera feature",
         [](auto &s) { s.webcamCapability.features = {u"face"_s}; },
         {},
         "ratio,webcam,update"},
        {"assets configured",
         [&](auto &s) { s.assetState = configured; },
         {},
         "ratio,assets,update"},
        {"asset control in any case suppresses assets",
         [&](auto &s) { s.assetState = configured; },
         {upperCaseAsset},
         "ratio,group:Media,update"},
        {"hidden optional card",
         [](auto &s) {
             // A hide in the layout beats the state that asks for the card.
             s.typographyState.enabled = true;
             s.layout.hiddenCards = {u"typography"_s};
         },
         {},
         "ratio,update"},
    };
    for (const auto &c : cases) {
        SidebarCardSources sources;
        sources.hasUpdateContent = true;
        c.setUp(sources);
        SarnDocument document;
        // The controls go straight into the session, so the type is still ASSET when the cards are
        // built. It has to be recognised without regard to case, or the assets card would appear
        // next to the Media group that already holds the asset control.
        document.session.controls = c.controls;
        EXPECT_EQ(idsOf(makeSidebarCards(document, sources, false)), split(c.expected)) << c.name;
    }
}

TEST(SidebarCards, titlesUseTrimmedLabelsAndFallBackOnBlankOnes)
{
    SidebarCardSources sources;
    sources.projectionModeOn = true;
    sources.hasUpdateContent = true;
    // Three outcomes for a card label: the spaces around Format are trimmed, the blank label for
    // update falls back to Update, and the label for projection is ignored, so that card stays
    // Projection Mode.
    sources.layout.cardLabels = {
        {u"ratio"_s, u"  Format "_s}, {u"update"_s, u" \t "_s}, {u"projection"_s, u"Mapping"_s}};
    // Group labels are keyed by the bare group name, and a blank one falls back to that name, so
    // Palette keeps its title.
    sources.layout.groupLabels = {{u"Motion"_s, u"Movement"_s}, {u"Palette"_s, u"   "_s}};

    const QList<SarnSidebarCard> cards = makeSidebarCards(twoGroupDocument(), sources, false);

    QStringList titles;
    for (const SarnSidebarCard &card : cards)
        titles.append(card.title);
    EXPECT_EQ(titles, split("Format,Projection Mode,Movement,Palette,Update"));
}

TEST(SidebarCards, aBuiltInCardIsToldApartFromAToolGroupOfItsTitle)
{
    // A tool whose controls include a group named like the camera card, as a camera tool may.
    const SarnDocument document = documentWith(R"([
        {"type":"slider","key":"mix","label":"Camera mix","group":"Camera"},
        {"type":"color","key":"tint","label":"Tint","group":"TypeFace"}])");
    SidebarCardSources sources;
    sources.webcamCapability.required = true;
    sources.typographyState.enabled = true;
    // Gives a readable placeholder for a card that is absent, so the comparison fails with a
    // message and no null pointer is dereferenced.
    const auto titleOf = [&](const QList<SarnSidebarCard> &cards, const QString &id) {
        const SarnSidebarCard *card = cardOf(cards, id);
        return card ? card->title : u"(none)"_s;
    };

    QList<SarnSidebarCard> cards = makeSidebarCards(document, sources, false);
    // The groups keep the names their tool gave them; the ids, which layouts store, stay.
    EXPECT_EQ(titleOf(cards, u"group:Camera"_s), u"Camera"_s);
    EXPECT_EQ(titleOf(cards, u"webcam"_s), u"Camera Input"_s);
    EXPECT_EQ(titleOf(cards, u"group:TypeFace"_s), u"TypeFace"_s);
    EXPECT_EQ(titleOf(cards, u"typography"_s), u"Tool Typeface"_s);
    EXPECT_EQ(titleOf(cards, u"ratio"_s), u"Aspect Ratio"_s);
    // The Manage Controls sheet's full list agrees, a hidden group included.
    sources.layout.hiddenGroups = {u"Camera"_s};
    EXPECT_EQ(titleOf(managementSidebarCards(document, sources), u"webcam"_s), u"Camera Input"_s);

    // A group renamed away gives the card its own title back; a label the user chose wins.
    sources.layout.groupLabels = {{u"Camera"_s, u"Mixing"_s}};
    cards = makeSidebarCards(document, sources, false);
    EXPECT_EQ(titleOf(cards, u"webcam"_s), u"Camera"_s);
    // With the group's label cleared the group is called Camera again, but the label the user gave
    // the card is taken as written and not made distinct.
    sources.layout.groupLabels.clear();
    sources.layout.cardLabels = {{u"webcam"_s, u"Camera"_s}};
    EXPECT_EQ(titleOf(makeSidebarCards(document, sources, false), u"webcam"_s), u"Camera"_s);
}

TEST(SidebarCards, groupWithEveryItemHiddenHasACardOnlyInTheFullList)
{
    SidebarCardSources sources;
    // Both controls of Motion are hidden one by one, while the group itself is not. The shown list
    // has nothing left to put in the card and drops it.
    sources.layout.hiddenItems = {u"speed"_s, u"loop"_s};

    EXPECT_EQ(cardOf(makeSidebarCards(twoGroupDocument(), sources, false), u"group:Motion"_s),
              nullptr);
    const QList<SarnSidebarCard> full = makeSidebarCards(twoGroupDocument(), sources, true);
    const SarnSidebarCard *motion = cardOf(full, u"group:Motion"_s);
    ASSERT_NE(motion, nullptr);
    // The flag tells of the card or group being hidden, not of its items, so it stays false here,
    // and the full list still carries both controls so that they can be shown again.
    EXPECT_FALSE(motion->hidden);
    EXPECT_EQ(keysOf(motion->group->controls), split("speed,loop"));
}

TEST(SidebarCards, postEffectsCardAppearsWhenAnEffectIsOnWithOnlyTheActiveEffects)
{
    SidebarCardSources sources;
    sources.overlayState = withEffects({u"grain"_s, u"invert"_s});
    // The layout names effects by control key, which is the effect's key after post-effect-, while
    // withEffects takes the bare key. Only invert is ordered, so it comes first and grain follows.
    sources.layout.itemOrder = {{u"Post Effects"_s, {u"post-effect-invert"_s}}};
    sources.layout.itemLabels = {{u"post-effect-grain"_s, u"Noise"_s}};
    sources.layout.groupLabels = {{u"Post Effects"_s, u"Filters"_s}};
    // Hidden items do not hide effects; being off does.
    sources.layout.hiddenItems = {u"post-effect-grain"_s};

    const QList<SarnSidebarCard> cards = makeSidebarCards(twoGroupDocument(), sources, false);
    const SarnSidebarCard *effects = cardOf(cards, u"group:Post Effects"_s);

    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->kind, Kind::PostEffects);
    EXPECT_EQ(effects->title, u"Filters"_s);
    EXPECT_FALSE(effects->hidden);
    // This refers into cards, which must stay alive and unchanged while controls is used.
    const QList<SarnControl> &controls = effects->group->controls;
    ASSERT_EQ(keysOf(controls), split("post-effect-invert,post-effect-grain"));
    // Invert can only be on or off, so it becomes a toggle with neither range nor unit. Grain has
    // a strength and becomes a slider up to 100 percent.
    EXPECT_EQ(controls[0].type, u"toggle"_s);
    EXPECT_EQ(controls[0].value, SarnControlValue::fromBool(true));
    EXPECT_EQ(controls[0].min, std::nullopt);
    EXPECT_EQ(controls[0].unit, std::nullopt);
    EXPECT_EQ(controls[1].label, u"Noise"_s);
    EXPECT_EQ(controls[1].type, u"slider"_s);
    EXPECT_EQ(controls[1].group, u"Post Effects"_s);
    EXPECT_EQ(controls[1].max, 100.0);
    EXPECT_EQ(controls[1].unit, u"%"_s);

    // A default overlay state has no effect on. The shown list then loses the card, while the full
    // list keeps it flagged as hidden, now with all 15 effects and not only the active ones.
    sources.overlayState = SarnOverlayState();
    EXPECT_EQ(cardOf(makeSidebarCards(twoGroupDocument(), sources, false), u"group:Post Effects"_s),
              nullptr);
    const QList<SarnSidebarCard> full = makeSidebarCards(twoGroupDocument(), sources, true);
    ASSERT_NE(cardOf(full, u"group:Post Effects"_s), nullptr);
    EXPECT_TRUE(cardOf(full, u"group:Post Effects"_s)->hidden);
    EXPECT_EQ(cardOf(full, u"group:Post Effects"_s)->group->controls.size(), 15);
}

// Names sort as people sort them: without regard to case, and a run of digits by its number.
TEST(ControlGroups, sortColourOnlyGroupsLastAndNamesWithoutRegardToCase)
{
    // Mixed has a slider besides its colour, so it does not count as colour-only, while Accent
    // goes last although its name sorts first. Names equal but for case are settled by code point,
    // capitals first. Digit runs compare as numbers: 1 comes before 2 and 2 before 10, and G1b
    // follows g1 because it only adds a letter. With the order C,gone,A the group left over, B,
    // comes last.
    const struct
    {
        const char *name;
        QList<std::pair<const char *, const char *>> groupAndType;
        const char *groupOrder;
        const char *expected;
    } cases[] = {
        {"case-insensitive names",
         {{"beta", "slider"}, {"Alpha", "text"}, {"alpha2", "toggle"}},
         "",
         "Alpha,alpha2,beta"},
        {"colour-only after others",
         {{"Accent", "color"}, {"Zoom", "slider"}, {"Mixed", "color"}, {"Mixed", "slider"}},
         "",
         "Mixed,Zoom,Accent"},
        {"names equal but for case in code-point order",
         {{"alpha", "text"}, {"ALPHA", "text"}},
         "",
         "ALPHA,alpha"},
        {"numbers in names by their value",
         {{"G10", "text"}, {"G2", "slider"}, {"G0", "text"}, {"g1", "text"}, {"G1b", "text"}},
         "",
         "G0,g1,G1b,G2,G10"},
        {"group order first, unknown names inert",
         {{"A", "text"}, {"B", "text"}, {"C", "text"}},
         "C,gone,A",
         "C,A,B"},
    };
    for (const auto &c : cases) {
        QList<SarnControl> controls;
        // Numbered keys keep the controls distinct, and the label stays empty because only the
        // group names are compared.
        for (const auto &[group, type] : c.groupAndType)
            controls.append(control(u"k%1"_s.arg(controls.size()), QString(), qs(type), qs(group)));
        SarnControlLayout layout;
        layout.groupOrder = split(c.groupOrder);
        QStringList names;
        for (const SarnControlGroup &group : makeControlGroups(controls, layout, {}, false))
            names.append(group.name);
        EXPECT_EQ(names, split(c.expected)) << c.name;
    }
}

TEST(ControlGroups, orderHideAndRelabelItemsAndShowAssetCounts)
{
    SarnControlLayout layout;
    // The repeated cover and the unknown none must have no effect: cover comes first once, and the
    // controls not named follow in their given order.
    layout.itemOrder = {{u"Media"_s, {u"cover"_s, u"none"_s, u"cover"_s}}};
    layout.hiddenItems = {u"note"_s};
    layout.itemLabels = {{u"HeroImage"_s, u" Hero "_s}, {u"cover"_s, u"  "_s}};
    const SarnAssetItem item(u"a1"_s, u"image"_s, u"heroimage"_s, u"a.png"_s, u"image/png"_s, 3,
                             "data:image/png;base64,AAAA"_ba);
    // The state as a whole holds one item but the field holds two, so the 2 expected below can
    // only come from the field. There is no field for cover.
    SarnAssetState assets(u"image"_s, u"image"_s, 1, {item},
                          {{u"heroimage"_s, SarnAssetFieldState(u"heroimage"_s, u"image"_s, {}, {},
                                                                1, {item, item})}});
    const QList<SarnControl> controls{
        control(u"HeroImage"_s, u"Hero image"_s, u"asset"_s, u"Media"_s),
        control(u"note"_s, u"Note"_s, u"text"_s, u"Media"_s),
        control(u"cover"_s, u"Cover"_s, u"asset"_s, u"Media"_s),
    };

    const SarnControlGroup shown = makeControlGroup(u"Media"_s, controls, layout, assets, false);
    ASSERT_EQ(keysOf(shown.controls), split("cover,HeroImage"));
    EXPECT_EQ(shown.controls[0].label, u"Cover"_s);
    // An asset control shows its number of items as text. A control with no stored field gets 0
    // and not an empty value, and its blank label falls back to Cover.
    EXPECT_EQ(shown.controls[0].value, SarnControlValue::fromText(u"0"_s));
    EXPECT_EQ(shown.controls[1].label, u"Hero"_s);
    // The field is stored under its normalised key and still found from the control's key.
    EXPECT_EQ(shown.controls[1].value, SarnControlValue::fromText(u"2"_s));
    EXPECT_EQ(shown.controls[1].assetItems.size(), 2);

    // With true the hidden note is included as well, after cover because the order does not name
    // it.
    const SarnControlGroup all = makeControlGroup(u"Media"_s, controls, layout, assets, true);
    EXPECT_EQ(keysOf(all.controls), split("cover,HeroImage,note"));
}

TEST(OrderedByKeyList, putsNamedItemsFirstAndIgnoresUnknownAndRepeatedNames)
{
    // An empty order returns the items untouched, so a,b,a keeps its repeat. Once an order is
    // given each item appears once: a,b,a,c ordered by c gives c,a,b. Names in the order that
    // match no item add nothing, so no items stay no items.
    const struct
    {
        const char *items;
        const char *order;
        const char *expected;
    } cases[] = {
        {"a,b,c", "", "a,b,c"},        {"a,b,a", "", "a,b,a"},    {"a,b,c", "c,a", "c,a,b"},
        {"a,b,c", "x,b,b,y", "b,a,c"}, {"a,b,a,c", "c", "c,a,b"}, {"", "a", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(orderedByKeyList(split(c.items), split(c.order)), split(c.expected))
            << c.items << " by " << c.order;
}

TEST(ControlManagementLayout, listsInactivePostEffectsAsSortedHiddenItemsOnce)
{
    SarnControlLayout stored;
    // The stored list already names the grain effect, between two ordinary items, to show that it
    // is not listed twice.
    stored.hiddenItems = {u"zeta"_s, u"post-effect-grain"_s, u"alpha"_s};
    stored.cardOrder = {u"update"_s};

    QStringList allEffects;
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all())
        allEffects.append(definition.controlKey());
    // Only the effects are sorted. The ordinary hidden items keep their stored order in front of
    // them, which is why zeta stays before alpha.
    allEffects.sort();

    SarnControlLayout expected = stored;
    expected.hiddenItems = QStringList{u"zeta"_s, u"alpha"_s} + allEffects;
    // The whole layouts are compared, so this also shows that the card order passes through
    // unchanged.
    EXPECT_EQ(controlManagementLayout(stored, SarnOverlayState()), expected);

    // With grain on it leaves the hidden items even though the stored layout lists it there: for
    // effects the overlay state decides, not the layout.
    allEffects.removeOne(u"post-effect-grain"_s);
    expected.hiddenItems = QStringList{u"zeta"_s, u"alpha"_s} + allEffects;
    EXPECT_EQ(controlManagementLayout(stored, withEffects({u"grain"_s})), expected);
}

TEST(SidebarCardEquality, comparesGroupsByNameAndControlKeysOnly)
{
    const auto card = [](const QList<SarnControl> &controls) {
        return SarnSidebarCard{u"group:G"_s, u"G"_s, Kind::Group, false,
                               SarnControlGroup{u"G"_s, u"G"_s, controls}};
    };
    const SarnControl a = control(u"a"_s, u"A"_s, u"slider"_s, u"G"_s);
    const SarnControl b = control(u"b"_s, u"B"_s, u"slider"_s, u"G"_s);
    // This keeps the key a but has another label and value. The cards still compare equal, so code
    // that must notice such a change has to compare the controls themselves, as the card list
    // model does for its controls role.
    SarnControl relabelled = a.withLabel(u"Other"_s);
    relabelled.value = SarnControlValue::fromNumber(7);
    SarnSidebarCard renamedGroup = card({a, b});
    renamedGroup.group->displayName = u"Shown"_s;
    // A group with no controls and no group at all are different cards, although neither has a
    // control to show.
    SarnSidebarCard withoutGroup = card({});
    withoutGroup.group.reset();

    EXPECT_EQ(card({a, b}), card({relabelled, b}));
    EXPECT_EQ(card({a, b}), renamedGroup);
    // The keys are compared in order, so reordering the controls makes a different card.
    EXPECT_NE(card({a, b}), card({b, a}));
    EXPECT_NE(card({}), withoutGroup);
    SarnSidebarCard hidden = card({a});
    // The hidden flag is part of the comparison, so hiding a card counts as a change even when its
    // group is the same.
    hidden.hidden = true;
    EXPECT_NE(card({a}), hidden);
}

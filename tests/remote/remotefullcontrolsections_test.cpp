// The phone's panel made from the sidebar's cards: what each card kind gives, and what it leaves
// out.
#include <document/posteffects.h>
#include <remote/editor/remotefullcontrolsections.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace remotefullcontrolsections_test {

// A section in one line: its subtitle (or "-"), then each item as id "label" kind, "off" when
// disabled, its range and its option labels.
QString describe(const std::optional<SarnRemoteFullControlSection> &section)
{
    // No section at all reads "none", which is different from a section that has no items.
    if (!section)
        return u"none"_s;
    // Without a subtitle a "-" stands in its place, so the first part is present even when there
    // is nothing to say.
    QStringList parts{(section->isExpanded ? u"open "_s : QString()) +
                      section->subtitle.value_or(u"-"_s)};
    for (const SarnRemoteFullControlItem &item : section->items) {
        QString text = item.id + u" \""_s + item.label + u"\" "_s +
                       sarn::remoteFullControlItemKindName(item.kind);
        if (!item.isEnabled)
            text += u" off"_s;
        // One of the three numbers is enough to print them all, and a missing one shows as -1. A
        // slider from 0 to 1 in steps of 0.01 reads "0..1/0.01".
        if (item.min || item.max || item.step)
            text += u' ' + QString::number(item.min.value_or(-1)) + u".."_s +
                    QString::number(item.max.value_or(-1)) + u'/' +
                    QString::number(item.step.value_or(-1));
        QStringList options;
        for (const SarnRemoteFullControlOption &option : item.options)
            options.append(option.label);
        if (!options.isEmpty())
            text += u" ["_s + options.join(u',') + u']';
        parts.append(text);
    }
    return parts.join(u"; "_s);
}

SarnSidebarCard card(SarnSidebarCard::Kind kind, const QString &id = u"card"_s)
{
    SarnSidebarCard result;
    result.id = id;
    result.title = u"Title"_s;
    result.kind = kind;
    return result;
}

// The label is the key in capitals, so an expected line shows which of the two was used where. No
// range is set, which is what the slider case relies on.
SarnControl control(const QString &type, const QString &key)
{
    SarnControl result;
    result.type = type;
    result.key = key;
    result.label = key.toUpper();
    return result;
}

// The card's id and the group's name both say Look and should be kept in step.
SarnSidebarCard groupCard(const QList<SarnControl> &controls)
{
    SarnSidebarCard result = card(SarnSidebarCard::Kind::Group, u"group:Look"_s);
    result.group = SarnControlGroup{u"Look"_s, u"Look"_s, controls};
    return result;
}

// Both flags are needed for a section: one of the cases sets fontSelectable alone and expects
// none.
SarnTypographyState selectableTypography()
{
    SarnTypographyState state;
    state.required = true;
    state.fontSelectable = true;
    state.family = u"Futura"_s;
    return state;
}

// The capability is marked as required because a document that does not ask for a camera gets no
// section, whatever the other two flags say.
SarnWebcamState camera(bool busy, bool active)
{
    SarnWebcamCapability capability;
    capability.required = true;
    SarnWebcamState state(capability);
    state.busy = busy;
    state.active = active;
    return state;
}

SarnTypographyFace face(const QString &key, const QString &label)
{
    SarnTypographyFace result;
    result.key = key;
    result.label = label;
    return result;
}

// One item is enough to turn the button labels from "Add" to "Replace" and to bring in the clear
// and playback buttons.
SarnAssetState videoAssets()
{
    SarnAssetState state;
    state.mode = u"video"_s;
    SarnAssetItem clip;
    clip.id = u"clip"_s;
    clip.kind = u"video"_s;
    state.items = {clip};
    return state;
}

// Holds the families in the order in which the picker lists them, joined the way describe() joins
// options. A change to the list or its order has to be repeated here.
const QString basicFonts =
    u"Arial,Helvetica,Verdana,Tahoma,Trebuchet MS,Georgia,Times New Roman,Courier New,Monaco,"
    "Impact"_s;
const QString presetLabels = u"Free,1:1,4:3,3:4,16:9,9:16,5:4,4:5,A3"_s;

// setUp changes the sources before the section is made. It may be left empty, which leaves them at
// their defaults.
struct SectionCase
{
    const char *name;
    SarnSidebarCard card;
    std::function<void(SarnRemotePanelSources &)> setUp;
    QString expected;
};

TEST(RemoteFullControlSections, GiveEachCardItsItems)
{
    // Each expected text is a full line from describe(), so an item too many, a changed order or a
    // wrong enabled state fails its case. In the first one the ratio 7/5 is none of the presets,
    // so it is added at the end, written as 7:5.
    const QList<SectionCase> cases{
        {"a ratio that is no preset is offered last", card(SarnSidebarCard::Kind::Ratio),
         [](auto &s) { s.aspectRatio = u"7/5"_s; },
         u"-; aspect-ratio \"Aspect Ratio\" picker ["_s + presetLabels + u",7:5]"_s},
        {"a free ratio adds nothing", card(SarnSidebarCard::Kind::Ratio, u"ratio"_s),
         [](auto &s) { s.expandedCardIDs = {u"ratio"_s}; },
         u"open -; aspect-ratio \"Aspect Ratio\" picker ["_s + presetLabels + u']'},
        {"typography the tool does not ask for", card(SarnSidebarCard::Kind::Typography),
         [](auto &s) { s.typography.fontSelectable = true; }, u"none"_s},
        {"an unlisted family first, one face, a stepless axis",
         card(SarnSidebarCard::Kind::Typography),
         [](auto &s) {
             // Futura is not among the basic fonts, so it is put in front of them; otherwise the
             // picker could not show the family in use.
             s.typography = selectableTypography();
             // With a single face there is nothing to choose, so no face picker is expected.
             s.typography.faces = {face(u"regular"_s, u"Regular"_s)};
             // The axis runs from 100 to 900 with a step of 0. A slider cannot move by 0, so the
             // section gives it 0.0001 instead.
             s.typography.axes = {{u"wght"_s, u"Weight"_s, 100, 900, 400, 0, 400}};
         },
         u"Futura; typography-family \"Type\" picker [Futura,"_s + basicFonts +
             u"]; typography-axis:wght \"Weight\" slider 100..900/0.0001"_s},
        {"fonts loading with two faces", card(SarnSidebarCard::Kind::Typography),
         [](auto &s) {
             s.typography = selectableTypography();
             // Arial is one of the basic fonts and must not be listed a second time.
             s.typography.family = u"Arial"_s;
             s.typography.faces = {face(u"regular"_s, u"Regular"_s), face(u"bold"_s, u"Bold"_s)};
             // While fonts load, both pickers stay in the section but are disabled.
             s.isLoadingTypographyFonts = true;
         },
         u"Arial; typography-family \"Type\" picker off ["_s + basicFonts +
             u"]; typography-face \"Weight\" picker off [Regular,Bold]"_s},
        {"a camera the document does not ask for",
         card(SarnSidebarCard::Kind::Webcam),
         {},
         u"none"_s},
        {"a camera starting", card(SarnSidebarCard::Kind::Webcam),
         [](auto &s) { s.webcam = camera(true, false); },
         u"Starting camera; webcam-active \"Turn on\" button off"_s},
        {"a live camera and its feed", card(SarnSidebarCard::Kind::Webcam),
         [](auto &s) { s.webcam = camera(false, true); },
         u"Camera live; webcam-active \"Turn off\" button off; webcam-canvas-feed \"Show feed on "
         "canvas\" toggle"_s},
        {"no assets", card(SarnSidebarCard::Kind::Assets),
         [](auto &s) { s.assets = SarnAssetState::empty(); },
         u"None; asset-single-image \"Add image\" button off; asset-multi-image \"Add images\" "
         "button off; asset-video \"Add video\" button off; asset-audio \"Add audio\" button off"_s},
        {"a video", card(SarnSidebarCard::Kind::Assets), [](auto &s) { s.assets = videoAssets(); },
         u"Video; asset-single-image \"Replace image\" button off; asset-multi-image \"Add "
         "images\" button off; asset-video \"Replace video\" button off; asset-audio \"Replace "
         "audio\" button off; asset-clear \"Clear assets\" button; asset-playback \"Play / "
         "Pause\" button"_s},
        {"post effects all off", card(SarnSidebarCard::Kind::PostEffects), {}, u"none"_s},
        {"a group of one slider without a range",
         groupCard({control(u"slider"_s, u"speed"_s)}),
         {},
         u"1 controls; speed \"SPEED\" slider 0..1/0.01"_s},
        {"a text and a choice with the live value",
         groupCard({control(u"text"_s, u"name"_s),
                    [] {
                        // control() takes no options, so a lambda called on the spot adds them and
                        // the case can still be written inside the list.
                        SarnControl mode = control(u"dropdown"_s, u"mode"_s);
                        mode.options = {u"a"_s, u"b"_s};
                        return mode;
                    }()}),
         {},
         u"2 controls; name \"NAME\" text; mode \"MODE\" picker [a,b]"_s},
    };
    for (const SectionCase &each : cases) {
        // Made anew for each case, so that nothing one setUp changed reaches the next.
        SarnRemotePanelSources sources;
        // Calling an empty std::function throws, so the cases without a setUp have to be skipped
        // here.
        if (each.setUp)
            each.setUp(sources);
        EXPECT_EQ(describe(sarn::remoteFullControlSection(each.card, sources)), each.expected)
            << each.name;
    }
}

// The items of the one enabled effect of the catalogue that matches.
QStringList enabledEffectItems(bool (*matches)(const SarnPostEffectDefinition &),
                               QString *controlKey)
{
    // Takes the first effect in the catalogue that matches and returns from inside the loop, so
    // the tests depend on an effect having variants or a colour, not on its name. The list starts
    // with the subtitle, followed by one text per item: id, label and number of options.
    for (const SarnPostEffectDefinition &definition : SarnPostEffectDefinition::all()) {
        if (!matches(definition))
            continue;
        SarnRemotePanelSources sources;
        // settingPostEffectEnabled() returns changed overlays, so its result has to be assigned
        // for the effect to be on.
        sources.overlays = sources.overlays.settingPostEffectEnabled(definition, true);
        const auto section =
            sarn::remoteFullControlSection(card(SarnSidebarCard::Kind::PostEffects), sources);
        if (!section)
            return {u"none"_s};
        *controlKey = definition.controlKey();
        QStringList items{*section->subtitle};
        for (const SarnRemoteFullControlItem &item : section->items)
            items.append(item.id + u' ' + item.label + u' ' + QString::number(item.options.size()));
        return items;
    }
    // With no match the list is empty and controlKey is left as it was; the callers' check for
    // three entries stops them before they use either.
    return {};
}

TEST(RemoteFullControlSections, ShowAnEnabledPostEffectWithItsVariantsOrColour)
{
    QString key;
    // The lambda captures nothing, which is what lets it convert to the plain function pointer the
    // helper takes.
    const QStringList variants = enabledEffectItems(
        [](const SarnPostEffectDefinition &d) { return d.variantCount.has_value(); }, &key);
    // Three entries are the subtitle and two items, the effect itself and its variant picker. The
    // check must be an ASSERT, since at() needs the entries to exist.
    ASSERT_EQ(variants.size(), 3);
    EXPECT_EQ(variants.first(), u"1 active"_s);
    // The space after the key makes sure the whole id matches, not just the beginning of a longer
    // one.
    EXPECT_TRUE(variants.at(1).startsWith(key + u' '));
    EXPECT_TRUE(variants.at(2).startsWith(u"post-effect-variant:"_s + key + u' '));
    EXPECT_TRUE(variants.at(2).contains(u" Variant "_s));

    // The same variable is used again: the helper overwrites the key with that of the effect found
    // this time.
    const QStringList colour = enabledEffectItems(
        [](const SarnPostEffectDefinition &d) { return d.colorDefault.has_value(); }, &key);
    ASSERT_EQ(colour.size(), 3);
    EXPECT_TRUE(colour.at(2).startsWith(u"post-effect-color:"_s + key + u' '));
    // The 0 is the number of options: a colour is set freely and offers none.
    EXPECT_TRUE(colour.at(2).endsWith(u" Color 0"_s));
}

} // namespace remotefullcontrolsections_test

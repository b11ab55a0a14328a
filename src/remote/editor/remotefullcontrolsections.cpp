/*
 * Turns the editor's state into the sections and items a phone draws as its panel.
 * remoteFullControlSections reads the session once into a SarnRemotePanelSources, makes the
 * sidebar's cards from that same layout, then hands each card with the snapshot to
 * remoteFullControlSection. That function chooses an item builder by the card's kind. The builders
 * read only the snapshot and their arguments, never the session, so the sections of one panel
 * agree with each other. Nothing is kept between calls: the panel is built whole each time.
 */
#include "remotefullcontrolsections.h"

#include <document/renderresolution.h>
#include <editor/canvas/fontlisting.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/ratiooptions.h>
#include <remote/remoteeditorvalues.h>
#include <runtime/editorruntime.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = SarnRemoteFullControlItemKind;

// Steps a phone's slider can take; a step of 0 means "continuous" to the editor.
constexpr double smallestStep = 0.0001;

// Fills the fields that items of every kind share. Ranges, steps, units and options stay at their
// defaults here, so the caller sets the ones its kind needs before appending the item.
SarnRemoteFullControlItem item(const QString &id, const QString &label, Kind kind,
                               SarnRemoteControlValue value, bool isEnabled = true)
{
    SarnRemoteFullControlItem result;
    result.id = id;
    result.label = label;
    result.kind = kind;
    result.value = std::move(value);
    result.isEnabled = isEnabled;
    return result;
}

// For choices whose text is also their value, such as a font family's name. Choices with a label
// of their own are built in place instead, with the label in the middle.
SarnRemoteFullControlOption option(const QString &text)
{
    return {text, text, text};
}

QList<SarnRemoteFullControlItem> ratioItems(const SarnRemotePanelSources &sources)
{
    const QString &current = sources.aspectRatio;
    SarnRemoteFullControlItem picker = item(u"aspect-ratio"_s, u"Aspect Ratio"_s, Kind::Picker,
                                            SarnRemoteControlValue::text(current));
    // Presets are matched by exact text, which works because the snapshot's ratio is already
    // normalised.
    bool isPreset = false;
    for (const SarnAspectRatioOption &preset : SarnAspectRatioOption::presets()) {
        picker.options.append({preset.value, preset.label, preset.value});
        isPreset = isPreset || preset.value == current;
    }
    // A ratio outside the presets joins the list as an option of its own, after them. Without it
    // the picker's value would match none of its options.
    if (!isPreset)
        picker.options.append({current, SarnAspectRatioOption::displayLabel(current), current});
    return {picker};
}

QList<SarnRemoteFullControlItem> typographyItems(const SarnRemotePanelSources &sources)
{
    const SarnTypographyState &state = sources.typography;
    // With no items the typography card is left out of the panel altogether, whatever its subtitle
    // says.
    if (!state.canSelectFont())
        return {};
    // The family and weight pickers are still shown while the fonts load, but greyed out, so the
    // section does not come and go.
    const bool isEnabled = !sources.isLoadingTypographyFonts;
    QList<SarnRemoteFullControlItem> items;
    SarnRemoteFullControlItem family =
        item(u"typography-family"_s, u"Type"_s, Kind::Picker,
             SarnRemoteControlValue::text(state.displayFamily()), isEnabled);
    for (const QString &name : sarn::typographyFamilyNames(state))
        family.options.append(option(name));
    items.append(family);
    // A single face leaves nothing to choose, so the weight picker needs at least two.
    if (state.faces.size() >= 2) {
        SarnRemoteFullControlItem face =
            item(u"typography-face"_s, u"Weight"_s, Kind::Picker,
                 SarnRemoteControlValue::text(sarn::typographyFaceSelection(state)), isEnabled);
        for (const SarnTypographyFace &each : state.faces)
            face.options.append({each.key, each.label, each.key});
        items.append(face);
    }
    // Each axis carries its tag in its identifier: one tagged "wght" becomes
    // "typography-axis:wght". The prefix keeps axes apart from the family and face items.
    for (const SarnTypographyAxis &axis : state.axes) {
        SarnRemoteFullControlItem slider =
            item(u"typography-axis:"_s + axis.tag, axis.label, Kind::Slider,
                 SarnRemoteControlValue::number(axis.value));
        slider.min = axis.min;
        slider.max = axis.max;
        // A step of 0 is raised to 0.0001, while a step of 0.5 stays as it is.
        slider.step = std::max(axis.step, smallestStep);
        items.append(slider);
    }
    return items;
}

QList<SarnRemoteFullControlItem> webcamItems(const SarnRemotePanelSources &sources)
{
    const SarnWebcamState &camera = sources.webcam;
    if (!camera.capability.isRequested())
        return {};
    // Shown for what the camera is doing; switching it is the user's at the computer.
    QList<SarnRemoteFullControlItem> items{
        item(u"webcam-active"_s, camera.active ? u"Turn off"_s : u"Turn on"_s, Kind::Button,
             SarnRemoteControlValue::boolean(camera.active), false)};
    // The feed switch exists only while the camera is active, so turning the camera off removes
    // the row rather than disabling it.
    if (camera.active)
        items.append(item(u"webcam-canvas-feed"_s, u"Show feed on canvas"_s, Kind::Toggle,
                          SarnRemoteControlValue::boolean(camera.canvasFeedVisible)));
    return items;
}

QList<SarnRemoteFullControlItem> assetItems(const SarnRemotePanelSources &sources)
{
    const SarnAssetState &assets = sources.assets;
    // Only the wording depends on this: the image, video and audio buttons say "Replace" once
    // there are items. The button for several images says "Add" either way.
    const bool hasItems = !assets.items.isEmpty();
    const auto picker = [&](const QString &id, const QString &label) {
        // Picking files opens a panel at the computer, which a phone may not do.
        return item(id, label, Kind::Button, SarnRemoteControlValue::boolean(false), false);
    };
    QList<SarnRemoteFullControlItem> items{
        picker(u"asset-single-image"_s, hasItems ? u"Replace image"_s : u"Add image"_s),
        picker(u"asset-multi-image"_s, u"Add images"_s),
        picker(u"asset-video"_s, hasItems ? u"Replace video"_s : u"Add video"_s),
        picker(u"asset-audio"_s, hasItems ? u"Replace audio"_s : u"Add audio"_s),
    };
    // This asks the asset state as a whole whether it is empty, not just its list of items as
    // hasItems does.
    if (!assets.isEmpty())
        items.append(item(u"asset-clear"_s, u"Clear assets"_s, Kind::Button,
                          SarnRemoteControlValue::boolean(false)));
    // Playback is offered only in the video and audio modes. Its value is a fixed false, so a
    // phone cannot read from it whether the media is playing.
    const SarnAssetMode mode = assets.assetMode();
    if (mode == SarnAssetMode::Video || mode == SarnAssetMode::Audio)
        items.append(item(u"asset-playback"_s, u"Play / Pause"_s, Kind::Button,
                          SarnRemoteControlValue::boolean(false)));
    return items;
}

QList<SarnRemoteFullControlItem> postEffectItems(const SarnRemotePanelSources &sources)
{
    QList<SarnRemoteFullControlItem> items;
    // Each definition can give up to three items. They are appended to one flat list, so an
    // effect's variant and colour follow directly after its switch or slider.
    for (const SarnPostEffectDefinition &definition :
         sarn::orderedPostEffectDefinitions(sources.layout, sources.overlays, false))
        items.append(sarn::remotePostEffectItems(definition, sources.overlays));
    return items;
}

// The tests run in order and the first that holds decides. Text is the fallback, so a control that
// is none of the four kinds above still gets a row.
Kind controlItemKind(const SarnControl &control)
{
    if (control.isToggle())
        return Kind::Toggle;
    if (control.isSelect())
        return Kind::Picker;
    if (control.isColor())
        return Kind::Color;
    if (control.isSlider())
        return Kind::Slider;
    return Kind::Text;
}

QList<SarnRemoteFullControlItem> groupItems(const SarnControlGroup &group,
                                            const SarnRemotePanelSources &sources)
{
    QList<SarnRemoteFullControlItem> items;
    for (const SarnControl &control : group.controls) {
        // The runtime's value wins, since it holds the edits made so far. A control whose key is
        // missing there shows the value it was declared with.
        const SarnControlValue value = sources.controlValues.value(control.key, control.value);
        SarnRemoteFullControlItem row =
            item(control.key, control.label, controlItemKind(control), sarn::remoteValueOf(value));
        const bool isSlider = control.isSlider();
        // A slider cannot be drawn without a range, so what it leaves out is filled in: one that
        // declares only a maximum of 10 runs from 0 to 10 in steps of 0.01. Other kinds pass on
        // just what they declare, which may be nothing.
        row.min = isSlider ? std::optional(control.min.value_or(0)) : control.min;
        row.max = isSlider ? std::optional(control.max.value_or(1)) : control.max;
        row.step = isSlider ? std::optional(control.step.value_or(0.01)) : control.step;
        row.unit = control.unit;
        for (const QString &text : control.options)
            row.options.append(option(text));
        items.append(row);
    }
    return items;
}

} // namespace

// Collects everything the item builders need in one pass. An item that depends on further editor
// state needs a field here, as the builders have no session to ask. The caller below checks for a
// document first.
SarnRemotePanelSources SarnRemotePanelSources::of(const EditorSession &session)
{
    const EditorRuntime &runtime = session.runtime();
    SarnRemotePanelSources sources;
    sources.layout = session.canvas().controlLayout;
    sources.controlValues = runtime.controlValues();
    // ratioItems compares this text with the preset values, so it has to be in their normalised
    // form.
    sources.aspectRatio = sarn::normalizedAspectRatio(
        session.canvas().aspectRatio.value_or(session.documentRatio().ratio));
    sources.typography = runtime.typographyState();
    sources.isLoadingTypographyFonts = runtime.isLoadingTypographyFonts();
    sources.webcam = runtime.webcamState();
    sources.assets = runtime.assetState();
    sources.overlays = runtime.overlayState();
    sources.expandedCardIDs = runtime.expandedSidebarCardIDs();
    return sources;
}

namespace sarn {

std::optional<SarnRemoteFullControlSection>
remoteFullControlSection(const SarnSidebarCard &card, const SarnRemotePanelSources &sources)
{
    // The subtitle starts out absent and stays so for kinds that set none, such as the ratio card.
    // The expanded flag mirrors whether the sidebar's own card is open.
    SarnRemoteFullControlSection section{
        card.id, card.title, std::nullopt, sources.expandedCardIDs.contains(card.id), {}};
    switch (card.kind) {
    case SarnSidebarCard::Kind::Ratio:
        section.items = ratioItems(sources);
        break;
    case SarnSidebarCard::Kind::Typography:
        section.subtitle = sources.typography.displayFamily();
        section.items = typographyItems(sources);
        break;
    case SarnSidebarCard::Kind::Webcam:
        section.subtitle = sources.webcam.statusText();
        section.items = webcamItems(sources);
        break;
    case SarnSidebarCard::Kind::Assets:
        section.subtitle = sources.assets.summaryLabel();
        section.items = assetItems(sources);
        break;
    case SarnSidebarCard::Kind::PostEffects: {
        // The subtitle counts enabled effects: 0 reads "Off" and 3 reads "3 active".
        const int active = sources.overlays.enabledPostEffectCount();
        section.subtitle = active == 0 ? u"Off"_s : QString::number(active) + u" active"_s;
        section.items = postEffectItems(sources);
        break;
    }
    case SarnSidebarCard::Kind::Group:
        // A group card may come without its group. It then keeps an empty item list and is dropped
        // below.
        if (card.group) {
            section.subtitle = QString::number(card.group->controls.size()) + u" controls"_s;
            section.items = groupItems(*card.group, sources);
        }
        break;
    // These cards have nothing for a phone to edit. They are named rather than caught by a
    // default, so a compiler that checks enum switches can point out a newly added kind.
    case SarnSidebarCard::Kind::Update:
    case SarnSidebarCard::Kind::Projection:
        break;
    }
    // One test after the switch covers every kind, including cards that were given a subtitle but
    // produced no items.
    if (section.items.isEmpty())
        return std::nullopt;
    return section;
}

// Two keys are in use here: identifiers are built from the control key, while values are looked up
// in the overlay state by the definition's own key. Swapping them would break the lookup or the
// address a phone's edit names.
QList<SarnRemoteFullControlItem> remotePostEffectItems(const SarnPostEffectDefinition &definition,
                                                       const SarnOverlayState &overlays)
{
    const QString controlKey = definition.controlKey();
    QList<SarnRemoteFullControlItem> items;
    if (definition.kind == SarnPostEffectDefinition::ControlKind::Toggle) {
        items.append(
            item(controlKey, definition.label, Kind::Toggle,
                 SarnRemoteControlValue::boolean(overlays.isPostEffectEnabled(definition.key))));
    } else {
        SarnRemoteFullControlItem slider =
            item(controlKey, definition.label, Kind::Slider,
                 SarnRemoteControlValue::number(
                     overlays.postEffectValue(definition.key, definition.defaultValue)));
        slider.min = definition.min;
        slider.max = definition.max;
        slider.step = std::max(definition.step, smallestStep);
        // An effect without a unit leaves the field unset instead of sending an empty text.
        if (!definition.unit.isEmpty())
            slider.unit = definition.unit;
        items.append(slider);
    }
    if (definition.variantCount) {
        SarnRemoteFullControlItem variant = item(
            u"post-effect-variant:"_s + controlKey, definition.label + u" Variant"_s, Kind::Picker,
            SarnRemoteControlValue::text(
                QString::number(overlays.postEffectVariant(definition.key, 1))));
        // Variants count from 1, matching the fallback of 1 above: a count of 3 gives the values
        // "1", "2" and "3", labelled "Variant 1" to "Variant 3".
        for (int n = 1; n <= *definition.variantCount; ++n) {
            const QString number = QString::number(n);
            variant.options.append({number, u"Variant "_s + number, number});
        }
        items.append(variant);
    }
    // Having a default colour is what marks an effect as coloured. The same default is shown until
    // another colour is set.
    if (definition.colorDefault)
        items.append(item(u"post-effect-color:"_s + controlKey, definition.label + u" Color"_s,
                          Kind::Color,
                          SarnRemoteControlValue::text(
                              overlays.postEffectColor(definition.key, *definition.colorDefault))));
    return items;
}

QList<SarnRemoteFullControlSection> remoteFullControlSections(const EditorSession &session,
                                                              bool isStandaloneMode)
{
    const std::optional<SarnDocument> &document = session.document();
    if (!document)
        return {};
    const SarnRemotePanelSources sources = SarnRemotePanelSources::of(session);
    // The cards are made from the snapshot's layout rather than a second reading, so a group card
    // and the items built for it come from the same layout.
    const sarn::SidebarCardSources cardSources =
        sarn::SidebarCardSources::fromRuntime(session.runtime(), sources.layout, isStandaloneMode);
    QList<SarnRemoteFullControlSection> sections;
    for (const SarnSidebarCard &card : makeSidebarCards(*document, cardSources, false))
        if (std::optional<SarnRemoteFullControlSection> section =
                remoteFullControlSection(card, sources))
            sections.append(*section);
    return sections;
}

} // namespace sarn

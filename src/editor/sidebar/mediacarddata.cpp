/*
 * Turns the asset state and the webcam state into the maps that the two cards' QML reads. For the
 * asset card, the content kind is settled first and decides whether the item list or the single
 * item is filled; the other stays empty, but its key is still in the map. Buttons follow the
 * selected mode, while the content follows the stored one. The webcam map is derived from its
 * state alone, and nothing is remembered between calls.
 */
#include "mediacarddata.h"

#include "assetfielddata.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// Grid entries and the single item share this map, so both are read by the same key names.
QVariantMap thumbnailData(const SarnAssetItem &item, qsizetype index)
{
    return {
        {u"id"_s, item.id},
        {u"index"_s, int(index)},
        {u"name"_s, item.name},
        {u"kind"_s, item.kind},
        {u"sizeText"_s, item.formattedSize()},
        {u"symbol"_s, assetThumbnailSymbol(item.kind)},
        {u"imageSource"_s, assetPreviewSource(item)},
    };
}

} // namespace

QList<SarnAssetModeButtonChoice> assetModeButtonChoices(const SarnAssetState &state)
{
    const SarnAssetMode mode = state.selectedMode();
    // Only the presence of items chooses between the "Add" and "Replace" titles; their kinds are
    // not looked at.
    const bool holdsItems = !state.items.isEmpty();
    switch (mode) {
    case SarnAssetMode::None:
        return {};
    case SarnAssetMode::SingleImage:
        return {{holdsItems ? u"Replace image"_s : u"Add image"_s, mode, false}};
    case SarnAssetMode::MultiImage:
        // Both buttons carry the same mode, so the append flag alone tells adding to the set from
        // replacing it. An empty set has nothing to replace and gets only the first.
        if (holdsItems)
            return {{u"Add images"_s, mode, true}, {u"Replace set"_s, mode, false}};
        return {{u"Add images"_s, mode, true}};
    case SarnAssetMode::Svg:
        return {{holdsItems ? u"Replace SVG"_s : u"Add SVG"_s, mode, false}};
    case SarnAssetMode::Model3d:
        return {{holdsItems ? u"Replace model"_s : u"Add model"_s, mode, false}};
    case SarnAssetMode::Video:
        return {{holdsItems ? u"Replace video"_s : u"Add video"_s, mode, false}};
    case SarnAssetMode::Audio:
        return {{holdsItems ? u"Replace audio"_s : u"Add audio"_s, mode, false}};
    }
    return {};
}

SarnAssetCardContent assetCardContent(const SarnAssetState &state)
{
    // Tested before the mode, so a state that counts as empty shows the note even when its stored
    // mode is an image set.
    if (state.isEmpty())
        return SarnAssetCardContent::EmptyNote;
    // The stored mode, not the selected one: a cleared set shows no grid.
    if (state.assetMode() == SarnAssetMode::MultiImage)
        return SarnAssetCardContent::ImageSet;
    // SingleItem promises at least one item: assetCardData calls front() on the strength of it,
    // which is undefined for an empty list.
    if (state.items.isEmpty())
        return SarnAssetCardContent::Nothing;
    return SarnAssetCardContent::SingleItem;
}

QString assetCardContentName(SarnAssetCardContent content)
{
    switch (content) {
    case SarnAssetCardContent::EmptyNote:
        return u"empty"_s;
    case SarnAssetCardContent::ImageSet:
        return u"imageSet"_s;
    case SarnAssetCardContent::Nothing:
        return u"nothing"_s;
    case SarnAssetCardContent::SingleItem:
        return u"single"_s;
    }
    return u"nothing"_s;
}

QString assetThumbnailSymbol(const QString &kind)
{
    if (kind == u"svg")
        return u"scribble.variable"_s;
    if (kind == u"model3d")
        return u"cube.transparent"_s;
    if (kind == u"video")
        return u"video.fill"_s;
    if (kind == u"audio")
        return u"waveform"_s;
    // Any other kind, an empty one included, gets the photo symbol.
    return u"photo"_s;
}

QVariantMap assetCardData(const SarnAssetState &state, bool isLoading)
{
    QVariantList buttons;
    for (const SarnAssetModeButtonChoice &choice : assetModeButtonChoices(state)) {
        buttons.append(QVariantMap{
            {u"title"_s, choice.title},
            {u"mode"_s, assetModeRawValue(choice.mode)},
            {u"append"_s, choice.append},
            {u"symbol"_s, assetModeSymbolName(choice.mode)},
            {u"help"_s, assetModePickerPrompt(choice.mode)},
        });
    }
    const SarnAssetCardContent content = assetCardContent(state);
    QVariantList items;
    if (content == SarnAssetCardContent::ImageSet) {
        // The index is the item's position in state.items when the map was built, so it holds only
        // until the items change.
        for (qsizetype index = 0; index < state.items.size(); ++index)
            items.append(thumbnailData(state.items.at(index), index));
    }
    QVariantMap single;
    // Only the first item is shown, even if the state holds more. The playback flag is added here
    // and does not appear in grid entries.
    if (content == SarnAssetCardContent::SingleItem) {
        const SarnAssetItem &first = state.items.front();
        single = thumbnailData(first, 0);
        single.insert(u"showsPlayback"_s, first.kind == u"video" || first.kind == u"audio");
    }
    return {
        {u"summary"_s, state.summaryLabel()},
        {u"isLoading"_s, isLoading},
        {u"buttons"_s, buttons},
        {u"content"_s, assetCardContentName(content)},
        {u"items"_s, items},
        {u"single"_s, single},
    };
}

// The order matters: a camera that is active and busy is green, and a denied permission shows red
// only when the camera is neither active nor busy.
QString webcamStatusColorName(const SarnWebcamState &state)
{
    if (state.active)
        return u"green"_s;
    if (state.busy)
        return u"orange"_s;
    if (state.permission == u"denied" || state.permission == u"error")
        return u"red"_s;
    return u"neutral"_s;
}

// Title and symbol follow active, while busy alone disables the button. An active, busy camera
// therefore shows a disabled "Turn off", and a denied permission leaves "Turn on" enabled so that
// it can be tried again.
QVariantMap webcamCardData(const SarnWebcamState &state)
{
    return {
        {u"statusText"_s, state.statusText()},
        {u"statusColor"_s, webcamStatusColorName(state)},
        {u"isActive"_s, state.active},
        {u"isBusy"_s, state.busy},
        {u"badgeOpacity"_s, state.active ? 0.18 : 0.1},
        {u"outlineOpacity"_s, state.active ? 0.14 : 0.08},
        {u"buttonTitle"_s, state.active ? u"Turn off"_s : u"Turn on"_s},
        {u"buttonSymbol"_s, state.active ? u"power"_s : u"camera.fill"_s},
        {u"buttonEnabled"_s, !state.busy},
        {u"canvasFeedVisible"_s, state.canvasFeedVisible},
    };
}

} // namespace sarn

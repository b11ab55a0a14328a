// What the document's own asset card and the camera card show, as the maps their QML binds to.
// Pure functions.
#pragma once

#include <document/assetstate.h>
#include <document/webcam.h>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One button above the asset card's content: its title and the pick it asks for.
struct SarnAssetModeButtonChoice
{
    QString title;
    SarnAssetMode mode = SarnAssetMode::None;
    bool append = false;

    bool operator==(const SarnAssetModeButtonChoice &) const = default;
};

// What the asset card shows below its buttons.
enum class SarnAssetCardContent { EmptyNote, ImageSet, Nothing, SingleItem };

namespace sarn {

// The buttons for the state's selected mode: none for None, "Add images" and (with items)
// "Replace set" for an image set, else one add or replace button.
QList<SarnAssetModeButtonChoice> assetModeButtonChoices(const SarnAssetState &state);

SarnAssetCardContent assetCardContent(const SarnAssetState &state);
// "empty", "imageSet", "nothing", "single".
QString assetCardContentName(SarnAssetCardContent content);
// The symbol a thumbnail without a preview shows for an item kind.
QString assetThumbnailSymbol(const QString &kind);

// Everything the asset card shows (see AssetSection.qml for the names).
QVariantMap assetCardData(const SarnAssetState &state, bool isLoading);

// "green", "orange", "red" or "neutral" (the foreground at 0.34), by the first rule that holds.
QString webcamStatusColorName(const SarnWebcamState &state);
// Everything the camera card shows (see WebcamSection.qml for the names).
QVariantMap webcamCardData(const SarnWebcamState &state);

} // namespace sarn

// What the asset field of an asset-type control shows and takes, computed afresh from the control
// (its items included), as plain values and as the maps QML binds to. Pure functions.
#pragma once

#include <document/assetitem.h>
#include <document/assetmode.h>
#include <document/assetplayback.h>
#include <document/controls.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The files a drop hands on.
struct SarnAssetDrop
{
    QList<QUrl> urls;
    // Add to the field's items instead of replacing them.
    bool append = false;

    bool operator==(const SarnAssetDrop &) const = default;
};

namespace sarn {

// The image URL scheme the sidebar's previews are served under.
inline constexpr QStringView assetPreviewScheme = u"sarnasset";
// image://sarnasset/<id, percent-encoded>, for image and SVG items with content of their own
// (a data URL, or a url that is one); empty otherwise, so the view shows its placeholder.
QString assetPreviewSource(const SarnAssetItem &item);

// The control's asset kind (else "image"), trimmed and lower-cased.
QString normalizedAssetKind(const SarnControl &control);
// The control's limit when it has one, else 20 for an image set and 1 otherwise; at least 1.
qint64 effectiveAssetMaxItems(const SarnControl &control);
SarnAssetMode assetFieldMode(const SarnControl &control);
// The field shows image tiles (single image, image set, or none).
bool isImageAssetKind(const SarnControl &control);
bool allowsMultipleAssets(const SarnControl &control);
bool canAddMoreAssets(const SarnControl &control);

// Content types are MIME type names. Three stand for a family rather than one type: "image/*",
// "video/*" and "audio/*"; "application/octet-stream" stands for any file content.
QStringList assetModeContentTypes(SarnAssetMode mode);
// From the control's accept list (".png", "png", "image/webp"; unknown entries skipped), else
// the mode's types.
QStringList acceptedAssetContentTypes(const SarnControl &control);
// Whether a file of type `type` is taken by the content type `accepted`: equal, inheriting
// either way, inside the family, or any type for file content.
bool assetContentTypeConforms(const QString &type, const QString &accepted);

// The dropped files the field takes, in order, repeats (by cleaned local path) dropped: local
// files whose extension is in the mode's set or whose type conforms to an accepted type.
// `urls` is empty when nothing was taken.
SarnAssetDrop finishAssetDrop(const SarnControl &control, const QList<QUrl> &urls);

// "m:ss" of the whole seconds; negative or NaN is 0:00, and a count too large for an int shows
// as the largest int count.
QString formatPlaybackTime(double seconds);
// The reported position, unless the user scrubs or there is no report.
double displayedAudioTime(const std::optional<SarnAssetPlaybackState> &state, bool isScrubbing,
                          double scrubValue);
// The slider's upper end: the duration, at least 1.
double audioSliderUpperBound(const std::optional<SarnAssetPlaybackState> &state);
// The duration's text when positive, else "--:--".
QString audioLengthText(const std::optional<SarnAssetPlaybackState> &state);

// The file card's title and subtitle.
QString assetFileCardTitle(const SarnControl &control);
QString assetFileCardSubtitle(const QString &kindTitle, qsizetype itemCount,
                              const QString &sizeText);

// Everything one asset field shows (see AssetField.qml for the names); the control carries the
// field's items.
QVariantMap assetFieldData(const SarnControl &control,
                           const std::optional<SarnAssetPlaybackState> &playback);
// {hasState, playing, currentTime, duration, lengthText, sliderTo}.
QVariantMap assetPlaybackData(const std::optional<SarnAssetPlaybackState> &state);
// The state a playback map stands for (its inverse, for the view's questions).
std::optional<SarnAssetPlaybackState> assetPlaybackFromData(const QVariantMap &data);

} // namespace sarn

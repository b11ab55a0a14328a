// What a freshly opened document still lacks of its preview media, carried from the open path to
// the step that fills it in once the document has rendered.
#pragma once

#include <document/sarndocument.h>

#include <QString>
#include <QUuid>

#include <optional>

// Which cover media the gallery or cloud-library item had when it was opened.
struct SarnOpenedPreviewMediaState
{
    bool hasCoverImage = false;
    bool hasCoverVideo = false;

    // From the item's cover image and cover video addresses: present and not blank after
    // trimming; the texts are not parsed as URLs.
    static SarnOpenedPreviewMediaState forCoverURLs(const std::optional<QString> &coverImageUrl,
                                                    const std::optional<QString> &coverVideoUrl);

    bool operator==(const SarnOpenedPreviewMediaState &) const = default;
};

// The preview media one document load still needs; it belongs to that load only.
struct SarnPreviewBackfillCandidate
{
    QUuid loadID;
    SarnDocumentSource source = SarnDocumentSource::local();
    // A local file without an embedded preview image.
    bool needsEmbeddedThumbnail = false;
    // A cloud-library item opened without a cover image or cover video.
    bool needsCloudCoverImage = false;
    bool needsCloudCoverVideo = false;

    bool needsBackfill() const
    {
        return needsEmbeddedThumbnail || needsCloudCoverImage || needsCloudCoverVideo;
    }

    bool operator==(const SarnPreviewBackfillCandidate &) const = default;
};

namespace sarn {

// Nothing in standalone mode or when the document needs no backfill. The cloud flags are set only
// for a cloud-library document opened with the item's media state.
std::optional<SarnPreviewBackfillCandidate>
makePreviewBackfillCandidate(bool isStandaloneMode, const SarnDocument &document,
                             const QUuid &loadID,
                             const std::optional<SarnOpenedPreviewMediaState> &openedMedia);

} // namespace sarn

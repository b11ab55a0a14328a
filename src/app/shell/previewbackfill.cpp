/*
 * Works out which preview media an opened document lacks. The cover addresses become two
 * present-or-absent flags, which makePreviewBackfillCandidate weighs together with the document's
 * source and item id.
 */
#include "previewbackfill.h"

namespace {

// A text of spaces alone counts as absent, just like no text.
bool isPresent(const std::optional<QString> &address)
{
    return address && !address->trimmed().isEmpty();
}

} // namespace

SarnOpenedPreviewMediaState
SarnOpenedPreviewMediaState::forCoverURLs(const std::optional<QString> &coverImageUrl,
                                          const std::optional<QString> &coverVideoUrl)
{
    return {isPresent(coverImageUrl), isPresent(coverVideoUrl)};
}

namespace sarn {

std::optional<SarnPreviewBackfillCandidate>
makePreviewBackfillCandidate(bool isStandaloneMode, const SarnDocument &document,
                             const QUuid &loadID,
                             const std::optional<SarnOpenedPreviewMediaState> &openedMedia)
{
    if (isStandaloneMode)
        return std::nullopt;
    SarnPreviewBackfillCandidate candidate{loadID, document.source};
    candidate.needsEmbeddedThumbnail = document.source.kind() == SarnDocumentSource::Kind::Local &&
                                       !document.hasEmbeddedPreviewImage();
    // Without the opened media state nothing is known about the covers, so both flags stay false
    // instead of counting as missing.
    if (document.mySarnsItemID() && openedMedia) {
        candidate.needsCloudCoverImage = !openedMedia->hasCoverImage;
        candidate.needsCloudCoverVideo = !openedMedia->hasCoverVideo;
    }
    // A returned candidate therefore has at least one need set.
    if (!candidate.needsBackfill())
        return std::nullopt;
    return candidate;
}

} // namespace sarn

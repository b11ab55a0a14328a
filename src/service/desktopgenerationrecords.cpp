/*
 * Fills the generation records from reply objects, key by key. Readers such as text and integer
 * demand their key, while the optional ones let it be absent and leave the field without a value.
 * A job may carry a library item, and the envelope and the sync response carry jobs, so decoding
 * runs from the outer record inwards. A SarnDesktopDecodingError from any reader passes straight
 * through, so no half-filled record is returned.
 */
#include "desktopgenerationrecords.h"

SarnDesktopGenerationJob SarnDesktopGenerationJob::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopGenerationJob job;
    job.id = object.text(u"id");
    job.status = object.text(u"status");
    job.stage = object.text(u"stage");
    job.prompt = object.text(u"prompt");
    job.title = object.optionalText(u"title");
    job.requestedVariantCount = object.integer(u"requestedVariantCount");
    job.effectiveVariantCount = object.integer(u"effectiveVariantCount");
    job.generatedVariantCount = object.integer(u"generatedVariantCount");
    job.perVariantCost = object.integer(u"perVariantCost");
    job.creditsCharged = object.integer(u"creditsCharged");
    job.creditsRefunded = object.integer(u"creditsRefunded");
    job.libraryItemId = object.optionalText(u"libraryItemId");
    job.html = object.optionalText(u"html");
    job.sessionText = object.optionalText(u"sessionText");
    job.errorMessage = object.optionalText(u"errorMessage");
    job.createdAt = object.text(u"createdAt");
    job.updatedAt = object.text(u"updatedAt");
    job.startedAt = object.optionalText(u"startedAt");
    job.completedAt = object.optionalText(u"completedAt");
    // A job without a library item is fine, but a broken one fails the whole job rather than being
    // left out.
    job.libraryItem = object.optionalRecord<SarnDesktopLibraryItem>(u"libraryItem");
    return job;
}

SarnDesktopGenerationJobEnvelope
SarnDesktopGenerationJobEnvelope::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopGenerationJobEnvelope envelope;
    envelope.version = object.optionalInteger(u"version");
    // The job is required although the version beside it is not: an envelope without one throws.
    envelope.job = object.record<SarnDesktopGenerationJob>(u"job");
    return envelope;
}

SarnDesktopMySarnsSyncResponse
SarnDesktopMySarnsSyncResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopMySarnsSyncResponse response;
    response.version = object.optionalInteger(u"version");
    response.generatedAt = object.optionalText(u"generatedAt");
    // Required, unlike hasMore: without a cursor the next sync would have no place to start from.
    response.cursor = object.integer(u"cursor");
    response.items = object.list<SarnDesktopLibraryItem>(u"items");
    response.removedIds = object.textList(u"removedIds");
    // Kept as an optional list, so callers must check for a value before going through the jobs.
    response.generationJobs = object.optionalList<SarnDesktopGenerationJob>(u"generationJobs");
    response.hasMore = object.optionalFlag(u"hasMore");
    return response;
}

SarnDesktopUpdateSarnResponse
SarnDesktopUpdateSarnResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopUpdateSarnResponse response;
    // Only the key and its type are checked here: an empty html decodes normally and reaches the
    // caller as it is.
    response.html = object.text(u"html");
    response.creditsCharged = object.optionalInteger(u"creditsCharged");
    response.creditsRefunded = object.optionalInteger(u"creditsRefunded");
    response.managedOnly = object.optionalFlag(u"managedOnly");
    return response;
}

SarnDesktopSkillDownloadResponse
SarnDesktopSkillDownloadResponse::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnDesktopSkillDownloadResponse response;
    // Here the version must be present, whereas the job envelope and the sync response accept a
    // reply without it.
    response.version = object.integer(u"version");
    response.url = object.text(u"url");
    response.expiresAt = object.text(u"expiresAt");
    response.fileName = object.text(u"fileName");
    response.sizeBytes = object.integer(u"sizeBytes");
    return response;
}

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
    job.libraryItem = object.optionalRecord<SarnDesktopLibraryItem>(u"libraryItem");
    return job;
}

#include "desktopaccount.h"

using sarn::DesktopReplyObject;

SarnDesktopAccountProfile SarnDesktopAccountProfile::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccountProfile profile;
    profile.primaryEmail = object.optionalText(u"primaryEmail");
    profile.displayName = object.optionalText(u"displayName");
    profile.avatarUrl = object.optionalText(u"avatarUrl");
    return profile;
}

SarnDesktopAccountCredits SarnDesktopAccountCredits::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccountCredits credits;
    credits.monthlyRemaining = object.integer(u"monthlyRemaining");
    credits.monthlyIncluded = object.integer(u"monthlyIncluded");
    credits.monthlyUsed = object.integer(u"monthlyUsed");
    credits.freeRemaining = object.integer(u"freeRemaining");
    credits.freeExpiresAt = object.optionalText(u"freeExpiresAt");
    credits.freeDepletedAt = object.optionalText(u"freeDepletedAt");
    credits.purchasedRemaining = object.integer(u"purchasedRemaining");
    credits.purchasedDepletedAt = object.optionalText(u"purchasedDepletedAt");
    credits.costGenerate = object.integer(u"costGenerate");
    credits.costUpdate = object.integer(u"costUpdate");
    credits.totalRemaining = object.integer(u"totalRemaining");
    return credits;
}

SarnDesktopAccountLibrary SarnDesktopAccountLibrary::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccountLibrary library;
    library.usedItems = object.integer(u"usedItems");
    library.itemLimit = object.integer(u"itemLimit");
    library.maxFileSizeMb = object.integer(u"maxFileSizeMb");
    return library;
}

SarnDesktopAccountGeneration
SarnDesktopAccountGeneration::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccountGeneration generation;
    generation.maxVariantsPerGenerate = object.integer(u"maxVariantsPerGenerate");
    generation.maxAssetsPerSarn = object.integer(u"maxAssetsPerSarn");
    return generation;
}

SarnDesktopAccountBYOK SarnDesktopAccountBYOK::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccountBYOK byok;
    byok.available = object.flag(u"available");
    byok.hasKey = object.flag(u"hasKey");
    byok.provider = object.optionalText(u"provider");
    byok.keyPreview = object.optionalText(u"keyPreview");
    byok.validatedAt = object.optionalText(u"validatedAt");
    byok.active = object.flag(u"active");
    return byok;
}

SarnDesktopAccount SarnDesktopAccount::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccount account;
    account.clerkUserId = object.text(u"clerkUserId");
    account.profile = object.record<SarnDesktopAccountProfile>(u"profile");
    account.role = object.text(u"role");
    account.accountStatus = object.text(u"accountStatus");
    account.credits = object.record<SarnDesktopAccountCredits>(u"credits");
    account.library = object.record<SarnDesktopAccountLibrary>(u"library");
    account.generation = object.record<SarnDesktopAccountGeneration>(u"generation");
    account.byok = object.record<SarnDesktopAccountBYOK>(u"byok");
    return account;
}

SarnDesktopAccountResponse SarnDesktopAccountResponse::fromBody(const QByteArray &body)
{
    return DesktopReplyObject::recordFromBody<SarnDesktopAccountResponse>(body);
}

SarnDesktopAccountResponse SarnDesktopAccountResponse::fromReply(const DesktopReplyObject &object)
{
    SarnDesktopAccountResponse response;
    response.version = object.integer(u"version");
    response.generatedAt = object.text(u"generatedAt");
    response.account = object.record<SarnDesktopAccount>(u"account");
    response.mySarns = object.record<SarnDesktopLibraryPage>(u"mySarns");
    response.generationJobs = object.optionalList<SarnDesktopGenerationJob>(u"generationJobs");
    return response;
}

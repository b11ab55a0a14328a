// Generation jobs of the hosted web API: a prompt that becomes new tools in the cloud library.
//
// The status and stage words are the server's; whether a job is finished or failed is decided
// by whoever shows or stores it, not here. Timestamps stay the server's text.
#pragma once

#include "desktoplibraryrecords.h"
#include "desktopreplyobject.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// One generation job; its identity in lists is id.
struct SarnDesktopGenerationJob
{
    QString id;
    QString status;
    QString stage;
    QString prompt;
    std::optional<QString> title;
    qint64 requestedVariantCount = 0;
    qint64 effectiveVariantCount = 0; // what the server settled on making
    qint64 generatedVariantCount = 0; // made so far
    qint64 perVariantCost = 0;        // credits
    qint64 creditsCharged = 0;
    qint64 creditsRefunded = 0;
    std::optional<QString> libraryItemId;
    std::optional<QString> html;        // the generated tool's code
    std::optional<QString> sessionText; // the generated document's text
    std::optional<QString> errorMessage;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> startedAt;
    std::optional<QString> completedAt;
    std::optional<SarnDesktopLibraryItem> libraryItem;

    // Throws SarnDesktopDecodingError, also for a broken embedded library item.
    static SarnDesktopGenerationJob fromReply(const sarn::DesktopReplyObject &object);

    bool operator==(const SarnDesktopGenerationJob &) const = default;
};

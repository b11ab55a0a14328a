// Generation jobs of the hosted web API: a prompt that becomes new tools in the cloud library.
//
// The status and stage words are the server's; whether a job is finished or failed is decided
// by whoever shows or stores it, not here. Timestamps stay the server's text.
#pragma once

#include "desktoplibraryrecords.h"
#include "desktopreplyobject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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

// The reply to creating or reading one job.
struct SarnDesktopGenerationJobEnvelope
{
    std::optional<qint64> version;
    SarnDesktopGenerationJob job;

    // Throw SarnDesktopDecodingError.
    static SarnDesktopGenerationJobEnvelope fromReply(const sarn::DesktopReplyObject &object);
};

// The incremental sync of the cloud library: what changed since the cursor the request named.
struct SarnDesktopMySarnsSyncResponse
{
    std::optional<qint64> version;
    std::optional<QString> generatedAt;
    qint64 cursor = 0; // where the next sync starts
    QList<SarnDesktopLibraryItem> items;
    QStringList removedIds;
    std::optional<QList<SarnDesktopGenerationJob>> generationJobs;
    std::optional<bool> hasMore;

    static SarnDesktopMySarnsSyncResponse fromReply(const sarn::DesktopReplyObject &object);
};

// The tool update's answer: new code for the open tool (an empty or blank html is a failed
// update, which the editor decides).
struct SarnDesktopUpdateSarnResponse
{
    QString html;
    std::optional<qint64> creditsCharged;
    std::optional<qint64> creditsRefunded;
    std::optional<bool> managedOnly;

    static SarnDesktopUpdateSarnResponse fromReply(const sarn::DesktopReplyObject &object);
};

// A short-lived address of the downloadable skill file. The address is the server's text,
// unchecked here: whoever opens it checks its form.
struct SarnDesktopSkillDownloadResponse
{
    qint64 version = 0;
    QString url;
    QString expiresAt;
    QString fileName;
    qint64 sizeBytes = 0;

    static SarnDesktopSkillDownloadResponse fromReply(const sarn::DesktopReplyObject &object);
};

// The account snapshot of the hosted web API and the records inside it.
//
// Made only by decoding the snapshot reply; a body that breaks any rule fails as a whole, so a
// caller keeps whatever account it held before. Role and status words and the timestamp texts
// are the server's and carry no meaning here.
#pragma once

#include "desktopgenerationrecords.h"
#include "desktoplibraryrecords.h"
#include "desktopreplyobject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Display data of the user; every field may be missing.
struct SarnDesktopAccountProfile
{
    std::optional<QString> primaryEmail;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;

    static SarnDesktopAccountProfile fromReply(const sarn::DesktopReplyObject &object);
};

// Credit balances and costs, in whole credits.
struct SarnDesktopAccountCredits
{
    qint64 monthlyRemaining = 0;
    qint64 monthlyIncluded = 0;
    qint64 monthlyUsed = 0;
    qint64 freeRemaining = 0;
    std::optional<QString> freeExpiresAt;
    std::optional<QString> freeDepletedAt;
    qint64 purchasedRemaining = 0; // beyond the monthly and free credits
    std::optional<QString> purchasedDepletedAt;
    qint64 costGenerate = 0;
    qint64 costUpdate = 0;
    qint64 totalRemaining = 0; // as the server totals them

    static SarnDesktopAccountCredits fromReply(const sarn::DesktopReplyObject &object);
};

// Usage and limits of the cloud library.
struct SarnDesktopAccountLibrary
{
    qint64 usedItems = 0;
    qint64 itemLimit = 0;
    qint64 maxFileSizeMb = 0;

    static SarnDesktopAccountLibrary fromReply(const sarn::DesktopReplyObject &object);
};

// Limits of generation requests.
struct SarnDesktopAccountGeneration
{
    qint64 maxVariantsPerGenerate = 0;
    qint64 maxAssetsPerSarn = 0;

    static SarnDesktopAccountGeneration fromReply(const sarn::DesktopReplyObject &object);
};

// The account's own-key settings, as the server reports them.
struct SarnDesktopAccountBYOK
{
    bool available = false;
    bool hasKey = false;
    std::optional<QString> provider;
    std::optional<QString> keyPreview; // masked by the server
    std::optional<QString> validatedAt;
    bool active = false;

    static SarnDesktopAccountBYOK fromReply(const sarn::DesktopReplyObject &object);
};

// The signed-in user's account; a value without equality, so every write of one counts as a
// change.
struct SarnDesktopAccount
{
    QString clerkUserId; // the user's identifier at the hosted authentication service
    SarnDesktopAccountProfile profile;
    QString role;
    QString accountStatus;
    SarnDesktopAccountCredits credits;
    SarnDesktopAccountLibrary library;
    SarnDesktopAccountGeneration generation;
    SarnDesktopAccountBYOK byok;

    static SarnDesktopAccount fromReply(const sarn::DesktopReplyObject &object);
};

// The snapshot reply: the account, and beside it the first library page and the jobs.
struct SarnDesktopAccountResponse
{
    qint64 version = 0;
    QString generatedAt;
    SarnDesktopAccount account;
    SarnDesktopLibraryPage mySarns;
    // Absent when the server sent no list, which is not the same as an empty one.
    std::optional<QList<SarnDesktopGenerationJob>> generationJobs;

    // The whole reply body. Throws SarnDesktopDecodingError.
    static SarnDesktopAccountResponse fromBody(const QByteArray &body);
    static SarnDesktopAccountResponse fromReply(const sarn::DesktopReplyObject &object);
};

// The bodies the cloud-library operations send. Every field without a value is left out (never
// written as null); a body fails to encode only when its aspect ratio is not a finite number.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The inline save: the whole document and its covers inside one JSON body.
struct SarnDesktopSaveMySarnRequest
{
    QString title;
    QByteArray sarnTextUTF8; // the document's bytes, written as one JSON string
    std::optional<QByteArray> coverImageBase64;
    std::optional<QString> coverImageContentType;
    std::optional<QByteArray> coverVideoBase64;
    std::optional<QString> coverVideoContentType;
    std::optional<double> aspectRatio;

    // Written straight into one buffer: the document is the body's bulk and is copied once.
    std::optional<QByteArray> body() const;
};

// Asks for a place to upload one file.
struct SarnDesktopLibraryUploadRequest
{
    QString pathname;
    QString contentType;
    qint64 size = 0;

    QByteArray body() const;
};

// Registers uploaded files as an item, new or existing.
struct SarnDesktopLibraryCommitRequest
{
    QString title;
    QString sarnBlobPath;
    std::optional<QString> coverImagePath;
    std::optional<QString> coverVideoPath;
    std::optional<double> aspectRatio;
    qint64 sizeBytes = 0;

    std::optional<QByteArray> body() const;
};

struct SarnDesktopRenameMySarnRequest
{
    QString title;

    QByteArray body() const;
};

namespace sarn {

// A text as a JSON string literal with its quotes, escaped as JSON requires.
void appendJsonString(QByteArray &out, QByteArrayView utf8);

} // namespace sarn

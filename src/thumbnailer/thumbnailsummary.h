// What a thumbnail needs of a document: its cover image and its title. Read forgivingly, without
// the document model: a file that cannot be read or parsed still has a title (its file name).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

struct SarnThumbnailSummary
{
    // Decoded from the first cover data URL the document holds; absent when there is none or
    // it does not decode.
    std::optional<QImage> cover;
    // The active version's "fileBaseName", "title" or "name", else the file name without its
    // last extension.
    QString title;

    // Reads the file once. Only a regular file is read: a pipe or a device would hold the reader.
    static SarnThumbnailSummary read(const QString &path);
    // The summary of bytes already read from the file at path.
    static SarnThumbnailSummary fromBytes(const QByteArray &bytes, const QString &path);
};

// What the previewer shows of a document without running it: a title, a dimensions line, the
// cover image and the document's text. Read forgivingly, with none of the document model: JSON
// that is malformed or of an unexpected shape leaves only the text, and a value of the wrong type
// counts as missing. Only a file that cannot be read, or is not UTF-8, is refused.
#pragma once

#include "previewreaderror.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

struct SarnPreviewSummary
{
    // The active version's (else the root's) "fileBaseName", "title" or "name", else the
    // "metadata" object's "title" or "name".
    std::optional<QString> title;
    // "1920 x 1080": the resolution's sides (unless it is automatic), else each side from the
    // root, its "size", "canvas" or "metadata"; absent unless both sides are found.
    std::optional<QString> dimensions;
    // Decoded from the first cover data URL; absent when there is none or it does not decode.
    std::optional<QImage> image;
    // The document's own text, cut after textCharacterLimit characters with truncationMarker().
    QString text;

    static constexpr qsizetype textCharacterLimit = 120000;
    static QString truncationMarker() { return QStringLiteral("\n\n...\n"); }

    // The summary of a file's bytes; parsed is their JSON (any value, or undefined when they do
    // not parse). Throws SarnPreviewReadError::notUTF8 for bytes that are not UTF-8.
    static SarnPreviewSummary fromBytes(const QByteArray &bytes, const QJsonValue &parsed);

    // The root with the active version's name, ratio, resolution and size keys laid over it
    // (null values too); the root itself when its history is empty or holds a non-object.
    static QJsonObject mergedRoot(const QJsonObject &root);

    // A width or height as text: a whole number without fraction, other numbers in their
    // shortest form, a non-empty text as written; none for anything else.
    static std::optional<QString> displayNumberText(const QJsonValue &value);
};

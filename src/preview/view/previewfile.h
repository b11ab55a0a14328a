// A document file as the previewer reads it: its bytes read once and parsed once, the summary
// shown around the live render and in its place, and the payload the renderer is handed.
#pragma once

#include "previewsummary.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

struct SarnPreviewFile
{
    QByteArray bytes;
    QJsonValue parsed; // undefined when the bytes are not JSON
    SarnPreviewSummary summary;

    // Reads the file at path. Only a regular file is read (a pipe would hold the reader); throws
    // SarnPreviewReadError when the file cannot be read or is not UTF-8.
    static SarnPreviewFile read(const QString &path);
    static SarnPreviewFile fromBytes(QByteArray bytes);

    // Base64 of the document reduced to its active version, as the editor hands it to the
    // renderer; of the bytes themselves when they hold no JSON object (the runtime refuses them).
    QByteArray rendererPayload() const;
};

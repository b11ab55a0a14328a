/*
 * Reads a document file, checks its encoding, parses it and summarises it before returning, so a
 * caller gets a complete value or an exception. The renderer's payload is made later, on request,
 * from the parsed JSON.
 */
#include "previewfile.h"

#include <document/activeversion.h>
#include <document/jsontext.h>
#include <document/sarndocument.h>
#include <platform/regularfile.h>

#include <QFile>

SarnPreviewFile SarnPreviewFile::read(const QString &path)
{
    QFile file;
    if (const auto refusal = sarn::openRegularFile(file, path))
        throw SarnPreviewReadError::unreadable(refusal->reason);
    // The document model's own limit: past it no document opens anywhere.
    SarnLimitedRead read = sarn::readWithinLimit(file, SarnDocument::maximumFileBytes);
    if (read.outcome == SarnLimitedRead::Outcome::Failed)
        throw SarnPreviewReadError::unreadable(file.errorString());
    if (read.outcome == SarnLimitedRead::Outcome::TooLarge)
        throw SarnPreviewReadError::unreadable(QStringLiteral("The file is too large."));
    return fromBytes(std::move(read.bytes));
}

SarnPreviewFile SarnPreviewFile::fromBytes(QByteArray bytes)
{
    SarnPreviewFile file;
    file.bytes = std::move(bytes);
    // Bytes that are not UTF-8 are refused before they are parsed.
    if (!QByteArrayView(file.bytes).isValidUtf8())
        throw SarnPreviewReadError::notUTF8();
    // Broken JSON does not throw here: the summary still holds the text, and the caller looks at
    // parsed to choose the view.
    file.parsed = sarn::parseJson(file.bytes);
    file.summary = SarnPreviewSummary::fromBytes(file.bytes, file.parsed);
    return file;
}

QByteArray SarnPreviewFile::rendererPayload() const
{
    // Without a JSON object, or when the reduced document cannot be written, the raw bytes are
    // encoded instead.
    if (parsed.isObject()) {
        if (const auto written =
                sarn::documentJsonBytes(sarn::activeVersionDocumentObject(parsed.toObject())))
            return sarn::asciiJsonBytes(*written).toBase64();
    }
    return bytes.toBase64();
}

// What turns the renderer's raw captures into the files people asked for: the PNG inside a data
// URL, the still re-encoded in the chosen format, the file written, and the labels the "Saved"
// notices show.
#pragma once

#include "captureerror.h"

#include <settings/storedpreferences.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace sarn {

// The bytes of a PNG data URL: the header before the first "," must name "image/png" and
// "base64" (any letter case); the payload must be clean base64 (no white space, no line breaks).
std::optional<QByteArray> decodePNGDataURL(const QString &dataURL);

// Base64 with nothing else: no white space, no line breaks, padded to whole groups of four.
std::optional<QByteArray> decodeStrictBase64(QStringView text);

// The file to write for a still: PNG is the renderer's bytes unchanged; JPEG is flattened onto
// white at quality 92; WebP keeps transparency at quality 92. Throws CaptureError.
QByteArray encodeStillImage(const QByteArray &png, SarnImageExportFormat format);
// The same from the picture already decoded from those bytes (PNG is encoded again).
QByteArray encodeStillImage(const QImage &picture, SarnImageExportFormat format);

// The image on opaque white, at its own size.
QImage flattenedOntoWhite(const QImage &image);

// Creates the folder and its missing parents, then writes the file atomically: the old file
// stays whole until the new one is complete. Throws CaptureWriteError with the system's reason.
void writeCaptureFile(const QString &path, const QByteArray &bytes);

// "MOV", "WebM" or "MP4" (the default) from the file name's extension.
QString videoFormatLabel(const QString &path);

} // namespace sarn

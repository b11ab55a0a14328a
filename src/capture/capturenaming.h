// The names of capture files: the document's title made safe for a file name, "_", the local
// time, and "-2", "-3", … when that name is taken.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace sarn {

// The title without "/", ":", line breaks or control characters (each run becomes one "-"),
// without leading dots or dashes (no hidden files, nothing read as an option) and cut to 120
// UTF-8 bytes at a character boundary so the whole name stays under the file-name limit;
// "sarn-capture" when nothing is left.
QString sanitizedCaptureFileStem(const QString &title);

// "yyyy-MM-dd_HH-mm-ss" in local time.
QString captureTimestamp(const QDateTime &when = QDateTime::currentDateTime());

bool captureFileExists(const QString &path);

// folder/baseName.extension, or folder/baseName-N.extension with the first N from 2 on whose
// path `exists` does not report. Nothing is created.
QString
uniqueCaptureFilePath(const QString &folder, const QString &baseName, const QString &extension,
                      const std::function<bool(const QString &)> &exists = captureFileExists);

} // namespace sarn

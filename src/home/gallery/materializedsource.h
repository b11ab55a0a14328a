// The kept copy of a generated item's document, so that a freshly generated item opens without
// a download.
#pragma once

#include <QString>

#include <optional>

namespace sarn {
// <folder>/<id>.sarn for an id of letters, digits, "-" and "_" (at most 128 of them); none for
// any other id, which never names a file.
std::optional<QString> materializedSourcePath(const QString &folder, const QString &itemID);
// Writes the document as the service made it, atomically; a failure is logged and leaves no
// part of a file.
void keepMaterializedSource(const QString &folder, const QString &itemID, const QString &text);
} // namespace sarn

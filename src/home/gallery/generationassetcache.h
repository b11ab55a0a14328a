// The assets a generation job was submitted with, kept on this computer while the service
// generates: the service's document refers to them without holding their data, so the finished
// document is patched with them before it goes back into the cloud library. One file per job,
// "<folder>/<job id>.json", holding the asset state's compact JSON; written atomically, read
// leniently (any failure reads as no assets), removed once the full document is saved.
#pragma once

#include <document/assetstate.h>

#include <QString>

#include <optional>

namespace sarn::generationassets {

// "<folder>/<job id>.json" for a job id of letters, digits, "-" and "_" (at most 128): the id is
// the service's, so no other id names a file. None for an empty folder.
std::optional<QString> assetFilePath(const QString &folder, const QString &jobID);

// Writes the state; an empty state (SarnAssetState::isEmpty) writes nothing. The error text of a
// folder or file that could not be written, none when done.
std::optional<QString> saveAssets(const QString &folder, const SarnAssetState &assets,
                                  const QString &jobID);
// None for a missing or unreadable file, a text that is not JSON, or an empty state.
std::optional<SarnAssetState> loadAssets(const QString &folder, const QString &jobID);
// Failures are ignored.
void removeAssets(const QString &folder, const QString &jobID);

// The generated document with the assets embedded: the root's "assets", and every version's in
// "history" when that is a list of objects, become the state's JSON; the text is written anew
// (pretty, one final line break). Refused, with the words to show, when some asset has neither
// data nor an address, or the text is no JSON object.
struct PatchedDocument
{
    std::optional<QString> text;
    QString errorMessage;
};
PatchedDocument patchedDocument(const QString &documentText, const SarnAssetState &assets);

} // namespace sarn::generationassets

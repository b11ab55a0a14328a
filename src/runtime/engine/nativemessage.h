// The checks every message from the viewer page passes before it reaches the application: a
// JSON object, no larger than its kind may be.
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sarn {

// Limits on a message's JSON text, in characters. Captures, exports and the reports that carry
// a document's media (its assets, its overlays) may be large; anything else is small.
inline constexpr qsizetype largeNativeMessageCharacters = 64 * 1024 * 1024;
inline constexpr qsizetype smallNativeMessageCharacters = 4 * 1024 * 1024;

// The limit for a message of the given "type".
qsizetype nativeMessageCharacterLimit(const QString &type);

// The body the JSON text carries: an object within the limit of its type. Nothing for anything
// else (other JSON, broken text, an oversized message), which the caller drops.
std::optional<QJsonObject> readNativeMessage(const QString &jsonText);

} // namespace sarn

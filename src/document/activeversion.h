// A document reduced to its active version, and the read-only questions asked of its text.
//
// History entries are identified everywhere by one rule, SarnSessionMetadata::historyEntryID:
// the trimmed "id" (a number as its decimal text), else "version-" and the entry's position. A
// reader that trimmed while a rewrite did not would show one version and save into another.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace sarn {

// The root with the active entry's state keys laid over it, "activeVersionId" set to the active
// entry's identifier, the selected tool schema in "toolSchema", an empty "history", no
// "defaults", and the keys of asset controls removed from "cfg".
QJsonObject activeVersionDocumentObject(const QJsonObject &root);

std::optional<QJsonObject> activeHistoryEntry(const QJsonObject &root);

// The index of the first entry whose identifier equals the (trimmed) identifier.
std::optional<qsizetype> historyEntryIndex(const std::optional<QString> &identifier,
                                           const QJsonArray &entries);

QString documentHistoryEntryID(const QJsonObject &entry, qsizetype index);

// A text exactly as stored, or a number's decimal text.
std::optional<QString> untrimmedStringValue(const QJsonValue &value);

// Whether a text is a base64 data URL of a picture kind a document's preview may hold.
bool isPreviewImageDataURL(const QString &text);

// The key of a tool-schema descriptor of type "asset".
std::optional<QString> assetControlKey(const QJsonValue &descriptor);

// The first embedded preview image (a PNG, JPEG or WebP data URL under "posterDataUrl",
// "previewDataUrl" or "thumbnail"), searched breadth first over at most 2000 containers.
std::optional<QString> embeddedPreviewDataURL(const QJsonValue &value);

} // namespace sarn

// The three layer lists of the overlay state (image overlays, text overlays and the instances of
// the tool's own canvas) as far as the native side reads them: the normal form of instances and
// image overlays, the default instance list and which items count as present layers.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace sarn {

// The id of a list item: its "id" as trimmed non-empty text, or a number's decimal text.
std::optional<QString> overlayLayerID(const QJsonValue &item);

// A list text read as a list of objects: absent unless it parses, its top level is an array and
// every element is an object.
std::optional<QJsonArray> objectListFromText(const QString &text);

// The one original instance ("sarn-layer") with every key at its default.
QJsonArray defaultSarnInstanceObjects();

// Never empty; ids unique, exactly one item is the original "sarn-layer". Items are never
// dropped: an item whose id is taken by an earlier one gets the id with "-2", "-3", … appended
// (the first that no item claims), and a second original becomes a copy.
QJsonArray normalizedSarnInstances(const QString &text);

// Every item kept, with "locked" as a flag and "cornerRadius" within 0...10000.
QJsonArray normalizedImageOverlays(const QString &text);

// "post-effects", "sarn-layer", every instance id, and the ids of image overlays with a
// non-empty "dataUrl" and of text overlays with a non-empty "text".
QSet<QString> knownLayerIDs(const QString &imageOverlaysJSON, const QString &textOverlaysJSON,
                            const QString &sarnInstancesJSON);

// Shared by the overlay state's readers and edits, which work on parsed lists to avoid parsing
// and writing megabytes of embedded media more than once.
namespace overlaylists {

struct NormalizedList
{
    QJsonArray items;
    bool changed = false; // false: items are the input, value for value
};

// The value read as a list of objects (see objectListFromText).
std::optional<QJsonArray> objectList(const QJsonValue &value);

NormalizedList normalizeSarnInstanceArray(const std::optional<QJsonArray> &objects);
NormalizedList normalizeImageOverlayArray(const QJsonArray &objects);
// The compact written form of normalizeSarnInstanceArray's items (the fallback when the writer
// refuses a value), written without building the normal items; adds their layer ids.
QString normalSarnInstancesText(const std::optional<QJsonArray> &objects, const QString &fallback,
                                QSet<QString> &ids);

// Adds the ids of the items that count as present layers: items holding non-empty text under
// contentKey, or every item when contentKey is empty (instances).
void addLayerIDs(QSet<QString> &ids, const QJsonArray &items, const QString &contentKey);

// A number or number text, refusing values that are not finite (they cannot be written).
std::optional<double> finiteNumber(const QJsonValue &value);

// One JSON form per number: whole values that fit a 64-bit integer are stored as integers, so
// equal numbers always give equal texts.
QJsonValue canonicalNumber(double value);

enum class NonFinite { Keep, Null };
// The value with canonical numbers; non-finite numbers kept (a later write refuses them) or
// replaced by null. Unchanged parts keep sharing their data.
QJsonValue canonicalJson(const QJsonValue &value, NonFinite nonFinite);

// For a list of objects: per item, whether its member key holds non-blank text.
struct ContentProbe
{
    QString key;
    QList<bool> present;
};

// True when text is exactly the compact sorted text the overlay writer gives for value; checked
// by walking the text, without writing. May answer false for unusual escapes the writer would
// also produce; never answers true wrongly. A probe is filled on the way.
bool isWrittenForm(QStringView text, const QJsonValue &value, ContentProbe *probe = nullptr);

// addLayerIDs for items whose written form is writtenText: reads the content from the text.
void addLayerIDs(QSet<QString> &ids, const QJsonArray &items, const QString &contentKey,
                 QStringView writtenText);

} // namespace overlaylists

} // namespace sarn

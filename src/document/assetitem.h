// One loaded asset: an image, SVG, 3D model, video or audio file. Data URLs can be tens of
// megabytes, so every text here stays implicitly shared: copying an item never copies content.
// The data URL is kept as UTF-8 bytes (ASCII for every file the loader reads): widening it to
// UTF-16 would double it, and it becomes text only where a JSON text for the page is written.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace sarn {
class JsonTextWriter;
}

struct SarnAssetItem
{
    QString id;
    QString kind;
    std::optional<QString> fieldKey;
    QString name;
    QString mime;
    qint64 size = 0;
    QByteArray dataUrl; // UTF-8
    std::optional<QString> url;
    std::optional<QString> svgText;
    std::optional<QString> manifestJSON;
    std::optional<QString> generationContext;

    SarnAssetItem() = default;
    // Stores every argument as given, except a negative size, which becomes 0.
    SarnAssetItem(const QString &id, const QString &kind, const std::optional<QString> &fieldKey,
                  const QString &name, const QString &mime, qint64 size, const QByteArray &dataUrl,
                  const std::optional<QString> &url = {},
                  const std::optional<QString> &svgText = {},
                  const std::optional<QString> &manifestJSON = {},
                  const std::optional<QString> &generationContext = {});

    // Reads an item object leniently; anything but an object is absent. fallbackFieldKey is used
    // when the object names no field.
    static std::optional<SarnAssetItem>
    fromJsonObject(const QJsonValue &value, const std::optional<QString> &fallbackFieldKey = {});

    // "svg", "model3d", "video" and "audio" have their own default; anything else "image/png".
    static QString defaultMime(const QString &kind);

    QJsonObject jsonObject() const;
    // The same JSON written in place, the data URL read from its bytes.
    void writeJson(sarn::JsonTextWriter &writer) const;
    SarnAssetItem withFieldKey(const std::optional<QString> &key) const;
    // Completes a field item from a matching item of the global list (by id, else by name).
    SarnAssetItem resolved(const QList<SarnAssetItem> &against) const;
    // A non-blank data URL or a non-blank url.
    bool hasSource() const;
    QString formattedSize() const;
    // The decoded bytes after the first "base64," of the data URL, for image and SVG items; the
    // view turns them into a picture.
    std::optional<QByteArray> previewImageData() const;
    // Where an image or SVG tile loads its picture from when the item has no data URL.
    std::optional<QUrl> imageURL() const;

    bool operator==(const SarnAssetItem &) const = default;
};

namespace sarn {

// A byte count as file sizes are shown: "1 byte", "N bytes", else decimal units with one
// decimal ("15.7 MB"), never in the user's number format.
QString formattedByteCount(qint64 bytes);

} // namespace sarn

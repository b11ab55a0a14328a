// The assets a tool uses: a global slot selected by a mode, and one slot (field) per asset-type
// control of the tool's schema. Documents store this under "assets"; the renderer receives its
// compact text. Data URLs can be tens of megabytes, so every text here stays implicitly shared:
// copying a state or an item never copies content.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct SarnAssetItem;

// The kind of the global asset slot.
enum class SarnAssetMode { None, SingleImage, MultiImage, Svg, Model3d, Video, Audio };

namespace sarn {

// "none", "single-image", "multi-image", "svg", "model3d", "video", "audio".
QString assetModeRawValue(SarnAssetMode mode);
// Exact, case-sensitive raw value; anything else is absent.
std::optional<SarnAssetMode> assetModeFromRawValue(const QString &text);
// Trimmed and lower-cased, with aliases ("image", "image-set", "images", "3d-model", …);
// anything unrecognised is None.
SarnAssetMode assetModeFromLenientName(const QString &text);
// The mode an asset control stands for; an unrecognised kind is SingleImage, and "image" is an
// image set when the control takes two items or more.
SarnAssetMode assetModeFromControlAssetKind(const QString &kind, std::optional<qint64> maxItems);
// The field kind ("image", "image-set", "svg", …) of a mode text holding itemCount items.
QString assetFieldKind(const QString &modeName, qsizetype itemCount);
// The raw mode value for a field kind holding itemCount items.
QString assetModeName(const QString &fieldKind, qsizetype itemCount);
// The mode to keep after the global item list changed to items.
SarnAssetMode adjustedAssetMode(SarnAssetMode mode, const QList<SarnAssetItem> &items);

// The mode's name, as the asset card's badge shows it.
QString assetModeLabel(SarnAssetMode mode);
QString assetModeSymbolName(SarnAssetMode mode);
// The kind loaded files must have in this mode ("asset" for None).
QString assetModeItemKind(SarnAssetMode mode);
QString assetModePickerPrompt(SarnAssetMode mode);
QString assetModePickerMessage(SarnAssetMode mode);
// What an empty asset field of the mode shows, and what its file card calls the kind of its
// files ("3D Model", "Images"); None reads as a single image.
QString assetModeDropTitle(SarnAssetMode mode);
QString assetModeDropHint(SarnAssetMode mode);
QString assetModeFieldKindTitle(SarnAssetMode mode);
// The file extensions an asset field of the mode takes, lower case without the dot; None reads
// as a single image.
QStringList assetModeFileExtensions(SarnAssetMode mode);
// A byte count as file sizes are shown: "1 byte", "N bytes", else decimal units with one
// decimal ("15.7 MB"), never in the user's number format.
QString formattedByteCount(qint64 bytes);

} // namespace sarn

// One loaded asset.
struct SarnAssetItem
{
    QString id;
    QString kind;
    std::optional<QString> fieldKey;
    QString name;
    QString mime;
    qint64 size = 0;
    QString dataUrl;
    std::optional<QString> url;
    std::optional<QString> svgText;
    std::optional<QString> manifestJSON;
    std::optional<QString> generationContext;

    SarnAssetItem() = default;
    // Stores every argument as given, except a negative size, which becomes 0.
    SarnAssetItem(const QString &id, const QString &kind, const std::optional<QString> &fieldKey,
                  const QString &name, const QString &mime, qint64 size, const QString &dataUrl,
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

// The slot of one asset-type control.
struct SarnAssetFieldState
{
    QString key;
    QString kind;
    std::optional<QString> label;
    std::optional<QString> role;
    qint64 revision = 0;
    QList<SarnAssetItem> items;

    SarnAssetFieldState() = default;
    // A negative revision, and negative item sizes, become 0.
    SarnAssetFieldState(const QString &key, const QString &kind,
                        const std::optional<QString> &label, const std::optional<QString> &role,
                        qint64 revision, const QList<SarnAssetItem> &items);

    // Reads the value stored under storedKey in "fields"; items are completed from the state's
    // global items. Anything but an object is absent.
    static std::optional<SarnAssetFieldState>
    fromJsonObject(const QJsonValue &value, const QString &storedKey,
                   const QList<SarnAssetItem> &topLevelItems);

    QJsonObject jsonObject() const;
    // The trimmed label, or the key when that is empty.
    QString displayLabel() const;

    bool operator==(const SarnAssetFieldState &) const = default;
};

struct SarnAssetState
{
    QString mode = QStringLiteral("none");
    QString lastMode = QStringLiteral("none");
    qint64 revision = 0;
    QList<SarnAssetItem> items;
    QMap<QString, SarnAssetFieldState> fields;

    SarnAssetState() = default;
    // A negative revision becomes 0.
    SarnAssetState(const QString &mode, const QString &lastMode, qint64 revision,
                   const QList<SarnAssetItem> &items,
                   const QMap<QString, SarnAssetFieldState> &fields = {});

    // Mode "none", lastMode "none", revision 0, nothing else. empty() is the same value.
    static const SarnAssetState &defaultState();
    static const SarnAssetState &empty();

    // Reads a document's (or a renderer message's) "assets" value together with the tool schema
    // whose asset controls decide the fields. Either may be of any JSON type; never fails.
    static SarnAssetState fromJsonObject(const QJsonValue &assets, const QJsonValue &toolSchema);

    QJsonObject jsonObject() const;
    // Compact JSON text for the renderer.
    QString jsonString() const;

    SarnAssetMode assetMode() const;
    // assetMode, or the mode of lastMode while the slot is set to none.
    SarnAssetMode selectedMode() const;
    // Global items, then those of every field, each id taken once.
    QList<SarnAssetItem> allItems() const;
    QList<SarnAssetFieldState> populatedFields() const;
    bool isEmpty() const;
    bool isConfigured() const;
    bool allItemsHaveSource() const;
    QString summaryLabel() const;

    // A new state whose field key (trimmed) holds exactly items; the global slot mirrors it. A
    // blank key leaves the state unchanged.
    SarnAssetState settingField(const QString &key, const QString &kind,
                                const std::optional<QString> &label,
                                const std::optional<QString> &role,
                                const QList<SarnAssetItem> &items, bool bumpRevision) const;

    // Steps of the reader: the stored fields, completed by the tool schema's asset controls.
    static QMap<QString, SarnAssetFieldState> fieldStates(const QJsonValue &fieldsJSON,
                                                          const QString &mode, qint64 revision,
                                                          const QList<SarnAssetItem> &items,
                                                          const QJsonValue &toolSchema);
    static QString normalizedFieldKey(const QString &text);
    static QString normalizedFieldKind(const QString &text);

    bool operator==(const SarnAssetState &) const = default;
};

// One push of an asset state to the renderer.
struct SarnAssetUpdate
{
    SarnAssetState state;

    explicit SarnAssetUpdate(const SarnAssetState &state);

    bool operator==(const SarnAssetUpdate &) const = default;
};

#include "assetstate.h"

#include "controls.h"
#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "recordidentifier.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();

// Blank test without building a trimmed copy of a (possibly huge) data URL.
bool isBlank(const QString &text)
{
    return QStringView(text).trimmed().isEmpty();
}

std::optional<QString> textValue(const QJsonObject &object, const QString &key)
{
    return sarn::jsonStringValue(object.value(key));
}

// The first key holding a non-blank string (trimmed) or a number (its decimal text).
std::optional<QString> firstText(const QJsonObject &object, std::initializer_list<QString> keys)
{
    for (const QString &key : keys) {
        if (auto text = sarn::nonEmptyText(object.value(key)))
            return text;
    }
    return std::nullopt;
}

// A whole base-10 number with an optional sign and nothing else; absent on overflow.
std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    const quint64 limit = negative ? quint64(kInt64Max) + 1 : quint64(kInt64Max);
    quint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == quint64(kInt64Max) + 1 ? kInt64Min : -qint64(magnitude);
    return qint64(magnitude);
}

// A number's integer part (clamped to 64 bits), or a string holding a plain integer.
std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble()) {
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return variant.toLongLong();
        const double whole = std::trunc(value.toDouble());
        if (std::isnan(whole))
            return std::nullopt;
        if (whole >= 9223372036854775808.0)
            return kInt64Max;
        if (whole <= -9223372036854775808.0)
            return kInt64Min;
        return static_cast<qint64>(whole);
    }
    if (value.isString())
        return parseInteger(value.toString());
    return std::nullopt;
}

qint64 nonNegativeInteger(const QJsonValue &value)
{
    return std::max<qint64>(0, integerValue(value).value_or(0));
}

// Revisions only grow; saturate rather than overflow.
qint64 steppedRevision(qint64 revision, qint64 step)
{
    if (revision > kInt64Max - step)
        return kInt64Max;
    return std::max<qint64>(0, revision + step);
}

QList<SarnAssetItem> itemsOf(const QJsonValue &array, const std::optional<QString> &fieldKey)
{
    QList<SarnAssetItem> items;
    const QJsonArray elements = array.toArray();
    items.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (auto item = SarnAssetItem::fromJsonObject(element, fieldKey))
            items.append(std::move(*item));
    }
    return items;
}

QList<SarnAssetItem> keyedItems(const QList<SarnAssetItem> &items, const QString &key)
{
    QList<SarnAssetItem> keyed;
    keyed.reserve(items.size());
    for (const SarnAssetItem &item : items)
        keyed.append(item.withFieldKey(key));
    return keyed;
}

QJsonArray itemArray(const QList<SarnAssetItem> &items)
{
    QJsonArray array;
    for (const SarnAssetItem &item : items)
        array.append(item.jsonObject());
    return array;
}

bool isImageOrSvg(const QString &kind)
{
    return kind == u"image" || kind == u"svg";
}

} // namespace

SarnAssetItem::SarnAssetItem(const QString &idText, const QString &kindText,
                             const std::optional<QString> &fieldKeyText, const QString &nameText,
                             const QString &mimeText, qint64 byteCount, const QString &dataUrlText,
                             const std::optional<QString> &urlText,
                             const std::optional<QString> &svgSource,
                             const std::optional<QString> &manifestText,
                             const std::optional<QString> &context)
    : id(idText)
    , kind(kindText)
    , fieldKey(fieldKeyText)
    , name(nameText)
    , mime(mimeText)
    , size(std::max<qint64>(0, byteCount))
    , dataUrl(dataUrlText)
    , url(urlText)
    , svgText(svgSource)
    , manifestJSON(manifestText)
    , generationContext(context)
{}

std::optional<SarnAssetItem> SarnAssetItem::fromJsonObject(const QJsonValue &value,
                                                           const std::optional<QString> &fallback)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    SarnAssetItem item;
    item.kind = textValue(object, u"kind"_s).value_or(u"image"_s);
    item.name = firstText(object, {u"name"_s, u"fileName"_s, u"filename"_s}).value_or(u"Asset"_s);
    const auto urlCandidate =
        firstText(object, {u"url"_s, u"src"_s, u"objectUrl"_s, u"objectURL"_s});
    if (auto dataUrl = firstText(object, {u"dataUrl"_s, u"dataURL"_s, u"data_url"_s}))
        item.dataUrl = *dataUrl;
    else if (urlCandidate && urlCandidate->startsWith(u"data:"_s))
        item.dataUrl = *urlCandidate;
    // A data URL given as "url" is not kept twice.
    if (urlCandidate && *urlCandidate != item.dataUrl)
        item.url = urlCandidate;

    const QJsonValue manifest = object.value(u"manifest"_s);
    if (manifest.isObject() || manifest.isArray())
        item.manifestJSON = sarn::compactJsonText(manifest);

    if (auto id = textValue(object, u"id"_s))
        item.id = *id;
    else
        item.id = sarn::recordIdentifierText(sarn::newRecordIdentifier());
    item.fieldKey = textValue(object, u"fieldKey"_s);
    if (!item.fieldKey)
        item.fieldKey = fallback;
    item.mime = firstText(object, {u"mime"_s, u"mimeType"_s, u"contentType"_s})
                    .value_or(defaultMime(item.kind));
    auto size = integerValue(object.value(u"size"_s));
    if (!size)
        size = integerValue(object.value(u"sizeBytes"_s));
    item.size = std::max<qint64>(0, size.value_or(0));
    item.svgText = firstText(object, {u"svgText"_s, u"text"_s, u"outerHTML"_s});
    item.generationContext = textValue(object, u"generationContext"_s);
    return item;
}

QString SarnAssetItem::defaultMime(const QString &kind)
{
    if (kind == u"svg")
        return u"image/svg+xml"_s;
    if (kind == u"model3d")
        return u"model/gltf-binary"_s;
    if (kind == u"video")
        return u"video/mp4"_s;
    if (kind == u"audio")
        return u"audio/mpeg"_s;
    return u"image/png"_s;
}

QJsonObject SarnAssetItem::jsonObject() const
{
    QJsonObject object{
        {u"id"_s, id},         {u"kind"_s, kind}, {u"name"_s, name},       {u"mime"_s, mime},
        {u"mimeType"_s, mime}, {u"size"_s, size}, {u"dataUrl"_s, dataUrl},
    };
    if (fieldKey && !fieldKey->isEmpty())
        object.insert(u"fieldKey"_s, *fieldKey);
    if (url && *url != dataUrl)
        object.insert(u"url"_s, *url);
    if (svgText && !svgText->isEmpty())
        object.insert(u"svgText"_s, *svgText);
    if (manifestJSON) {
        const QJsonValue manifest = sarn::parseJson(*manifestJSON);
        if (manifest.isObject() || manifest.isArray())
            object.insert(u"manifest"_s, manifest);
    }
    if (generationContext && !generationContext->isEmpty())
        object.insert(u"generationContext"_s, *generationContext);
    return object;
}

SarnAssetItem SarnAssetItem::withFieldKey(const std::optional<QString> &key) const
{
    SarnAssetItem copy = *this;
    copy.fieldKey = key;
    copy.size = std::max<qint64>(0, size);
    return copy;
}

SarnAssetItem SarnAssetItem::resolved(const QList<SarnAssetItem> &against) const
{
    const SarnAssetItem *match = nullptr;
    if (!id.isEmpty()) {
        for (const SarnAssetItem &candidate : against) {
            if (candidate.id == id) {
                match = &candidate;
                break;
            }
        }
    }
    if (!match && !name.isEmpty()) {
        for (const SarnAssetItem &candidate : against) {
            const bool kindFits =
                candidate.kind == kind || candidate.kind == u"image" || kind == u"image";
            const bool sizeFits = candidate.size == 0 || size == 0 || candidate.size == size;
            if (candidate.name == name && kindFits && sizeFits) {
                match = &candidate;
                break;
            }
        }
    }
    if (!match)
        return *this;

    SarnAssetItem result = *this;
    if (kind == u"image" && !match->kind.isEmpty() && match->kind != u"image")
        result.kind = match->kind;
    if (name.isEmpty() || name == u"Asset")
        result.name = match->name;
    // A MIME type that is only the default of the old or the new kind says nothing about the
    // content, so an image placeholder turned video takes the video's type.
    const bool defaultMimeOnly = mime == defaultMime(kind) || mime == defaultMime(result.kind);
    if ((mime.isEmpty() || defaultMimeOnly) && !match->mime.isEmpty())
        result.mime = match->mime;
    if (size <= 0)
        result.size = match->size;
    if (dataUrl.isEmpty())
        result.dataUrl = match->dataUrl;
    if (!url)
        result.url = match->url;
    if (!svgText)
        result.svgText = match->svgText;
    if (!manifestJSON)
        result.manifestJSON = match->manifestJSON;
    if (!generationContext)
        result.generationContext = match->generationContext;
    return result;
}

bool SarnAssetItem::hasSource() const
{
    return !isBlank(dataUrl) || (url && !isBlank(*url));
}

QString SarnAssetItem::formattedSize() const
{
    return sarn::formattedByteCount(size);
}

std::optional<QByteArray> SarnAssetItem::previewImageData() const
{
    if (!isImageOrSvg(kind))
        return std::nullopt;
    const QString marker = u"base64,"_s;
    const qsizetype at = dataUrl.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Characters outside Latin-1 become '?', which the strict decoder refuses like any other.
    const QByteArray encoded = QStringView(dataUrl).sliced(at + marker.size()).toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

std::optional<QUrl> SarnAssetItem::imageURL() const
{
    if (!isImageOrSvg(kind) || !isBlank(dataUrl) || !url)
        return std::nullopt;
    const QString location = url->trimmed();
    if (location.isEmpty() || location.startsWith(u"data:"_s, Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl parsed(location, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.scheme().isEmpty())
        return parsed;
    return QUrl::fromLocalFile(location);
}

SarnAssetFieldState::SarnAssetFieldState(const QString &keyText, const QString &kindText,
                                         const std::optional<QString> &labelText,
                                         const std::optional<QString> &roleText,
                                         qint64 revisionValue, const QList<SarnAssetItem> &list)
    : key(keyText)
    , kind(kindText)
    , label(labelText)
    , role(roleText)
    , revision(std::max<qint64>(0, revisionValue))
    , items(list)
{
    // Only detach the (shared) list when something needs mending.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).size < 0)
            items[i].size = 0;
    }
}

std::optional<SarnAssetFieldState>
SarnAssetFieldState::fromJsonObject(const QJsonValue &value, const QString &storedKey,
                                    const QList<SarnAssetItem> &topLevelItems)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QString key = sarn::nonEmptyText(object.value(u"key"_s)).value_or(storedKey);
    const QString kind = sarn::nonEmptyText(object.value(u"kind"_s)).value_or(u"image"_s);

    QList<SarnAssetItem> items;
    for (const SarnAssetItem &item : itemsOf(object.value(u"items"_s), key))
        items.append(item.resolved(topLevelItems).withFieldKey(key));

    return SarnAssetFieldState(key, kind, sarn::nonEmptyText(object.value(u"label"_s)),
                               sarn::nonEmptyText(object.value(u"role"_s)),
                               nonNegativeInteger(object.value(u"revision"_s)), items);
}

QJsonObject SarnAssetFieldState::jsonObject() const
{
    QJsonObject object{
        {u"key"_s, key},
        {u"kind"_s, kind},
        {u"revision"_s, revision},
        {u"items"_s, itemArray(items)},
    };
    if (label && !label->isEmpty())
        object.insert(u"label"_s, *label);
    if (role && !role->isEmpty())
        object.insert(u"role"_s, *role);
    return object;
}

QString SarnAssetFieldState::displayLabel() const
{
    const QString trimmed = label.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? key : trimmed;
}

namespace {

// One asset-type control of the tool schema, as far as the asset fields need it.
struct AssetControlDescriptor
{
    QString key;
    QString kind;
    std::optional<QString> label;
    std::optional<QString> role;
};

QList<AssetControlDescriptor> assetControlDescriptors(const QJsonValue &toolSchema)
{
    QList<AssetControlDescriptor> descriptors;
    const QJsonArray controls = toolSchema.toObject().value(u"controls"_s).toArray();
    for (qsizetype index = 0; index < controls.size(); ++index) {
        const QJsonValue element = controls.at(index);
        if (!element.isObject())
            continue;
        const QJsonObject control = element.toObject();
        if (textValue(control, u"type"_s).value_or(QString()).toLower() != u"asset")
            continue;
        // Unkeyed controls are named by their position among all controls.
        const QString key = SarnAssetState::normalizedFieldKey(
            textValue(control, u"key"_s).value_or(u"asset_"_s + QString::number(index + 1)));
        if (key.isEmpty())
            continue;
        descriptors.append({key,
                            SarnAssetState::normalizedFieldKind(
                                textValue(control, u"kind"_s).value_or(u"image"_s)),
                            textValue(control, u"label"_s), textValue(control, u"role"_s)});
    }
    return descriptors;
}

} // namespace

SarnAssetState::SarnAssetState(const QString &modeText, const QString &lastModeText,
                               qint64 revisionValue, const QList<SarnAssetItem> &list,
                               const QMap<QString, SarnAssetFieldState> &fieldMap)
    : mode(modeText)
    , lastMode(lastModeText)
    , revision(std::max<qint64>(0, revisionValue))
    , items(list)
    , fields(fieldMap)
{}

const SarnAssetState &SarnAssetState::defaultState()
{
    static const SarnAssetState state;
    return state;
}

const SarnAssetState &SarnAssetState::empty()
{
    return defaultState();
}

SarnAssetState SarnAssetState::fromJsonObject(const QJsonValue &assets,
                                              const QJsonValue &toolSchema)
{
    if (!assets.isObject()) {
        SarnAssetState state;
        state.fields =
            fieldStates(QJsonValue(QJsonValue::Undefined), state.mode, 0, {}, toolSchema);
        return state;
    }
    const QJsonObject object = assets.toObject();
    SarnAssetState state;
    state.items = itemsOf(object.value(u"items"_s), std::nullopt);
    state.mode = textValue(object, u"mode"_s).value_or(u"none"_s);
    state.lastMode = textValue(object, u"lastMode"_s).value_or(state.mode);
    state.revision = nonNegativeInteger(object.value(u"revision"_s));
    state.fields =
        fieldStates(object.value(u"fields"_s), state.mode, state.revision, state.items, toolSchema);
    return state;
}

QMap<QString, SarnAssetFieldState>
SarnAssetState::fieldStates(const QJsonValue &fieldsJSON, const QString &modeText,
                            qint64 stateRevision, const QList<SarnAssetItem> &globalItems,
                            const QJsonValue &toolSchema)
{
    QMap<QString, SarnAssetFieldState> result;
    const QJsonObject stored = fieldsJSON.toObject();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        // A field is filed under its own key, which may differ from the entry's.
        if (auto field = SarnAssetFieldState::fromJsonObject(it.value(), it.key(), globalItems))
            result.insert(field->key, *field);
    }

    const QList<AssetControlDescriptor> descriptors = assetControlDescriptors(toolSchema);

    // Older documents keep their asset in the global slot only: give it a field.
    if (result.isEmpty() && !globalItems.isEmpty() &&
        sarn::assetModeFromLenientName(modeText) != SarnAssetMode::None) {
        const QString wantedKind = sarn::assetFieldKind(modeText, globalItems.size());
        const AssetControlDescriptor *chosen = nullptr;
        for (const AssetControlDescriptor &descriptor : descriptors) {
            if (descriptor.kind == wantedKind) {
                chosen = &descriptor;
                break;
            }
        }
        if (!chosen && descriptors.size() == 1)
            chosen = &descriptors.front();
        const QString key = chosen ? chosen->key : u"primary_asset"_s;
        const QString kind = chosen ? chosen->kind : wantedKind;
        const auto label = chosen && chosen->label ? chosen->label : u"Primary Asset"_s;
        const auto role = chosen && chosen->role ? chosen->role : u"legacy"_s;
        result.insert(key, SarnAssetFieldState(key, kind, label, role, stateRevision,
                                               keyedItems(globalItems, key)));
    }

    // The schema decides kind (and, when it names them, label and role) of its fields.
    for (const AssetControlDescriptor &descriptor : descriptors) {
        const auto existing = result.constFind(descriptor.key);
        if (existing == result.constEnd()) {
            result.insert(descriptor.key,
                          SarnAssetFieldState(descriptor.key, descriptor.kind, descriptor.label,
                                              descriptor.role, 0, {}));
            continue;
        }
        const SarnAssetFieldState &field = *existing;
        SarnAssetFieldState replaced(descriptor.key, descriptor.kind,
                                     descriptor.label ? descriptor.label : field.label,
                                     descriptor.role ? descriptor.role : field.role, field.revision,
                                     keyedItems(field.items, descriptor.key));
        result.insert(descriptor.key, replaced);
    }
    return result;
}

QString SarnAssetState::normalizedFieldKey(const QString &text)
{
    // A control key's cleaning, in lower case.
    return sarn::normalizedControlKey(text.trimmed().toLower());
}

QString SarnAssetState::normalizedFieldKind(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"image-set" || word == u"multi-image")
        return u"image-set"_s;
    if (word == u"audio" || word == u"video" || word == u"svg")
        return word;
    if (word == u"model3d" || word == u"model-3d" || word == u"3d-model")
        return u"model3d"_s;
    return u"image"_s;
}

QJsonObject SarnAssetState::jsonObject() const
{
    QJsonObject object{
        {u"mode"_s, mode},
        {u"lastMode"_s, lastMode},
        {u"revision"_s, revision},
        {u"items"_s, itemArray(items)},
    };
    if (!fields.isEmpty()) {
        QJsonObject fieldObjects;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            fieldObjects.insert(it.key(), it.value().jsonObject());
        object.insert(u"fields"_s, fieldObjects);
    }
    return object;
}

QString SarnAssetState::jsonString() const
{
    return sarn::compactJsonText(jsonObject())
        .value_or(u"{\"mode\":\"none\",\"lastMode\":\"none\",\"revision\":0,\"items\":[]}"_s);
}

SarnAssetMode SarnAssetState::assetMode() const
{
    return sarn::assetModeFromLenientName(mode);
}

SarnAssetMode SarnAssetState::selectedMode() const
{
    const SarnAssetMode current = assetMode();
    return current != SarnAssetMode::None ? current : sarn::assetModeFromLenientName(lastMode);
}

QList<SarnAssetItem> SarnAssetState::allItems() const
{
    QList<SarnAssetItem> result;
    QSet<QString> seen;
    const auto take = [&](const QList<SarnAssetItem> &list) {
        for (const SarnAssetItem &item : list) {
            if (!seen.contains(item.id)) {
                seen.insert(item.id);
                result.append(item);
            }
        }
    };
    take(items);
    for (const SarnAssetFieldState &field : fields)
        take(field.items);
    return result;
}

QList<SarnAssetFieldState> SarnAssetState::populatedFields() const
{
    QList<SarnAssetFieldState> result;
    for (const SarnAssetFieldState &field : fields) {
        if (!field.items.isEmpty())
            result.append(field);
    }
    return result;
}

bool SarnAssetState::isEmpty() const
{
    // The same as "no items at all, or mode none and no populated field", without copying.
    const bool anyFieldItems = std::any_of(
        fields.cbegin(), fields.cend(), [](const auto &field) { return !field.items.isEmpty(); });
    return !anyFieldItems && (items.isEmpty() || assetMode() == SarnAssetMode::None);
}

bool SarnAssetState::isConfigured() const
{
    return assetMode() != SarnAssetMode::None || selectedMode() != SarnAssetMode::None ||
           !items.isEmpty();
}

bool SarnAssetState::allItemsHaveSource() const
{
    const QList<SarnAssetItem> all = allItems();
    return !all.isEmpty() &&
           std::all_of(all.cbegin(), all.cend(), [](const auto &item) { return item.hasSource(); });
}

QString SarnAssetState::summaryLabel() const
{
    if (isEmpty())
        return sarn::assetModeLabel(selectedMode());
    const SarnAssetMode current = assetMode();
    if (current == SarnAssetMode::MultiImage)
        return QString::number(items.size()) + u" images"_s;
    return sarn::assetModeLabel(current);
}

SarnAssetState SarnAssetState::settingField(const QString &key, const QString &kind,
                                            const std::optional<QString> &label,
                                            const std::optional<QString> &role,
                                            const QList<SarnAssetItem> &newItems,
                                            bool bumpRevision) const
{
    const QString fieldKey = key.trimmed();
    if (fieldKey.isEmpty())
        return *this;
    const qint64 step = bumpRevision ? 1 : 0;
    const auto old = fields.constFind(fieldKey);
    const qint64 oldFieldRevision = old == fields.constEnd() ? 0 : old->revision;

    SarnAssetState next = *this;
    const SarnAssetFieldState field(fieldKey, kind, label, role,
                                    steppedRevision(oldFieldRevision, step),
                                    keyedItems(newItems, fieldKey));
    next.fields.insert(fieldKey, field);
    if (field.items.isEmpty()) {
        next.mode = u"none"_s;
        const SarnAssetMode previous = assetMode();
        next.lastMode =
            previous != SarnAssetMode::None ? sarn::assetModeRawValue(previous) : lastMode;
    } else {
        next.mode = sarn::assetModeName(kind, field.items.size());
        next.lastMode = next.mode;
    }
    next.revision = steppedRevision(revision, step);
    next.items = field.items;
    return next;
}

SarnAssetUpdate::SarnAssetUpdate(const SarnAssetState &assetState)
    : state(assetState)
{}

QString sarn::formattedByteCount(qint64 bytes)
{
    if (bytes == 1)
        return u"1 byte"_s;
    if (bytes < 1000)
        return QString::number(bytes) + u" bytes"_s;
    // Decimal units, as file sizes are shown on the desktop; never the user's number format.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

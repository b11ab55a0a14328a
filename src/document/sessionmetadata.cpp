/*
 * Turns a document's root object into the session record, and holds the rules for finding the
 * active version that its other methods rest on. The text and byte overloads of parse read the
 * root and hand it to the object overload, which lays the active history entry over the root and
 * reads most values from that merged object. The version list and the active identifier come from
 * the root itself. Which entry is active is decided in activeHistoryIndex alone, over a list that
 * historyEntries has accepted as usable. Metadata embedded in the tool's code is extracted once
 * and passed to the schema, webcam and typography readers.
 */
#include "sessionmetadata.h"

#include "controlsreader.h"
#include "documenterror.h"
#include "documentrewrite.h"
#include "jsontext.h"
#include "jsonvalues.h"
#include "numbertext.h"
#include "typographyreader.h"
#include "webcamreader.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Identifies entries that have no stored "id". The same text is matched against "activeVersionId",
// so changing it would stop documents that refer to such an entry from finding it.
const QString kVersionPrefix = u"version-"_s;

// The width and height of a "resolution" object whose mode is exactly "custom" and whose sides are
// both above 0. Sides that do not fit a 64-bit integer once cut to whole numbers, or that give no
// finite ratio, count as missing, so the ratio text and the aspect ratio always agree.
std::optional<std::pair<double, double>> customSides(const QJsonValue &resolution)
{
    if (!resolution.isObject())
        return std::nullopt;
    const QJsonObject object = resolution.toObject();
    if (sarn::jsonStringValue(object.value(u"mode")) != u"custom"_s)
        return std::nullopt;
    const auto width = sarn::jsonDoubleValue(object.value(u"width"));
    const auto height = sarn::jsonDoubleValue(object.value(u"height"));
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    if (!sarn::roundedInt64(std::trunc(*width)) || !sarn::roundedInt64(std::trunc(*height)) ||
        !std::isfinite(*width / *height))
        return std::nullopt;
    return std::make_pair(*width, *height);
}

// The sides cut to whole numbers (fraction dropped), "width/height".
std::optional<QString> customRatioText(const QJsonValue &resolution)
{
    const auto sides = customSides(resolution);
    if (!sides)
        return std::nullopt;
    // Both optionals hold a value here, because customSides has already made the same two
    // conversions. Sides of 1920.7 and 1080.2 give "1920/1080".
    return QString::number(*sarn::roundedInt64(std::trunc(sides->first))) + u'/' +
           QString::number(*sarn::roundedInt64(std::trunc(sides->second)));
}

std::optional<double> customAspectValue(const QJsonValue &resolution)
{
    const auto sides = customSides(resolution);
    if (!sides)
        return std::nullopt;
    // Divides the sides with their fractions kept; customSides has made sure that the result is
    // finite.
    return sides->first / sides->second;
}

QString baseNameFallback(const QString &fileBaseName)
{
    QString name = fileBaseName;
    // Removes each occurrence, not just one at the end, and only in lower case: "poster.sarn.sarn"
    // gives "poster", while "poster.SARN" stays as it is. A name of just ".sarn" becomes empty,
    // which parse then replaces.
    name.remove(u".sarn"_s, Qt::CaseSensitive);
    return name;
}

QList<SarnHistoryVersion> readHistoryVersions(const QJsonObject &root)
{
    const auto entries = SarnSessionMetadata::historyEntries(root);
    if (!entries)
        return {};
    // Only the entry whose state is shown is active, even when identifiers repeat.
    const std::optional<qsizetype> activeIndex = SarnSessionMetadata::activeHistoryIndex(root);
    QList<SarnHistoryVersion> versions;
    versions.reserve(entries->size());
    // Walks backwards so that the newest version comes first, while i remains the position in the
    // file. Of three entries the first one listed has number 3 and, without an "id", the
    // identifier "version-3".
    for (qsizetype i = entries->size() - 1; i >= 0; --i) {
        const QJsonObject entry = entries->at(i).toObject();
        SarnHistoryVersion version;
        version.id = SarnSessionMetadata::historyEntryID(entry, i);
        // The fallback serves only a title that can't be read as a text; a blank one may still be
        // stored here, which is why displayTitle checks again.
        version.title = sarn::jsonStringValue(entry.value(u"title"))
                            .value_or(u"Version "_s + QString::number(i + 1));
        version.time = sarn::jsonStringValue(entry.value(u"time")).value_or(u"Saved version"_s);
        version.versionNumber = i + 1;
        version.isActive = activeIndex == i;
        version.thumbnail = sarn::jsonStringValue(entry.value(u"thumbnail"));
        versions.append(version);
    }
    return versions;
}

} // namespace

QString SarnHistoryVersion::displayTitle() const
{
    // Trimming is only for the test; a title with text in it is returned with its outer spaces.
    if (!title.trimmed().isEmpty())
        return title;
    return u"Version "_s + QString::number(versionNumber);
}

// This list decides what belongs to a version and what to the whole document. A key left out, such
// as "fileBaseName", is read from the root even if the active entry has one; a key added here lets
// the entry's value win.
const QStringList &SarnSessionMetadata::versionStateKeys()
{
    static const QStringList keys = {
        u"code"_s,
        u"cfg"_s,
        u"defaults"_s,
        u"ratio"_s,
        u"resolution"_s,
        u"source"_s,
        u"assets"_s,
        u"contractVersion"_s,
        u"toolSchema"_s,
        u"stage"_s,
        u"typographyUi"_s,
        u"capabilitiesUi"_s,
        u"webcamUi"_s,
        u"controlLayout"_s,
        u"postEffects"_s,
        u"imageOverlays"_s,
        u"textOverlays"_s,
        u"sarnInstances"_s,
        u"overlayLayerOrder"_s,
    };
    return keys;
}

SarnSessionMetadata SarnSessionMetadata::parse(const QString &text, const QString &fileBaseName)
{
    return parse(sarn::readDocumentRoot(text), fileBaseName);
}

SarnSessionMetadata SarnSessionMetadata::parse(const QByteArray &utf8, const QString &fileBaseName)
{
    return parse(sarn::readDocumentRoot(utf8), fileBaseName);
}

SarnSessionMetadata SarnSessionMetadata::parse(const QJsonObject &root, const QString &fileBaseName)
{
    const QJsonObject active = activeVersionObject(root);
    SarnSessionMetadata session;

    session.fileBaseName = sarn::jsonStringValue(active.value(u"fileBaseName"))
                               .value_or(baseNameFallback(fileBaseName));
    // Checked after the fallback, since a stored name may itself be empty and would otherwise get
    // through.
    if (session.fileBaseName.isEmpty())
        session.fileBaseName = u"Untitled"_s;

    const QJsonValue resolution = active.value(u"resolution");
    // Valid custom sides win over a stored "ratio"; "free" stands in only when both are missing.
    // The ratio has to be settled before the resolution and the aspect ratio below, which take it
    // as input.
    session.ratio = sarn::normalizedAspectRatio(
        customRatioText(resolution)
            .value_or(sarn::jsonStringValue(active.value(u"ratio")).value_or(u"free"_s)));
    session.resolution = SarnRenderResolution::fromObject(
        resolution, SarnRenderResolution::defaultValue(), session.ratio);

    const auto metadata = embeddedMetadata(sarn::jsonStringValue(active.value(u"code")));
    const auto schema = toolSchemaObject(active, metadata);
    // Undefined tells the asset and control readers that there is no schema.
    const QJsonValue schemaValue = schema ? QJsonValue(*schema) : QJsonValue(QJsonValue::Undefined);

    // Must come before the controls, which are parsed with these assets.
    session.assets = SarnAssetState::fromJsonObject(active.value(u"assets"), schemaValue);
    session.aspectRatio = aspectRatioOf(session.ratio, resolution);
    session.historyVersions = readHistoryVersions(root);
    session.activeHistoryVersionID = activeHistoryVersionIDOf(root);
    session.webcam = sarn::parseWebcam(active, metadata);
    session.typography = sarn::parseTypography(active, metadata);
    session.overlays = sarn::parseOverlays(active);
    session.controls = sarn::parseControls(active.value(u"cfg"), schemaValue, session.assets);
    const QJsonValue layout = active.contains(u"controlLayout") ? active.value(u"controlLayout")
                                                                : root.value(u"controlLayout");
    session.controlLayout = SarnControlLayout::fromObject(layout);
    return session;
}

std::optional<QJsonArray> SarnSessionMetadata::historyEntries(const QJsonObject &root)
{
    const QJsonValue history = root.value(u"history");
    if (!history.isArray())
        return std::nullopt;
    const QJsonArray entries = history.toArray();
    if (entries.isEmpty())
        return std::nullopt;
    // One entry that is not an object makes the whole history unusable, so the root alone then
    // supplies the state. Callers rely on this when they convert entries with toObject without
    // checking them.
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            return std::nullopt;
    }
    return entries;
}

QString SarnSessionMetadata::historyEntryID(const QJsonObject &entry, qsizetype index)
{
    return sarn::jsonStringValue(entry.value(u"id"))
        .value_or(kVersionPrefix + QString::number(index + 1));
}

std::optional<qsizetype> SarnSessionMetadata::activeHistoryIndex(const QJsonObject &root)
{
    const auto entries = historyEntries(root);
    if (!entries)
        return std::nullopt;
    if (const auto wanted = sarn::jsonStringValue(root.value(u"activeVersionId"))) {
        // Compares computed identifiers, so "version-2" finds a second entry that has no "id".
        // With duplicates the first match wins.
        for (qsizetype i = 0; i < entries->size(); ++i) {
            if (historyEntryID(entries->at(i).toObject(), i) == *wanted)
                return i;
        }
    }
    // Reached when no identifier is wanted or none matches. The list is never empty here, so the
    // result is at least 0.
    return entries->size() - 1;
}

QJsonObject SarnSessionMetadata::activeVersionObject(const QJsonObject &root)
{
    const auto index = activeHistoryIndex(root);
    if (!index)
        return root;
    // The index exists only when historyEntries accepted the list, so the array access and the
    // conversion need no further check.
    const QJsonObject entry = root.value(u"history").toArray().at(*index).toObject();
    QJsonObject active = root;
    for (const QString &key : versionStateKeys()) {
        const auto it = entry.constFind(key);
        // Presence decides, not content: a key stored as null in the entry still replaces the
        // root's value, while an absent key leaves the root's in place.
        if (it != entry.constEnd())
            active.insert(key, it.value());
    }
    return active;
}

std::optional<QString> SarnSessionMetadata::activeHistoryVersionIDOf(const QJsonObject &root)
{
    const auto index = activeHistoryIndex(root);
    if (!index)
        return std::nullopt;
    return historyEntryID(root.value(u"history").toArray().at(*index).toObject(), *index);
}

const QRegularExpression &SarnSessionMetadata::embeddedMetadataPattern()
{
    // The outermost parentheses delimit the raw string, so the only capture group, number 1, is
    // the script's body. The "id" attribute must come before "type", and the lazy body ends at the
    // first closing tag.
    static const QRegularExpression pattern(
        uR"(<script[^>]*id=["']sarn-metadata["'][^>]*type=["']application/json["'][^>]*>([\s\S]*?)</script>)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

std::optional<QJsonObject> SarnSessionMetadata::embeddedMetadata(const std::optional<QString> &code)
{
    if (!code || code->isEmpty() || !embeddedMetadataPattern().isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = embeddedMetadataPattern().match(*code);
    if (!match.hasMatch())
        return std::nullopt;
    // One unreadable number in the tool's own metadata costs that value, not the whole schema.
    const QJsonValue value = sarn::parseJsonReadingHugeNumbersAsNull(match.captured(1));
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject>
SarnSessionMetadata::toolSchemaObject(const QJsonObject &activeVersion,
                                      const std::optional<QJsonObject> &embeddedMetadata)
{
    // Metadata in the code takes precedence over the version's stored schema. Its "toolSchema"
    // object is tried first; failing that, metadata with a "controls" list is itself taken as the
    // schema.
    if (embeddedMetadata) {
        const QJsonValue schema = embeddedMetadata->value(u"toolSchema");
        if (schema.isObject())
            return schema.toObject();
        if (embeddedMetadata->value(u"controls").isArray())
            return embeddedMetadata;
    }
    const QJsonValue schema = activeVersion.value(u"toolSchema");
    if (schema.isObject())
        return schema.toObject();
    return std::nullopt;
}

double SarnSessionMetadata::aspectRatioOf(const QString &ratio, const QJsonValue &resolution)
{
    if (const auto custom = customAspectValue(resolution))
        return *custom;
    QList<double> numbers;
    for (const QString &piece :
         sarn::normalizedAspectRatio(ratio).split(u'/', Qt::SkipEmptyParts)) {
        // Pieces that are not finite numbers are dropped, and exactly two positive ones must
        // remain: 4 and 3 give about 1.33. Anything else gets the 16:9 default below.
        if (const auto number = sarn::parseFiniteNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() == 2 && numbers[0] > 0 && numbers[1] > 0)
        return numbers[0] / numbers[1];
    return 16.0 / 9.0;
}

std::optional<QJsonObject>
SarnSessionMetadata::capabilityObject(const QString &name,
                                      const std::optional<QJsonObject> &metadata)
{
    if (!metadata)
        return std::nullopt;
    const QJsonValue capabilities = metadata->value(u"capabilities");
    if (capabilities.isObject()) {
        // A value here that is not an object, such as true, doesn't end the search; the top level
        // is still tried.
        const QJsonValue nested = capabilities.toObject().value(name);
        if (nested.isObject())
            return nested.toObject();
    }
    const QJsonValue topLevel = metadata->value(name);
    if (topLevel.isObject())
        return topLevel.toObject();
    return std::nullopt;
}

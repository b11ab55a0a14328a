/*
 * Builds the configuration and manifest values of an exported tool and converts them to and from
 * JSON. Reading runs from bytes through rootObject to fromObject, which fetches members with the
 * typed helpers; these throw a SarnStandaloneDecodingError at the first member that does not fit.
 * Both make and fromObject finish in normalized, while defaultConfiguration relies on member
 * defaults that are already in normal form. The manifest holds a whole configuration and reads and
 * writes it through the configuration's own functions.
 */
#include "standaloneconfiguration.h"

#include <document/filenametext.h>
#include <document/jsontext.h>
#include <document/sarndocument.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Must stay equal to the initial value in the struct, or a fresh configuration and one read
// without this member would differ. It is already in the form normalizedColorHex returns.
const QString kDefaultColorHex = u"#FF2304"_s;
const QString kFallbackAppName = u"Sarn Tool"_s;

// Reading members: a missing member and a member holding null are both absent; a member of
// another JSON type fails even where absence is allowed.

SarnStandaloneDecodingError missingMember(const QString &key)
{
    return {u"The member \""_s + key + u"\" is missing."_s};
}

SarnStandaloneDecodingError wrongType(const QString &key, const QString &expected)
{
    // The expected part carries its own article, giving for example: The member "appName" is not a
    // text.
    return {u"The member \""_s + key + u"\" is not "_s + expected + u'.'};
}

SarnStandaloneDecodingError unknownValue(const QString &key)
{
    return {u"The member \""_s + key + u"\" holds an unknown value."_s};
}

std::optional<QJsonValue> presentMember(const QJsonObject &object, const QString &key)
{
    // A missing key yields an undefined value, which is distinct from a stored null; both are
    // turned into "absent" here, so the callers need a single test.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const auto value = presentMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        throw wrongType(key, u"a text"_s);
    return value->toString();
}

QString requiredString(const QJsonObject &object, const QString &key)
{
    // Only absence is an error: an empty text counts as present and is returned as it is.
    if (auto text = optionalString(object, key))
        return *text;
    throw missingMember(key);
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key)
{
    const auto value = presentMember(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        throw wrongType(key, u"true or false"_s);
    return value->toBool();
}

bool requiredBool(const QJsonObject &object, const QString &key)
{
    if (const auto flag = optionalBool(object, key))
        return *flag;
    throw missingMember(key);
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key)
{
    const auto value = presentMember(object, key);
    if (!value)
        return std::nullopt;
    // toInteger gives its fallback for fractions and for numbers outside 64 bits.
    const qint64 number = value->toInteger(0);
    // Two different fallbacks expose a failed conversion. For 2.5 the calls give 0 and 1, which
    // differ, so it throws; a real 0 gives 0 both times and is accepted.
    if (!value->isDouble() || number != value->toInteger(1))
        throw wrongType(key, u"a whole number"_s);
    return number;
}

qint64 requiredInteger(const QJsonObject &object, const QString &key)
{
    if (const auto number = optionalInteger(object, key))
        return *number;
    throw missingMember(key);
}

QJsonObject requiredObject(const QJsonObject &object, const QString &key)
{
    const auto value = presentMember(object, key);
    if (!value)
        throw missingMember(key);
    // An empty object passes; its missing members are reported when they are read.
    if (!value->isObject())
        throw wrongType(key, u"an object"_s);
    return value->toObject();
}

QJsonObject rootObject(const QByteArray &data)
{
    const QJsonValue root = sarn::parseJson(data);
    // An array or a bare value at the top level fails here, before any member is looked up.
    if (!root.isObject())
        throw SarnStandaloneDecodingError{u"The file does not hold a JSON object."_s};
    return root.toObject();
}

// Letters, marks and numbers of any script count, not just ASCII. The hyphen needs its own test
// because its category is punctuation; blanks, dots and underscores are refused.
bool isIdentifierScalar(char32_t scalar)
{
    if (scalar == U'-')
        return true;
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString normalizedAppearance(const QString &text)
{
    // The match is exact, so "Dark" becomes "auto". An unknown text is replaced, not reported.
    return text == u"light"_s || text == u"dark"_s ? text : u"auto"_s;
}

QString normalizedBackgroundMode(const QString &text)
{
    // "default" need not be listed, since anything not found here becomes "default" anyway.
    static const QStringList kept{u"white"_s, u"black"_s, u"gray"_s, u"custom"_s};
    return kept.contains(text) ? text : u"default"_s;
}

// Works on its own copy and brings four fields into their permitted forms; the others pass through
// unchanged. Applying it twice gives the same result as once.
SarnStandaloneAppConfiguration normalized(SarnStandaloneAppConfiguration config)
{
    // Without a sidebar there is nothing for the editor launch to open, so a stored Editor is
    // overridden with Visual. With the sidebar shown, either mode is kept.
    if (!config.showsControlsSidebar)
        config.launchMode = SarnStandaloneLaunchMode::Visual;
    config.appearanceModeRawValue = normalizedAppearance(config.appearanceModeRawValue);
    config.editorBackgroundModeRawValue =
        normalizedBackgroundMode(config.editorBackgroundModeRawValue);
    // A colour that cannot be parsed falls back to the default instead of failing the read.
    config.editorBackgroundCustomColorHex =
        SarnStandaloneAppConfiguration::normalizedColorHex(config.editorBackgroundCustomColorHex)
            .value_or(kDefaultColorHex);
    return config;
}

// Tells three failures apart: requiredString reports a missing member or one that is not a text,
// and a text the conversion does not know is reported as an unknown value.
template<typename Enum>
Enum requiredEnum(const QJsonObject &object, const QString &key,
                  std::optional<Enum> (*fromRawValue)(const QString &))
{
    const auto value = fromRawValue(requiredString(object, key));
    if (!value)
        throw unknownValue(key);
    return *value;
}

} // namespace

SarnStandaloneAppConfiguration SarnStandaloneAppConfiguration::make(
    qint64 schemaVersion, const QString &appName, const QString &bundleIdentifier,
    bool allowStillCapture, bool allowVideoCapture, SarnStandaloneOverlayMode overlayMode,
    bool showsControlsSidebar, SarnStandaloneLaunchMode launchMode, bool startsFullscreen,
    bool allowsFullscreen, bool allowsHistorySelection, const QString &appearanceModeRawValue,
    const QString &editorBackgroundModeRawValue, const QString &editorBackgroundCustomColorHex,
    const std::optional<QString> &iconFileName)
{
    // The values are matched to the struct's members by position. A change in the declaration
    // order there must be repeated here; swapped neighbours of the same type, such as two bools,
    // would still compile.
    return normalized({schemaVersion, appName, bundleIdentifier, allowStillCapture,
                       allowVideoCapture, overlayMode, showsControlsSidebar, launchMode,
                       startsFullscreen, allowsFullscreen, allowsHistorySelection,
                       appearanceModeRawValue, editorBackgroundModeRawValue,
                       editorBackgroundCustomColorHex, iconFileName});
}

SarnStandaloneAppConfiguration
SarnStandaloneAppConfiguration::defaultConfiguration(const QString &appName)
{
    SarnStandaloneAppConfiguration config;
    config.appName = resolvedAppName(appName);
    // Uses the resolved name, not the argument, so a blank name gives "Sarn Tool" and the
    // identifier "kelm.sarn.exported.sarn-tool".
    config.bundleIdentifier = defaultBundleIdentifier(config.appName);
    return config;
}

QString SarnStandaloneAppConfiguration::resolvedAppName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? kFallbackAppName : trimmed;
}

// Lowercases the name, keeps identifier characters and turns each run of others into one hyphen.
// "My  Tool (2)!" passes through "my-tool-2-" and ends as "kelm.sarn.exported.my-tool-2".
QString SarnStandaloneAppConfiguration::defaultBundleIdentifier(const QString &name)
{
    // Scalars, not UTF-16 units: a letter outside the basic plane stays one letter.
    const QList<uint> scalars = QStringView(name.toLower()).toUcs4();
    QString slug;
    for (const uint scalar : scalars) {
        if (isIdentifierScalar(scalar)) {
            // A hyphen from the name merges with one already written, so "a - b" gives "a-b" and
            // not "a---b".
            if (scalar == U'-' && slug.endsWith(u'-'))
                continue;
            const char32_t letter[] = {scalar};
            slug += QString::fromUcs4(letter, 1);
        } else if (!slug.endsWith(u'-')) {
            slug += u'-';
        }
    }
    // A name starting with a refused character has put a hyphen at the front, because the empty
    // slug did not yet end in one.
    slug = sarn::withoutLeadingNameMarks(slug);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    // A name such as "!!!" leaves nothing once its hyphens are gone.
    if (slug.isEmpty())
        slug = u"tool"_s;
    return u"kelm.sarn.exported."_s + slug;
}

// Accepts six hex digits with or without "#" and returns them in upper case: " ff2304 " gives
// "#FF2304". The short form "#abc" is refused.
std::optional<QString> SarnStandaloneAppConfiguration::normalizedColorHex(const QString &text)
{
    QString digits = text.trimmed();
    // Only one "#" is removed; a second one fails the digit test below.
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return std::nullopt;
    for (const QChar ch : std::as_const(digits)) {
        const char16_t unit = ch.unicode();
        // Plain ASCII ranges, because Unicode digit tests would also let through digits of other
        // scripts.
        const bool hex = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
                         (unit >= u'A' && unit <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return u'#' + digits.toUpper();
}

QJsonObject SarnStandaloneAppConfiguration::jsonObject() const
{
    QJsonObject object{
        {u"schemaVersion"_s, schemaVersion},
        {u"appName"_s, appName},
        {u"bundleIdentifier"_s, bundleIdentifier},
        {u"allowStillCapture"_s, allowStillCapture},
        {u"allowVideoCapture"_s, allowVideoCapture},
        {u"overlayMode"_s, sarn::standaloneOverlayModeRawValue(overlayMode)},
        {u"showsControlsSidebar"_s, showsControlsSidebar},
        {u"launchMode"_s, sarn::standaloneLaunchModeRawValue(launchMode)},
        {u"startsFullscreen"_s, startsFullscreen},
        {u"allowsFullscreen"_s, allowsFullscreen},
        {u"allowsHistorySelection"_s, allowsHistorySelection},
        {u"appearanceModeRawValue"_s, appearanceModeRawValue},
        {u"editorBackgroundModeRawValue"_s, editorBackgroundModeRawValue},
        {u"editorBackgroundCustomColorHex"_s, editorBackgroundCustomColorHex},
    };
    // An absent icon is left out rather than written as null; both read back as absent.
    if (iconFileName)
        object.insert(u"iconFileName"_s, *iconFileName);
    return object;
}

SarnStandaloneAppConfiguration SarnStandaloneAppConfiguration::fromObject(const QJsonObject &object)
{
    // Members are read in the order of the record, so the first failure is the one reported.
    SarnStandaloneAppConfiguration config;
    // Absence is allowed where a default follows, but a member of the wrong type still throws.
    config.schemaVersion = optionalInteger(object, u"schemaVersion"_s).value_or(1);
    config.appName = requiredString(object, u"appName"_s);
    config.bundleIdentifier = requiredString(object, u"bundleIdentifier"_s);
    config.allowStillCapture = requiredBool(object, u"allowStillCapture"_s);
    config.allowVideoCapture = requiredBool(object, u"allowVideoCapture"_s);
    config.overlayMode =
        requiredEnum(object, u"overlayMode"_s, &sarn::standaloneOverlayModeFromRawValue);
    config.showsControlsSidebar = requiredBool(object, u"showsControlsSidebar"_s);
    // When absent, the struct's Editor stays, and normalized may yet turn it into Visual. An
    // unknown text throws, unlike the appearance and background modes below, which fall back.
    if (const auto launch = optionalString(object, u"launchMode"_s)) {
        const auto mode = sarn::standaloneLaunchModeFromRawValue(*launch);
        if (!mode)
            throw unknownValue(u"launchMode"_s);
        config.launchMode = *mode;
    }
    config.startsFullscreen = optionalBool(object, u"startsFullscreen"_s).value_or(false);
    config.allowsFullscreen = requiredBool(object, u"allowsFullscreen"_s);
    config.allowsHistorySelection = requiredBool(object, u"allowsHistorySelection"_s);
    config.appearanceModeRawValue =
        optionalString(object, u"appearanceModeRawValue"_s).value_or(u"auto"_s);
    config.editorBackgroundModeRawValue =
        optionalString(object, u"editorBackgroundModeRawValue"_s).value_or(u"default"_s);
    config.editorBackgroundCustomColorHex =
        optionalString(object, u"editorBackgroundCustomColorHex"_s).value_or(kDefaultColorHex);
    config.iconFileName = optionalString(object, u"iconFileName"_s);
    return normalized(config);
}

std::optional<QByteArray> SarnStandaloneAppConfiguration::jsonFileData() const
{
    return sarn::documentJsonBytes(jsonObject());
}

SarnStandaloneAppConfiguration SarnStandaloneAppConfiguration::fromJsonData(const QByteArray &data)
{
    return fromObject(rootObject(data));
}

SarnStandaloneExportDraft SarnStandaloneExportDraft::defaultDraft(const SarnDocument *document)
{
    // The name still passes through resolvedAppName, so a blank title also ends up as the
    // fallback.
    const QString name = document ? document->displayTitle() : kFallbackAppName;
    return {SarnStandaloneAppConfiguration::defaultConfiguration(name), std::nullopt,
            SarnStandaloneDistributionFormat::Zip};
}

SarnToolPackageManifest
SarnToolPackageManifest::forConfiguration(const SarnStandaloneAppConfiguration &config)
{
    // Filled by position, like make. The display name and icon name are copies taken now; later
    // changes to the configuration do not reach them.
    return {1,     u"kelm.sarn.tool"_s, config.appName, u"Embedded.sarn"_s, config.iconFileName,
            config};
}

QJsonObject SarnToolPackageManifest::jsonObject() const
{
    QJsonObject object{
        {u"schemaVersion"_s, schemaVersion},
        {u"packageKind"_s, packageKind},
        {u"displayName"_s, displayName},
        {u"documentFileName"_s, documentFileName},
        {u"configuration"_s, configuration.jsonObject()},
    };
    if (iconFileName)
        object.insert(u"iconFileName"_s, *iconFileName);
    return object;
}

SarnToolPackageManifest SarnToolPackageManifest::fromObject(const QJsonObject &object)
{
    SarnToolPackageManifest manifest;
    // Required here, whereas the nested configuration falls back to 1 for its own.
    manifest.schemaVersion = requiredInteger(object, u"schemaVersion"_s);
    manifest.packageKind = requiredString(object, u"packageKind"_s);
    manifest.displayName = requiredString(object, u"displayName"_s);
    manifest.documentFileName = requiredString(object, u"documentFileName"_s);
    manifest.iconFileName = optionalString(object, u"iconFileName"_s);
    const QJsonObject configuration = requiredObject(object, u"configuration"_s);
    // Both objects have members of the same name, such as "iconFileName", so the prefix shows
    // which one failed: In "configuration": The member "appName" is missing.
    try {
        manifest.configuration = SarnStandaloneAppConfiguration::fromObject(configuration);
    } catch (const SarnStandaloneDecodingError &error) {
        throw SarnStandaloneDecodingError{u"In \"configuration\": "_s + error.message};
    }
    return manifest;
}

std::optional<QByteArray> SarnToolPackageManifest::jsonFileData() const
{
    return sarn::documentJsonBytes(jsonObject());
}

SarnToolPackageManifest SarnToolPackageManifest::fromJsonData(const QByteArray &data)
{
    return fromObject(rootObject(data));
}

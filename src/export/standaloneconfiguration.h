// How an exported standalone tool behaves: the configuration stored in its package as
// "StandaloneConfig.json" and inside its manifest. Plain values; every configuration built or
// read is normalised.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct SarnDocument;

enum class SarnStandaloneOverlayMode { Remove, Locked, Editable };
enum class SarnStandaloneLaunchMode { Editor, Visual };
enum class SarnStandaloneDistributionFormat { Zip, Dmg };

namespace sarn {

QString standaloneOverlayModeRawValue(SarnStandaloneOverlayMode mode);
std::optional<SarnStandaloneOverlayMode> standaloneOverlayModeFromRawValue(const QString &text);
QString standaloneLaunchModeRawValue(SarnStandaloneLaunchMode mode);
std::optional<SarnStandaloneLaunchMode> standaloneLaunchModeFromRawValue(const QString &text);
QString standaloneLaunchModeDetail(SarnStandaloneLaunchMode mode);
QString standaloneDistributionFormatRawValue(SarnStandaloneDistributionFormat format);
std::optional<SarnStandaloneDistributionFormat>
standaloneDistributionFormatFromRawValue(const QString &text);
QString standaloneDistributionFormatTitle(SarnStandaloneDistributionFormat format);
QString standaloneDistributionFormatFileExtension(SarnStandaloneDistributionFormat format);
QString standaloneDistributionFormatSymbolName(SarnStandaloneDistributionFormat format);
QString standaloneDistributionFormatDetail(SarnStandaloneDistributionFormat format);

// Every case, in the order the export sheet lists them.
QList<SarnStandaloneOverlayMode> standaloneOverlayModes();
QList<SarnStandaloneLaunchMode> standaloneLaunchModes();
QList<SarnStandaloneDistributionFormat> standaloneDistributionFormats();

} // namespace sarn

// Reading a configuration or manifest failed: the first member that was missing or of the
// wrong type, in words.
struct SarnStandaloneDecodingError
{
    QString message;
};

struct SarnStandaloneAppConfiguration
{
    qint64 schemaVersion = 1;
    QString appName;
    QString bundleIdentifier;
    bool allowStillCapture = true;
    bool allowVideoCapture = true;
    SarnStandaloneOverlayMode overlayMode = SarnStandaloneOverlayMode::Locked;
    bool showsControlsSidebar = true;
    SarnStandaloneLaunchMode launchMode = SarnStandaloneLaunchMode::Editor;
    bool startsFullscreen = false;
    bool allowsFullscreen = true;
    bool allowsHistorySelection = false;
    QString appearanceModeRawValue = QStringLiteral("auto");
    QString editorBackgroundModeRawValue = QStringLiteral("default");
    QString editorBackgroundCustomColorHex = QStringLiteral("#FF2304");
    std::optional<QString> iconFileName;

    // Builds a configuration from all fifteen fields and normalises it.
    static SarnStandaloneAppConfiguration
    make(qint64 schemaVersion, const QString &appName, const QString &bundleIdentifier,
         bool allowStillCapture, bool allowVideoCapture, SarnStandaloneOverlayMode overlayMode,
         bool showsControlsSidebar, SarnStandaloneLaunchMode launchMode, bool startsFullscreen,
         bool allowsFullscreen, bool allowsHistorySelection, const QString &appearanceModeRawValue,
         const QString &editorBackgroundModeRawValue, const QString &editorBackgroundCustomColorHex,
         const std::optional<QString> &iconFileName);

    static SarnStandaloneAppConfiguration defaultConfiguration(const QString &appName);
    static QString resolvedAppName(const QString &name);
    static QString defaultBundleIdentifier(const QString &name);
    static std::optional<QString> normalizedColorHex(const QString &text);

    bool allowsAnyCapture() const { return allowStillCapture || allowVideoCapture; }

    // The JSON form of "StandaloneConfig.json". Reading throws SarnStandaloneDecodingError.
    QJsonObject jsonObject() const;
    static SarnStandaloneAppConfiguration fromObject(const QJsonObject &object);

    // The file's bytes: pretty-printed, keys sorted, "/" unescaped. Absent if encoding fails.
    std::optional<QByteArray> jsonFileData() const;
    // Reads the file's bytes. Throws SarnStandaloneDecodingError.
    static SarnStandaloneAppConfiguration fromJsonData(const QByteArray &data);

    bool operator==(const SarnStandaloneAppConfiguration &) const = default;
};

// What the export sheet edits and hands to the exporter.
struct SarnStandaloneExportDraft
{
    SarnStandaloneAppConfiguration configuration;
    std::optional<QUrl> iconURL;
    SarnStandaloneDistributionFormat distributionFormat = SarnStandaloneDistributionFormat::Zip;

    // A fresh export of the document, or of an unnamed tool when there is none.
    static SarnStandaloneExportDraft defaultDraft(const SarnDocument *document);

    bool operator==(const SarnStandaloneExportDraft &) const = default;
};

// "manifest.json" at the root of a ".sarntool" package folder.
struct SarnToolPackageManifest
{
    qint64 schemaVersion = 1;
    QString packageKind;
    QString displayName;
    QString documentFileName;
    std::optional<QString> iconFileName;
    SarnStandaloneAppConfiguration configuration;

    // The manifest an export writes beside the configuration.
    static SarnToolPackageManifest forConfiguration(const SarnStandaloneAppConfiguration &config);

    // Reading throws SarnStandaloneDecodingError; neither the schema version nor the package
    // kind is checked.
    QJsonObject jsonObject() const;
    static SarnToolPackageManifest fromObject(const QJsonObject &object);
    std::optional<QByteArray> jsonFileData() const;
    static SarnToolPackageManifest fromJsonData(const QByteArray &data);

    bool operator==(const SarnToolPackageManifest &) const = default;
};

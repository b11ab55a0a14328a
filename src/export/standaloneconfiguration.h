// How an exported standalone tool behaves: the configuration stored in its package as
// "StandaloneConfig.json" and inside its manifest. Plain values; every configuration built or
// read is normalised.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

class SarnDocument;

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

    bool operator==(const SarnStandaloneAppConfiguration &) const = default;
};

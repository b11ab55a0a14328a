// The user's preferences for appearance, editor background, capture output and recording: their
// keys, defaults and the enumerations that give the stored texts their meaning. Every stored text
// is read through fromStored, which never fails: a text that names no case reads as the type's
// fallback and is left as it is. Pure functions, main thread.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The colour scheme a window asks for; Qt 6.4 has no type of its own for it.
enum class SarnColorScheme { Light, Dark };

// How the application follows the system's light and dark appearance.
enum class SarnAppearanceMode { Auto, Light, Dark };

// The colour behind the canvas in the editor.
enum class SarnEditorBackgroundMode { DefaultBackground, White, Black, Gray, Custom };

// Where captures are saved.
enum class SarnExportSaveLocation { AskEachTime, SameAsSarnFile, CustomFolder };

// The file type of still captures.
enum class SarnImageExportFormat { Png, Jpeg, Webp };

// The file type of saved recordings; the raw value is also the file's extension.
enum class SarnVideoExportFormat { Mp4, Mov, Webm };

// Which machinery records video: the canvas through the renderer, or the window's screen capture.
enum class SarnCaptureEngine { Standard, Advanced };

// Frames per second of window recordings; the value is the raw value.
enum class SarnRecordingFrameRate { Fps30 = 30, Fps60 = 60 };

namespace sarn {

// Appearance mode: "auto", "light", "dark".
inline const QString appearanceModeStorageKey = QStringLiteral("SarnViewerAppearanceMode");
constexpr SarnAppearanceMode defaultAppearanceMode = SarnAppearanceMode::Auto;
const QList<SarnAppearanceMode> &allAppearanceModes();
QString appearanceModeRawValue(SarnAppearanceMode mode);
std::optional<SarnAppearanceMode> appearanceModeFromRawValue(const QString &text);
// Any other text gives Auto.
SarnAppearanceMode appearanceModeFromStored(const QString &text);
QString appearanceModeTitle(SarnAppearanceMode mode);
QString appearanceModeSystemImage(SarnAppearanceMode mode);
// Absent for Auto: follow the system.
std::optional<SarnColorScheme> appearanceModeColorScheme(SarnAppearanceMode mode);
// "light dark", "light" or "dark", as the renderer page takes it.
QString appearanceModeCSSColorScheme(SarnAppearanceMode mode);

// Editor background: "default", "white", "black", "gray", "custom".
inline const QString editorBackgroundModeStorageKey =
    QStringLiteral("SarnViewerEditorBackgroundMode");
inline const QString editorBackgroundCustomColorStorageKey =
    QStringLiteral("SarnViewerEditorBackgroundCustomColor");
inline const QString editorBackgroundDefaultCustomColorHex = QStringLiteral("#FF2304");
constexpr SarnEditorBackgroundMode defaultEditorBackgroundMode =
    SarnEditorBackgroundMode::DefaultBackground;
const QList<SarnEditorBackgroundMode> &allEditorBackgroundModes();
QString editorBackgroundModeRawValue(SarnEditorBackgroundMode mode);
std::optional<SarnEditorBackgroundMode> editorBackgroundModeFromRawValue(const QString &text);
// Any other text gives DefaultBackground.
SarnEditorBackgroundMode editorBackgroundModeFromStored(const QString &text);
QString editorBackgroundModeTitle(SarnEditorBackgroundMode mode);
QString editorBackgroundModeDetail(SarnEditorBackgroundMode mode);
// "#" and six upper-case hexadecimal digits: the text trimmed, every "#" removed, and exactly six
// hexadecimal digits left; else absent.
std::optional<QString> editorBackgroundNormalizedCustomHex(const QString &text);
// The colour text of a fixed mode, the normalised custom text (else the default custom colour)
// for Custom, absent for DefaultBackground.
std::optional<QString> editorBackgroundResolvedHex(SarnEditorBackgroundMode mode,
                                                   const QString &customHex);
// What to paint behind the canvas; isDarkInterface: the window's colour scheme is dark.
QColor editorBackgroundColor(SarnEditorBackgroundMode mode, const QString &customHex,
                             bool isDarkInterface);
// Whether marks drawn over that background must be dark: luminance strictly above 0.58.
bool editorBackgroundIsLightBackground(SarnEditorBackgroundMode mode, const QString &customHex,
                                       bool isDarkInterface);

// Opaque colour of a colour text after normalisation; absent when it does not normalise.
std::optional<QColor> colorFromNormalizedHex(const QString &text);
// 0.299 red + 0.587 green + 0.114 blue of a colour text, components in 0...1; 0 when the text
// does not normalise.
double relativeLuminance(const QString &text);

// Save location: "askEachTime", "sameAsSarnFile", "customFolder".
inline const QString exportSaveLocationStorageKey = QStringLiteral("SarnViewerExportSaveLocation");
// An absolute folder path; empty means no folder was chosen.
inline const QString exportSaveLocationCustomFolderPathStorageKey =
    QStringLiteral("SarnViewerCustomExportFolderPath");
constexpr SarnExportSaveLocation defaultExportSaveLocation = SarnExportSaveLocation::AskEachTime;
const QList<SarnExportSaveLocation> &allExportSaveLocations();
QString exportSaveLocationRawValue(SarnExportSaveLocation location);
std::optional<SarnExportSaveLocation> exportSaveLocationFromRawValue(const QString &text);
// Any other text gives AskEachTime.
SarnExportSaveLocation exportSaveLocationFromStored(const QString &text);
QString exportSaveLocationTitle(SarnExportSaveLocation location);
QString exportSaveLocationDetail(SarnExportSaveLocation location);

// Still capture format: "png", "jpeg", "webp".
inline const QString imageExportFormatStorageKey = QStringLiteral("SarnViewerImageExportFormat");
constexpr SarnImageExportFormat defaultImageExportFormat = SarnImageExportFormat::Png;
const QList<SarnImageExportFormat> &allImageExportFormats();
QString imageExportFormatRawValue(SarnImageExportFormat format);
std::optional<SarnImageExportFormat> imageExportFormatFromRawValue(const QString &text);
// Any other text gives Png.
SarnImageExportFormat imageExportFormatFromStored(const QString &text);
QString imageExportFormatTitle(SarnImageExportFormat format);
// "png", "jpg", "webp".
QString imageExportFormatFileExtension(SarnImageExportFormat format);

// Recording format: "mp4", "mov".
inline const QString videoExportFormatStorageKey = QStringLiteral("SarnViewerVideoExportFormat");
constexpr SarnVideoExportFormat defaultVideoExportFormat = SarnVideoExportFormat::Mp4;
const QList<SarnVideoExportFormat> &allVideoExportFormats();
QString videoExportFormatRawValue(SarnVideoExportFormat format);
std::optional<SarnVideoExportFormat> videoExportFormatFromRawValue(const QString &text);
// Only exactly "mov" gives Mov.
SarnVideoExportFormat videoExportFormatFromStored(const QString &text);
QString videoExportFormatTitle(SarnVideoExportFormat format);
// The media types a recording through the renderer's own stream asks for, most wanted first;
// the same for both formats.
const QStringList &videoExportFormatRendererMimeTypes();

// Capture engine: "standard", "advanced".
inline const QString captureEngineStorageKey = QStringLiteral("SarnViewerCaptureEngine");
constexpr SarnCaptureEngine defaultCaptureEngine = SarnCaptureEngine::Standard;
const QList<SarnCaptureEngine> &allCaptureEngines();
QString captureEngineRawValue(SarnCaptureEngine engine);
std::optional<SarnCaptureEngine> captureEngineFromRawValue(const QString &text);
// "advanced" and the older "screenCaptureKit" give Advanced; any other text Standard.
SarnCaptureEngine captureEngineFromStored(const QString &text);
QString captureEngineTitle(SarnCaptureEngine engine);

// Recording frame rate, stored as an integer.
inline const QString recordingFrameRateStorageKey = QStringLiteral("SarnViewerRecordingFrameRate");
constexpr SarnRecordingFrameRate defaultRecordingFrameRate = SarnRecordingFrameRate::Fps30;
const QList<SarnRecordingFrameRate> &allRecordingFrameRates();
int recordingFrameRateRawValue(SarnRecordingFrameRate rate);
std::optional<SarnRecordingFrameRate> recordingFrameRateFromRawValue(qint64 value);
// Exactly 60 gives Fps60; every other integer Fps30.
SarnRecordingFrameRate recordingFrameRateFromStored(qint64 value);
// "30 fps", "60 fps".
QString recordingFrameRateTitle(SarnRecordingFrameRate rate);

} // namespace sarn

// Whether window recordings show the cursor: a stored Boolean only.
struct SarnRecordingCursorPreference
{
    static inline const QString storageKey = QStringLiteral("SarnViewerRecordingShowsCursor");
    static constexpr bool defaultValue = false;
};

// Whether window recordings capture the system's audio: a stored Boolean only.
struct SarnRecordingSystemAudioPreference
{
    static inline const QString storageKey = QStringLiteral("SarnViewerRecordingSystemAudio");
    static constexpr bool defaultValue = true;
};

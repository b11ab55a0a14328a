/*
 * Presents the capture and export preferences to the settings page and stores what the user picks
 * there. Option lists come from the enums, current values are read from the store on each call,
 * and the store's signals are merged into changed. Values read from the store are mapped to a
 * known case, while values coming from the page are dropped if they match none. The custom folder
 * also depends on the disk, which sends no signal here, so refreshFolderState has to be called to
 * have its state read again.
 */
#include "capturesettings.h"

#include <platform/fileviewer.h>
#include <platform/securityscopedfileaccess.h>
#include <settings/preferencesstore.h>
#include <settings/storedpreferences.h>

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the rows of a picker from the enum's cases, in list order. The raw value keeps its own
// type inside the QVariant: text for formats and locations, but a number for frame rates, which is
// why chooseFrameRate takes an int.
template<typename Enum, typename Raw, typename Title>
QVariantList options(const QList<Enum> &cases, Raw raw, Title title)
{
    QVariantList list;
    for (const Enum value : cases)
        list.append(QVariantMap{{u"rawValue"_s, raw(value)}, {u"title"_s, title(value)}});
    return list;
}

} // namespace

SarnCaptureSettings::SarnCaptureSettings(SarnPreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    using S = SarnPreferencesStore;
    // Every preference that a getter below reads has its signal in this list. A new getter needs
    // its signal added here, or its property would go stale; the signal must have the same type as
    // the others for the braced list to compile.
    for (auto signal : {&S::exportSaveLocationRawValueChanged, &S::customExportFolderPathChanged,
                        &S::imageExportFormatRawValueChanged, &S::videoExportFormatRawValueChanged,
                        &S::captureEngineRawValueChanged, &S::recordingFrameRateRawValueChanged,
                        &S::recordingShowsCursorChanged, &S::recordingCapturesSystemAudioChanged})
        connect(&preferences, signal, this, &SarnCaptureSettings::changed);
}

QVariantList SarnCaptureSettings::saveLocations() const
{
    return options(sarn::allExportSaveLocations(), sarn::exportSaveLocationRawValue,
                   sarn::exportSaveLocationTitle);
}

QVariantList SarnCaptureSettings::imageFormats() const
{
    return options(sarn::allImageExportFormats(), sarn::imageExportFormatRawValue,
                   sarn::imageExportFormatTitle);
}

QVariantList SarnCaptureSettings::videoFormats() const
{
    return options(sarn::allVideoExportFormats(), sarn::videoExportFormatRawValue,
                   sarn::videoExportFormatTitle);
}

QVariantList SarnCaptureSettings::captureEngines() const
{
    return options(sarn::allCaptureEngines(), sarn::captureEngineRawValue,
                   sarn::captureEngineTitle);
}

QVariantList SarnCaptureSettings::frameRates() const
{
    return options(sarn::allRecordingFrameRates(), sarn::recordingFrameRateRawValue,
                   sarn::recordingFrameRateTitle);
}

QString SarnCaptureSettings::saveLocationRawValue() const
{
    return sarn::exportSaveLocationRawValue(
        sarn::exportSaveLocationFromStored(m_preferences.exportSaveLocationRawValue()));
}

QString SarnCaptureSettings::saveLocationDetail() const
{
    return sarn::exportSaveLocationDetail(
        sarn::exportSaveLocationFromStored(m_preferences.exportSaveLocationRawValue()));
}

bool SarnCaptureSettings::showsCustomFolder() const
{
    // Compares the mapped case and not the stored text, so the folder row appears exactly when
    // saveLocationRawValue names the custom folder. Whether a folder has been chosen plays no
    // part.
    return sarn::exportSaveLocationFromStored(m_preferences.exportSaveLocationRawValue()) ==
           SarnExportSaveLocation::CustomFolder;
}

bool SarnCaptureSettings::hasCustomFolder() const
{
    // Tells only that a path is stored; the folder itself may be gone, which customFolderProblem
    // reports.
    return !m_preferences.customExportFolderPath().isEmpty();
}

QUrl SarnCaptureSettings::customFolderURL() const
{
    const QString path = m_preferences.customExportFolderPath();
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString SarnCaptureSettings::customFolderDisplayText() const
{
    const QString path = m_preferences.customExportFolderPath();
    if (path.isEmpty())
        return u"No folder selected."_s;
    const QString home = QDir::homePath();
    if (path == home)
        return u"~"_s;
    // The slash in the comparison keeps a sibling folder from matching. With the home folder
    // /home/user, /home/user/Exports becomes ~/Exports, while /home/user2/Exports is shown in
    // full. The cut is made at home.size(), so the slash itself stays in the text.
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString SarnCaptureSettings::customFolderProblem() const
{
    const QString path = m_preferences.customExportFolderPath();
    if (path.isEmpty())
        return {};
    // A new QFileInfo for each call reads the disk afresh, where a kept one could answer from its
    // cache. The order of the tests matters: a missing folder also fails isDir and isWritable, so
    // existence comes first for the text to name the real cause.
    const QFileInfo folder(path);
    if (!folder.exists())
        return u"This folder no longer exists. The next capture makes it again."_s;
    if (!folder.isDir())
        return u"This is no longer a folder. The next capture asks for another folder."_s;
    if (!folder.isWritable())
        return u"This folder is read-only. The next capture asks for another folder."_s;
    return {};
}

QString SarnCaptureSettings::imageFormatRawValue() const
{
    return sarn::imageExportFormatRawValue(
        sarn::imageExportFormatFromStored(m_preferences.imageExportFormatRawValue()));
}

QString SarnCaptureSettings::videoFormatRawValue() const
{
    return sarn::videoExportFormatRawValue(
        sarn::videoExportFormatFromStored(m_preferences.videoExportFormatRawValue()));
}

QString SarnCaptureSettings::captureEngineRawValue() const
{
    return sarn::captureEngineRawValue(
        sarn::captureEngineFromStored(m_preferences.captureEngineRawValue()));
}

QString SarnCaptureSettings::captureEngineDetail() const
{
    // Uses the same test as the advanced rows, so the text and the visible rows can't disagree.
    return showsAdvancedRows()
               ? u"More performance. Captures the app window directly with a different engine."_s
               : u"Captures the canvas directly. Best for most recordings."_s;
}

bool SarnCaptureSettings::showsAdvancedRows() const
{
    return sarn::captureEngineFromStored(m_preferences.captureEngineRawValue()) ==
           SarnCaptureEngine::Advanced;
}

int SarnCaptureSettings::frameRate() const
{
    // The rate is mapped to one of the offered cases before it is returned, so the picker always
    // has a matching row.
    return sarn::recordingFrameRateRawValue(
        sarn::recordingFrameRateFromStored(m_preferences.recordingFrameRateRawValue()));
}

bool SarnCaptureSettings::showsCursor() const
{
    return m_preferences.recordingShowsCursor();
}

bool SarnCaptureSettings::capturesSystemAudio() const
{
    return m_preferences.recordingCapturesSystemAudio();
}

QString SarnCaptureSettings::chooserMessage()
{
    return u"Choose where Sarn.Kelm should save exports."_s;
}

QString SarnCaptureSettings::chooserPrompt()
{
    return u"Use Folder"_s;
}

void SarnCaptureSettings::chooseSaveLocation(const QString &rawValue)
{
    // The location changes even when no custom folder has been chosen yet; the page then shows the
    // custom folder row with its "No folder selected." text.
    if (const auto location = sarn::exportSaveLocationFromRawValue(rawValue))
        m_preferences.setExportSaveLocationRawValue(sarn::exportSaveLocationRawValue(*location));
}

void SarnCaptureSettings::chooseImageFormat(const QString &rawValue)
{
    if (const auto format = sarn::imageExportFormatFromRawValue(rawValue))
        m_preferences.setImageExportFormatRawValue(sarn::imageExportFormatRawValue(*format));
}

void SarnCaptureSettings::chooseVideoFormat(const QString &rawValue)
{
    if (const auto format = sarn::videoExportFormatFromRawValue(rawValue))
        m_preferences.setVideoExportFormatRawValue(sarn::videoExportFormatRawValue(*format));
}

void SarnCaptureSettings::chooseCaptureEngine(const QString &rawValue)
{
    // Only the engine is written. The frame rate, cursor and audio preferences keep their values
    // while another engine is chosen and are there again on return.
    if (const auto engine = sarn::captureEngineFromRawValue(rawValue))
        m_preferences.setCaptureEngineRawValue(sarn::captureEngineRawValue(*engine));
}

void SarnCaptureSettings::chooseFrameRate(int framesPerSecond)
{
    // A number that is not one of the offered rates is ignored, not rounded to the nearest.
    if (const auto rate = sarn::recordingFrameRateFromRawValue(framesPerSecond))
        m_preferences.setRecordingFrameRateRawValue(sarn::recordingFrameRateRawValue(*rate));
}

void SarnCaptureSettings::setShowsCursor(bool shows)
{
    m_preferences.setRecordingShowsCursor(shows);
}

void SarnCaptureSettings::setCapturesSystemAudio(bool captures)
{
    m_preferences.setRecordingCapturesSystemAudio(captures);
}

void SarnCaptureSettings::useChosenFolder(const QUrl &folder)
{
    // An empty or remote URL has no local path to store, so the folder chosen earlier stays.
    if (!folder.isLocalFile())
        return;
    // Remembered before the path is stored, because storing can signal changed and let listeners
    // act on the new folder at once.
    SecurityScopedFileAccess::rememberBookmark(folder);
    // Cleaning drops a trailing slash and resolves dot segments: /home/user/ is stored as
    // /home/user, which customFolderDisplayText can then recognise as the home folder. The save
    // location preference is left as it is.
    m_preferences.setCustomExportFolderPath(QDir::cleanPath(folder.toLocalFile()));
}

void SarnCaptureSettings::revealCustomFolder() const
{
    const QUrl folder = customFolderURL();
    if (folder.isEmpty())
        return;
    // The file manager opens the folder's parent with the folder selected; a desktop without
    // that service opens the folder itself.
    sarn::showInFileManager(folder);
}

void SarnCaptureSettings::refreshFolderState()
{
    // Stored values are untouched; the signal alone makes bindings call customFolderProblem again,
    // for example after the folder was deleted or made read-only outside the application.
    Q_EMIT changed();
}

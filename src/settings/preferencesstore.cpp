/*
 * Gives typed access to the settings: each getter reads one key through the reader for its type,
 * with a default, and each setter passes the new value to write() along with the signal to send.
 * The values live in the QSettings object and not in members, so a getter costs a lookup and a
 * conversion each time. Setters find out whether the value changes by calling their own getter
 * before anything is stored. Raw values are neither checked on the way in nor on the way out;
 * turning an unknown one into a usable case is left to the FromStored functions of the stored
 * preferences.
 */
#include "preferencesstore.h"

#include "storedpreferences.h"

#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window's own keys beside those of the settings window.
const QString gridIsVisibleKey = u"SarnViewerGridIsVisible"_s;
// The strings in this group are the names in the settings file: renaming one makes a value saved
// earlier read as the default.
const QString gridMarginPercentKey = u"SarnViewerGridMarginPercent"_s;
const QString gridOpacityPercentKey = u"SarnViewerGridOpacityPercent"_s;
const QString gridColumnsKey = u"SarnViewerGridColumns"_s;
const QString gridRowsKey = u"SarnViewerGridRows"_s;
const QString sidebarWidthKey = u"SarnViewerSidebarWidth"_s;
const QString frameMirrorWidthKey = u"SarnViewerFrameMirrorContentWidth"_s;
const QString frameMirrorHeightKey = u"SarnViewerFrameMirrorContentHeight"_s;
const QString sidebarPlacementKey = u"SarnViewerSidebarPlacement"_s;
const QString recentFilesKey = u"SarnViewerRecentSarnFiles"_s;
const QString mobileRemoteEnabledKey = u"SarnViewerMobileRemoteEnabled"_s;

// Bool and Double are left out on purpose of the readers: readBool() tests for Bool itself, and
// readInteger() gives the default for a stored double, even 3.0.
bool isIntegerType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

// m_ownedSettings stays empty here, so destroying the store leaves the caller's QSettings alone.
SarnPreferencesStore::SarnPreferencesStore(QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{}

// m_settings takes its pointer from m_ownedSettings, which works because the class declares
// m_ownedSettings first and members are built in that order. Keep the two declarations in this
// order.
SarnPreferencesStore::SarnPreferencesStore(const QString &iniFilePath, QObject *parent)
    : QObject(parent)
    , m_ownedSettings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
    , m_settings(m_ownedSettings.get())
{}

// Defined here and not in the header, where QSettings is only forward-declared: unique_ptr needs
// the full type to delete it.
SarnPreferencesStore::~SarnPreferencesStore() = default;

SarnPreferencesStore &SarnPreferencesStore::shared()
{
    // Both objects are built on the first call. Statics are destroyed in reverse order, so the
    // store goes before the settings it points to; swapping the lines would not even let the store
    // be built.
    static QSettings settings;
    static SarnPreferencesStore store(&settings);
    return store;
}

// Values read back from a file are texts; values written in this run keep their type. Both
// forms are read, and anything else is the default, as a value of the wrong type would be.
QString SarnPreferencesStore::readText(const QString &key, const QString &defaultValue) const
{
    // A missing key gives an invalid QVariant, which is not a QString and so ends at the default.
    // An empty text is a value and is returned as it is. An unquoted comma in a hand-edited INI
    // value makes QSettings return a string list, which also reads as the default.
    const QVariant value = m_settings->value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : defaultValue;
}

qint64 SarnPreferencesStore::readInteger(const QString &key, qint64 defaultValue) const
{
    const QVariant value = m_settings->value(key);
    // This stays false unless a conversion below succeeds, so a missing key, another type and
    // unreadable text all share the one fallback.
    bool ok = false;
    qint64 result = 0;
    // Text is trimmed, so " 60 " gives 60, while "59.9" or a number beyond 64 bits fails to parse
    // and gives the default.
    if (isIntegerType(value))
        result = value.toLongLong(&ok);
    else if (value.typeId() == QMetaType::QString)
        result = value.toString().trimmed().toLongLong(&ok);
    return ok ? result : defaultValue;
}

double SarnPreferencesStore::readDouble(const QString &key, double defaultValue) const
{
    const QVariant value = m_settings->value(key);
    bool ok = false;
    double result = 0;
    // Integers are taken too, so a width written as a whole number needs no conversion by the
    // writer. Text is read with a decimal point whatever the system's locale is, and "nan" parses,
    // so a NaN can come back from a file.
    if (isIntegerType(value) || value.typeId() == QMetaType::Double)
        result = value.toDouble(&ok);
    else if (value.typeId() == QMetaType::QString)
        result = value.toString().trimmed().toDouble(&ok);
    return ok ? result : defaultValue;
}

bool SarnPreferencesStore::readBool(const QString &key, bool defaultValue) const
{
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // As a number, anything but 0 is true; as text only "1" and "true" are. A stored 2 therefore
    // reads as true while it keeps its type, and as the default once it is the text "2".
    if (isIntegerType(value))
        return value.toLongLong() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // The match is case-sensitive: "True" or "yes" fits neither test and falls through to the
        // default.
        if (text == u"true"_s || text == u"1"_s)
            return true;
        if (text == u"false"_s || text == u"0"_s)
            return false;
    }
    return defaultValue;
}

// The setters work out changesValue as an argument, so their getter has run against the old value
// before this body stores the new one. Moving that comparison below setValue() would compare the
// new value with itself and no signal would be sent. The member pointer lets this one body send
// whichever signal the setter names.
void SarnPreferencesStore::write(const QString &key, const QVariant &value, bool changesValue,
                                 Signal changed)
{
    m_settings->setValue(key, value);
    // Sent after the store, so a listener that reads the property back gets the new value.
    if (changesValue)
        Q_EMIT(this->*changed)();
}

QString SarnPreferencesStore::appearanceModeRawValue() const
{
    // The text is returned unchecked: a stored "purple" comes back as "purple" and becomes a mode
    // only in appearanceModeFromStored().
    return readText(sarn::appearanceModeStorageKey,
                    sarn::appearanceModeRawValue(sarn::defaultAppearanceMode));
}

void SarnPreferencesStore::setAppearanceModeRawValue(const QString &value)
{
    write(sarn::appearanceModeStorageKey, value, appearanceModeRawValue() != value,
          &SarnPreferencesStore::appearanceModeRawValueChanged);
}

QString SarnPreferencesStore::editorBackgroundModeRawValue() const
{
    return readText(sarn::editorBackgroundModeStorageKey,
                    sarn::editorBackgroundModeRawValue(sarn::defaultEditorBackgroundMode));
}

void SarnPreferencesStore::setEditorBackgroundModeRawValue(const QString &value)
{
    write(sarn::editorBackgroundModeStorageKey, value, editorBackgroundModeRawValue() != value,
          &SarnPreferencesStore::editorBackgroundModeRawValueChanged);
}

QString SarnPreferencesStore::editorBackgroundCustomColorHex() const
{
    return readText(sarn::editorBackgroundCustomColorStorageKey,
                    sarn::editorBackgroundDefaultCustomColorHex);
}

void SarnPreferencesStore::setEditorBackgroundCustomColorHex(const QString &value)
{
    // The comparison is of texts, not colours, so replacing "#FF0000" with "#ff0000" sends the
    // signal though the colour is the same.
    write(sarn::editorBackgroundCustomColorStorageKey, value,
          editorBackgroundCustomColorHex() != value,
          &SarnPreferencesStore::editorBackgroundCustomColorHexChanged);
}

QString SarnPreferencesStore::exportSaveLocationRawValue() const
{
    return readText(sarn::exportSaveLocationStorageKey,
                    sarn::exportSaveLocationRawValue(sarn::defaultExportSaveLocation));
}

void SarnPreferencesStore::setExportSaveLocationRawValue(const QString &value)
{
    write(sarn::exportSaveLocationStorageKey, value, exportSaveLocationRawValue() != value,
          &SarnPreferencesStore::exportSaveLocationRawValueChanged);
}

QString SarnPreferencesStore::customExportFolderPath() const
{
    // A missing key and a stored empty path read alike, so clearing a path that was never set
    // stores the key but sends no signal.
    return readText(sarn::exportSaveLocationCustomFolderPathStorageKey, QString());
}

void SarnPreferencesStore::setCustomExportFolderPath(const QString &value)
{
    write(sarn::exportSaveLocationCustomFolderPathStorageKey, value,
          customExportFolderPath() != value, &SarnPreferencesStore::customExportFolderPathChanged);
}

QString SarnPreferencesStore::imageExportFormatRawValue() const
{
    return readText(sarn::imageExportFormatStorageKey,
                    sarn::imageExportFormatRawValue(sarn::defaultImageExportFormat));
}

void SarnPreferencesStore::setImageExportFormatRawValue(const QString &value)
{
    write(sarn::imageExportFormatStorageKey, value, imageExportFormatRawValue() != value,
          &SarnPreferencesStore::imageExportFormatRawValueChanged);
}

QString SarnPreferencesStore::videoExportFormatRawValue() const
{
    return readText(sarn::videoExportFormatStorageKey,
                    sarn::videoExportFormatRawValue(sarn::defaultVideoExportFormat));
}

void SarnPreferencesStore::setVideoExportFormatRawValue(const QString &value)
{
    write(sarn::videoExportFormatStorageKey, value, videoExportFormatRawValue() != value,
          &SarnPreferencesStore::videoExportFormatRawValueChanged);
}

QString SarnPreferencesStore::captureEngineRawValue() const
{
    return readText(sarn::captureEngineStorageKey,
                    sarn::captureEngineRawValue(sarn::defaultCaptureEngine));
}

void SarnPreferencesStore::setCaptureEngineRawValue(const QString &value)
{
    write(sarn::captureEngineStorageKey, value, captureEngineRawValue() != value,
          &SarnPreferencesStore::captureEngineRawValueChanged);
}

qint64 SarnPreferencesStore::recordingFrameRateRawValue() const
{
    // Whatever integer is stored is returned, 45 for instance; recordingFrameRateFromStored() then
    // turns everything but 60 into 30.
    return readInteger(sarn::recordingFrameRateStorageKey,
                       sarn::recordingFrameRateRawValue(sarn::defaultRecordingFrameRate));
}

void SarnPreferencesStore::setRecordingFrameRateRawValue(qint64 value)
{
    write(sarn::recordingFrameRateStorageKey, value, recordingFrameRateRawValue() != value,
          &SarnPreferencesStore::recordingFrameRateRawValueChanged);
}

bool SarnPreferencesStore::recordingShowsCursor() const
{
    return readBool(SarnRecordingCursorPreference::storageKey,
                    SarnRecordingCursorPreference::defaultValue);
}

void SarnPreferencesStore::setRecordingShowsCursor(bool value)
{
    write(SarnRecordingCursorPreference::storageKey, value, recordingShowsCursor() != value,
          &SarnPreferencesStore::recordingShowsCursorChanged);
}

bool SarnPreferencesStore::recordingCapturesSystemAudio() const
{
    return readBool(SarnRecordingSystemAudioPreference::storageKey,
                    SarnRecordingSystemAudioPreference::defaultValue);
}

void SarnPreferencesStore::setRecordingCapturesSystemAudio(bool value)
{
    write(SarnRecordingSystemAudioPreference::storageKey, value,
          recordingCapturesSystemAudio() != value,
          &SarnPreferencesStore::recordingCapturesSystemAudioChanged);
}

bool SarnPreferencesStore::gridIsVisible() const
{
    return readBool(gridIsVisibleKey, false);
}

void SarnPreferencesStore::setGridIsVisible(bool value)
{
    write(gridIsVisibleKey, value, gridIsVisible() != value,
          &SarnPreferencesStore::gridIsVisibleChanged);
}

double SarnPreferencesStore::gridMarginPercent() const
{
    // Used until a value is stored. Neither this percentage nor the opacity below is limited to a
    // range here.
    return readDouble(gridMarginPercentKey, 3);
}

// Written as !(a == b) so that a NaN on either side counts as a change.
void SarnPreferencesStore::setGridMarginPercent(double value)
{
    write(gridMarginPercentKey, value, !(gridMarginPercent() == value),
          &SarnPreferencesStore::gridMarginPercentChanged);
}

double SarnPreferencesStore::gridOpacityPercent() const
{
    return readDouble(gridOpacityPercentKey, 40);
}

void SarnPreferencesStore::setGridOpacityPercent(double value)
{
    // NaN never equals itself, so assigning NaN twice in a row sends the signal both times.
    write(gridOpacityPercentKey, value, !(gridOpacityPercent() == value),
          &SarnPreferencesStore::gridOpacityPercentChanged);
}

qint64 SarnPreferencesStore::gridColumns() const
{
    // Neither count has a lower limit here: a stored 0 or negative number is returned as it is.
    return readInteger(gridColumnsKey, 1);
}

void SarnPreferencesStore::setGridColumns(qint64 value)
{
    // The comparison is with the value as read, defaults included. With no key stored, setting 1
    // equals the default, so the key is written without a signal; setting 2 sends one.
    write(gridColumnsKey, value, gridColumns() != value, &SarnPreferencesStore::gridColumnsChanged);
}

qint64 SarnPreferencesStore::gridRows() const
{
    return readInteger(gridRowsKey, 1);
}

void SarnPreferencesStore::setGridRows(qint64 value)
{
    write(gridRowsKey, value, gridRows() != value, &SarnPreferencesStore::gridRowsChanged);
}

double SarnPreferencesStore::editorSidebarWidth() const
{
    return readDouble(sidebarWidthKey, 312);
}

void SarnPreferencesStore::setEditorSidebarWidth(double value)
{
    write(sidebarWidthKey, value, !(editorSidebarWidth() == value),
          &SarnPreferencesStore::editorSidebarWidthChanged);
}

double SarnPreferencesStore::frameMirrorContentWidth() const
{
    return readDouble(frameMirrorWidthKey, 0);
}

void SarnPreferencesStore::setFrameMirrorContentWidth(double value)
{
    // Width and height share one signal. Setting both in turn can send it twice, and a listener
    // called after the first sees the new width with the old height.
    write(frameMirrorWidthKey, value, !(frameMirrorContentWidth() == value),
          &SarnPreferencesStore::frameMirrorContentSizeChanged);
}

double SarnPreferencesStore::frameMirrorContentHeight() const
{
    return readDouble(frameMirrorHeightKey, 0);
}

void SarnPreferencesStore::setFrameMirrorContentHeight(double value)
{
    write(frameMirrorHeightKey, value, !(frameMirrorContentHeight() == value),
          &SarnPreferencesStore::frameMirrorContentSizeChanged);
}

QString SarnPreferencesStore::editorSidebarPlacementRawValue() const
{
    return readText(sidebarPlacementKey, u"leading"_s);
}

void SarnPreferencesStore::setEditorSidebarPlacementRawValue(const QString &value)
{
    write(sidebarPlacementKey, value, editorSidebarPlacementRawValue() != value,
          &SarnPreferencesStore::editorSidebarPlacementRawValueChanged);
}

bool SarnPreferencesStore::mobileRemoteEnabled() const
{
    // Text that is no readable boolean, such as "on", also gives false, so a damaged value leaves
    // this off.
    return readBool(mobileRemoteEnabledKey, false);
}

void SarnPreferencesStore::setMobileRemoteEnabled(bool value)
{
    write(mobileRemoteEnabledKey, value, mobileRemoteEnabled() != value,
          &SarnPreferencesStore::mobileRemoteEnabledChanged);
}

QString SarnPreferencesStore::recentFilesStorage() const
{
    // The default is an empty JSON list, so a reader can parse it like a stored one. The text is
    // not checked for being JSON.
    return readText(recentFilesKey, u"[]"_s);
}

void SarnPreferencesStore::setRecentFilesStorage(const QString &value)
{
    // Compared as text: the same list written with other spacing counts as a change.
    write(recentFilesKey, value, recentFilesStorage() != value,
          &SarnPreferencesStore::recentFilesStorageChanged);
}

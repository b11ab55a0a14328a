// The user defaults the main windows and the settings window share. Every property reads through
// to QSettings on each access, so a key written anywhere reads back everywhere, and writes
// through on each assignment. QSettings objects do not tell each other of writes: every window
// goes through the one shared() store, whose signals reach all of them at once. A missing key, or
// a stored value of the wrong type, reads as the default; nothing is written until assigned.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

class SarnPreferencesStore : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(QString appearanceModeRawValue
               READ appearanceModeRawValue WRITE setAppearanceModeRawValue
               NOTIFY appearanceModeRawValueChanged)
    Q_PROPERTY(QString editorBackgroundModeRawValue
               READ editorBackgroundModeRawValue WRITE setEditorBackgroundModeRawValue
               NOTIFY editorBackgroundModeRawValueChanged)
    Q_PROPERTY(QString editorBackgroundCustomColorHex
               READ editorBackgroundCustomColorHex WRITE setEditorBackgroundCustomColorHex
               NOTIFY editorBackgroundCustomColorHexChanged)
    Q_PROPERTY(QString exportSaveLocationRawValue
               READ exportSaveLocationRawValue WRITE setExportSaveLocationRawValue
               NOTIFY exportSaveLocationRawValueChanged)
    Q_PROPERTY(QString customExportFolderPath
               READ customExportFolderPath WRITE setCustomExportFolderPath
               NOTIFY customExportFolderPathChanged)
    Q_PROPERTY(QString imageExportFormatRawValue
               READ imageExportFormatRawValue WRITE setImageExportFormatRawValue
               NOTIFY imageExportFormatRawValueChanged)
    Q_PROPERTY(QString videoExportFormatRawValue
               READ videoExportFormatRawValue WRITE setVideoExportFormatRawValue
               NOTIFY videoExportFormatRawValueChanged)
    Q_PROPERTY(QString captureEngineRawValue
               READ captureEngineRawValue WRITE setCaptureEngineRawValue
               NOTIFY captureEngineRawValueChanged)
    Q_PROPERTY(qint64 recordingFrameRateRawValue
               READ recordingFrameRateRawValue WRITE setRecordingFrameRateRawValue
               NOTIFY recordingFrameRateRawValueChanged)
    Q_PROPERTY(bool recordingShowsCursor
               READ recordingShowsCursor WRITE setRecordingShowsCursor
               NOTIFY recordingShowsCursorChanged)
    Q_PROPERTY(bool recordingCapturesSystemAudio
               READ recordingCapturesSystemAudio WRITE setRecordingCapturesSystemAudio
               NOTIFY recordingCapturesSystemAudioChanged)
    Q_PROPERTY(bool gridIsVisible
               READ gridIsVisible WRITE setGridIsVisible NOTIFY gridIsVisibleChanged)
    Q_PROPERTY(double gridMarginPercent
               READ gridMarginPercent WRITE setGridMarginPercent NOTIFY gridMarginPercentChanged)
    Q_PROPERTY(double gridOpacityPercent
               READ gridOpacityPercent WRITE setGridOpacityPercent
               NOTIFY gridOpacityPercentChanged)
    Q_PROPERTY(qint64 gridColumns READ gridColumns WRITE setGridColumns NOTIFY gridColumnsChanged)
    Q_PROPERTY(qint64 gridRows READ gridRows WRITE setGridRows NOTIFY gridRowsChanged)
    // Points, as stored; clamped where it is used.
    Q_PROPERTY(double editorSidebarWidth
               READ editorSidebarWidth WRITE setEditorSidebarWidth
               NOTIFY editorSidebarWidthChanged)
    // The content size the user last gave the frame mirror window; 0 until then.
    Q_PROPERTY(double frameMirrorContentWidth
               READ frameMirrorContentWidth WRITE setFrameMirrorContentWidth
               NOTIFY frameMirrorContentSizeChanged)
    Q_PROPERTY(double frameMirrorContentHeight
               READ frameMirrorContentHeight WRITE setFrameMirrorContentHeight
               NOTIFY frameMirrorContentSizeChanged)
    Q_PROPERTY(QString editorSidebarPlacementRawValue
               READ editorSidebarPlacementRawValue WRITE setEditorSidebarPlacementRawValue
               NOTIFY editorSidebarPlacementRawValueChanged)
    // Whether phones may find and ask to control the app; off until the user turns it on.
    Q_PROPERTY(bool mobileRemoteEnabled
               READ mobileRemoteEnabled WRITE setMobileRemoteEnabled
               NOTIFY mobileRemoteEnabledChanged)
    // The recent-files list as one JSON text.
    Q_PROPERTY(QString recentFilesStorage
               READ recentFilesStorage WRITE setRecentFilesStorage
               NOTIFY recentFilesStorageChanged)
    // clang-format on

public:
    // Over settings that the caller keeps alive for the store's life.
    explicit SarnPreferencesStore(QSettings *settings, QObject *parent = nullptr);
    // Over an INI file of its own.
    explicit SarnPreferencesStore(const QString &iniFilePath, QObject *parent = nullptr);
    ~SarnPreferencesStore() override;

    // The process-wide store over the application's default QSettings; the organisation and
    // application names must be set before the first call.
    static SarnPreferencesStore &shared();

    QSettings &settings() const { return *m_settings; }

    QString appearanceModeRawValue() const;
    void setAppearanceModeRawValue(const QString &value);
    QString editorBackgroundModeRawValue() const;
    void setEditorBackgroundModeRawValue(const QString &value);
    QString editorBackgroundCustomColorHex() const;
    void setEditorBackgroundCustomColorHex(const QString &value);
    QString exportSaveLocationRawValue() const;
    void setExportSaveLocationRawValue(const QString &value);
    QString customExportFolderPath() const;
    void setCustomExportFolderPath(const QString &value);
    QString imageExportFormatRawValue() const;
    void setImageExportFormatRawValue(const QString &value);
    QString videoExportFormatRawValue() const;
    void setVideoExportFormatRawValue(const QString &value);
    QString captureEngineRawValue() const;
    void setCaptureEngineRawValue(const QString &value);
    qint64 recordingFrameRateRawValue() const;
    void setRecordingFrameRateRawValue(qint64 value);
    bool recordingShowsCursor() const;
    void setRecordingShowsCursor(bool value);
    bool recordingCapturesSystemAudio() const;
    void setRecordingCapturesSystemAudio(bool value);
    bool gridIsVisible() const;
    void setGridIsVisible(bool value);
    double gridMarginPercent() const;
    void setGridMarginPercent(double value);
    double gridOpacityPercent() const;
    void setGridOpacityPercent(double value);
    qint64 gridColumns() const;
    void setGridColumns(qint64 value);
    qint64 gridRows() const;
    void setGridRows(qint64 value);
    double editorSidebarWidth() const;
    void setEditorSidebarWidth(double value);
    double frameMirrorContentWidth() const;
    void setFrameMirrorContentWidth(double value);
    double frameMirrorContentHeight() const;
    void setFrameMirrorContentHeight(double value);
    QString editorSidebarPlacementRawValue() const;
    void setEditorSidebarPlacementRawValue(const QString &value);
    bool mobileRemoteEnabled() const;
    void setMobileRemoteEnabled(bool value);
    QString recentFilesStorage() const;
    void setRecentFilesStorage(const QString &value);

Q_SIGNALS:
    void appearanceModeRawValueChanged();
    void editorBackgroundModeRawValueChanged();
    void editorBackgroundCustomColorHexChanged();
    void exportSaveLocationRawValueChanged();
    void customExportFolderPathChanged();
    void imageExportFormatRawValueChanged();
    void videoExportFormatRawValueChanged();
    void captureEngineRawValueChanged();
    void recordingFrameRateRawValueChanged();
    void recordingShowsCursorChanged();
    void recordingCapturesSystemAudioChanged();
    void gridIsVisibleChanged();
    void gridMarginPercentChanged();
    void gridOpacityPercentChanged();
    void gridColumnsChanged();
    void gridRowsChanged();
    void editorSidebarWidthChanged();
    void frameMirrorContentSizeChanged();
    void editorSidebarPlacementRawValueChanged();
    void mobileRemoteEnabledChanged();
    void recentFilesStorageChanged();

private:
    using Signal = void (SarnPreferencesStore::*)();

    QString readText(const QString &key, const QString &defaultValue) const;
    qint64 readInteger(const QString &key, qint64 defaultValue) const;
    double readDouble(const QString &key, double defaultValue) const;
    bool readBool(const QString &key, bool defaultValue) const;
    // Writes even an unchanged value, so that the key is present from now on.
    void write(const QString &key, const QVariant &value, bool changesValue, Signal changed);

    std::unique_ptr<QSettings> m_ownedSettings;
    QSettings *m_settings;
};

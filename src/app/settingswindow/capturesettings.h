// The Capture and Files section: where captures are saved (with the custom folder and why it may
// not take captures now), the still and video formats, the capture engine, and for the advanced
// engine the frame rate, the pointer and the computer's audio. Every value is read from the
// store and written there the moment it is chosen; the windows read it at their next capture.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SarnPreferencesStore;

class SarnCaptureSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window has it.")
    // clang-format off
    // Each list: [{rawValue, title}] in the picker's order (the frame rates' raw values are
    // integers).
    Q_PROPERTY(QVariantList saveLocations READ saveLocations CONSTANT)
    Q_PROPERTY(QVariantList imageFormats READ imageFormats CONSTANT)
    Q_PROPERTY(QVariantList videoFormats READ videoFormats CONSTANT)
    Q_PROPERTY(QVariantList captureEngines READ captureEngines CONSTANT)
    Q_PROPERTY(QVariantList frameRates READ frameRates CONSTANT)
    Q_PROPERTY(QString saveLocationRawValue READ saveLocationRawValue NOTIFY changed)
    Q_PROPERTY(QString saveLocationDetail READ saveLocationDetail NOTIFY changed)
    Q_PROPERTY(bool showsCustomFolder READ showsCustomFolder NOTIFY changed)
    Q_PROPERTY(bool hasCustomFolder READ hasCustomFolder NOTIFY changed)
    Q_PROPERTY(QUrl customFolderURL READ customFolderURL NOTIFY changed)
    // The folder with the home folder as "~", or "No folder selected.".
    Q_PROPERTY(QString customFolderDisplayText READ customFolderDisplayText NOTIFY changed)
    // Why the chosen folder cannot take captures now, and what captures do instead; empty
    // while it can.
    Q_PROPERTY(QString customFolderProblem READ customFolderProblem NOTIFY changed)
    Q_PROPERTY(QString imageFormatRawValue READ imageFormatRawValue NOTIFY changed)
    Q_PROPERTY(QString videoFormatRawValue READ videoFormatRawValue NOTIFY changed)
    Q_PROPERTY(QString captureEngineRawValue READ captureEngineRawValue NOTIFY changed)
    Q_PROPERTY(QString captureEngineDetail READ captureEngineDetail NOTIFY changed)
    Q_PROPERTY(bool showsAdvancedRows READ showsAdvancedRows NOTIFY changed)
    Q_PROPERTY(int frameRate READ frameRate NOTIFY changed)
    Q_PROPERTY(bool showsCursor READ showsCursor NOTIFY changed)
    Q_PROPERTY(bool capturesSystemAudio READ capturesSystemAudio NOTIFY changed)
    // clang-format on

public:
    // The store must outlive the section.
    explicit SarnCaptureSettings(SarnPreferencesStore &preferences, QObject *parent = nullptr);

    QVariantList saveLocations() const;
    QVariantList imageFormats() const;
    QVariantList videoFormats() const;
    QVariantList captureEngines() const;
    QVariantList frameRates() const;
    QString saveLocationRawValue() const;
    QString saveLocationDetail() const;
    bool showsCustomFolder() const;
    bool hasCustomFolder() const;
    QUrl customFolderURL() const;
    QString customFolderDisplayText() const;
    QString customFolderProblem() const;
    QString imageFormatRawValue() const;
    QString videoFormatRawValue() const;
    QString captureEngineRawValue() const;
    QString captureEngineDetail() const;
    bool showsAdvancedRows() const;
    int frameRate() const;
    bool showsCursor() const;
    bool capturesSystemAudio() const;

    static QString chooserMessage();
    static QString chooserPrompt();

    // Unknown raw values change nothing.
    Q_INVOKABLE void chooseSaveLocation(const QString &rawValue);
    Q_INVOKABLE void chooseImageFormat(const QString &rawValue);
    Q_INVOKABLE void chooseVideoFormat(const QString &rawValue);
    Q_INVOKABLE void chooseCaptureEngine(const QString &rawValue);
    Q_INVOKABLE void chooseFrameRate(int framesPerSecond);
    Q_INVOKABLE void setShowsCursor(bool shows);
    Q_INVOKABLE void setCapturesSystemAudio(bool captures);
    // The folder panel's answer: remembered for later captures and stored; the save location
    // stays as it is. Anything but a local folder is ignored.
    Q_INVOKABLE void useChosenFolder(const QUrl &folder);
    // Shows the custom folder in the desktop's file manager.
    Q_INVOKABLE void revealCustomFolder() const;
    // The folder may have gone or changed its permissions since it was last looked at.
    Q_INVOKABLE void refreshFolderState();

Q_SIGNALS:
    void changed();

private:
    SarnPreferencesStore &m_preferences;
};

// The window's standalone export: the command opens the sheet; its Export asks where to save,
// then one worker makes the document's text with the editor's current state and runs the
// exporter (icon, staging, archive), reporting its progress to the sheet. The result ends in the
// completion alert, or in a notice saying what failed. One export runs at a time per window.
#pragma once

#include "standaloneexportsheet.h"

#include <export/standaloneconfiguration.h>

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class CanvasIconSource;
class MainWindowState;
class SarnErrorNotice;
class WindowDialogs;

// Where the exporter's inputs from the installation come from.
struct StandalonePlayerFiles
{
    QString executable;
    QString viewerFolder;
};

class StandaloneExportFlow : public QObject
{
    Q_OBJECT

public:
    // canvasIcon: where the sheet's canvas icon comes from; none: the sheet offers none.
    StandaloneExportFlow(MainWindowState &state, WindowDialogs &dialogs, SarnErrorNotice &notice,
                         CanvasIconSource *canvasIcon = nullptr, QObject *parent = nullptr);
    ~StandaloneExportFlow() override;

    StandaloneExportSheet *sheet() const { return m_sheet; }
    // The sarn-player beside the running program, else the one this build made; the editor
    // runtime's folder the running program loads.
    static StandalonePlayerFiles locatedPlayerFiles();

    void presentStandaloneExportSheet();
    void exportStandaloneApp(const SarnStandaloneExportDraft &draft);
    bool isStandaloneExporting() const { return m_isExporting; }
    // For tests: the staging folder's parent.
    void setTemporaryFolder(const QString &folder) { m_temporaryFolder = folder; }

Q_SIGNALS:
    // An archive was written (before its alert is answered).
    void standaloneExportWritten(const QUrl &outputURL);
    void standaloneExportFailed(const QString &message);

private:
    struct Outcome;
    void chooseIconImage();
    void useCanvasAsIcon();
    void chooseOutput(const SarnStandaloneExportDraft &draft, const QUrl &chosen);
    void begin(const SarnStandaloneExportDraft &draft, const QUrl &output);
    void finish(const Outcome &outcome, SarnStandaloneDistributionFormat format);

    MainWindowState &m_state;
    WindowDialogs &m_dialogs;
    SarnErrorNotice &m_notice;
    CanvasIconSource *m_canvasIcon = nullptr;
    StandaloneExportSheet *m_sheet = nullptr;
    // Moves on with each showing of the sheet: a picture taken for an earlier one is dropped.
    quint64 m_showing = 0;
    QString m_temporaryFolder;
    bool m_isExporting = false;
};

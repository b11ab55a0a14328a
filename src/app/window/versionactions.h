// Switching to another saved version of the open document and deleting one, both in memory:
// the document text is rewritten and the editor refilled; nothing reaches the file before the
// next save. A switch lets the old canvas slide out for 0.14 s before the new version shows.
#pragma once

#include "errornotice.h"
#include "fileflowhost.h"
#include "mainwindowsettings.h"

#include <document/sarndocument.h>
#include <runtime/editorclock.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>

class MainWindowState;

class VersionActions : public QObject
{
    Q_OBJECT

public:
    // What the window's document road offers the actions.
    struct Hooks
    {
        // The document's text with the editor's live state written into it. Throws on failure.
        std::function<QByteArray(const SarnDocument &)> documentTextWithCurrentState;
        // Refills the editor from a document under the given load id (also resets the undo
        // history and takes the clean snapshot when isDirty is false).
        std::function<void(const SarnDocument &document, bool isDirty, bool openSidebar,
                           bool exitFullscreen, const QUuid &loadID)>
            applyDocumentState;
        // Arms the load time-out for a load id.
        std::function<void(const QUuid &loadID)> startPreviewLoadTimeout;
        // Stops a running recording and drops its output; may stay unset.
        std::function<void()> resetVideoRecording;
    };

    // How long the old canvas slides out before a switched version is applied.
    static constexpr std::chrono::milliseconds versionSwitchDelay{140};
    static constexpr SarnTimingCurveAnimation versionExitAnimation =
        SarnMainWindowSettings::previewLoadingAnimation;
    // The spring in which the switched or trimmed document is shown.
    static constexpr SarnSpring versionShowAnimation{0.34, 0.86, 0};

    VersionActions(MainWindowState &state, FileFlowHost &host, SarnErrorNotice &notice, Hooks hooks,
                   EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);

    // Makes the version the active one, after the slide-out; the dirty flag keeps its value.
    void selectHistoryVersion(const QString &id);
    // Asks first; Delete removes the version and leaves the document dirty.
    void deleteHistoryVersion(const QString &id);

    // The question asked before a deletion.
    static FileFlowHost::Alert historyVersionDeletionAlert(const SarnHistoryVersion &version);

private:
    void confirmHistoryVersionDeletion(const SarnHistoryVersion &version,
                                       std::function<void(bool)> done);
    void removeHistoryVersion(const QString &id);
    void showSelectedVersionDocument(const SarnDocument &document, bool wasDirty,
                                     const QUuid &loadID);
    void showDocumentAfterVersionDeletion(const SarnDocument &document);
    SarnDocument documentWithCurrentState(const SarnDocument &document) const;
    void resetVideoRecording() const;

    MainWindowState &m_state;
    FileFlowHost &m_host;
    SarnErrorNotice &m_notice;
    Hooks m_hooks;
    EditorClock &m_clock;
};

// Switching to another saved version of the open document and deleting one, both in memory:
// the document text is rewritten (on the flows' worker, with the renderer's payload) and the
// editor refilled; nothing reaches the file before the next save, so both leave the document
// with unsaved changes. A switch lets the old canvas slide out for 0.14 s, and the new version
// shows once that is over and its document is ready.
#pragma once

#include "documentloading.h"

#include <app/window/errornotice.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <document/sarndocument.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <chrono>
#include <exception>
#include <optional>

class VersionActions : public QObject
{
    Q_OBJECT

public:
    // How long the old canvas slides out before a switched version is applied.
    static constexpr std::chrono::milliseconds versionSwitchDelay{140};
    static constexpr SarnTimingCurveAnimation versionExitAnimation =
        SarnMainWindowSettings::previewLoadingAnimation;
    // The spring in which the switched or trimmed document is shown.
    static constexpr SarnSpring versionShowAnimation{0.34, 0.86, 0};

    VersionActions(MainWindowState &state, FileFlowHost &host, SarnErrorNotice &notice,
                   DocumentStateHost &documents, EditorClock &clock = EditorClock::system(),
                   QObject *parent = nullptr);

    // The open document's saved versions as the window lists them (id, title, isActive); none
    // when the window offers no selection.
    QVariantList historyEntries(bool allowsSelection) const;
    // Makes the version the active one, after the slide-out. The document then counts as changed
    // (the file names another version) until it is saved, or until the file's own version is
    // shown again with nothing else changed.
    void selectHistoryVersion(const QString &id);
    // Asks first; Delete removes the version and leaves the document dirty.
    void deleteHistoryVersion(const QString &id);

    // The question asked before a deletion.
    static FileFlowHost::Alert historyVersionDeletionAlert(const SarnHistoryVersion &version);

private:
    // A switch under way: the canvas sliding out, the document being made ready on the worker.
    struct PendingSwitch
    {
        QUuid loadID;
        // The session shown when the switch began: a load since (another document, a reload)
        // replaced it and owns the canvas now.
        QPointer<EditorSession> session;
        std::optional<SarnSavedVersionState> saved;
        std::optional<SarnDocumentPreparation> prepared;
        bool hasSlidOut = false;
    };
    void confirmHistoryVersionDeletion(const SarnHistoryVersion &version,
                                       std::function<void(bool)> done);
    void removeHistoryVersion(const QString &id);
    // Whether the switch to this load is still the one wanted.
    bool isCurrentSwitch(const QUuid &loadID) const;
    void showSwitchedVersionWhenReady();
    void showSelectedVersionDocument(const SarnDocument &document,
                                     const SarnRendererPayload &rendererPayload,
                                     const std::optional<SarnSavedVersionState> &saved,
                                     const QUuid &loadID);
    void showDocumentAfterVersionDeletion(const SarnDocument &document,
                                          const SarnRendererPayload &rendererPayload);
    void presentError(const std::exception_ptr &error);

    MainWindowState &m_state;
    FileFlowHost &m_host;
    SarnErrorNotice &m_notice;
    DocumentStateHost &m_documents;
    EditorClock &m_clock;
    std::optional<PendingSwitch> m_switch;
};

// The editor's asset operations: choosing files for the document's own asset or for an asset
// control, loading dropped files, removing and clearing, playback commands and reports, button
// actions, and the one place a new asset state becomes current. The camera's toggles are its
// EditorCamera's, asked through here.
#pragma once

#include "editorcamera.h"
#include "sessionenvironment.h"

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controls.h>
#include <editor/sidebar/assetedits.h>
#include <editor/sidebar/assetloader.h>
#include <editor/sidebar/assetloadsequencer.h>

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class AssetPanelHost;
class ControlEditing;
class EditorRuntime;
class EditorSession;
class RendererCoordinator;
class SessionNotices;

class EditorAssets : public QObject
{
    Q_OBJECT
    // 0 … 1 while a load reads large files, -1 while the progress is not known, else 0.
    Q_PROPERTY(double loadProgress READ loadProgress NOTIFY loadProgressChanged)

public:
    // Made by the session: panels, notices and file reads come from its environment.
    EditorAssets(EditorSession &session, ControlEditing &editing,
                 const SarnSessionEnvironment &environment, QObject *parent = nullptr);
    ~EditorAssets() override;

    // The document's own asset (the asset card).
    void pickAssetFiles(SarnAssetMode mode, bool append);
    void loadDocumentAssets(const QList<QUrl> &urls, SarnAssetMode mode, bool append);
    void clearAssets();
    void removeAssetItem(qsizetype index);
    void toggleAssetPlayback();

    // Asset controls.
    void pickControlAssetFiles(const SarnControl &control, bool append);
    void importDroppedControlAssets(const QList<QUrl> &urls, const SarnControl &control,
                                    bool append);
    void loadControlAssets(const QList<QUrl> &urls, const SarnControl &control, SarnAssetMode mode,
                           qint64 limit, bool append);
    void clearAssetField(const QString &key);
    void removeAssetFieldItem(const QString &key, qsizetype index);
    void sendAssetPlayback(const std::optional<QString> &fieldKey,
                           SarnAssetPlaybackUpdate::Action action,
                           const std::optional<double> &currentTime);
    // The renderer's report, kept per field key.
    void storeAssetPlaybackState(const SarnAssetPlaybackState &state);
    // The page's playback and webcam reports reach these assets while they live.
    void listenTo(const RendererCoordinator &page);
    void triggerControlAction(const SarnControl &control);

    // Nothing when equal to the current state; else one undo step (when recordsUndo), the state
    // stored and pushed to the renderer, and the dirty flag refreshed.
    void applyAssetState(const SarnAssetState &state, bool recordsUndo = true);

    // The camera. Each does nothing for a document that does not use the camera.
    void toggleWebcamActive() { m_camera.toggleWebcamActive(); }
    void toggleWebcamCanvasFeed() { m_camera.toggleWebcamCanvasFeed(); }
    void flipWebcamFacingMode() { m_camera.flipWebcamFacingMode(); }
    void applyWebcamRuntimeEvent(const SarnWebcamRuntimeEvent &event)
    {
        m_camera.applyWebcamRuntimeEvent(event);
    }

    // A new document: loads still running are dropped when they finish.
    void resetPendingLoads();

    double loadProgress() const { return m_loadProgress; }
    // The asset controls whose files are being read (the document's own slot is not listed).
    QStringList loadingFieldKeys() const;

Q_SIGNALS:
    void loadProgressChanged();
    void loadingFieldKeysChanged();

private:
    using LoadWatcher = QFutureWatcher<SarnAssetLoadResult>;

    // Where the file panels open: the folder of a local document's file, else the system's choice.
    QUrl pickerFolder() const;
    void startLoad(const SarnAssetLoadRequest &request,
                   std::function<void(const QList<SarnAssetItem> &)> apply);
    void loadFinished(AssetLoadSequencer::Ticket ticket, LoadWatcher *watcher,
                      const std::function<void(const QList<SarnAssetItem> &)> &apply);
    void refreshLoadState();
    void setLoadProgress(double progress);
    void applyFieldEdit(const QString &key, const SarnAssetFieldEdit &edit);

    const EditorSession &m_session;
    EditorRuntime &m_runtime;
    ControlEditing &m_editing;
    AssetPanelHost &m_host;
    SessionNotices &m_notice;
    AssetFileReader &m_assetFiles;
    AssetLoadSequencer m_sequencer;
    // A load still reading, and the asset control it reads for (none: the document's own slot).
    struct ReadingLoad
    {
        LoadWatcher *watcher = nullptr;
        std::optional<QString> fieldKey;
    };
    QMap<AssetLoadSequencer::Ticket, ReadingLoad> m_reading;
    double m_loadProgress = 0;
    EditorCamera m_camera;
};

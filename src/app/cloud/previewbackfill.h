// The preview media a freshly loaded document lacks, filled in once it has rendered: a local
// file without a picture of itself gets one written into it, a cloud-library item opened without
// a cover image or video gets them filmed of the canvas picture and uploaded. Once per load,
// 0.85 s after the render, and only while the document is unedited, no capture of the user's
// runs, no cover of the canvas is being taken (the standalone app's icon) and no save to My
// Sarns does: any of those stops it at its next look, without a word; the icon asked for stops
// it at once. It ends with the pill's "Saved" and a toast, or with the error notice naming what
// is missing.
#pragma once

#include <app/shell/previewbackfill.h>
#include <capture/capturerecords.h>
#include <service/desktoplibraryrecords.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class AccountSaveProgress;
class CloudDocumentWork;
class CloudPreviewSource;
class EditorClock;
class MainWindowSettingsSource;
class MainWindowState;
class SarnErrorNotice;
class WindowAccount;

class PreviewBackfill : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds startDelay{850};
    static constexpr std::chrono::milliseconds previewDonePause{180};

    // All of them must outlive the backfill; without an account only local files are filled in.
    PreviewBackfill(MainWindowState &state, const MainWindowSettingsSource &settings,
                    WindowAccount *account, AccountSaveProgress &progress, SarnErrorNotice &notice,
                    CloudPreviewSource &previews, CloudDocumentWork &work, EditorClock &clock,
                    QObject *parent = nullptr);

    // The cover media of the cloud-library item about to be opened, for its load's candidate.
    void noteOpenedItem(const QString &itemID, const SarnOpenedPreviewMediaState &media);
    // A document was loaded from its file or the service: what it lacks is noted.
    void documentLoaded();
    // The page rendered a load: the backfill of that load starts.
    void documentRendered(const QUuid &loadID);
    // A save to My Sarns or a public link begins: a run still waiting or capturing stops.
    void cancel();
    bool isRunning() const { return m_run.has_value(); }

Q_SIGNALS:
    // The cloud-library item the upload stored.
    void librarySaved(const SarnDesktopLibraryItem &item);
    // A run ended: complete, or with the notice of what is missing; none when it stopped.
    void finished(bool complete);

private:
    struct Run
    {
        SarnPreviewBackfillCandidate candidate;
        quint64 generation = 0;
        std::optional<SarnAccountCoverImage> cover;
        std::optional<SarnDesktopUploadMedia> video;
        QStringList missing;
        bool thumbnailEmbedded = false;
    };

    bool isCurrent(const SarnPreviewBackfillCandidate &candidate) const;
    // Still the run begun as generation, and its document unedited.
    bool goesOn(quint64 generation) const;
    void begin(quint64 generation);
    void captureCover(quint64 generation);
    void embedThumbnail(quint64 generation);
    void upload(quint64 generation);
    void end(quint64 generation, bool uploaded);
    void stop(quint64 generation);

    MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    WindowAccount *m_account;
    AccountSaveProgress &m_progress;
    SarnErrorNotice &m_notice;
    CloudPreviewSource &m_previews;
    CloudDocumentWork &m_work;
    EditorClock &m_clock;
    QMap<QString, SarnOpenedPreviewMediaState> m_openedItems;
    std::optional<SarnPreviewBackfillCandidate> m_candidate;
    std::optional<Run> m_run;
    quint64 m_generation = 0;
};

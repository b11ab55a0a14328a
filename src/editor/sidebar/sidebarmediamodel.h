// What the sidebar's media views show: the asset fields of asset-type controls (one notifying
// entry per control key), the document's own asset card and the camera card, with the requests
// they make. The panel model owns it; the window takes its requests and feeds it the asset
// state, the playback reports, the loading flag and the camera state.
#pragma once

#include "sidebarrequests.h"

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controls.h>
#include <document/webcam.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QQmlPropertyMap;
class SarnAssetPreviewCatalog;

class SidebarMediaModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's panel model makes its media model.")

    // clang-format off
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // 0 … 1 while a large load reads, -1 when unknown, 0 otherwise.
    Q_PROPERTY(double loadProgress READ loadProgress NOTIFY loadingChanged)
    // One entry per asset control, "k:" + key (see the asset field's QML for the names).
    Q_PROPERTY(QObject *fields READ fieldsObject CONSTANT)
    // The document's own asset card.
    Q_PROPERTY(QVariantMap assetCard READ assetCard NOTIFY assetCardChanged)
    // The camera card.
    Q_PROPERTY(QVariantMap webcam READ webcam NOTIFY webcamChanged)
    // What a row shows before its entry exists: an empty image field.
    Q_PROPERTY(QVariantMap placeholderField READ placeholderField CONSTANT)
    // clang-format on

public:
    explicit SidebarMediaModel(SidebarMediaRequests &requests, QObject *parent = nullptr);
    ~SidebarMediaModel() override;

    // Window side.
    // The asset-type controls the sidebar shows (their fields are keyed by control key).
    void setAssetControls(const QList<SarnControl> &controls);
    void setAssetState(const SarnAssetState &state);
    void setPlaybackStates(const QMap<QString, SarnAssetPlaybackState> &states);
    void setLoading(bool isLoading, double progress);
    // The asset controls whose files are being read; their fields show the load's progress.
    void setLoadingFieldKeys(const QStringList &keys);
    void setWebcamState(const SarnWebcamState &state);
    // Serves the previews of the current items as image://sarnasset/<id> to that engine.
    void registerImageProvider(QQmlEngine *engine);

    bool isLoading() const { return m_isLoading; }
    double loadProgress() const { return m_loadProgress; }
    QObject *fieldsObject() const;
    QVariantMap assetCard() const { return m_assetCard; }
    QVariantMap webcam() const { return m_webcam; }
    static QVariantMap placeholderField();

    // QML side.
    Q_INVOKABLE void pickAsset(const QString &modeRawValue, bool append);
    Q_INVOKABLE void clearAssets();
    Q_INVOKABLE void removeAsset(int index);
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void toggleCanvasFeed();
    Q_INVOKABLE void pickAssetField(const QString &key, bool append);
    // Filters the dropped files for the field and hands on those it takes; false when it took
    // none (the view then gives the refused cue).
    Q_INVOKABLE bool dropAssetFieldURLs(const QString &key, const QList<QUrl> &urls);
    Q_INVOKABLE void clearAssetField(const QString &key);
    Q_INVOKABLE void removeAssetFieldItem(const QString &key, int index);
    // action: "pause", "seek", "stop", "toggle"; seconds: a NaN means no time.
    Q_INVOKABLE void assetFieldPlayback(const QString &key, const QString &action, double seconds);
    Q_INVOKABLE QString formatPlaybackTime(double seconds) const;
    // The audio position a field shows, from its entry's playback map and the view's scrubbing.
    Q_INVOKABLE double displayedAudioTime(const QVariantMap &playback, bool isScrubbing,
                                          double scrubValue) const;

Q_SIGNALS:
    void loadingChanged();
    void assetCardChanged();
    void webcamChanged();

private:
    // The control of a shown asset field with the items the asset state holds for it.
    std::optional<SarnControl> fieldControl(const QString &key) const;
    void refreshFields();
    void refreshAssetCard();

    SidebarMediaRequests &m_requests;
    QMap<QString, SarnControl> m_controls;
    SarnAssetState m_assetState;
    QMap<QString, SarnAssetPlaybackState> m_playbackStates;
    bool m_isLoading = false;
    QStringList m_loadingFieldKeys;
    double m_loadProgress = 0;
    QVariantMap m_assetCard;
    QVariantMap m_webcam;
    QQmlPropertyMap *m_fields = nullptr;
    std::shared_ptr<SarnAssetPreviewCatalog> m_previews;
};

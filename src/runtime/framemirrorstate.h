// What the frame-mirror window renders: a copy of every input the editor's canvas gives its
// renderer, kept by the main window for the life of the window and fed to the mirror's own
// renderer view. Every assignment is announced, equal or not: the mirror's renderer decides by
// record identifiers what it sends again.
#pragma once

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controlmessages.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>
#include <document/typographystate.h>
#include <projection/projectorstate.h>
#include <runtime/renderer/rendererrecords.h>

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class SarnFrameMirrorState : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // The renderer payload of the open document; the mirror's renderer writes it back.
    Q_PROPERTY(std::optional<QString> documentBase64
               READ documentBase64
               WRITE setDocumentBase64
               NOTIFY documentBase64Changed)
    // A new value reloads the mirror's viewer page.
    Q_PROPERTY(QUuid reloadID READ reloadID WRITE setReloadID NOTIFY reloadIDChanged)
    Q_PROPERTY(QUuid previewLoadID
               READ previewLoadID
               WRITE setPreviewLoadID
               NOTIFY previewLoadIDChanged)
    Q_PROPERTY(std::optional<SarnControlUpdate> controlUpdate
               READ controlUpdate
               WRITE setControlUpdate
               NOTIFY controlUpdateChanged)
    Q_PROPERTY(std::optional<SarnAssetUpdate> assetUpdate
               READ assetUpdate
               WRITE setAssetUpdate
               NOTIFY assetUpdateChanged)
    Q_PROPERTY(std::optional<SarnAssetPlaybackUpdate> assetPlaybackUpdate
               READ assetPlaybackUpdate
               WRITE setAssetPlaybackUpdate
               NOTIFY assetPlaybackUpdateChanged)
    Q_PROPERTY(std::optional<SarnTypographyUpdate> typographyUpdate
               READ typographyUpdate
               WRITE setTypographyUpdate
               NOTIFY typographyUpdateChanged)
    Q_PROPERTY(std::optional<SarnOverlayUpdate> overlayUpdate
               READ overlayUpdate
               WRITE setOverlayUpdate
               NOTIFY overlayUpdateChanged)
    Q_PROPERTY(std::optional<SarnProjectorUpdate> projectorUpdate
               READ projectorUpdate
               WRITE setProjectorUpdate
               NOTIFY projectorUpdateChanged)
    Q_PROPERTY(RendererAppearance appearanceMode
               READ appearanceMode
               WRITE setAppearanceMode
               NOTIFY appearanceModeChanged)
    Q_PROPERTY(RendererGridSettings gridSettings
               READ gridSettings
               WRITE setGridSettings
               NOTIFY gridSettingsChanged)
    Q_PROPERTY(SarnRenderResolution renderResolution
               READ renderResolution
               WRITE setRenderResolution
               NOTIFY renderResolutionChanged)
    // Width over height of the mirrored frame; always finite, within 0.05 … 20.
    Q_PROPERTY(double aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged)
    // clang-format on

public:
    static constexpr double defaultAspectRatio = 16.0 / 9.0;
    static constexpr double minimumAspectRatio = 0.05;
    static constexpr double maximumAspectRatio = 20.0;

    // "Sarn Frame", no document, fresh reload and load identifiers, no records, automatic
    // appearance, the default grid and resolution, 16/9.
    explicit SarnFrameMirrorState(QObject *parent = nullptr);

    static QString defaultTitle();
    // A finite ratio above 0 clamped to the allowed range; anything else the default.
    static double normalizedAspectRatio(double ratio);

    const QString &title() const { return m_title; }
    void setTitle(const QString &value);
    const std::optional<QString> &documentBase64() const { return m_documentBase64; }
    void setDocumentBase64(const std::optional<QString> &value);
    QUuid reloadID() const { return m_reloadID; }
    void setReloadID(const QUuid &value);
    QUuid previewLoadID() const { return m_previewLoadID; }
    void setPreviewLoadID(const QUuid &value);
    const std::optional<SarnControlUpdate> &controlUpdate() const { return m_controlUpdate; }
    void setControlUpdate(const std::optional<SarnControlUpdate> &value);
    const std::optional<SarnAssetUpdate> &assetUpdate() const { return m_assetUpdate; }
    void setAssetUpdate(const std::optional<SarnAssetUpdate> &value);
    const std::optional<SarnAssetPlaybackUpdate> &assetPlaybackUpdate() const
    {
        return m_assetPlaybackUpdate;
    }
    void setAssetPlaybackUpdate(const std::optional<SarnAssetPlaybackUpdate> &value);
    const std::optional<SarnTypographyUpdate> &typographyUpdate() const
    {
        return m_typographyUpdate;
    }
    void setTypographyUpdate(const std::optional<SarnTypographyUpdate> &value);
    const std::optional<SarnOverlayUpdate> &overlayUpdate() const { return m_overlayUpdate; }
    void setOverlayUpdate(const std::optional<SarnOverlayUpdate> &value);
    const std::optional<SarnProjectorUpdate> &projectorUpdate() const { return m_projectorUpdate; }
    void setProjectorUpdate(const std::optional<SarnProjectorUpdate> &value);
    RendererAppearance appearanceMode() const { return m_appearanceMode; }
    void setAppearanceMode(RendererAppearance value);
    const RendererGridSettings &gridSettings() const { return m_gridSettings; }
    void setGridSettings(const RendererGridSettings &value);
    const SarnRenderResolution &renderResolution() const { return m_renderResolution; }
    void setRenderResolution(const SarnRenderResolution &value);
    double aspectRatio() const { return m_aspectRatio; }
    // Normalised, so that no writer breaks the range the mirror window's shape relies on.
    void setAspectRatio(double value);

    // Assigns all fourteen fields in declaration order, records exactly as given.
    void update(const QString &title, const std::optional<QString> &documentBase64,
                const QUuid &reloadID, const QUuid &previewLoadID,
                const std::optional<SarnControlUpdate> &controlUpdate,
                const std::optional<SarnAssetUpdate> &assetUpdate,
                const std::optional<SarnAssetPlaybackUpdate> &assetPlaybackUpdate,
                const std::optional<SarnTypographyUpdate> &typographyUpdate,
                const std::optional<SarnOverlayUpdate> &overlayUpdate,
                const std::optional<SarnProjectorUpdate> &projectorUpdate,
                RendererAppearance appearanceMode, const RendererGridSettings &gridSettings,
                const SarnRenderResolution &renderResolution, double aspectRatio);
    // Back to no document; the appearance and the grid stay.
    void reset();
    // Gives the present control, asset, typography, overlay and projector records fresh
    // identifiers with the same payloads, so that a newly rendered page receives them again.
    // A playback command is never repeated.
    void reissueUpdates();

Q_SIGNALS:
    void titleChanged();
    void documentBase64Changed();
    void reloadIDChanged();
    void previewLoadIDChanged();
    void controlUpdateChanged();
    void assetUpdateChanged();
    void assetPlaybackUpdateChanged();
    void typographyUpdateChanged();
    void overlayUpdateChanged();
    void projectorUpdateChanged();
    void appearanceModeChanged();
    void gridSettingsChanged();
    void renderResolutionChanged();
    void aspectRatioChanged();

private:
    QString m_title;
    std::optional<QString> m_documentBase64;
    QUuid m_reloadID;
    QUuid m_previewLoadID;
    std::optional<SarnControlUpdate> m_controlUpdate;
    std::optional<SarnAssetUpdate> m_assetUpdate;
    std::optional<SarnAssetPlaybackUpdate> m_assetPlaybackUpdate;
    std::optional<SarnTypographyUpdate> m_typographyUpdate;
    std::optional<SarnOverlayUpdate> m_overlayUpdate;
    std::optional<SarnProjectorUpdate> m_projectorUpdate;
    RendererAppearance m_appearanceMode = RendererAppearance::Auto;
    RendererGridSettings m_gridSettings;
    SarnRenderResolution m_renderResolution;
    double m_aspectRatio = defaultAspectRatio;
};

/*
 * Stores the mirror's render inputs and announces each assignment. Every setter writes its member
 * first and then emits, so a directly connected slot already reads the new value. The bulk
 * operations (update, reset and reissueUpdates) are sequences of those setters, not one
 * transaction: a slot that runs partway through sees the earlier fields new and the later ones
 * old. The order of the calls is therefore part of the behaviour.
 */
#include "framemirrorstate.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

// Only the title and the two identifiers are set here; the other members start from their own
// defaults. The identifiers are random, so two states do not begin with matching ones.
SarnFrameMirrorState::SarnFrameMirrorState(QObject *parent)
    : QObject(parent)
    , m_title(defaultTitle())
    , m_reloadID(QUuid::createUuid())
    , m_previewLoadID(QUuid::createUuid())
{}

QString SarnFrameMirrorState::defaultTitle()
{
    return u"Sarn Frame"_s;
}

double SarnFrameMirrorState::normalizedAspectRatio(double ratio)
{
    // This test has to come before the clamp: NaN compares false with both bounds and would pass
    // through it unchanged, and infinity would become 20. So 0, -2, NaN and infinity all give
    // 16/9, while 0.01 gives 0.05 and 32 gives 20.
    if (!std::isfinite(ratio) || ratio <= 0)
        return defaultAspectRatio;
    return std::clamp(ratio, minimumAspectRatio, maximumAspectRatio);
}

void SarnFrameMirrorState::setTitle(const QString &value)
{
    m_title = value;
    Q_EMIT titleChanged();
}

void SarnFrameMirrorState::setDocumentBase64(const std::optional<QString> &value)
{
    m_documentBase64 = value;
    Q_EMIT documentBase64Changed();
}

void SarnFrameMirrorState::setReloadID(const QUuid &value)
{
    m_reloadID = value;
    Q_EMIT reloadIDChanged();
}

void SarnFrameMirrorState::setPreviewLoadID(const QUuid &value)
{
    m_previewLoadID = value;
    Q_EMIT previewLoadIDChanged();
}

void SarnFrameMirrorState::setControlUpdate(const std::optional<SarnControlUpdate> &value)
{
    m_controlUpdate = value;
    Q_EMIT controlUpdateChanged();
}

void SarnFrameMirrorState::setAssetUpdate(const std::optional<SarnAssetUpdate> &value)
{
    m_assetUpdate = value;
    Q_EMIT assetUpdateChanged();
}

void SarnFrameMirrorState::setAssetPlaybackUpdate(
    const std::optional<SarnAssetPlaybackUpdate> &value)
{
    m_assetPlaybackUpdate = value;
    Q_EMIT assetPlaybackUpdateChanged();
}

void SarnFrameMirrorState::setTypographyUpdate(const std::optional<SarnTypographyUpdate> &value)
{
    m_typographyUpdate = value;
    Q_EMIT typographyUpdateChanged();
}

void SarnFrameMirrorState::setOverlayUpdate(const std::optional<SarnOverlayUpdate> &value)
{
    m_overlayUpdate = value;
    Q_EMIT overlayUpdateChanged();
}

void SarnFrameMirrorState::setProjectorUpdate(const std::optional<SarnProjectorUpdate> &value)
{
    m_projectorUpdate = value;
    Q_EMIT projectorUpdateChanged();
}

void SarnFrameMirrorState::setAppearanceMode(RendererAppearance value)
{
    m_appearanceMode = value;
    Q_EMIT appearanceModeChanged();
}

void SarnFrameMirrorState::setGridSettings(const RendererGridSettings &value)
{
    m_gridSettings = value;
    Q_EMIT gridSettingsChanged();
}

void SarnFrameMirrorState::setRenderResolution(const SarnRenderResolution &value)
{
    m_renderResolution = value;
    Q_EMIT renderResolutionChanged();
}

void SarnFrameMirrorState::setAspectRatio(double value)
{
    // The stored value can differ from the argument, so observers should read the property back.
    // Writing 50 stores 20, and writing 30 after that stores 20 again and still emits.
    m_aspectRatio = normalizedAspectRatio(value);
    Q_EMIT aspectRatioChanged();
}

void SarnFrameMirrorState::update(const QString &title,
                                  const std::optional<QString> &documentBase64,
                                  const QUuid &reloadID, const QUuid &previewLoadID,
                                  const std::optional<SarnControlUpdate> &controlUpdate,
                                  const std::optional<SarnAssetUpdate> &assetUpdate,
                                  const std::optional<SarnAssetPlaybackUpdate> &assetPlaybackUpdate,
                                  const std::optional<SarnTypographyUpdate> &typographyUpdate,
                                  const std::optional<SarnOverlayUpdate> &overlayUpdate,
                                  const std::optional<SarnProjectorUpdate> &projectorUpdate,
                                  RendererAppearance appearanceMode,
                                  const RendererGridSettings &gridSettings,
                                  const SarnRenderResolution &renderResolution, double aspectRatio)
{
    // Fourteen signals follow, one per field, even when nothing differs. The title and the
    // document go before the reload identifier, so a slot reacting to reloadIDChanged finds the
    // new document, but still the previous update records, appearance, grid, resolution and ratio.
    setTitle(title);
    setDocumentBase64(documentBase64);
    setReloadID(reloadID);
    setPreviewLoadID(previewLoadID);
    setControlUpdate(controlUpdate);
    setAssetUpdate(assetUpdate);
    setAssetPlaybackUpdate(assetPlaybackUpdate);
    setTypographyUpdate(typographyUpdate);
    setOverlayUpdate(overlayUpdate);
    setProjectorUpdate(projectorUpdate);
    setAppearanceMode(appearanceMode);
    setGridSettings(gridSettings);
    setRenderResolution(renderResolution);
    setAspectRatio(aspectRatio);
}

void SarnFrameMirrorState::reset()
{
    setTitle(defaultTitle());
    setDocumentBase64(std::nullopt);
    // The document is already cleared when this is announced, so a reload started from the signal
    // does not pick up the old one. A fresh identifier is needed, as keeping the old one would
    // give the page no new value to reload for.
    setReloadID(QUuid::createUuid());
    setPreviewLoadID(QUuid::createUuid());
    setControlUpdate(std::nullopt);
    setAssetUpdate(std::nullopt);
    setAssetPlaybackUpdate(std::nullopt);
    setTypographyUpdate(std::nullopt);
    setOverlayUpdate(std::nullopt);
    setProjectorUpdate(std::nullopt);
    setRenderResolution(SarnRenderResolution::defaultValue());
    setAspectRatio(defaultAspectRatio);
}

// Rebuilds each record from the payload it already holds; assigning the stored record again would
// keep its identifier. Absent records stay absent and emit nothing: with only control and overlay
// records present, exactly two signals go out, control first. The document and the reload
// identifiers are left alone.
void SarnFrameMirrorState::reissueUpdates()
{
    // Each record's constructor gives it a fresh identifier.
    if (m_controlUpdate)
        setControlUpdate(SarnControlUpdate(m_controlUpdate->entries));
    if (m_assetUpdate)
        setAssetUpdate(SarnAssetUpdate(m_assetUpdate->state));
    if (m_typographyUpdate)
        setTypographyUpdate(SarnTypographyUpdate(m_typographyUpdate->state));
    if (m_overlayUpdate)
        setOverlayUpdate(SarnOverlayUpdate(m_overlayUpdate->state));
    if (m_projectorUpdate)
        setProjectorUpdate(SarnProjectorUpdate(m_projectorUpdate->state));
}

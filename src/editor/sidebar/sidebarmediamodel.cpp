#include "sidebarmediamodel.h"

#include "assetedits.h"
#include "assetfielddata.h"
#include "assetpreviews.h"
#include "mediacarddata.h"

#include <QQmlEngine>
#include <QQmlPropertyMap>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

QString fieldEntryKey(const QString &controlKey)
{
    // The same prefix as the panel's values map, so no key clashes with the map's own members.
    return u"k:"_s + controlKey;
}

} // namespace

SidebarMediaModel::SidebarMediaModel(SidebarMediaRequests &requests, QObject *parent)
    : QObject(parent)
    , m_requests(requests)
    , m_assetCard(sarn::assetCardData(m_assetState, false))
    , m_webcam(sarn::webcamCardData(SarnWebcamState::defaultState()))
    , m_fields(new QQmlPropertyMap(this))
    , m_previews(std::make_shared<SarnAssetPreviewCatalog>())
{}

SidebarMediaModel::~SidebarMediaModel() = default;

void SidebarMediaModel::setAssetControls(const QList<SarnControl> &controls)
{
    m_controls.clear();
    for (const SarnControl &control : controls)
        m_controls.insert(control.key, control);
    refreshFields();
}

void SidebarMediaModel::setAssetState(const SarnAssetState &state)
{
    if (state == m_assetState)
        return;
    m_assetState = state;
    m_previews->setItems(state.allItems());
    refreshFields();
    refreshAssetCard();
}

void SidebarMediaModel::setPlaybackStates(const QMap<QString, SarnAssetPlaybackState> &states)
{
    if (states == m_playbackStates)
        return;
    m_playbackStates = states;
    refreshFields();
}

void SidebarMediaModel::setLoading(bool isLoading, double progress)
{
    if (isLoading == m_isLoading && progress == m_loadProgress)
        return;
    m_isLoading = isLoading;
    m_loadProgress = progress;
    Q_EMIT loadingChanged();
    refreshAssetCard();
}

void SidebarMediaModel::setLoadingFieldKeys(const QStringList &keys)
{
    if (keys == m_loadingFieldKeys)
        return;
    m_loadingFieldKeys = keys;
    refreshFields();
}

void SidebarMediaModel::setWebcamState(const SarnWebcamState &state)
{
    const QVariantMap data = sarn::webcamCardData(state);
    if (data == m_webcam)
        return;
    m_webcam = data;
    Q_EMIT webcamChanged();
}

void SidebarMediaModel::registerImageProvider(QQmlEngine *engine)
{
    if (!engine)
        return;
    const QString id = sarn::assetPreviewScheme.toString();
    if (engine->imageProvider(id))
        engine->removeImageProvider(id);
    engine->addImageProvider(id, new SarnAssetPreviewProvider(m_previews));
}

QObject *SidebarMediaModel::fieldsObject() const
{
    return m_fields;
}

QVariantMap SidebarMediaModel::placeholderField()
{
    return sarn::assetFieldData(SarnControl(), std::nullopt);
}

std::optional<SarnControl> SidebarMediaModel::fieldControl(const QString &key) const
{
    const auto found = m_controls.constFind(key);
    if (found == m_controls.constEnd())
        return std::nullopt;
    SarnControl control = *found;
    // The field the window's edits act on, so the row shows what they change.
    const auto field = m_assetState.fields.constFind(sarn::assetFieldKeyOf(m_assetState, key));
    control.assetItems =
        field == m_assetState.fields.constEnd() ? QList<SarnAssetItem>() : field->items;
    return control;
}

void SidebarMediaModel::refreshFields()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const auto control = fieldControl(it.key());
        const auto playback = m_playbackStates.constFind(it.key());
        QVariantMap data =
            sarn::assetFieldData(*control, playback == m_playbackStates.constEnd()
                                               ? std::nullopt
                                               : std::optional<SarnAssetPlaybackState>(*playback));
        data.insert(u"isLoading"_s, m_loadingFieldKeys.contains(it.key()));
        const QString entryKey = fieldEntryKey(it.key());
        // Rewriting an unchanged entry would re-evaluate every binding of its row.
        if (m_fields->value(entryKey) != data)
            m_fields->insert(entryKey, data);
    }
}

void SidebarMediaModel::refreshAssetCard()
{
    const QVariantMap data = sarn::assetCardData(m_assetState, m_isLoading);
    if (data == m_assetCard)
        return;
    m_assetCard = data;
    Q_EMIT assetCardChanged();
}

void SidebarMediaModel::pickAsset(const QString &modeRawValue, bool append)
{
    if (const auto mode = sarn::assetModeFromRawValue(modeRawValue))
        m_requests.pickAssetFiles(*mode, append);
}

void SidebarMediaModel::clearAssets()
{
    m_requests.clearAssets();
}

void SidebarMediaModel::removeAsset(int index)
{
    if (index >= 0)
        m_requests.removeAssetItem(index);
}

void SidebarMediaModel::togglePlayback()
{
    m_requests.toggleAssetPlayback();
}

void SidebarMediaModel::toggleCamera()
{
    m_requests.toggleCamera();
}

void SidebarMediaModel::toggleCanvasFeed()
{
    m_requests.toggleCanvasFeed();
}

void SidebarMediaModel::pickAssetField(const QString &key, bool append)
{
    if (const auto control = fieldControl(key))
        m_requests.pickControlAssetFiles(*control, append);
}

bool SidebarMediaModel::dropAssetFieldURLs(const QString &key, const QList<QUrl> &urls)
{
    const auto control = fieldControl(key);
    if (!control)
        return false;
    const SarnAssetDrop drop = sarn::finishAssetDrop(*control, urls);
    if (drop.urls.isEmpty())
        return false;
    m_requests.importDroppedControlAssets(drop.urls, *control, drop.append);
    return true;
}

void SidebarMediaModel::clearAssetField(const QString &key)
{
    if (m_controls.contains(key))
        m_requests.clearAssetField(key);
}

void SidebarMediaModel::removeAssetFieldItem(const QString &key, int index)
{
    if (m_controls.contains(key) && index >= 0)
        m_requests.removeAssetFieldItem(key, index);
}

void SidebarMediaModel::assetFieldPlayback(const QString &key, const QString &action,
                                           double seconds)
{
    const auto parsed = SarnAssetPlaybackUpdate::actionFromRawValue(action);
    if (!parsed || !m_controls.contains(key))
        return;
    const std::optional<double> time =
        std::isnan(seconds) ? std::nullopt : std::optional<double>(seconds);
    m_requests.sendAssetPlayback(key, *parsed, time);
}

QString SidebarMediaModel::formatPlaybackTime(double seconds) const
{
    return sarn::formatPlaybackTime(seconds);
}

double SidebarMediaModel::displayedAudioTime(const QVariantMap &playback, bool isScrubbing,
                                             double scrubValue) const
{
    return sarn::displayedAudioTime(sarn::assetPlaybackFromData(playback), isScrubbing, scrubValue);
}

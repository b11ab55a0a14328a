#include "sidebarmediamodel.h"

#include <QQmlPropertyMap>

SidebarMediaModel::SidebarMediaModel(QObject *parent)
    : QObject(parent)
    , m_fields(new QQmlPropertyMap(this))
{}

SidebarMediaModel::~SidebarMediaModel() = default;

void SidebarMediaModel::setActions(const SidebarActions &actions)
{
    m_actions = actions;
}

void SidebarMediaModel::setAssetControls(const QList<SarnControl> &) {}
void SidebarMediaModel::setAssetState(const SarnAssetState &) {}
void SidebarMediaModel::setPlaybackStates(const QMap<QString, SarnAssetPlaybackState> &) {}
void SidebarMediaModel::setLoading(bool, double) {}
void SidebarMediaModel::setWebcamState(const SarnWebcamState &) {}
void SidebarMediaModel::registerImageProvider(QQmlEngine *) {}

QObject *SidebarMediaModel::fieldsObject() const
{
    return m_fields;
}

void SidebarMediaModel::pickAsset(const QString &, bool) {}
void SidebarMediaModel::clearAssets() {}
void SidebarMediaModel::removeAsset(int) {}
void SidebarMediaModel::togglePlayback() {}
void SidebarMediaModel::toggleCamera() {}
void SidebarMediaModel::toggleCanvasFeed() {}
void SidebarMediaModel::pickAssetField(const QString &, bool) {}
bool SidebarMediaModel::dropAssetFieldURLs(const QString &, const QList<QUrl> &)
{
    return false;
}
void SidebarMediaModel::clearAssetField(const QString &) {}
void SidebarMediaModel::removeAssetFieldItem(const QString &, int) {}
void SidebarMediaModel::assetFieldPlayback(const QString &, const QString &, double) {}
QString SidebarMediaModel::formatPlaybackTime(double) const
{
    return {};
}

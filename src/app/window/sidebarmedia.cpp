#include "sidebarmedia.h"

#include "editorassets.h"
#include "sessioncontrollers.h"

SidebarMedia::SidebarMedia(SessionControllers &session)
    : m_session(session)
{}

void SidebarMedia::toggleCamera()
{
    m_session.assets().toggleWebcamActive();
}

void SidebarMedia::toggleCanvasFeed()
{
    m_session.assets().toggleWebcamCanvasFeed();
}

void SidebarMedia::pickAssetFiles(SarnAssetMode mode, bool append)
{
    m_session.assets().pickAssetFiles(mode, append);
}

void SidebarMedia::clearAssets()
{
    m_session.assets().clearAssets();
}

void SidebarMedia::removeAssetItem(qsizetype index)
{
    m_session.assets().removeAssetItem(index);
}

void SidebarMedia::toggleAssetPlayback()
{
    m_session.assets().toggleAssetPlayback();
}

void SidebarMedia::pickControlAssetFiles(const SarnControl &control, bool append)
{
    m_session.assets().pickControlAssetFiles(control, append);
}

void SidebarMedia::importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                              bool append)
{
    m_session.assets().importDroppedControlAssets(files, control, append);
}

void SidebarMedia::clearAssetField(const QString &controlKey)
{
    m_session.assets().clearAssetField(controlKey);
}

void SidebarMedia::removeAssetFieldItem(const QString &controlKey, qsizetype index)
{
    m_session.assets().removeAssetFieldItem(controlKey, index);
}

void SidebarMedia::sendAssetPlayback(const QString &controlKey,
                                     SarnAssetPlaybackUpdate::Action action,
                                     std::optional<double> seconds)
{
    m_session.assets().sendAssetPlayback(controlKey, action, seconds);
}

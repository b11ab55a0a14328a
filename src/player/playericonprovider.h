// The icon the player's views show, served to QML from the model ("image://sarnplayer/icon/N",
// N the model's icon revision, so a new icon is a new address).
#pragma once

#include <QQuickImageProvider>

class SarnPlayerModel;

class PlayerIconProvider : public QQuickImageProvider
{
public:
    // The model must outlive the engine that owns the provider.
    explicit PlayerIconProvider(const SarnPlayerModel &model);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The player's own icon, drawn at the given side.
    static QImage defaultIcon(int side = 512);

private:
    const SarnPlayerModel &m_model;
};

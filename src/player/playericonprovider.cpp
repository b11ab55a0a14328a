#include "playericonprovider.h"

#include "playermodel.h"

#include <QImageReader>

PlayerIconProvider::PlayerIconProvider(const SarnPlayerModel &model)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_model(model)
{}

QImage PlayerIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(id)
    QImage image = m_model.shownIcon();
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image =
            image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

QImage PlayerIconProvider::defaultIcon(int side)
{
    QImageReader reader(QStringLiteral(":/sarn/player/sarn-player.svg"));
    reader.setScaledSize(QSize(side, side));
    return reader.read();
}

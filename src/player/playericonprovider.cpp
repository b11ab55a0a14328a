#include "playericonprovider.h"

#include "playermodel.h"

#include <QPainter>
#include <QSvgRenderer>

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
    // Our own drawing, built into the program.
    QSvgRenderer renderer(QStringLiteral(":/sarn/player/sarn-player.svg"));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

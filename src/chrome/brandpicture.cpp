/*
 * Draws brand pictures from the app's resources, as plain functions and as a Qt Quick item built
 * on them. A name and extension are checked and turned into a resource path, the picture is drawn
 * centred into a transparent image, and a valid template colour then replaces its colours. The
 * item runs the same rendering twice over: tiny, to learn whether the picture loads, and at full
 * device size when painting. Changing the name or extension repeats the load test; changing the
 * look only repaints.
 */
#include "brandpicture.h"

#include <imaging/imagedecoding.h>

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString brandPicturePath(const QString &name, const QString &extension)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]+$"_s);
    // Dots and slashes are refused, so a name such as "../x" cannot lead out of the brand folder.
    if (!plain.match(name).hasMatch() || !plain.match(extension).hasMatch())
        return {};
    const QString path = u":/sarn/brand/"_s + name + u'.' + extension;
    return QFile::exists(path) ? path : QString();
}

QImage renderBrandPicture(const QString &name, const QString &extension, QSize size,
                          const QColor &templateColor)
{
    const QString path = brandPicturePath(name, extension);
    if (path.isEmpty() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits a natural size into the target and splits the spare room evenly: 100x50 in 40x40
    // becomes 40x20 at (0, 10).
    const auto centred = [&](QSizeF natural) {
        const QSizeF box = natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
        return QRectF(QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2),
                      box);
    };
    // Case is ignored only for this choice; the resource path keeps the extension as given.
    if (extension.compare(u"svg"_s, Qt::CaseInsensitive) == 0) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty())
            return {};
        renderer.render(&painter, centred(renderer.defaultSize()));
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        SarnImageDecodeRule rule;
        rule.maximumSide = 4096;
        const std::optional<QImage> decoded = sarn::decodeImage(file.readAll(), rule);
        if (!decoded)
            return {};
        painter.drawImage(centred(decoded->size()), *decoded);
    }
    if (templateColor.isValid()) {
        // Only the picture's shape counts: every painted pixel takes the colour, keeping its
        // alpha.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // Filling the whole rectangle works because SourceIn multiplies the colour by the alpha
        // already there, so empty pixels stay empty. This must come after the picture is drawn.
        painter.fillRect(image.rect(), templateColor);
    }
    return image;
}

} // namespace sarn

BrandPicture::BrandPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BrandPicture::setResourceName(const QString &name)
{
    if (name == m_resourceName)
        return;
    m_resourceName = name;
    // Loads with the extension set at this moment, so isLoaded can change again when the extension
    // follows.
    reload();
}

void BrandPicture::setExtension(const QString &extension)
{
    if (extension == m_extension)
        return;
    m_extension = extension;
    reload();
}

void BrandPicture::setIsTemplate(bool isTemplate)
{
    if (isTemplate == m_isTemplate)
        return;
    m_isTemplate = isTemplate;
    Q_EMIT lookChanged();
    update();
}

void BrandPicture::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT lookChanged();
    update();
}

void BrandPicture::reload()
{
    // Decoded once at a small size to learn whether it loads at all; drawn anew at every paint.
    m_isLoaded = !sarn::renderBrandPicture(m_resourceName, m_extension, QSize(8, 8)).isNull();
    // Sent after isLoaded is updated, since bindings read it again on this signal.
    Q_EMIT pictureChanged();
    update();
}

void BrandPicture::paint(QPainter *painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up to whole device pixels, so the item is covered: a width of 33.3 at ratio 1.5 is
    // 49.95 and becomes 50.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    QImage image = sarn::renderBrandPicture(m_resourceName, m_extension, pixels,
                                            m_isTemplate ? m_color : QColor());
    if (image.isNull())
        return;
    // Tells the painter these are device pixels; without it the picture would be drawn too large
    // by the ratio.
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QPointF(0, 0), image);
}

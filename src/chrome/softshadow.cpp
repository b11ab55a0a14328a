/*
 * Draws a blurred shadow around an item of any size from one small picture. The picture is a
 * rounded square blurred on the CPU; its middle row and column are uniform, so eight image nodes
 * can stretch them to the item's size. Look setters mark the picture stale, and the next
 * updatePaintNode rebuilds it, whereas a mere resize only moves the pieces. The scene graph calls
 * updatePaintNode while the GUI thread is blocked, so it reads the item's members without a lock.
 */
#include "softshadow.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace sarn {

double softShadowReach(double blurRadius)
{
    // The reach is three standard deviations of the blur, whose sigma is half the radius: radius
    // 12 gives reach 18 and sigma 6. Picture and layout both take the reach from here, so they
    // have to agree on it.
    return std::isfinite(blurRadius) ? std::max(0.0, blurRadius) * 1.5 : 0.0;
}

namespace {

// The weights are divided by their sum so that fully covered areas stay at 1 after the blur. Sigma
// must be above 0.
std::vector<float> gaussianKernel(double sigma, int reach)
{
    std::vector<float> weights(std::size_t(2 * reach + 1));
    double sum = 0;
    for (int offset = -reach; offset <= reach; ++offset) {
        const double weight = std::exp(-(offset * offset) / (2 * sigma * sigma));
        weights[std::size_t(offset + reach)] = float(weight);
        sum += weight;
    }
    for (float &weight : weights)
        weight = float(weight / sum);
    return weights;
}

// One pass of the separable blur: along rows when stride is 1, along columns when it is the side.
std::vector<float> blurPass(const std::vector<float> &values, int side, int stride,
                            const std::vector<float> &weights)
{
    const int reach = int(weights.size() / 2);
    const int step = stride == 1 ? side : 1;
    std::vector<float> blurred(values.size(), 0.0f);
    for (int line = 0; line < side; ++line) {
        for (int at = 0; at < side; ++at) {
            float sum = 0;
            // Offsets stop at the picture's edge; whatever lies beyond counts as empty.
            for (int offset = std::max(-reach, -at); offset <= std::min(reach, side - 1 - at);
                 ++offset)
                sum += weights[std::size_t(offset + reach)] *
                       values[std::size_t(line * step + (at + offset) * stride)];
            blurred[std::size_t(line * step + at * stride)] = sum;
        }
    }
    return blurred;
}

} // namespace

QImage softShadowImage(double cornerRadius, double blurRadius, const QColor &color,
                       double devicePixelRatio)
{
    const double scale =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const double corner = std::isfinite(cornerRadius) ? std::max(0.0, cornerRadius) * scale : 0.0;
    const double reach = softShadowReach(blurRadius) * scale;
    // The middle row and column lie a pixel and a reach beyond the corners, so the blur leaves
    // them the same as their neighbours and they can stretch.
    const int half = int(std::ceil(corner + 2 * reach)) + 1;
    // Odd, so there is exactly one middle pixel, at index half. For corner 10, blur 8 and ratio 1
    // the reach is 12, half is 35 and the side 71. The shape spans 12 to 59 and its first arcs end
    // at 22, so their blur fades out by 34, short of pixel 35.
    const int side = 2 * half + 1;

    QImage shape(side, side, QImage::Format_Alpha8);
    shape.fill(0);
    {
        // The inner scope ends the painter before the pixels are read. Only coverage matters here;
        // the shadow's colour comes in at the end.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(reach, reach, side - 2 * reach, side - 2 * reach), corner,
                                corner);
    }
    std::vector<float> values(std::size_t(side * side));
    for (int y = 0; y < side; ++y) {
        const uchar *line = shape.constScanLine(y);
        for (int x = 0; x < side; ++x)
            values[std::size_t(y * side + x)] = float(line[x]) / 255.0f;
    }
    const int kernelReach = int(std::ceil(reach));
    // Without a blur the shape stays sharp, and the kernel's division by a zero sigma is avoided.
    if (kernelReach > 0) {
        const std::vector<float> weights = gaussianKernel(reach / 3, kernelReach);
        // Blurring rows and then columns equals one two-dimensional Gaussian, at far fewer reads
        // per pixel.
        values = blurPass(blurPass(values, side, 1, weights), side, side, weights);
    }

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    const QRgb ink = color.rgb();
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // Summed float weights may land slightly above 1, hence the clamp. Coverage 0.5 with
            // colour opacity 0.4 gives 0.2, stored as alpha 51.
            const double alpha =
                std::clamp(double(values[std::size_t(y * side + x)]), 0.0, 1.0) * color.alphaF();
            line[x] = qPremultiply(
                qRgba(qRed(ink), qGreen(ink), qBlue(ink), int(std::lround(alpha * 255))));
        }
    }
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace sarn

namespace {

// The eight pieces around the middle, over one texture the node owns.
class SoftShadowNode : public QSGNode
{
public:
    // The pieces only borrow this texture. They are child nodes and are deleted along with this
    // node.
    std::unique_ptr<QSGTexture> texture;
    std::array<QSGImageNode *, 8> pieces{};
    int side = 0;
    double devicePixelRatio = 0;
};

} // namespace

SarnSoftShadow::SarnSoftShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph would not call updatePaintNode.
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

void SarnSoftShadow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    changeLook();
}

void SarnSoftShadow::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    changeLook();
}

void SarnSoftShadow::setBlurRadius(double radius)
{
    if (m_blurRadius == radius)
        return;
    m_blurRadius = radius;
    changeLook();
}

void SarnSoftShadow::changeLook()
{
    // The flag stays set until the next paint, so several setter calls in a row cost one rebuild.
    m_lookChanged = true;
    Q_EMIT lookChanged();
    update();
}

QSGNode *SarnSoftShadow::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<SoftShadowNode *>(oldNode);
    // Nothing would be visible, so the node and its texture are released; a later paint starts
    // again from a null node.
    if (m_color.alpha() == 0 || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new SoftShadowNode;
        for (QSGImageNode *&piece : node->pieces) {
            piece = window()->createImageNode();
            piece->setFiltering(QSGTexture::Linear);
            node->appendChildNode(piece);
        }
        // A new node has no texture yet, even if the look has not changed since the last one was
        // built.
        m_lookChanged = true;
    }
    const double ratio = window()->effectiveDevicePixelRatio();
    // The picture is made in device pixels, so a window that moves to a screen of another density
    // needs a new one.
    if (m_lookChanged || node->devicePixelRatio != ratio) {
        const QImage image = sarn::softShadowImage(m_cornerRadius, m_blurRadius, m_color, ratio);
        node->texture.reset(
            window()->createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel));
        node->side = image.width();
        node->devicePixelRatio = ratio;
        for (QSGImageNode *piece : node->pieces)
            piece->setTexture(node->texture.get());
        m_lookChanged = false;
    }

    // The picture's middle pixel stretches; the pieces beside it keep their size unless the
    // item is too small for them.
    const double reach = sarn::softShadowReach(m_blurRadius);
    const QRectF target(-reach, -reach, width() + 2 * reach, height() + 2 * reach);
    const int half = node->side / 2;
    // For a 200 by 100 item with reach 12 the target is 224 by 124; a half of 35 at ratio 1 is the
    // margin, and the middle column stretches over 154. An item 30 wide has a target of 54, so the
    // margin shrinks to 27 and the middle column vanishes.
    const double margin =
        std::min({half / node->devicePixelRatio, target.width() / 2, target.height() / 2});
    const std::array<double, 4> targetX{target.left(), target.left() + margin,
                                        target.right() - margin, target.right()};
    const std::array<double, 4> targetY{target.top(), target.top() + margin,
                                        target.bottom() - margin, target.bottom()};
    const std::array<double, 4> source{0, double(half), double(half + 1), double(node->side)};
    int piece = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The centre cell is not drawn. The piece index advances only for drawn cells, which
            // matches the eight nodes.
            if (row == 1 && column == 1)
                continue;
            QSGImageNode *image = node->pieces[std::size_t(piece++)];
            image->setRect(
                QRectF(QPointF(targetX[std::size_t(column)], targetY[std::size_t(row)]),
                       QPointF(targetX[std::size_t(column + 1)], targetY[std::size_t(row + 1)])));
            image->setSourceRect(
                QRectF(QPointF(source[std::size_t(column)], source[std::size_t(row)]),
                       QPointF(source[std::size_t(column + 1)], source[std::size_t(row + 1)])));
        }
    }
    return node;
}

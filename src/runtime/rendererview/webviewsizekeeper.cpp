#include "webviewsizekeeper.h"

#include <QQuickWindow>

namespace {

// A sixteenth of a pixel at most, in steps the arithmetic tells apart.
constexpr int kTries = 256;
constexpr double kStep = 1.0 / 4096;

QPointF roundTrip(const QQuickItem &item)
{
    return item.mapToGlobal(item.mapFromScene(QPointF(0, 0)));
}

} // namespace

WebViewSizeKeeper::WebViewSizeKeeper(QQuickItem *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    if (!view)
        return;
    m_probe = new QQuickItem(view);
    m_probe->setVisible(false);
    // The engine makes its item when the page's process starts.
    connect(view, &QQuickItem::childrenChanged, this, &WebViewSizeKeeper::keepExact);
    connect(view, &QQuickItem::windowChanged, this, &WebViewSizeKeeper::windowChanged);
    windowChanged(view->window());
}

WebViewSizeKeeper::~WebViewSizeKeeper()
{
    delete m_probe.data();
}

bool WebViewSizeKeeper::isExact(const QQuickItem &item)
{
    const QQuickWindow *window = item.window();
    if (!window)
        return false;
    // QPointF's own comparison is fuzzy; the engine's rounding is not.
    const QPointF origin = window->mapToGlobal(QPointF(0, 0));
    const QPointF place = roundTrip(item);
    return place.x() == origin.x() && place.y() == origin.y();
}

void WebViewSizeKeeper::resize(const QSizeF &size)
{
    if (!m_view)
        return;
    keepExact();
    m_view->setSize(size);
}

void WebViewSizeKeeper::keepExact()
{
    if (!m_view || !m_probe || !m_view->window())
        return;
    const QPointF origin = m_view->window()->mapToGlobal(QPointF(0, 0));
    // Each axis's error depends on that axis's translation alone: search them one at a time.
    QPointF place;
    for (int i = 0; i < kTries; ++i) {
        m_probe->setPosition({i * kStep, 0});
        if (roundTrip(*m_probe).x() == origin.x()) {
            place.setX(i * kStep);
            break;
        }
    }
    for (int i = 0; i < kTries; ++i) {
        m_probe->setPosition({place.x(), i * kStep});
        if (roundTrip(*m_probe).y() == origin.y()) {
            place.setY(i * kStep);
            break;
        }
    }
    const auto children = m_view->childItems();
    for (QQuickItem *child : children) {
        if (child != m_probe && child->position() != place)
            child->setPosition(place);
    }
}

void WebViewSizeKeeper::windowChanged(QQuickWindow *window)
{
    disconnect(m_windowX);
    disconnect(m_windowY);
    if (!window)
        return;
    // The engine measures again when the window moves.
    m_windowX = connect(window, &QWindow::xChanged, this, &WebViewSizeKeeper::keepExact);
    m_windowY = connect(window, &QWindow::yChanged, this, &WebViewSizeKeeper::keepExact);
    keepExact();
}

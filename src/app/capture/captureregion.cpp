#include "captureregion.h"

SarnCaptureRegion::SarnCaptureRegion(QObject *parent)
    : QObject(parent)
{}

void SarnCaptureRegion::report(QWindow *window, const QRectF &canvasRectInWindow,
                               qreal devicePixelRatio)
{
    m_window = window;
    m_canvasRect = canvasRectInWindow;
    m_devicePixelRatio = devicePixelRatio;
}

std::optional<quint32> SarnCaptureRegion::windowID() const
{
    // Asking a window without a native one for its id would make one.
    if (!m_window || !m_window->handle())
        return std::nullopt;
    const WId id = m_window->winId();
    if (id == 0 || id > WId(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(id);
}

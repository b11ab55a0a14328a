/*
 * Keeps whether the recording panel is shown and at what frame rate, and works out its screen
 * position and running-time text. show() and close() signal only real changes, so repeated calls
 * are harmless.
 */
#include "recordinghudcontroller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace sarn {

QPoint recordingHUDPosition(const QRect &available, const QSize &size)
{
    constexpr int bottomMargin = 30;
    // In a 1920 by 1080 area at the origin, a 200 by 60 panel gets x 860 and y 990.
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int y = available.y() + available.height() - size.height() - bottomMargin;
    // Inside the area: not past its right and bottom edges, and never before its left and top.
    return {
        std::max(available.left(), std::min(x, available.x() + available.width() - size.width())),
        std::max(available.top(), std::min(y, available.y() + available.height() - size.height()))};
}

} // namespace sarn

void SarnRecordingHUDController::show(int framesPerSecond)
{
    if (m_isShown)
        return;
    // Both fields are set before the signal their properties share, so a reader woken by it sees
    // the new rate too.
    m_isShown = true;
    m_framesPerSecond = framesPerSecond;
    Q_EMIT shownChanged();
}

void SarnRecordingHUDController::close()
{
    if (!m_isShown)
        return;
    m_isShown = false;
    Q_EMIT shownChanged();
}

void SarnRecordingHUDController::requestStop()
{
    // The panel is not hidden here: it stays until close() is called.
    if (m_isShown)
        Q_EMIT stopRequested();
}

QString SarnRecordingHUDController::elapsedText(double seconds)
{
    // Negative, infinite and NaN times show as 00:00; 3725.9 seconds shows as 62:05.
    const qint64 whole = std::isfinite(seconds) && seconds >= 1 ? qint64(std::floor(seconds)) : 0;
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QPoint SarnRecordingHUDController::placement(QWindow *window, const QSize &size)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? sarn::recordingHUDPosition(screen->availableGeometry(), size) : QPoint();
}

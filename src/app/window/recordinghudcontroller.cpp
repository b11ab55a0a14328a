#include "recordinghudcontroller.h"

#include <cmath>

void SarnRecordingHUDController::show(int framesPerSecond)
{
    if (m_isShown)
        return;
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
    if (m_isShown)
        Q_EMIT stopRequested();
}

QString SarnRecordingHUDController::elapsedText(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds >= 1 ? qint64(std::floor(seconds)) : 0;
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

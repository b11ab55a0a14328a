/*
 * Chooses the backdrop's first quality rung, decides when to step down, and gives each rung's
 * resolution, frame interval and name. qualityAfter() goes down at most one rung per call and has
 * no way back up, so a caller that feeds its result back in can only settle lower.
 */
#include "hometexturequality.h"

namespace HomeTexture {

HomeTextureQuality startingQuality(bool softwareScene)
{
    return softwareScene ? HomeTextureQuality::Half : HomeTextureQuality::Full;
}

HomeTextureQuality qualityAfter(HomeTextureQuality current, double milliseconds)
{
    // Three quarters of a frame: the rest is the upload and the window's own drawing.
    switch (current) {
    case HomeTextureQuality::Full:
        // The limit itself still passes: 12 ms stays Full, 12.5 ms gives Half.
        return milliseconds > 12 ? HomeTextureQuality::Half : current;
    case HomeTextureQuality::Half:
        return milliseconds > 25 ? HomeTextureQuality::Still : current;
    case HomeTextureQuality::Still:
        break;
    }
    return HomeTextureQuality::Still;
}

double resolutionOf(HomeTextureQuality quality)
{
    return quality == HomeTextureQuality::Full ? 1.0 : 0.5;
}

int frameIntervalOf(HomeTextureQuality quality)
{
    switch (quality) {
    case HomeTextureQuality::Full:
        return 16;
    case HomeTextureQuality::Half:
        return 33;
    case HomeTextureQuality::Still:
        break;
    }
    // Means no ticking; a repeating QTimer given 0 would fire on every pass of the event loop.
    return 0;
}

QString nameOf(HomeTextureQuality quality)
{
    switch (quality) {
    case HomeTextureQuality::Full:
        return QStringLiteral("full");
    case HomeTextureQuality::Half:
        return QStringLiteral("half");
    case HomeTextureQuality::Still:
        break;
    }
    return QStringLiteral("still");
}

} // namespace HomeTexture

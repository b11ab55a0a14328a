#include "audioplacement.h"

#include <algorithm>

namespace sarn {

SarnAudioPlacement placeAudio(qint64 nextFrame, qint64 startFrame, qint64 frameCount,
                              qint64 slackFrames)
{
    SarnAudioPlacement placement;
    if (startFrame > nextFrame + slackFrames) {
        placement.silenceFrames = startFrame - nextFrame;
    } else if (startFrame < nextFrame - slackFrames) {
        placement.skippedFrames = std::min(frameCount, nextFrame - startFrame);
    } else if (startFrame < 0) {
        // Nothing is ever placed before the first picture, slack or not.
        placement.skippedFrames = std::min(frameCount, -startFrame);
    }
    return placement;
}

} // namespace sarn

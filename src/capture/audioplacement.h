// Where a block of sound goes on a recording's time line. The sound track is written as one
// unbroken run of samples from time zero, while the blocks arrive stamped with their own times,
// which jitter and may leave holes (the sound server paused) or overlap. Each block is placed at
// its time: a hole longer than the slack is filled with silence, samples that would overlap what
// is written (or fall before time zero) are cut, and a difference within the slack is absorbed,
// so jitter never clicks and sound never drifts from the pictures by more than the slack.
#pragma once

#include <QtGlobal>

struct SarnAudioPlacement
{
    // Silence to write before the block.
    qint64 silenceFrames = 0;
    // Leading frames of the block to leave out (all of them when the block is wholly covered).
    qint64 skippedFrames = 0;

    bool operator==(const SarnAudioPlacement &) const = default;
};

namespace sarn {

// 10 ms at 48 kHz: more than a sound thread's usual scheduling jitter, less than people notice.
inline constexpr qint64 kAudioSlackFrames = 480;

// nextFrame: frames written so far; startFrame: the block's time in frames (may be negative).
SarnAudioPlacement placeAudio(qint64 nextFrame, qint64 startFrame, qint64 frameCount,
                              qint64 slackFrames = kAudioSlackFrames);

} // namespace sarn

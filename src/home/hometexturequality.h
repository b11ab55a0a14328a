// How finely the backdrop is drawn, chosen by the app from what it finds: every display frame at
// the device's resolution where a GPU composes the window, half the resolution at 30 frames a
// second where the window is drawn in software, and a still picture once even that takes longer
// than its frame. A rung is only ever left downwards, after a run of frames measured on the
// worker that draws them.
#pragma once

#include <QString>

enum class HomeTextureQuality {
    Full,
    Half,
    Still,
};

namespace HomeTexture {

// Frames measured before a rung is judged.
inline constexpr int judgedFrames = 20;

// The first rung for a window drawn by the software scene graph or by a GPU.
HomeTextureQuality startingQuality(bool softwareScene);
// The rung after judgedFrames frames whose drawing took a median of `milliseconds`: one down
// when that is more than the rung's frame allows (a Still picture stays).
HomeTextureQuality qualityAfter(HomeTextureQuality current, double milliseconds);
// Pixels drawn per device pixel.
double resolutionOf(HomeTextureQuality quality);
// Milliseconds between frames; 0 for a still picture.
int frameIntervalOf(HomeTextureQuality quality);
QString nameOf(HomeTextureQuality quality);

} // namespace HomeTexture

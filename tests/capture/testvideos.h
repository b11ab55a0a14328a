// Short videos made in the test with FFmpeg's own encoders: what the renderer's recorder sends
// (VP8 or VP9 with Opus or Vorbis in WebM), or H.264 with AAC in other containers.
#pragma once

#include <QSize>
#include <QString>

struct TestVideoSpec
{
    const char *muxer = "webm";
    const char *videoEncoder = "libvpx";
    // Empty for a video without sound.
    const char *audioEncoder = "";
    int frames = 30;
    int framesPerSecond = 30;
    QSize size{96, 64};
};

// Answers whether the file was written.
bool writeTestVideo(const QString &path, const TestVideoSpec &spec);

// Reads a video file back with libavformat, for the recording tests.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

struct VideoProbe
{
    bool readable = false;
    // The demuxer's names, e.g. "mov,mp4,m4a,3gp,3g2,mj2" or "matroska,webm".
    QString formatName;
    // The file's brand ("qt  " for a QuickTime movie, "isom" for MP4), empty for other files.
    QString majorBrand;
    QString videoCodec;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int videoFrames = 0;
    // A digest of every video packet's bytes: equal when a stream was copied, not re-encoded.
    QByteArray videoPayloadDigest;
    double durationSeconds = 0;
    QString audioCodec;
    int audioSampleRate = 0;
    int audioChannels = 0;
    // From each track's first packet to the end of its last one.
    double videoTrackSeconds = 0;
    double audioTrackSeconds = 0;
};

VideoProbe probeVideo(const QString &path);
// The video's last picture, decoded; null when there is none.
QImage lastVideoFrame(const QString &path);
// When the sound track first gets louder than threshold (decoded, in seconds on the file's time
// line); negative when it never does or the file has no sound.
double soundOnsetSeconds(const QString &path, float threshold = 0.1f);

// Each video frame's time as ffprobe reads the file, in the order shown: its presentation time
// and duration in seconds, and the same as counts of the stream's time base.
struct VideoFrameTiming
{
    qint64 pts = 0;
    qint64 duration = 0;
    double ptsSeconds = 0;
    double durationSeconds = 0;
};

struct VideoFrameTimings
{
    // False when ffprobe is missing or could not read the file.
    bool readable = false;
    double timeBaseSeconds = 0;
    QList<VideoFrameTiming> frames;
    QString error;
};

VideoFrameTimings ffprobeFrameTimings(const QString &path);

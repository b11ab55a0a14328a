// Plays one preview video: decodes it on the thread pool one picture ahead of the one shown and
// hands each picture over when its time has come, from the first again after the last. While
// paused the picture shown stays (the first one still comes). Stopping, or the playback going,
// ends it at once: the picture being decoded is dropped and nothing is reported after.
#pragma once

#include "loopingvideodecoder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class SarnLoopingVideoPlayback : public QObject
{
    Q_OBJECT

public:
    explicit SarnLoopingVideoPlayback(QObject *parent = nullptr);
    ~SarnLoopingVideoPlayback() override;

    // Starts the bytes anew at this pixel size, ending what played before.
    void start(QByteArray bytes, QSize pixelSize, double cornerRadius);
    void stop();
    void setPaused(bool paused);
    bool isPlaying() const { return m_work != nullptr; }

Q_SIGNALS:
    void pictureReady(const QImage &picture);
    // The bytes are no video, or stopped showing pictures: nothing more comes.
    void failed();

private:
    struct Work;
    void decodeNext();
    void decoded(std::optional<SarnLoopingVideoFrame> frame);
    void showIfDue();

    std::shared_ptr<Work> m_work;
    std::optional<SarnLoopingVideoFrame> m_ahead;
    QTimer m_due;
    QElapsedTimer m_clock;
    qint64 m_nextDueMs = 0;
    bool m_decoding = false;
    bool m_paused = false;
    bool m_shownAny = false;
};

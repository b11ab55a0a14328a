// The part of the web-stream recorder that runs on its thread: decodes the pieces and owns the
// open file. Only SarnWebVideoChunkRecorder makes and drives it.
#pragma once

#include "recordingfailure.h"

#include <QObject>
#include <QString>

class SarnWebVideoChunkWriter : public QObject
{
    Q_OBJECT
public:
    explicit SarnWebVideoChunkWriter(const QString &outputPath, const QString &folderFailure);
    ~SarnWebVideoChunkWriter() override;

public Q_SLOTS:
    void appendChunk(quint64 sequence, const QString &dataURL);
    void finish();
    void close(bool removeOutput);

Q_SIGNALS:
    void chunkAppended(quint64 sequence);
    void chunkFailed(quint64 sequence, const SarnRecordingFailure &failure);
    void finished(const QString &path);
    void finishFailed(const SarnRecordingFailure &failure);

private:
    std::optional<SarnRecordingFailure> openOutput();
    std::optional<SarnRecordingFailure> writeAll(const QByteArray &bytes);
    bool closeOutput();

    QString m_outputPath;
    QString m_folderFailure;
    int m_fd = -1;
    bool m_hasWrittenChunks = false;
    bool m_didFinish = false;
};

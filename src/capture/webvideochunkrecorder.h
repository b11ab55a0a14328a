// Writes the renderer's recording to one file, piece by piece, as the page sends it: every piece
// is a base64 data URL, decoded and appended in the order it was handed over. The file keeps
// whatever container the page produced; nothing here looks inside it.
//
// The file lives in a private folder of its own (mode 0700) and is created exclusively, so nobody
// else's file or link can stand in for it, even in a shared temporary folder. The folder and the
// file go away with the recorder: convert or move the finished file before releasing it.
//
// Decoding and writing run on the recorder's own thread; every public call returns at once and
// every report arrives as a signal on the thread the recorder lives on.
#pragma once

#include "recordingfailure.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

class SarnWebVideoChunkWriter;

class SarnWebVideoChunkRecorder : public QObject
{
    Q_OBJECT
public:
    // The file is named fileName inside a new private folder under parentFolder.
    explicit SarnWebVideoChunkRecorder(const QString &fileName,
                                       const QString &parentFolder = QString(),
                                       QObject *parent = nullptr);
    ~SarnWebVideoChunkRecorder() override;

    // Where the pieces are written; empty when the private folder could not be made (every piece
    // then fails with the reason).
    QString outputPath() const { return m_outputPath; }

    // Queues one piece; answers its number, which its chunkAppended or chunkFailed carries.
    quint64 appendChunk(const QString &dataURL);
    // Closes the file once every piece handed over before is written; finished or finishFailed.
    void finish();
    // Ends the recording without a report, removing the file when asked.
    void close(bool removeOutput);

Q_SIGNALS:
    // Written, or dropped because it was empty or came after the end.
    void chunkAppended(quint64 sequence);
    // This piece was not written; later pieces are still tried.
    void chunkFailed(quint64 sequence, const SarnRecordingFailure &failure);
    void finished(const QString &path);
    void finishFailed(const SarnRecordingFailure &failure);

private:
    QTemporaryDir m_folder;
    QString m_outputPath;
    QThread m_thread;
    SarnWebVideoChunkWriter *m_writer = nullptr;
    quint64 m_nextSequence = 0;
};

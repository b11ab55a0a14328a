/*
 * Hands the page's recording pieces to a writer object on a private thread. The constructor
 * settles the folder and the file path, moves the writer over, wires its signals and only then
 * starts the thread. Every public call after that is a queued call to the writer, so one event
 * queue keeps pieces, finish and close in calling order. The writer pointer is used here only as
 * the target of those calls.
 */
#include "webvideochunkrecorder.h"

#include "webvideochunkwriter.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

SarnWebVideoChunkRecorder::SarnWebVideoChunkRecorder(const QString &fileName,
                                                     const QString &parentFolder, QObject *parent)
    : QObject(parent)
    , m_folder((parentFolder.isEmpty() ? QDir::tempPath() : parentFolder) +
               u"/sarn-recording-XXXXXX"_s)
{
    // A folder failure is kept as text rather than raised: the output path stays empty and the
    // writer reports this reason for each piece it tries to write.
    QString folderFailure;
    if (m_folder.isValid())
        m_outputPath = m_folder.filePath(QFileInfo(fileName).fileName());
    else
        folderFailure =
            u"Could not create a folder for the recording: %1"_s.arg(m_folder.errorString());

    m_thread.setObjectName(u"kelm.sarn.viewer.web-video-recorder"_s);
    // Made without a parent, because Qt refuses to move an object that has one to another thread;
    // the connection to the thread's finished signal deletes it instead.
    m_writer = new SarnWebVideoChunkWriter(m_outputPath, folderFailure);
    m_writer->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_writer, &SarnWebVideoChunkWriter::chunkAppended, this,
            &SarnWebVideoChunkRecorder::chunkAppended);
    connect(m_writer, &SarnWebVideoChunkWriter::chunkFailed, this,
            &SarnWebVideoChunkRecorder::chunkFailed);
    connect(m_writer, &SarnWebVideoChunkWriter::finished, this,
            &SarnWebVideoChunkRecorder::finished);
    connect(m_writer, &SarnWebVideoChunkWriter::finishFailed, this,
            &SarnWebVideoChunkRecorder::finishFailed);
    m_thread.start(QThread::LowPriority);
}

SarnWebVideoChunkRecorder::~SarnWebVideoChunkRecorder()
{
    // The writer closes its file when the thread ends; the private folder goes after it.
    m_thread.quit();
    // Destroying a running QThread is fatal, so this blocks until the loop has ended. Wait for
    // finished before releasing the recorder; calls still queued are not waited for.
    m_thread.wait();
}

quint64 SarnWebVideoChunkRecorder::appendChunk(const QString &dataURL)
{
    // The first piece gets number 0.
    const quint64 sequence = m_nextSequence++;
    QMetaObject::invokeMethod(
        m_writer,
        [writer = m_writer, sequence, dataURL] { writer->appendChunk(sequence, dataURL); },
        Qt::QueuedConnection);
    return sequence;
}

void SarnWebVideoChunkRecorder::finish()
{
    QMetaObject::invokeMethod(m_writer, &SarnWebVideoChunkWriter::finish, Qt::QueuedConnection);
}

void SarnWebVideoChunkRecorder::close(bool removeOutput)
{
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, removeOutput] { writer->close(removeOutput); },
        Qt::QueuedConnection);
}

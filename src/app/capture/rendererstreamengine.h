// The renderer-stream engine of the window's recordings (the "standard" engine): the page records
// its own canvas and sends the file in pieces, which are written to a private file and, at the
// end, rewritten into the chosen format (H.264 in MP4 or MOV, or WebM) beside the user's other
// captures. A page that cannot record hands the recording to the frame recorder.
#pragma once

#include "recordingengine.h"

#include <capture/capturerecords.h>
#include <capture/recordingfailure.h>

#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class EditorClock;
class PageRecorderPort;
class SarnRecordingConverter;
class SarnWebVideoChunkRecorder;

class RendererStreamEngine final : public RecordingEngine
{
    Q_OBJECT

public:
    static constexpr int kFrameRate = 60;
    // The page's end of a stopped recording that has not come by then will not come.
    static constexpr std::chrono::milliseconds finishTimeout{10000};

    // Both must outlive the engine.
    RendererStreamEngine(PageRecorderPort &page, EditorClock &clock, QObject *parent = nullptr);
    ~RendererStreamEngine() override;

    // The types the page's recorder is asked for, most wanted first: the chosen format's own,
    // then any other this system can rewrite into it.
    static QStringList mimeTypeCandidates(const QString &extension);

    SarnRecordingEngineKind kind() const override
    {
        return SarnRecordingEngineKind::RendererStream;
    }
    void start(const QString &path) override;
    // Asks the page to stop; its end comes as a report, or is given up after finishTimeout.
    bool stop() override;
    // The page is told to cancel a recording it still runs.
    void cancel(bool discardingOutput) override;

private:
    void handleReport(const SarnVideoRecordingEvent &event);
    void finishStream();
    void giveUpWaiting();
    void completeStream(const std::optional<QString> &pagePath,
                        const std::optional<SarnRecordingFailure> &failure);
    void converted(const std::optional<QString> &path,
                   const std::optional<SarnRecordingFailure> &failure);
    void handOver(const std::optional<QString> &errorText);
    // The recording ends without telling the page anything more.
    void forgetRecording();
    void closeRecorder(bool removingOutput);
    void send(SarnVideoRecordingCommand::Action action, const QStringList &mimeTypes = {});

    PageRecorderPort &m_page;
    EditorClock &m_clock;

    // The page's recording; its reports carry the id.
    std::optional<QUuid> m_recordingID;
    QString m_outputPath;
    // The page records (started and not stopped yet).
    bool m_isRunning = false;
    bool m_hasReceivedChunks = false;
    std::unique_ptr<SarnWebVideoChunkRecorder> m_recorder;
    quint64 m_finishToken = 0;
    // The rewrite of the running recording's page file; others still running are abandoned.
    SarnRecordingConverter *m_converter = nullptr;
};

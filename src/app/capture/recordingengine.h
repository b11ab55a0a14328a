// One way of recording the canvas into a file, as the window's recording flow drives it: the flow
// starts it, ticks it while it runs, stops or cancels it, and hears what came of it through the
// signals below. An engine reports only about the recording it was last started on; after a
// cancel it reports nothing more about it.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

enum class SarnRecordingEngineKind {
    None,
    // The window's own rendering of the canvas is filmed (the "advanced" engine).
    ScreenCapture,
    // The canvas picture is filmed and encoded (the "standard" engine).
    RendererStream,
    // The canvas picture is asked for one at a time and the window encodes them.
    FrameRecorder,
};

class RecordingEngine : public QObject
{
    Q_OBJECT

public:
    // How often the running time is updated when the engine asks for nothing more often.
    static constexpr std::chrono::milliseconds elapsedPeriod{200};

    using QObject::QObject;

    virtual SarnRecordingEngineKind kind() const = 0;
    // The window hides its chrome while this engine films it.
    virtual bool filmsWindow() const { return false; }
    // How often tick() runs while the recording runs.
    virtual std::chrono::milliseconds tickInterval() const { return elapsedPeriod; }

    // Starts recording into the file. The engine may hand the recording over at once
    // (cannotRecord) or later.
    virtual void start(const QString &path) = 0;
    // A turn of the running recording.
    virtual void tick() {}
    // Ends the running recording and writes its file: saved or failed follows. False when there
    // is nothing to end; nothing follows then.
    virtual bool stop() = 0;
    // Drops the recording at once, its partial file too when discardingOutput.
    virtual void cancel(bool discardingOutput) = 0;

Q_SIGNALS:
    // What the engine records began only now: the running time counts from here.
    void restarted();
    // The engine's source ended the running recording by itself; its file follows.
    void endedByItself();
    void saved(const QString &path);
    // The recording is over and nothing is kept; the message is for the user.
    void failed(const QString &message);
    // This engine cannot record; the recording goes on in the same file with the next one.
    // errorText: why, when the engine was told.
    void cannotRecord(SarnRecordingEngineKind next, const std::optional<QString> &errorText);
    // The engine's own control (the screen recording's panel) asks for the stop.
    void stopRequested();
};

namespace sarn {

// Lets a recorder go: nothing it reports reaches the receiver any more, and it is deleted once
// its own signals have returned (recorders are often let go from inside them).
template<typename Recorder>
void disposeRecorderLater(std::unique_ptr<Recorder> &recorder, QObject *receiver)
{
    if (!recorder)
        return;
    recorder->disconnect(receiver);
    recorder.release()->deleteLater();
}

} // namespace sarn

// The commands an editor runtime hands on to the renderer, kind by kind in the order they came,
// for tests that check what was sent. Recording ends with the recorder.
#pragma once

#include <runtime/editorruntime.h>

#include <QObject>

#include <vector>

namespace sarn::test {

class RecordedCommands
{
public:
    explicit RecordedCommands(const EditorRuntime &runtime)
    {
        record(runtime, &EditorRuntime::controlUpdateReady, controlUpdates);
        record(runtime, &EditorRuntime::controlActionReady, controlActions);
        record(runtime, &EditorRuntime::typographyUpdateReady, typographyUpdates);
        record(runtime, &EditorRuntime::assetUpdateReady, assetUpdates);
        record(runtime, &EditorRuntime::assetPlaybackReady, assetPlaybacks);
        record(runtime, &EditorRuntime::webcamCommandReady, webcamCommands);
        record(runtime, &EditorRuntime::overlayUpdateReady, overlayUpdates);
        record(runtime, &EditorRuntime::overlayCommandReady, overlayCommands);
    }

    std::vector<SarnControlUpdate> controlUpdates;
    std::vector<SarnControlActionUpdate> controlActions;
    std::vector<SarnTypographyUpdate> typographyUpdates;
    std::vector<SarnAssetUpdate> assetUpdates;
    std::vector<SarnAssetPlaybackUpdate> assetPlaybacks;
    std::vector<SarnWebcamCommand> webcamCommands;
    std::vector<SarnOverlayUpdate> overlayUpdates;
    std::vector<SarnOverlayCommand> overlayCommands;

private:
    template<typename Record>
    void record(const EditorRuntime &runtime, void (EditorRuntime::*ready)(const Record &),
                std::vector<Record> &into)
    {
        QObject::connect(&runtime, ready, &m_context,
                         [&into](const Record &command) { into.push_back(command); });
    }

    QObject m_context;
};

} // namespace sarn::test

// The records an editor runtime hands on to the renderer, kind by kind in the order they came,
// for tests that check what was sent. Recording ends with the recorder.
#pragma once

#include <runtime/editorruntime.h>

#include <QObject>

#include <type_traits>
#include <vector>

namespace sarn::test {

// Calls receive (with the record, or with nothing) for each record of one kind the runtime hands
// on, while context lives.
template<typename Record, typename Receive>
QMetaObject::Connection onRecord(const EditorRuntime &runtime, const QObject *context,
                                 Receive receive)
{
    return QObject::connect(&runtime, &EditorRuntime::recordReady, context,
                            [receive](const RendererRecord &record) mutable {
                                const auto *kind = std::get_if<Record>(&record);
                                if (!kind)
                                    return;
                                if constexpr (std::is_invocable_v<Receive &, const Record &>)
                                    receive(*kind);
                                else
                                    receive();
                            });
}

class RecordedCommands
{
public:
    explicit RecordedCommands(const EditorRuntime &runtime)
    {
        QObject::connect(&runtime, &EditorRuntime::recordReady, &m_context,
                         [this](const RendererRecord &record) {
                             std::visit([this](const auto &kind) { into(kind).push_back(kind); },
                                        record);
                         });
    }

    std::vector<SarnControlUpdate> controlUpdates;
    std::vector<SarnControlActionUpdate> controlActions;
    std::vector<SarnTypographyUpdate> typographyUpdates;
    std::vector<SarnAssetUpdate> assetUpdates;
    std::vector<SarnAssetPlaybackUpdate> assetPlaybacks;
    std::vector<SarnWebcamCommand> webcamCommands;
    std::vector<SarnOverlayUpdate> overlayUpdates;
    std::vector<SarnOverlayCommand> overlayCommands;
    std::vector<SarnProjectorUpdate> projectorUpdates;

private:
    std::vector<SarnControlUpdate> &into(const SarnControlUpdate &) { return controlUpdates; }
    std::vector<SarnControlActionUpdate> &into(const SarnControlActionUpdate &)
    {
        return controlActions;
    }
    std::vector<SarnTypographyUpdate> &into(const SarnTypographyUpdate &)
    {
        return typographyUpdates;
    }
    std::vector<SarnAssetUpdate> &into(const SarnAssetUpdate &) { return assetUpdates; }
    std::vector<SarnAssetPlaybackUpdate> &into(const SarnAssetPlaybackUpdate &)
    {
        return assetPlaybacks;
    }
    std::vector<SarnWebcamCommand> &into(const SarnWebcamCommand &) { return webcamCommands; }
    std::vector<SarnOverlayUpdate> &into(const SarnOverlayUpdate &) { return overlayUpdates; }
    std::vector<SarnOverlayCommand> &into(const SarnOverlayCommand &) { return overlayCommands; }
    std::vector<SarnProjectorUpdate> &into(const SarnProjectorUpdate &) { return projectorUpdates; }

    QObject m_context;
};

} // namespace sarn::test

// The records that carry still captures and video recordings between the window, the renderer
// bridge and the feedback views.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Recorders and the pending captures of a cloud-library save: reference objects that the
// editor state only holds (compared by identity).
class SarnVideoFrameRecorder;
class SarnWebVideoChunkRecorder;
class SarnStreamCaptureRecorder;
class SarnAccountCoverCaptureContext;
class SarnAccountVideoCaptureContext;

struct SarnCaptureRequest
{
    enum class Kind { Still, VideoFrame };
    QUuid id;
    Kind kind = Kind::Still;
    bool operator==(const SarnCaptureRequest &) const = default;
};

struct SarnVideoRecordingCommand
{
    enum class Action { Start, Stop, Cancel };
    QUuid id;
    QString recordingID;
    Action action = Action::Start;
    bool operator==(const SarnVideoRecordingCommand &) const = default;
};

// Identity without equality: every write of one is announced.
struct StillCaptureFlyout
{
    QUuid id;
    std::optional<QImage> image;
};

struct CaptureFeedback
{
    QUuid id;
    QString title;
    QString detail;
    QString symbolName;
    bool operator==(const CaptureFeedback &) const = default;
};

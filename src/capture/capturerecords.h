// The records that carry still captures and video recordings between the window, the renderer
// bridge and the feedback views, and the pending cover capture of a cloud-library save.
//
// None is written to disk: the bridge writes their fields into its script calls and builds the
// inbound events from the renderer's messages. Enumerations carry their wire form.
#pragma once

#include <document/renderresolution.h>
#include <service/desktoplibraryrecords.h>

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Recorders: reference objects that the editor state only holds (compared by identity).
class SarnVideoFrameRecorder;
class SarnStreamCaptureRecorder;

// One picture wanted from the renderer; the answer carries the id back.
struct SarnCaptureRequest
{
    enum class Kind { Still, VideoFrame };

    // "still" / "videoFrame"
    static QString kindWireName(Kind kind);
    // Exact wire names only, letter case included.
    static std::optional<Kind> kindFromWireName(const QString &name);

    QUuid id;
    Kind kind = Kind::Still;
    // Absent means the renderer's own size.
    std::optional<SarnRenderSize> outputSize;

    // Draws a fresh id.
    explicit SarnCaptureRequest(Kind kind, std::optional<SarnRenderSize> outputSize = {});

    bool operator==(const SarnCaptureRequest &) const = default;
};

// The renderer's answer to a capture request.
struct SarnCaptureEvent
{
    QUuid id; // of the request answered
    SarnCaptureRequest::Kind kind = SarnCaptureRequest::Kind::Still;
    QString dataURL; // the picture; empty when there is none
    // Why there is no picture. An empty text is kept apart from none.
    std::optional<QString> errorMessage;

    // From a "capture-snapshot" message. A "requestID" that is not an identifier gets a fresh
    // one (so it answers no request); a "kind" other than "videoFrame" means a still; the
    // picture comes from "dataURL", else "dataUrl"; an "error" text is kept even when empty.
    // Values of the wrong JSON type count as absent.
    static SarnCaptureEvent fromMessage(const QJsonObject &message);
    // The answer made on the spot when the capture script cannot be run.
    static SarnCaptureEvent scriptFailure(const SarnCaptureRequest &request,
                                          const QString &description);

    bool operator==(const SarnCaptureEvent &) const = default;
};

// The short confirmation shown after a capture or a recording. A fresh id per notice, so two
// notices with the same texts are still two.
struct CaptureFeedback
{
    QUuid id;
    QString title; // also the badge's tooltip
    QString detail;
    QString symbolName;

    // Draws a fresh id.
    CaptureFeedback(const QString &title, const QString &detail, const QString &symbolName);

    // Whether the notice belongs to the record button ("video.fill") rather than the still one.
    bool belongsToRecordButton() const;

    bool operator==(const CaptureFeedback &) const = default;
};

// The captured picture that flies from the canvas to the still button. Identity without
// equality: every write of one is announced.
struct StillCaptureFlyout
{
    QUuid id;
    std::optional<QImage> image; // none shows a placeholder

    // Draws a fresh id.
    explicit StillCaptureFlyout(std::optional<QImage> image);
};

// The cover a cloud-library save asks for; no equality (it holds the encoded bytes).
struct SarnAccountCoverImage
{
    SarnDesktopUploadMedia media;
    std::optional<double> aspectRatio; // width / height of the picture
};

// A pending cover capture of a cloud-library save. A reference object, held by
// std::shared_ptr and compared by identity; whoever completes it resumes it exactly once.
class SarnAccountCoverCaptureContext
{
public:
    using Continuation = std::function<void(std::optional<SarnAccountCoverImage>)>;

    SarnAccountCoverCaptureContext(const QUuid &requestID, Continuation continuation);
    SarnAccountCoverCaptureContext(const SarnAccountCoverCaptureContext &) = delete;
    SarnAccountCoverCaptureContext &operator=(const SarnAccountCoverCaptureContext &) = delete;

    // The id of the capture request whose answer completes the capture.
    const QUuid &requestID() const { return m_requestID; }

    // Hands the cover (none when no usable picture came back) to the waiting save flow. The
    // continuation is taken out first, so a second call does nothing.
    void resume(std::optional<SarnAccountCoverImage> image);

private:
    const QUuid m_requestID;
    Continuation m_continuation;
};

// An overlay file of a kind that cannot become an overlay.
class OverlayImportError : public std::exception
{
public:
    enum class Kind {
        UnsupportedMedia, // neither a raster image nor a video (SVG included)
    };

    explicit OverlayImportError(Kind kind = Kind::UnsupportedMedia);

    // Whether a file of this content type can become an overlay: in lower case it begins with
    // "video/" or "image/", but is not "image/svg+xml".
    static bool acceptsContentType(const QString &contentType);

    Kind kind() const { return m_kind; }
    // What people are shown.
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QByteArray m_what;
};

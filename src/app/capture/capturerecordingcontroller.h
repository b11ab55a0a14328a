// The capture state of one main window: the still asked of the renderer and what the window
// shows for it (the flying picture, the saved badge), the folder chosen for this document's
// captures, and the recording flags that hold stills back. It has no behaviour of its own: the
// window's capture flow changes it, and its QML draws it. Properties notify only on a change.
#pragma once

#include <capture/capturerecords.h>

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class CaptureRecordingController : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool isStillCapturePending READ isStillCapturePending NOTIFY stillCaptureChanged)
    Q_PROPERTY(bool showsNextStillCaptureButtonFeedback READ showsNextStillCaptureButtonFeedback NOTIFY stillCaptureChanged)
    // The flyout on screen: a new id for every showing; its picture as a URL the view can load
    // (empty: the placeholder), and the progress of its flight (0 ... 1).
    Q_PROPERTY(bool hasStillCaptureFlyout READ hasStillCaptureFlyout NOTIFY stillCaptureFlyoutChanged)
    Q_PROPERTY(QString stillCaptureFlyoutID READ stillCaptureFlyoutID NOTIFY stillCaptureFlyoutChanged)
    Q_PROPERTY(QUrl stillCaptureFlyoutSource READ stillCaptureFlyoutSource NOTIFY stillCaptureFlyoutChanged)
    Q_PROPERTY(double stillCaptureFlyoutProgress READ stillCaptureFlyoutProgress NOTIFY stillCaptureFlyoutProgressChanged)
    // The badge on screen: a new id for every showing.
    Q_PROPERTY(bool hasCaptureFeedback READ hasCaptureFeedback NOTIFY captureFeedbackChanged)
    Q_PROPERTY(QString captureFeedbackID READ captureFeedbackID NOTIFY captureFeedbackChanged)
    Q_PROPERTY(QString captureFeedbackTitle READ captureFeedbackTitle NOTIFY captureFeedbackChanged)
    Q_PROPERTY(QString captureFeedbackDetail READ captureFeedbackDetail NOTIFY captureFeedbackChanged)
    Q_PROPERTY(QString captureFeedbackSymbolName READ captureFeedbackSymbolName NOTIFY captureFeedbackChanged)
    Q_PROPERTY(bool isRecordingVideo READ isRecordingVideo NOTIFY recordingChanged)
    Q_PROPERTY(bool isSavingRecording READ isSavingRecording NOTIFY recordingChanged)
    Q_PROPERTY(double recordingElapsed READ recordingElapsed NOTIFY recordingChanged)
    // A recording films the window: the window hides its chrome and stops overlay editing.
    Q_PROPERTY(bool isUsingStreamCapture READ isUsingStreamCapture NOTIFY isUsingStreamCaptureChanged)
    // clang-format on

public:
    explicit CaptureRecordingController(QObject *parent = nullptr);

    bool isStillCapturePending() const { return m_isStillCapturePending; }
    void setIsStillCapturePending(bool pending);
    // The file the pending still goes to, decided when it was asked for.
    const std::optional<QString> &pendingStillCapturePath() const { return m_pendingPath; }
    void setPendingStillCapturePath(const std::optional<QString> &path);
    bool showsNextStillCaptureButtonFeedback() const { return m_showsNextButtonFeedback; }
    void setShowsNextStillCaptureButtonFeedback(bool shows);
    bool didPlayInstantStillFlyout() const { return m_didPlayInstantFlyout; }
    void setDidPlayInstantStillFlyout(bool played) { m_didPlayInstantFlyout = played; }

    // The last still that decoded (or the document's own preview); the next flyout shows it.
    // source: the same picture as a URL the view can load.
    const std::optional<QImage> &stillCapturePreviewImage() const { return m_previewImage; }
    const QUrl &stillCapturePreviewSource() const { return m_previewSource; }
    void setStillCapturePreview(const std::optional<QImage> &image, const QUrl &source);

    const std::optional<StillCaptureFlyout> &stillCaptureFlyout() const { return m_flyout; }
    bool hasStillCaptureFlyout() const { return m_flyout.has_value(); }
    QString stillCaptureFlyoutID() const;
    const QUrl &stillCaptureFlyoutSource() const { return m_flyoutSource; }
    void setStillCaptureFlyout(const std::optional<StillCaptureFlyout> &flyout,
                               const QUrl &source = {});
    double stillCaptureFlyoutProgress() const { return m_flyoutProgress; }
    void setStillCaptureFlyoutProgress(double progress);

    const std::optional<CaptureFeedback> &captureFeedback() const { return m_feedback; }
    bool hasCaptureFeedback() const { return m_feedback.has_value(); }
    QString captureFeedbackID() const;
    QString captureFeedbackTitle() const { return m_feedback ? m_feedback->title : QString(); }
    QString captureFeedbackDetail() const { return m_feedback ? m_feedback->detail : QString(); }
    QString captureFeedbackSymbolName() const
    {
        return m_feedback ? m_feedback->symbolName : QString();
    }
    void setCaptureFeedback(const std::optional<CaptureFeedback> &feedback);

    // The folder picked for the open document's captures when the user is asked once per
    // document.
    const std::optional<QString> &sessionExportDirectory() const { return m_sessionFolder; }
    void setSessionExportDirectory(const std::optional<QString> &folder)
    {
        m_sessionFolder = folder;
    }

    // Recordings: the flags the window shows and the flows read; the recording flow sets them.
    bool isRecordingVideo() const { return m_isRecordingVideo; }
    void setIsRecordingVideo(bool recording);
    bool isSavingRecording() const { return m_isSavingRecording; }
    void setIsSavingRecording(bool saving);
    double recordingElapsed() const { return m_recordingElapsed; }
    // Kept finite and never negative.
    void setRecordingElapsed(double seconds);
    // From the screen capture's start until its file is written, or it fails or is reset.
    bool isUsingStreamCapture() const { return m_isUsingStreamCapture; }
    void setIsUsingStreamCapture(bool inUse);
    // The stop came from the record button: the saved badge shows when the file is written.
    bool showsRecordingCompletionButtonFeedback() const { return m_showsRecordingButtonFeedback; }
    void setShowsRecordingCompletionButtonFeedback(bool shows)
    {
        m_showsRecordingButtonFeedback = shows;
    }

Q_SIGNALS:
    void stillCaptureChanged();
    void stillCaptureFlyoutChanged();
    void stillCaptureFlyoutProgressChanged();
    void captureFeedbackChanged();
    void recordingChanged();
    void isUsingStreamCaptureChanged();

private:
    bool m_isStillCapturePending = false;
    std::optional<QString> m_pendingPath;
    bool m_showsNextButtonFeedback = false;
    bool m_didPlayInstantFlyout = false;
    std::optional<QImage> m_previewImage;
    QUrl m_previewSource;
    std::optional<StillCaptureFlyout> m_flyout;
    QUrl m_flyoutSource;
    double m_flyoutProgress = 0;
    std::optional<CaptureFeedback> m_feedback;
    std::optional<QString> m_sessionFolder;
    bool m_isRecordingVideo = false;
    bool m_isSavingRecording = false;
    double m_recordingElapsed = 0;
    bool m_isUsingStreamCapture = false;
    bool m_showsRecordingButtonFeedback = false;
};

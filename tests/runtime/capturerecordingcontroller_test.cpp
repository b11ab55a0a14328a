/*
 * Checks what the recording controller holds when new, that it shares ownership of a stored
 * recorder, and which writes to its properties emit a change signal. The small helpers wrap values
 * in the QVariant types that the properties take, and the table at the end pairs them with the
 * expected rule. Whether two values count as equal decides most rows, so the helpers control
 * exactly what differs between them: an id, a title, or the identity of an object.
 */
#include "notificationcases.h"

#include <runtime/capturerecordingcontroller.h>

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Random, but the same on every call within a run, so values built separately can carry equal ids.
const QUuid &firstID()
{
    static const QUuid id = QUuid::createUuid();
    return id;
}

// Differs from the first id, for rows in which the id alone must make the difference.
const QUuid &secondID()
{
    static const QUuid id = QUuid::createUuid();
    return id;
}

template<typename T>
QVariant some(const T &value)
{
    return QVariant::fromValue(std::optional<T>(value));
}

// The type has to be named by the caller, as there is no argument to deduce it from. An absent
// value still needs it, because the variant records which optional it holds.
template<typename T>
QVariant none()
{
    return QVariant::fromValue(std::optional<T>());
}

// Fields are set one by one, so the records can grow without touching these helpers.
QVariant captureRequest(const QUuid &id)
{
    SarnCaptureRequest request(SarnCaptureRequest::Kind::VideoFrame);
    // All but the id is the same in each request, so two requests differ only when their ids do.
    request.id = id;
    return some(request);
}

QVariant recordingCommand(const QUuid &id)
{
    SarnVideoRecordingCommand command(QUuid(u"00000000-0000-0000-0000-0000000000a1"_s),
                                      SarnVideoRecordingCommand::Action::Stop, 30);
    // As with the capture request, the id is the one part that varies between two commands.
    command.id = id;
    return some(command);
}

QVariant feedback(const QString &title)
{
    CaptureFeedback notice(title, u"Saved to Pictures"_s, u"checkmark"_s);
    // The id is fixed here, which leaves the title as the only difference between two notices.
    notice.id = firstID();
    return some(notice);
}

QVariant flyout()
{
    StillCaptureFlyout value(std::nullopt);
    // Every flyout gets the same id, and the table still expects a signal for each write: the
    // shared id does not make two flyouts equal.
    value.id = firstID();
    return some(value);
}

// Each call paints a new image, so two results have equal pixels but are separate objects.
QImage filledImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    return image;
}

template<typename T>
QVariant pointer(const std::shared_ptr<T> &object)
{
    return QVariant::fromValue(object);
}

// NaN compares unequal to itself, so a setter that skips equal values does not skip this one.
QVariant notANumber()
{
    return std::numeric_limits<double>::quiet_NaN();
}

QVariant flag(bool value)
{
    return value;
}

TEST(CaptureRecordingController, startsWithEveryFlagFalseEveryOptionalAbsentAndBothNumbersZero)
{
    const CaptureRecordingController c;
    for (const bool flagValue :
         {c.isStillCapturePending(), c.didPlayInstantStillFlyout(),
          c.showsNextStillCaptureButtonFeedback(), c.showsRecordingCompletionButtonFeedback(),
          c.isVideoFramePending(), c.isVideoFrameEncoding(), c.isRecordingVideo(),
          c.isSavingRecording(), c.isUsingWebStreamRecording(), c.webVideoHasReceivedChunks(),
          c.isUsingStreamCapture(), c.isUsingViewSnapshot()})
        EXPECT_FALSE(flagValue);
    // One optional that holds a value makes the whole chain true, so the check passes only when
    // all of them are absent. The pointers below are tested in the same way.
    EXPECT_FALSE(c.captureRequest() || c.videoRecordingCommand() || c.stillCaptureFlyout() ||
                 c.stillCapturePreviewImage() || c.captureFeedback() ||
                 c.pendingStillCaptureURL() || c.recordingStartedAt() || c.recordingOutputURL() ||
                 c.sessionExportDirectoryURL() || c.webVideoRecordingID());
    EXPECT_FALSE(c.recordingFrameTimer() || c.videoRecorder() || c.webVideoRecorder() ||
                 c.streamRecorder());
    EXPECT_EQ(c.stillCaptureFlyoutProgress(), 0.0);
    EXPECT_EQ(c.recordingElapsed(), 0.0);
}

TEST(CaptureRecordingController, keepsAStoredRecorderAliveUntilItIsReplaced)
{
    CaptureRecordingController controller;
    auto recorder = opaqueObject<SarnStreamCaptureRecorder>();
    // A weak pointer observes the recorder without owning it, so it shows whether anyone else
    // still does.
    const std::weak_ptr<SarnStreamCaptureRecorder> watch = recorder;
    controller.setStreamRecorder(recorder);
    // With the local owner gone, the controller's copy is what keeps the recorder alive; replacing
    // it with null below must therefore destroy the object.
    recorder.reset();
    EXPECT_FALSE(watch.expired());
    controller.setStreamRecorder(nullptr);
    EXPECT_TRUE(watch.expired());
}

class CaptureRecordingControllerNotifications : public testing::TestWithParam<NotificationCase>
{};

TEST_P(CaptureRecordingControllerNotifications, followTheRuleOfEachProperty)
{
    CaptureRecordingController controller;
    expectNotifications(controller, GetParam());
}

// One image for the whole run. Copying a QImage shares its data, so a copy of this one still
// counts as the same image, while a second filledImage() does not.
const QImage &previewImage()
{
    static const QImage image = filledImage();
    return image;
}

// Kept static so that both values of a row point to the same timer; calling opaqueObject twice
// would give two objects and a signal.
const auto &frameTimer()
{
    static const auto timer = opaqueObject<RecordingFrameTimer>();
    return timer;
}

// The same holds for the recorder: equal pointers are needed to show that storing it again is
// silent.
const auto &streamRecorder()
{
    static const auto recorder = opaqueObject<SarnStreamCaptureRecorder>();
    return recorder;
}

// Equality follows the value, not its spelling: the two still URLs are built differently but are
// equal, and 11:00 at an offset of 3600 seconds is 10:00 UTC. NaN over NaN notifies, and so does
// going from NaN to 0. The timer and the stream recorder are compared by pointer, so storing the
// same one again is silent, whereas the video and web recorders notify on every write. An absent
// preview image over an absent one is silent from the first write on.
INSTANTIATE_TEST_SUITE_P(
    Values, CaptureRecordingControllerNotifications,
    testing::Values(
        silentWhenEqual("captureRequest", captureRequest(firstID()), captureRequest(firstID())),
        notifiesWhenDifferent("captureRequest", captureRequest(firstID()),
                              captureRequest(secondID())),
        silentWhenEqual("videoRecordingCommand", recordingCommand(firstID()),
                        recordingCommand(firstID())),
        notifiesWhenDifferent("videoRecordingCommand", recordingCommand(firstID()),
                              none<SarnVideoRecordingCommand>()),
        silentWhenEqual("captureFeedback", feedback(u"Captured"_s), feedback(u"Captured"_s)),
        notifiesWhenDifferent("captureFeedback", feedback(u"Captured"_s), feedback(u"Saved"_s)),
        silentWhenEqual("pendingStillCaptureURL", some(QUrl(u"file:///tmp/still.png"_s)),
                        some(QUrl::fromLocalFile(u"/tmp/still.png"_s))),
        silentWhenEqual("recordingOutputURL", some(QUrl(u"file:///tmp/rec.mp4"_s)),
                        some(QUrl(u"file:///tmp/rec.mp4"_s))),
        silentWhenEqual("sessionExportDirectoryURL", some(QUrl(u"file:///tmp/out/"_s)),
                        some(QUrl(u"file:///tmp/out/"_s))),
        silentWhenEqual("webVideoRecordingID", some(firstID()), some(QUuid(firstID()))),
        // The same instant in two time zones is one date.
        silentWhenEqual("recordingStartedAt",
                        some(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)),
                        some(QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::OffsetFromUTC, 3600))),
        silentWhenEqual("stillCaptureFlyoutProgress", 0.5, 0.5),
        notifiesWhenDifferent("stillCaptureFlyoutProgress", 0.5, 1.0),
        silentWhenEqual("recordingElapsed", 2.5, 2.5),
        NotificationCase{"recordingElapsed_notANumberNotifiesOnEveryWrite", "recordingElapsed",
                         notANumber(), true, notANumber(), true},
        NotificationCase{"stillCaptureFlyoutProgress_leavingNotANumberNotifies",
                         "stillCaptureFlyoutProgress", notANumber(), true, 0.0, true},
        // A flyout has an identity but no equality.
        notifiesOnEveryWrite("stillCaptureFlyout", flyout()),
        notifiesOnEveryWrite("videoRecorder", pointer(opaqueObject<SarnVideoFrameRecorder>())),
        notifiesOnEveryWrite("webVideoRecorder",
                             pointer(opaqueObject<SarnWebVideoChunkRecorder>())),
        // Objects compare by identity: a copy of the image is the same image, equal pixels in
        // another image are not.
        silentWhenEqual("stillCapturePreviewImage", some(previewImage()),
                        some(QImage(previewImage()))),
        notifiesWhenDifferent("stillCapturePreviewImage", some(previewImage()),
                              some(filledImage())),
        silentWhenEqual("recordingFrameTimer", pointer(frameTimer()), pointer(frameTimer())),
        notifiesWhenDifferent("recordingFrameTimer", pointer(frameTimer()),
                              pointer(opaqueObject<RecordingFrameTimer>())),
        silentWhenEqual("streamRecorder", pointer(streamRecorder()), pointer(streamRecorder())),
        notifiesWhenDifferent("streamRecorder", pointer(streamRecorder()),
                              pointer(std::shared_ptr<SarnStreamCaptureRecorder>())),
        NotificationCase{"stillCapturePreviewImage_absentOverAbsentIsSilent",
                         "stillCapturePreviewImage", none<QImage>(), false, none<QImage>(), false},
        silentWhenEqual("isStillCapturePending", flag(true), flag(true)),
        silentWhenEqual("didPlayInstantStillFlyout", flag(true), flag(true)),
        silentWhenEqual("showsNextStillCaptureButtonFeedback", flag(true), flag(true)),
        silentWhenEqual("showsRecordingCompletionButtonFeedback", flag(true), flag(true)),
        silentWhenEqual("isVideoFramePending", flag(true), flag(true)),
        silentWhenEqual("isVideoFrameEncoding", flag(true), flag(true)),
        silentWhenEqual("isRecordingVideo", flag(true), flag(true)),
        notifiesWhenDifferent("isRecordingVideo", flag(true), flag(false)),
        silentWhenEqual("isSavingRecording", flag(true), flag(true)),
        silentWhenEqual("isUsingWebStreamRecording", flag(true), flag(true)),
        silentWhenEqual("webVideoHasReceivedChunks", flag(true), flag(true)),
        silentWhenEqual("isUsingStreamCapture", flag(true), flag(true)),
        silentWhenEqual("isUsingViewSnapshot", flag(true), flag(true))),
    RowName());

} // namespace

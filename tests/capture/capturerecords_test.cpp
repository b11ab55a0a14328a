#include <capture/capturerecords.h>
#include <document/jsontext.h>

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using CaptureKind = SarnCaptureRequest::Kind;
using RecordingKind = SarnVideoRecordingEvent::Kind;
using Action = SarnVideoRecordingCommand::Action;

namespace {

const QUuid kKnownID = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s);

QJsonObject message(const char *json)
{
    return sarn::parseJson(QByteArray(json)).toObject();
}

std::optional<QString> text(const char *utf8)
{
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(CaptureRecords, recordsMadeTwiceWithTheSameArgumentsGetTwoIdentifiers)
{
    const auto size = SarnRenderSize::positive(640, 480);
    const SarnCaptureRequest firstRequest(CaptureKind::Still, size);
    const SarnCaptureRequest secondRequest(CaptureKind::Still, size);
    EXPECT_NE(firstRequest.id, secondRequest.id);
    EXPECT_NE(firstRequest, secondRequest);

    const SarnVideoRecordingCommand firstCommand(kKnownID, Action::Start, 30, {u"video/mp4"_s});
    const SarnVideoRecordingCommand secondCommand(kKnownID, Action::Start, 30, {u"video/mp4"_s});
    EXPECT_NE(firstCommand, secondCommand);
    EXPECT_EQ(firstCommand.recordingID, secondCommand.recordingID);

    const CaptureFeedback firstFeedback(u"Saved PNG"_s, u"a.png"_s, u"camera.fill"_s);
    const CaptureFeedback secondFeedback(u"Saved PNG"_s, u"a.png"_s, u"camera.fill"_s);
    EXPECT_NE(firstFeedback, secondFeedback);
    EXPECT_EQ(firstFeedback, firstFeedback);

    EXPECT_NE(StillCaptureFlyout(std::nullopt).id, StillCaptureFlyout(std::nullopt).id);
    EXPECT_FALSE(firstRequest.id.isNull() || firstCommand.id.isNull() || firstFeedback.id.isNull());
}

// Each conversion is text → value → text, so one row checks both directions.
struct WireNameCase
{
    const char *name;
    std::function<std::optional<QString>(const QString &)> roundTrip;
    const char *text;
    bool accepted;
};

void PrintTo(const WireNameCase &row, std::ostream *out)
{
    *out << row.name;
}

template<class Value>
std::function<std::optional<QString>(const QString &)>
roundTrip(std::optional<Value> (*from)(const QString &), QString (*to)(Value))
{
    return [from, to](const QString &name) -> std::optional<QString> {
        if (const auto value = from(name))
            return to(*value);
        return std::nullopt;
    };
}

const auto captureKind =
    roundTrip(&SarnCaptureRequest::kindFromWireName, &SarnCaptureRequest::kindWireName);
const auto action = roundTrip(&SarnVideoRecordingCommand::actionFromWireName,
                              &SarnVideoRecordingCommand::actionWireName);
const auto recordingKind =
    roundTrip(&SarnVideoRecordingEvent::kindFromWireName, &SarnVideoRecordingEvent::kindWireName);

class WireNames : public testing::TestWithParam<WireNameCase>
{};

TEST_P(WireNames, convertExactlyTheListedTexts)
{
    const WireNameCase &row = GetParam();
    const QString name = QString::fromUtf8(row.text);
    EXPECT_EQ(row.roundTrip(name), row.accepted ? std::optional(name) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WireNames,
    testing::Values(WireNameCase{"still", captureKind, "still", true},
                    WireNameCase{"video frame", captureKind, "videoFrame", true},
                    WireNameCase{"capitalised still", captureKind, "Still", false},
                    WireNameCase{"lower-case video frame", captureKind, "videoframe", false},
                    WireNameCase{"capitalised video frame", captureKind, "VideoFrame", false},
                    WireNameCase{"empty kind", captureKind, "", false},
                    WireNameCase{"start", action, "start", true},
                    WireNameCase{"stop", action, "stop", true},
                    WireNameCase{"cancel", action, "cancel", true},
                    WireNameCase{"pause is no action", action, "pause", false},
                    WireNameCase{"capitalised action", action, "Stop", false},
                    WireNameCase{"started", recordingKind, "started", true},
                    WireNameCase{"chunk", recordingKind, "chunk", true},
                    WireNameCase{"finished", recordingKind, "finished", true},
                    WireNameCase{"failed", recordingKind, "failed", true},
                    WireNameCase{"unsupported", recordingKind, "unsupported", true},
                    WireNameCase{"page event name is no wire name", recordingKind,
                                 "stream_recording_chunk", false},
                    WireNameCase{"unknown event kind", recordingKind, "paused", false}));

struct CaptureMessageCase
{
    const char *name;
    const char *json;
    CaptureKind kind;
    const char *dataURL;
    const char *errorMessage; // none when null
};

void PrintTo(const CaptureMessageCase &row, std::ostream *out)
{
    *out << row.name;
}

class CaptureEventMessages : public testing::TestWithParam<CaptureMessageCase>
{};

TEST_P(CaptureEventMessages, fillTheEventFromTheMessageKeys)
{
    const CaptureMessageCase &row = GetParam();
    const SarnCaptureEvent event = SarnCaptureEvent::fromMessage(message(row.json));
    EXPECT_EQ(event.id, kKnownID);
    EXPECT_EQ(event.kind, row.kind);
    EXPECT_EQ(event.dataURL, *text(row.dataURL));
    EXPECT_EQ(event.errorMessage, text(row.errorMessage));
}

#define REQUEST R"("requestID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f")"

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureEventMessages,
    testing::Values(
        CaptureMessageCase{"picture of a still",
                           "{" REQUEST R"(,"kind":"still","dataURL":"data:image/png;base64,AA"})",
                           CaptureKind::Still, "data:image/png;base64,AA", nullptr},
        CaptureMessageCase{"video frame", "{" REQUEST R"(,"kind":"videoFrame","dataURL":"d"})",
                           CaptureKind::VideoFrame, "d", nullptr},
        CaptureMessageCase{"other kind texts are stills",
                           "{" REQUEST R"(,"kind":"VideoFrame","dataURL":"d"})", CaptureKind::Still,
                           "d", nullptr},
        CaptureMessageCase{"no kind is a still", "{" REQUEST "}", CaptureKind::Still, "", nullptr},
        CaptureMessageCase{"the second spelling of the picture key",
                           "{" REQUEST R"(,"dataUrl":"d2"})", CaptureKind::Still, "d2", nullptr},
        CaptureMessageCase{"the first spelling wins",
                           "{" REQUEST R"(,"dataURL":"d1","dataUrl":"d2"})", CaptureKind::Still,
                           "d1", nullptr},
        CaptureMessageCase{"a picture key of another type is passed over",
                           "{" REQUEST R"(,"dataURL":7,"dataUrl":"d2"})", CaptureKind::Still, "d2",
                           nullptr},
        CaptureMessageCase{"an empty picture with its reason",
                           "{" REQUEST
                           R"(,"dataURL":"","error":"The preview frame is not ready."})",
                           CaptureKind::Still, "", "The preview frame is not ready."},
        CaptureMessageCase{"an empty error text is kept", "{" REQUEST R"(,"error":""})",
                           CaptureKind::Still, "", ""},
        CaptureMessageCase{"an error of another type is none", "{" REQUEST R"(,"error":false})",
                           CaptureKind::Still, "", nullptr},
        CaptureMessageCase{"the identifier in upper case",
                           R"({"requestID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})",
                           CaptureKind::Still, "", nullptr}));

struct RecordingMessageCase
{
    const char *name;
    const char *json;
    RecordingKind kind;
    const char *mimeType;
    const char *dataURL;
    const char *errorMessage; // none when null
};

void PrintTo(const RecordingMessageCase &row, std::ostream *out)
{
    *out << row.name;
}

class RecordingEventMessages : public testing::TestWithParam<RecordingMessageCase>
{};

TEST_P(RecordingEventMessages, fillTheEventFromTheMessageKeys)
{
    const RecordingMessageCase &row = GetParam();
    const SarnVideoRecordingEvent event = SarnVideoRecordingEvent::fromMessage(message(row.json));
    EXPECT_EQ(event.recordingID, kKnownID);
    EXPECT_EQ(event.kind, row.kind);
    EXPECT_EQ(event.mimeType, *text(row.mimeType));
    EXPECT_EQ(event.dataURL, *text(row.dataURL));
    EXPECT_EQ(event.errorMessage, text(row.errorMessage));
}

#define RECORDING R"("recordingID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f")"

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingEventMessages,
    testing::Values(
        RecordingMessageCase{"started with its container",
                             "{" RECORDING
                             R"(,"event":"stream_recording_started","mimeType":"video/webm"})",
                             RecordingKind::Started, "video/webm", "", nullptr},
        RecordingMessageCase{"chunk", "{" RECORDING R"(,"event":"stream_recording_chunk",
                             "dataUrl":"data:video/webm;base64,AA"})",
                             RecordingKind::Chunk, "", "data:video/webm;base64,AA", nullptr},
        RecordingMessageCase{"finished", "{" RECORDING R"(,"event":"stream_recording_finished"})",
                             RecordingKind::Finished, "", "", nullptr},
        RecordingMessageCase{"unsupported with its reason",
                             "{" RECORDING R"(,"event":"stream_recording_unsupported",
                             "error":"No recorder"})",
                             RecordingKind::Unsupported, "", "", "No recorder"},
        RecordingMessageCase{"failed", "{" RECORDING R"(,"event":"stream_recording_failed"})",
                             RecordingKind::Failed, "", "", nullptr},
        RecordingMessageCase{"a bare wire name is no page event",
                             "{" RECORDING R"(,"event":"started"})", RecordingKind::Failed, "", "",
                             nullptr},
        RecordingMessageCase{"no event is a failure", "{" RECORDING "}", RecordingKind::Failed, "",
                             "", nullptr},
        RecordingMessageCase{"an empty error text is none",
                             "{" RECORDING R"(,"event":"stream_recording_failed","error":""})",
                             RecordingKind::Failed, "", "", nullptr},
        RecordingMessageCase{"a container of another type is empty",
                             "{" RECORDING R"(,"event":"stream_recording_started","mimeType":1})",
                             RecordingKind::Started, "", "", nullptr}));

TEST(CaptureEventMessages, identifiersThatDoNotParseAreFreshAndMatchNothing)
{
    for (const char *json :
         {R"({"requestID":"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"})",
          R"({"requestID":"e621e1f8c36c495a93fc0c247a3e6e5f"})", R"({"requestID":42})", "{}"}) {
        const QUuid first = SarnCaptureEvent::fromMessage(message(json)).id;
        const QUuid second = SarnCaptureEvent::fromMessage(message(json)).id;
        EXPECT_FALSE(first.isNull()) << json;
        EXPECT_NE(first, second) << json;
        EXPECT_NE(first, kKnownID) << json;
    }
    EXPECT_NE(SarnVideoRecordingEvent::fromMessage(message(R"({"recordingID":"x"})")).recordingID,
              SarnVideoRecordingEvent::fromMessage(message(R"({"recordingID":"x"})")).recordingID);
}

namespace {

struct RecordingKindCase
{
    const char *name;
    QJsonValue event;
    SarnVideoRecordingEvent::Kind kind;
};

void PrintTo(const RecordingKindCase &row, std::ostream *out)
{
    *out << row.name;
}

class RecordingKinds : public ::testing::TestWithParam<RecordingKindCase>
{};

} // namespace

TEST_P(RecordingKinds, comeFromTheEventName)
{
    QJsonObject body{{u"type"_s, u"capture-video-recording"_s}};
    if (!GetParam().event.isUndefined())
        body.insert(u"event"_s, GetParam().event);
    EXPECT_EQ(SarnVideoRecordingEvent::fromMessage(body).kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Events, RecordingKinds,
    ::testing::Values(RecordingKindCase{"started", u"stream_recording_started"_s,
                                        SarnVideoRecordingEvent::Kind::Started},
                      RecordingKindCase{"chunk", u"stream_recording_chunk"_s,
                                        SarnVideoRecordingEvent::Kind::Chunk},
                      RecordingKindCase{"finished", u"stream_recording_finished"_s,
                                        SarnVideoRecordingEvent::Kind::Finished},
                      RecordingKindCase{"unsupported", u"stream_recording_unsupported"_s,
                                        SarnVideoRecordingEvent::Kind::Unsupported},
                      RecordingKindCase{"unknown", u"stream_recording_paused"_s,
                                        SarnVideoRecordingEvent::Kind::Failed},
                      RecordingKindCase{"missing", QJsonValue(QJsonValue::Undefined),
                                        SarnVideoRecordingEvent::Kind::Failed}));

TEST(CaptureEventMessages, anEmptyErrorIsAnErrorOnlyForCaptures)
{
    const QJsonObject body{{u"error"_s, u""_s}, {u"requestID"_s, u"not an id"_s}};
    const SarnCaptureEvent capture = SarnCaptureEvent::fromMessage(body);
    EXPECT_EQ(capture.errorMessage, u""_s);
    EXPECT_FALSE(SarnVideoRecordingEvent::fromMessage(body).errorMessage);
    // A malformed request identifier gives a fresh one, which matches no request.
    EXPECT_FALSE(capture.id.isNull());
    EXPECT_NE(capture.id, SarnCaptureEvent::fromMessage(body).id);
}

TEST(CaptureEventMessages, captureKindIsTheVideoFrameOnlyWhenItSaysSo)
{
    EXPECT_EQ(SarnCaptureEvent::fromMessage({{u"kind"_s, u"videoFrame"_s}}).kind,
              SarnCaptureRequest::Kind::VideoFrame);
    EXPECT_EQ(SarnCaptureEvent::fromMessage({{u"kind"_s, u"VideoFrame"_s}}).kind,
              SarnCaptureRequest::Kind::Still);
    EXPECT_EQ(SarnCaptureEvent::fromMessage({}).kind, SarnCaptureRequest::Kind::Still);
}

TEST(CaptureEvents, areEqualOnlyWhenAllFourFieldsMatch)
{
    const SarnCaptureEvent event{kKnownID, CaptureKind::Still, u"data:,"_s, std::nullopt};
    EXPECT_EQ(event, (SarnCaptureEvent{kKnownID, CaptureKind::Still, u"data:,"_s, std::nullopt}));
    EXPECT_NE(event, (SarnCaptureEvent{QUuid(), CaptureKind::Still, u"data:,"_s, std::nullopt}));
    EXPECT_NE(event, (SarnCaptureEvent{kKnownID, CaptureKind::VideoFrame, u"data:,"_s, {}}));
    EXPECT_NE(event, (SarnCaptureEvent{kKnownID, CaptureKind::Still, QString(), std::nullopt}));
    EXPECT_NE(event, (SarnCaptureEvent{kKnownID, CaptureKind::Still, u"data:,"_s, QString()}));
}

TEST(CaptureFeedback, belongsToTheRecordButtonOnlyForTheVideoSymbol)
{
    EXPECT_TRUE(CaptureFeedback(u"Saved MP4"_s, {}, u"video.fill"_s).belongsToRecordButton());
    EXPECT_FALSE(CaptureFeedback(u"Saved PNG"_s, {}, u"camera.fill"_s).belongsToRecordButton());
    EXPECT_FALSE(CaptureFeedback(u"Saved MP4"_s, {}, u"Video.fill"_s).belongsToRecordButton());
}

TEST(AccountCaptureContexts, resumeTheWaitingSaveFlowOnlyOnce)
{
    std::vector<std::optional<QByteArray>> covers;
    SarnAccountCoverCaptureContext cover(kKnownID, [&](std::optional<SarnAccountCoverImage> image) {
        covers.push_back(image ? std::optional(image->media.data) : std::nullopt);
    });
    cover.resume(SarnAccountCoverImage{{"jpeg"_ba, u"image/jpeg"_s}, 1.5});
    cover.resume(std::nullopt);
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers.front(), std::optional("jpeg"_ba));
    EXPECT_EQ(cover.requestID(), kKnownID);

    SarnAccountCoverCaptureContext withoutCaller(kKnownID, nullptr);
    withoutCaller.resume(std::nullopt);
}

TEST(OverlayImportError, acceptsRasterImagesAndVideosInAnyLetterCase)
{
    const std::pair<const char *, bool> cases[] = {
        {"image/png", true},       {"IMAGE/WebP", true},     {"video/mp4", true},
        {"Video/QuickTime", true}, {"image/svg+xml", false}, {"Image/SVG+XML", false},
        {"audio/mpeg", false},     {"text/plain", false},    {"", false},
        {"image", false},
    };
    for (const auto &[type, accepted] : cases)
        EXPECT_EQ(OverlayImportError::acceptsContentType(QString::fromUtf8(type)), accepted)
            << type;

    const OverlayImportError error;
    EXPECT_EQ(error.message(),
              u"Choose a raster image or video overlay. SVG files should be imported as assets."_s);
    EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
}

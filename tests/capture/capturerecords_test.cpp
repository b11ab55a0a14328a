/*
 * Checks the small records that carry a capture through the program: requests, feedback, flyouts,
 * the events read from the page's JSON messages, and the account cover context. Requests and
 * events are tied together by an identifier, so most tests ask when identifiers are kept, made
 * fresh or compared. Tables of JSON texts go through SarnCaptureEvent::fromMessage and are
 * compared field by field. The rest covers one-time resuming and the content types an overlay may
 * have.
 */
#include <capture/capturerecords.h>
#include <document/jsontext.h>

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using CaptureKind = SarnCaptureRequest::Kind;

namespace {

// REQUEST further down spells out the same identifier, so the two have to be changed together.
const QUuid kKnownID = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s);

QJsonObject message(const char *json)
{
    return sarn::parseJson(QByteArray(json)).toObject();
}

// Keeps "no text" and "empty text" apart in the tables: a null pointer gives nullopt, while ""
// gives a present, empty string.
std::optional<QString> text(const char *utf8)
{
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

} // namespace

// Equality includes the identifier, so two records with the same contents still differ. A record
// compared with itself must be equal, which shows that the difference comes from the identifier
// and not from a comparison that fails for everything.
TEST(CaptureRecords, recordsMadeTwiceWithTheSameArgumentsGetTwoIdentifiers)
{
    const auto size = SarnRenderSize::positive(640, 480);
    const SarnCaptureRequest firstRequest(CaptureKind::Still, size);
    const SarnCaptureRequest secondRequest(CaptureKind::Still, size);
    EXPECT_NE(firstRequest.id, secondRequest.id);
    EXPECT_NE(firstRequest, secondRequest);

    const CaptureFeedback firstFeedback(u"Saved PNG"_s, u"a.png"_s, u"camera.fill"_s);
    const CaptureFeedback secondFeedback(u"Saved PNG"_s, u"a.png"_s, u"camera.fill"_s);
    EXPECT_NE(firstFeedback, secondFeedback);
    EXPECT_EQ(firstFeedback, firstFeedback);

    // Both sides are separate temporaries made from the same argument, so only a fresh identifier
    // per construction can make them differ.
    EXPECT_NE(StillCaptureFlyout(std::nullopt).id, StillCaptureFlyout(std::nullopt).id);
    EXPECT_FALSE(firstRequest.id.isNull() || firstFeedback.id.isNull());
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

// Joins a parser and its matching writer into one function from text to text. The value type is
// deduced from the two function pointers, so a pair that disagrees about it does not compile. Text
// the parser refuses comes out as nullopt and never reaches the writer.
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

class WireNames : public testing::TestWithParam<WireNameCase>
{};

TEST_P(WireNames, convertExactlyTheListedTexts)
{
    const WireNameCase &row = GetParam();
    const QString name = QString::fromUtf8(row.text);
    // An accepted name has to come back letter for letter. For "Still" the parser must give
    // nothing; mapping it to "still" would fail here.
    EXPECT_EQ(row.roundTrip(name), row.accepted ? std::optional(name) : std::nullopt);
}

// The match is exact in letter case. This is stricter than reading an event, where an unknown kind
// text becomes a still.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireNames,
    testing::Values(WireNameCase{"still", captureKind, "still", true},
                    WireNameCase{"video frame", captureKind, "videoFrame", true},
                    WireNameCase{"capitalised still", captureKind, "Still", false},
                    WireNameCase{"lower-case video frame", captureKind, "videoframe", false},
                    WireNameCase{"capitalised video frame", captureKind, "VideoFrame", false},
                    WireNameCase{"empty kind", captureKind, "", false}));

struct CaptureMessageCase
{
    const char *name;
    const char *json;
    CaptureKind kind;
    // Must not be null, because the test dereferences the converted text. A row without a picture
    // uses "".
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
    // Qt treats null and empty strings as equal, so a row with "" accepts either one.
    EXPECT_EQ(event.dataURL, *text(row.dataURL));
    // Here both sides are optionals, so a missing error and an empty one are different results.
    EXPECT_EQ(event.errorMessage, text(row.errorMessage));
}

// A string literal that the compiler joins with its neighbours. It has no braces and no trailing
// comma, so each row supplies "{" before it and starts any further keys with a comma.
#define REQUEST R"("requestID":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f")"

// A key counts only when its value is a string. With "dataURL":7 the number is passed over and
// "dataUrl" is read instead, while "error":false counts as no error.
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

// Only the bare form with hyphens is read as an identifier. Qt's own parser would also take the
// form in braces, so the stricter rule has to be kept on purpose. Every bad text gives a new
// identifier on each reading, so it can neither be null nor match a waiting request by chance.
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
}

TEST(CaptureEventMessages, anEmptyErrorIsKept)
{
    // The broken identifier stands beside the error to show that one bad key does not cost the
    // event its other fields.
    const QJsonObject body{{u"error"_s, u""_s}, {u"requestID"_s, u"not an id"_s}};
    const SarnCaptureEvent capture = SarnCaptureEvent::fromMessage(body);
    EXPECT_EQ(capture.errorMessage, u""_s);
    // A malformed request identifier gives a fresh one, which matches no request.
    EXPECT_FALSE(capture.id.isNull());
    EXPECT_NE(capture.id, SarnCaptureEvent::fromMessage(body).id);
}

// These messages carry no identifier at all, so the kind must be read without depending on one.
TEST(CaptureEventMessages, captureKindIsTheVideoFrameOnlyWhenItSaysSo)
{
    EXPECT_EQ(SarnCaptureEvent::fromMessage({{u"kind"_s, u"videoFrame"_s}}).kind,
              SarnCaptureRequest::Kind::VideoFrame);
    EXPECT_EQ(SarnCaptureEvent::fromMessage({{u"kind"_s, u"VideoFrame"_s}}).kind,
              SarnCaptureRequest::Kind::Still);
    EXPECT_EQ(SarnCaptureEvent::fromMessage({}).kind, SarnCaptureRequest::Kind::Still);
}

// Each unequal row changes a single field of the same event, so a field left out of the comparison
// makes exactly its own row fail.
TEST(CaptureEvents, areEqualOnlyWhenAllFourFieldsMatch)
{
    const SarnCaptureEvent event{kKnownID, CaptureKind::Still, u"data:,"_s, std::nullopt};
    EXPECT_EQ(event, (SarnCaptureEvent{kKnownID, CaptureKind::Still, u"data:,"_s, std::nullopt}));
    EXPECT_NE(event, (SarnCaptureEvent{QUuid(), CaptureKind::Still, u"data:,"_s, std::nullopt}));
    // The trailing {} is an empty optional like std::nullopt, which leaves the kind as the only
    // difference.
    EXPECT_NE(event, (SarnCaptureEvent{kKnownID, CaptureKind::VideoFrame, u"data:,"_s, {}}));
    EXPECT_NE(event, (SarnCaptureEvent{kKnownID, CaptureKind::Still, QString(), std::nullopt}));
    // An empty error text is still an error that was reported, so it must not equal an event
    // without one.
    EXPECT_NE(event, (SarnCaptureEvent{kKnownID, CaptureKind::Still, u"data:,"_s, QString()}));
}

TEST(CaptureFeedback, belongsToTheRecordButtonOnlyForTheVideoSymbol)
{
    // Only the symbol decides, and by exact letter case: the first and last rows have the same
    // title but different answers.
    EXPECT_TRUE(CaptureFeedback(u"Saved MP4"_s, {}, u"video.fill"_s).belongsToRecordButton());
    EXPECT_FALSE(CaptureFeedback(u"Saved PNG"_s, {}, u"camera.fill"_s).belongsToRecordButton());
    EXPECT_FALSE(CaptureFeedback(u"Saved MP4"_s, {}, u"Video.fill"_s).belongsToRecordButton());
}

TEST(AccountCaptureContexts, resumeTheWaitingSaveFlowOnlyOnce)
{
    // Holds one entry per call of the callback. An inner nullopt records a call without an image,
    // so a second resume would show up in the size even though it brings no data.
    std::vector<std::optional<QByteArray>> covers;
    SarnAccountCoverCaptureContext cover(kKnownID, [&](std::optional<SarnAccountCoverImage> image) {
        covers.push_back(image ? std::optional(image->media.data) : std::nullopt);
    });
    cover.resume(SarnAccountCoverImage{{"jpeg"_ba, u"image/jpeg"_s}, 1.5});
    cover.resume(std::nullopt);
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers.front(), std::optional("jpeg"_ba));
    EXPECT_EQ(cover.requestID(), kKnownID);

    // A context may have no callback. Nothing is left to compare here; the check is that resume
    // returns without throwing or crashing.
    SarnAccountCoverCaptureContext withoutCaller(kKnownID, nullptr);
    withoutCaller.resume(std::nullopt);
}

TEST(OverlayImportError, acceptsRasterImagesAndVideosInAnyLetterCase)
{
    // SVG is refused although it begins with "image/", and a bare "image" without the slash is not
    // enough.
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
    // Code that catches the error only as a std::exception must see the same text.
    EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
}

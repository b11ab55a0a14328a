/*
 * Checks how remote messages are read from JSON and written back. Reading tests hand bare JSON to
 * SarnRemoteCodec::decode through read(), while writing tests encode a message and drop the first
 * four bytes of the frame to reach the JSON. Between them they fix which keys must be present,
 * which may be missing or null, and which values are refused. A round trip then ties both
 * directions together, and the last test covers the signature that tells asset states apart.
 */
#include <remote/remotecodec.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace remoterecords_test {

// A bare key and value without braces or comma, so it can be spliced into both the envelope and
// the event inside it.
constexpr auto sentAt = R"("sentAt":"2026-12-19T10:00:00Z")";

// Takes the JSON without the four bytes that precede it in a frame. Whatever else decode returns
// becomes an empty result, so callers learn that reading failed but not why.
std::optional<SarnRemoteMessage> read(const QString &json)
{
    auto decoded = SarnRemoteCodec::decode(json.toUtf8());
    if (auto *message = std::get_if<SarnRemoteMessage>(&decoded))
        return *message;
    return std::nullopt;
}

// A comma is put after the fields, so they must not be empty or end in one. "type":"ping" becomes
// an object with that key followed by sentAt.
QString message(const QString &fields)
{
    return u"{"_s + fields + u","_s + QString::fromLatin1(sentAt) + u"}"_s;
}

// Builds a control event with one edit, given as old=new. An empty override leaves the event as it
// stands.
QString controlEvent(const QString &override)
{
    QString event = uR"({"inputID":"i","inputName":"Knob","deviceID":"d","deviceName":"Phone",)"
                    uR"("kind":"button","normalizedValue":0.5,"rawValue":3,"isEngaged":true,)"_s +
                    QString::fromLatin1(sentAt) + u"}"_s;
    // Splits at the first equals sign: "rawValue":3="rawValue":0.5 swaps the first part for the
    // second. The old part must match the text above exactly, spacing included; otherwise nothing
    // is replaced and the rejection case fails because the event is still readable.
    if (!override.isEmpty())
        event.replace(override.section(u'=', 0, 0), override.section(u'=', 1));
    // The event keeps its own sentAt and the envelope adds another, as both levels carry one.
    return message(uR"("type":"controlEvent","protocolVersion":1,"controlEvent":)"_s + event);
}

struct RejectionCase
{
    // Serves as the failure text and, with spaces replaced, as part of the test's name, so it must
    // be unique within the list.
    const char *name;
    QString json;
};

class MessagesThatCannotBeRead : public testing::TestWithParam<RejectionCase>
{};

// A fault deep inside, such as one missing key in a panel item, must reject the whole message and
// not yield a partly filled one.
TEST_P(MessagesThatCannotBeRead, AreRejectedWhole)
{
    EXPECT_FALSE(read(GetParam().json)) << GetParam().name;
}

// Three rules run through the cases. Names are matched by exact case, so "Ping" and "Button" are
// unknown. Types are not converted: 1 is no boolean and 1.5 no whole number. Lists are required
// even where they seem idle: inputIDs beside a single inputID, and options on a slider.
INSTANTIATE_TEST_SUITE_P(
    Envelope, MessagesThatCannotBeRead,
    testing::Values(
        RejectionCase{"not json", u"{\"type\":"_s}, RejectionCase{"an array", u"[1]"_s},
        RejectionCase{"type in another case", message(uR"("type":"Ping","protocolVersion":1)"_s)},
        RejectionCase{"unknown type", message(uR"("type":"shout","protocolVersion":1)"_s)},
        RejectionCase{"no sentAt", uR"({"type":"ping","protocolVersion":1})"_s},
        RejectionCase{"sentAt not a date",
                      uR"({"type":"ping","protocolVersion":1,"sentAt":"yesterday"})"_s},
        RejectionCase{"version a fraction", message(uR"("type":"ping","protocolVersion":1.5)"_s)},
        RejectionCase{"version null", message(uR"("type":"ping","protocolVersion":null)"_s)},
        RejectionCase{"client mistyped",
                      message(uR"("type":"hello","protocolVersion":1,"client":"me")"_s)},
        RejectionCase{"client incomplete",
                      message(uR"("type":"hello","protocolVersion":1,"client":{"id":"a"})"_s)},
        RejectionCase{"event kind in another case", controlEvent(u"\"button\"=\"Button\""_s)},
        RejectionCase{"event kind unknown", controlEvent(u"\"button\"=\"slider\""_s)},
        RejectionCase{"raw value a fraction", controlEvent(u"\"rawValue\":3=\"rawValue\":0.5"_s)},
        RejectionCase{"engaged as a number", controlEvent(u"\"isEngaged\":true=\"isEngaged\":1"_s)},
        RejectionCase{"binding event without inputIDs",
                      message(uR"("type":"mobileBindingEvent","protocolVersion":1,)"
                              uR"("mobileBindingEvent":{"kind":"clearInput","inputID":"a",)"
                              uR"("clientID":"c","sentAt":"2026-12-19T10:00:00Z"})"_s)},
        RejectionCase{"item without options",
                      message(uR"("type":"fullControlState","protocolVersion":1,"fullControl":)"
                              uR"({"sessionID":"s","title":"t","revision":1,"sections":[{"id":"a",)"
                              uR"("title":"A","isExpanded":true,"items":[{"id":"x","label":"X",)"
                              uR"("kind":"slider","value":1,"isEnabled":true}]}]})"_s)},
        RejectionCase{
            "item kind unknown",
            message(uR"("type":"fullControlState","protocolVersion":1,"fullControl":)"
                    uR"({"sessionID":"s","title":"t","revision":1,"sections":[{"id":"a",)"
                    uR"("title":"A","isExpanded":true,"items":[{"id":"x","label":"X",)"
                    uR"("kind":"switch","value":1,"options":[],"isEnabled":true}]}]})"_s)},
        RejectionCase{"section without isExpanded",
                      message(uR"("type":"fullControlState","protocolVersion":1,"fullControl":)"
                              uR"({"sessionID":"s","title":"t","revision":1,"sections":[{"id":"a",)"
                              uR"("title":"A","items":[]}]})"_s)},
        RejectionCase{"control without value",
                      message(uR"("type":"viewerState","protocolVersion":1,"viewer":{"session":)"
                              uR"({"id":"s","title":"t","hostName":"h","isDocumentLoaded":true},)"
                              uR"("reloadID":"r","previewLoadID":"p","aspectRatio":1.5,)"
                              uR"("controls":[{"key":"k"}]})"_s)}),
    [](const auto &param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "sentAt not a
        // date" becomes "sentAt_not_a_date".
        QString name = QString::fromLatin1(param.param.name);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

// The counterpart of the rejections: what a reader has to tolerate from another sender. The
// version must be a whole number but may be one other than 1.
TEST(RemoteMessages, AcceptAnyVersionAnyKeyOrderAndIgnoreUnknownKeys)
{
    const auto message = read(
        uR"({"sentAt":"2026-12-19T10:00:00Z","extra":[1],"protocolVersion":2,"type":"hello","client":null})"_s);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, SarnRemoteMessageType::Hello);
    EXPECT_EQ(message->protocolVersion, 2);
    // A null client counts as absent, whereas a client of the wrong type, as in the rejection
    // cases, spoils the message.
    EXPECT_FALSE(message->client);
    // The Z in the text means UTC. A reader that took it for local time would fail here wherever
    // the local zone differs.
    EXPECT_EQ(message->sentAt, QDateTime(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC));
}

// A control in a viewer state must have a value key, but its content cannot spoil the message:
// null, an object or a list reads as empty text. The text "1" and the number 1 stay different.
TEST(RemoteMessages, ReadControlValuesBareAndNeverFail)
{
    struct Case
    {
        QString json;
        SarnRemoteControlValue expected;
    };
    const Case cases[] = {
        {u"1"_s, SarnRemoteControlValue::number(1)},
        {u"\"1\""_s, SarnRemoteControlValue::text(u"1"_s)},
        {u"true"_s, SarnRemoteControlValue::boolean(true)},
        {u"null"_s, SarnRemoteControlValue::text(QString())},
        {u"{}"_s, SarnRemoteControlValue::text(QString())},
        {u"[1,2]"_s, SarnRemoteControlValue::text(QString())},
    };
    for (const Case &each : cases) {
        // The value is placed in an otherwise complete viewer state, so a failure can only come
        // from the value. The extra key "x" also shows that unknown keys are ignored inside a
        // control.
        const auto message =
            read(u"{\"type\":\"viewerState\",\"protocolVersion\":1,\"viewer\":{\"session\":"
                 u"{\"id\":\"s\",\"title\":\"t\",\"hostName\":\"h\",\"isDocumentLoaded\":true},"
                 u"\"reloadID\":\"r\",\"previewLoadID\":\"p\",\"aspectRatio\":1.5,"
                 u"\"controls\":[{\"key\":\"k\",\"value\":"_s +
                 each.json + u",\"x\":1}]},\"sentAt\":\"2026-12-19T10:00:00Z\"}"_s);
        ASSERT_TRUE(message) << each.json.toStdString();
        EXPECT_TRUE(message->viewer->controls.at(0).value == each.expected)
            << each.json.toStdString();
    }
}

// An event differs from a viewer state here: null, an object or a list leaves the value absent, so
// it cannot be mistaken for an edit that sets empty text.
TEST(RemoteMessages, ReadFullControlEventValuesAsAbsentForNullAndWhatNoControlHolds)
{
    // The argument lands just before the event's closing brace, so it must bring its own leading
    // comma. An empty string leaves the key out altogether.
    const auto event = [](const QString &value) {
        return read(message(uR"("type":"fullControlEvent","protocolVersion":1,"fullControlEvent":)"
                            uR"({"kind":"setExpanded","sectionID":"a","clientID":"c",)"
                            uR"("sentAt":"2026-12-19T10:00:00Z")"_s +
                            value + u"}"_s));
    };
    const auto bare = event(QString());
    ASSERT_TRUE(bare);
    // The three optional parts are read as absent when their keys are missing, even isExpanded in
    // an event of kind setExpanded.
    EXPECT_FALSE(bare->fullControlEvent->controlID);
    EXPECT_FALSE(bare->fullControlEvent->value);
    EXPECT_FALSE(bare->fullControlEvent->isExpanded);
    EXPECT_FALSE(event(u",\"value\":null"_s)->fullControlEvent->value);
    // An object or a list is no control's value: never the empty text it would empty one with.
    EXPECT_FALSE(event(u",\"value\":{}"_s)->fullControlEvent->value);
    EXPECT_FALSE(event(u",\"value\":[\"x\"]"_s)->fullControlEvent->value);
    // Empty text and 0 are real values and must not be lost to a check that treats them as
    // nothing.
    EXPECT_TRUE(*event(u",\"value\":\"\""_s)->fullControlEvent->value ==
                SarnRemoteControlValue::text(QString()));
    EXPECT_TRUE(*event(u",\"value\":0"_s)->fullControlEvent->value ==
                SarnRemoteControlValue::number(0));
}

// Encodes and parses back, to look at the keys that really go out. A failed encode makes the get
// throw, which fails the calling test.
QJsonObject written(const SarnRemoteMessage &message)
{
    auto frame = SarnRemoteCodec::encode(message);
    const QByteArray bytes = std::get<QByteArray>(frame);
    // The JSON starts after the first four bytes of the frame; parsing from byte 0 would give an
    // empty object.
    return QJsonDocument::fromJson(bytes.sliced(4)).object();
}

// Checks the difference between an absent value, whose key is left out, and an empty list, which
// is written as [].
TEST(RemoteMessages, WriteOnlyTheKeysThatHoldValues)
{
    SarnRemoteMessage pong = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Pong);
    // QJsonObject gives its keys in sorted order, so the expected list is alphabetical and not in
    // the order of writing.
    EXPECT_EQ(written(pong).keys(), (QStringList{u"protocolVersion"_s, u"sentAt"_s, u"type"_s}));
    EXPECT_EQ(written(pong).value(u"type"_s), u"pong"_s);

    SarnRemoteMessage welcome = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Welcome);
    // The optional holds a list with nothing in it. It must still be written, or a receiver could
    // not tell "no bindings" from "bindings not mentioned".
    welcome.mobileBindings = QList<SarnRemoteMobileBinding>();
    EXPECT_TRUE(written(welcome).value(u"mobileBindings"_s).isArray());

    SarnRemoteFullControlItem item;
    item.id = u"x"_s;
    item.kind = SarnRemoteFullControlItemKind::Toggle;
    item.value = SarnRemoteControlValue::boolean(true);
    // No inputID and an empty inputIDs: the first key is dropped and the second kept, which
    // matches the reader, since it rejects a binding event without inputIDs.
    SarnRemoteMobileBindingEvent clear{SarnRemoteMobileBindingEventKind::ClearInputs,
                                       std::nullopt,
                                       {},
                                       u"c"_s,
                                       QDateTime::currentDateTimeUtc()};
    const QJsonObject itemJson = item.toJson();
    for (const QString &key : {u"min"_s, u"max"_s, u"step"_s, u"unit"_s})
        EXPECT_FALSE(itemJson.contains(key)) << key.toStdString();
    // Written though empty, because the reader rejects an item that has no options.
    EXPECT_TRUE(itemJson.value(u"options"_s).isArray());
    EXPECT_FALSE(clear.toJson().contains(u"inputID"_s));
    EXPECT_TRUE(clear.toJson().value(u"inputIDs"_s).isArray());
}

// Fills the nested payloads with distinct values, so that a key swapped or forgotten on either
// side shows up as a difference.
TEST(RemoteMessages, RoundTripEveryPayload)
{
    SarnRemoteMessage original = SarnRemoteMessage::outgoing(SarnRemoteMessageType::Welcome);
    // A fixed time on a whole second, so equality does not depend on how fractions of a second are
    // written.
    original.sentAt = QDateTime(QDate(2026, 12, 19), QTime(9, 8, 7), Qt::UTC);
    original.session = SarnRemoteSessionInfo{u"s"_s, u"Title"_s, u"Host"_s, true};
    SarnRemoteViewerState viewer;
    viewer.session = *original.session;
    viewer.documentBase64 = u"e30="_s;
    viewer.reloadID = u"R"_s;
    viewer.previewLoadID = u"P"_s;
    // This ratio has no short decimal form, so it comes back equal only if the number is written
    // with full precision.
    viewer.aspectRatio = 16.0 / 9.0;
    viewer.assetState = SarnRemoteAssetState{
        u"single-image"_s,
        u"none"_s,
        3,
        {{u"a"_s, u"image"_s, u"A"_s, u"image/png"_s, 10, u"data:x"_s, u"https://x/a.png"_s}}};
    // One optional is empty and the next holds 2.5, so a mix-up between neighbouring optional
    // fields would be noticed.
    viewer.assetPlayback = SarnRemoteAssetPlaybackCommand{u"C"_s, u"seek"_s, std::nullopt, 2.5};
    viewer.webcamCommand = SarnRemoteWebcamCommandPayload{u"W"_s, u"toggle"_s, true};
    // A letter outside ASCII, to show that text survives the trip through UTF-8 bytes.
    viewer.controls = {{u"k"_s, SarnRemoteControlValue::text(u"é"_s)}};
    original.viewer = viewer;
    SarnRemoteFullControlItem slider{u"x"_s,
                                     u"X"_s,
                                     SarnRemoteFullControlItemKind::Slider,
                                     SarnRemoteControlValue::number(0.25),
                                     0.0,
                                     1.0,
                                     0.01,
                                     u"%"_s,
                                     {{u"o"_s, u"O"_s, u"v"_s}},
                                     false};
    original.fullControl = SarnRemoteFullControlState{
        u"s"_s, u"Title"_s, 1, {{u"a"_s, u"A"_s, u"sub"_s, true, {slider}}}};
    original.mobileBindings = {{u"i"_s, u"Knob"_s, u"b:c"_s, u"Hue"_s, u"Colour"_s}};

    auto frame = SarnRemoteCodec::encode(original);
    const QByteArray bytes = std::get<QByteArray>(frame);
    auto decoded = SarnRemoteCodec::decode(bytes.sliced(4));
    ASSERT_TRUE(std::holds_alternative<SarnRemoteMessage>(decoded));
    const SarnRemoteMessage &back = std::get<SarnRemoteMessage>(decoded);
    EXPECT_EQ(back.sentAt, original.sentAt);
    EXPECT_EQ(back.session, original.session);
    EXPECT_EQ(back.viewer, original.viewer);
    EXPECT_EQ(back.fullControl, original.fullControl);
    EXPECT_EQ(back.mobileBindings, original.mobileBindings);
    // The identifier joins two parts with a colon, "i" and "b:c". The second part may hold a colon
    // itself, so splitting at the last one would give the wrong pieces.
    EXPECT_EQ(back.mobileBindings->at(0).id(), u"i:b:c"_s);
}

// JSON has no way to write NaN, and Qt's writer would put null in its place. Encoding must report
// a failure instead, so the receiver does not get a state without its number.
TEST(RemoteMessages, RefuseToWriteNumbersThatAreNotFinite)
{
    SarnRemoteMessage message = SarnRemoteMessage::outgoing(SarnRemoteMessageType::ViewerState);
    message.viewer = SarnRemoteViewerState{};
    // Only this field is off; the rest of the viewer state keeps its defaults.
    message.viewer->aspectRatio = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(
        std::holds_alternative<SarnRemoteCodec::EncodeFailure>(SarnRemoteCodec::encode(message)));
}

// The signature is a short text for spotting a changed asset state without comparing the data
// itself.
TEST(RemoteAssetSignature, CountsLengthsAndIgnoresNamesAndData)
{
    SarnRemoteAssetState empty{u"none"_s, u"none"_s, 0, {}};
    // With no items the text still ends in the bar that would come before the first one.
    EXPECT_EQ(empty.signature(), u"none|none|0|"_s);
    EXPECT_TRUE(empty.toJson().value(u"items"_s).isArray());

    SarnRemoteAssetState state{
        u"video"_s,
        u"none"_s,
        2,
        {{u"a"_s, u"video"_s, u"A"_s, u"video/mp4"_s, 7, u"data:abc"_s, std::nullopt}}};
    // In a:video:video/mp4:7:8:0 the 7 is the size, the 8 the length of "data:abc", and the 0
    // stands for the missing address. The 2 before it is the state's own number and not a count,
    // as the list holds one item.
    EXPECT_EQ(state.signature(), u"video|none|2|a:video:video/mp4:7:8:0"_s);
    SarnRemoteAssetState renamed = state;
    renamed.items[0].name = u"B"_s;
    // As long as the text it replaces, 8 characters, so the signature stays equal although the
    // content differs.
    renamed.items[0].dataUrl = u"data:xyz"_s;
    EXPECT_EQ(renamed.signature(), state.signature());
    // Raising the size from 7 to 8 is enough to change the signature, with everything else left as
    // it was.
    renamed.items[0].size = 8;
    EXPECT_NE(renamed.signature(), state.signature());
}

} // namespace remoterecords_test

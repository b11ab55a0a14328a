/*
 * Checks how the camera capability of a tool is read from its code, metadata and saved editor
 * data, and how that capability then drives the camera state. parseWebcam builds a capability, a
 * state is constructed from it, runtime events change the state, and the state yields a status
 * text, a permission decision and a form to save. Commands are tested on their own, as JSON
 * payloads and action names. Most checks are tables of rows run in a loop, with the row's name or
 * text streamed out on failure.
 */
#include <document/jsontext.h>
#include <document/sessionmetadata.h>
#include <document/webcamreader.h>

#include <QJsonArray>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace webcam_test {

using namespace Qt::Literals::StringLiterals;
using Action = SarnWebcamCommand::Action;

// Lets the tables hold plain C strings, which can be streamed straight into a failure message, and
// converts them only where a QString is compared or assigned.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// JSON that is not an object ends up as an empty object here, so a row that needs an array must go
// through parseJson directly, as the editor data below does.
QJsonObject object(const char *json)
{
    return sarn::parseJson(QByteArray(json)).toObject();
}

// Sets just the two fields that statusText and the saved form are tested against; the hint, facing
// mode and initial flags keep the defaults of the type.
SarnWebcamCapability featuring(QStringList features, bool required = false)
{
    SarnWebcamCapability capability;
    capability.features = features;
    capability.required = required;
    return capability;
}

void PrintTo(const SarnWebcamCapability &capability, std::ostream *out)
{
    *out << (capability.required ? "required " : "optional ")
         << capability.features.join(u',').toStdString()
         << " hint=" << capability.hint.toStdString()
         << " facing=" << capability.preferredFacingMode.toStdString()
         << " initial=" << capability.initialEnabled << capability.initialActive
         << capability.initialCanvasFeedVisible;
}

struct ReaderCase
{
    const char *name;
    const char *code;
    const char *metadata; // embedded metadata JSON, none when null
    const char *editor;   // "webcamUi" JSON, none when null
    SarnWebcamCapability expected;
};

// googletest finds this overload because it sits in the namespace of ReaderCase. Failures then
// show the row's name rather than the raw bytes of the struct.
void PrintTo(const ReaderCase &row, std::ostream *out)
{
    *out << row.name;
}

class WebcamReader : public testing::TestWithParam<ReaderCase>
{};

// Builds the reader's two inputs from one row and compares the whole capability, so a field the
// row is not about must still hold its expected value.
TEST_P(WebcamReader, readsCapabilityMarkersAndSavedFlags)
{
    const ReaderCase &c = GetParam();
    // The code is inserted even when it is empty, while the editor data below gets a key only when
    // the row has some. That keeps a missing key apart from a key holding the wrong type.
    QJsonObject active{{u"code"_s, text(c.code)}};
    if (c.editor)
        active.insert(u"webcamUi"_s, sarn::parseJson(QByteArray(c.editor)));
    // Stays empty for a null pointer, so the reader sees no metadata at all, which is a different
    // input from an empty object.
    std::optional<QJsonObject> metadata;
    if (c.metadata)
        metadata = object(c.metadata);
    EXPECT_EQ(sarn::parseWebcam(active, metadata), c.expected);
}

// In the synonyms row "Hand" gives hands, " gesture\n" gives gestures, and "mouth", "lips" and
// "Face Tracking" all give face, kept once; "sound", 7, true and null vanish. Turning the camera
// on by marker, "required" or "enabled" also brings in video and motion: ["gestures"] becomes
// video, motion, gestures, hands, while ["face","motion"] only gains video in front. Metadata may
// hold "webcam" at the top or under "capabilities". From the editor data only the initial flags
// are taken, so its facingMode "environment" still leaves user.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebcamReader,
    testing::Values(
        ReaderCase{"marker without capability",
                   "sarn_request_webcam({})",
                   nullptr,
                   nullptr,
                   {true, {u"video"_s, u"motion"_s}, {}, u"user"_s, false, false, false}},
        ReaderCase{"markers are case sensitive",
                   "SARN_REQUEST_WEBCAM(); __sarn_webcam_runtime",
                   nullptr,
                   nullptr,
                   {}},
        ReaderCase{"synonyms folded, unknown and repeated words dropped",
                   "",
                   R"({"capabilities":{"webcam":{"features":["Hand"," gesture\n","mouth","lips",
                      "sound",7,true,null,"Face Tracking"],"hint":" Smile "}}})",
                   nullptr,
                   {true,
                    {u"hands"_s, u"gestures"_s, u"face"_s},
                    u"Smile"_s,
                    u"user"_s,
                    false,
                    false,
                    false}},
        ReaderCase{"required with gestures adds video, motion and hands",
                   "",
                   R"({"webcam":{"required":true,"features":["gestures"]}})",
                   nullptr,
                   {true,
                    {u"video"_s, u"motion"_s, u"gestures"_s, u"hands"_s},
                    {},
                    u"user"_s,
                    false,
                    false,
                    false}},
        ReaderCase{"enabled keeps listed motion in place",
                   "",
                   R"({"webcam":{"enabled":"on","features":["face","motion"],
                      "preferredFacingMode":"environment"}})",
                   nullptr,
                   {true,
                    {u"video"_s, u"face"_s, u"motion"_s},
                    {},
                    u"environment"_s,
                    false,
                    false,
                    false}},
        ReaderCase{"facing mode matched exactly",
                   "__SARN_WEBCAM_RUNTIME",
                   R"({"webcam":{"preferredFacingMode":"Environment","features":"video"}})",
                   nullptr,
                   {true, {u"video"_s, u"motion"_s}, {}, u"user"_s, false, false, false}},
        ReaderCase{"saved flags only",
                   "",
                   R"({"webcam":{"required":"no"}})",
                   R"({"enabled":"yes","active":1,"permission":"granted","busy":true,
                      "facingMode":"environment"})",
                   {false, {}, {}, u"user"_s, true, true, false}},
        ReaderCase{"saved object of another type", "", nullptr, "[true]", {}}));

// Normalizing trims the ends, lowers the case and looks up the whole word. Blanks inside are not
// collapsed, so "face  tracking" with two spaces matches no synonym. An unknown word such as
// "Sound" comes back as "sound"; dropping it is left to parseWebcam.
TEST(WebcamCapability, normalizedFeatureTrimsLowerCasesAndFoldsSynonyms)
{
    const std::pair<const char *, const char *> cases[] = {
        {" HAND ", "hands"},
        {"Gesture", "gestures"},
        {"Eyes", "face"},
        {"eye", "face"},
        {"\nHead\t", "face"},
        {"face tracking", "face"},
        {"face  tracking", "face  tracking"},
        {"Hands", "hands"},
        {"Sound", "sound"},
    };
    for (const auto &[word, normal] : cases)
        EXPECT_EQ(SarnWebcamCapability::normalizedFeature(text(word)), text(normal)) << word;
}

// A new state takes its enabled flag, canvas feed and facing mode from the capability, but never
// starts as active or busy, whatever the capability says.
TEST(WebcamState, startsFromTheCapabilityWithTheCameraStopped)
{
    // All three initial flags are on and the facing mode is not the default, so a value that was
    // not copied shows up. The active flag is the exception: it is on here and must be off in the
    // state.
    const SarnWebcamCapability capability{true, {u"face"_s}, u"hint"_s, u"environment"_s,
                                          true, true,        true};
    const SarnWebcamState state(capability);
    EXPECT_EQ(state.capability, capability);
    EXPECT_EQ(state.permission, u"idle"_s);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.active);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(state.facingMode, u"environment"_s);
    EXPECT_EQ(state.trackingStatus, u"idle"_s);
    EXPECT_TRUE(state.trackingMessage.isEmpty());
    EXPECT_TRUE(state.trackingError.isEmpty());
    EXPECT_TRUE(state.canvasFeedVisible);

    // Compares addresses, not values: each call must return the same shared object rather than a
    // fresh copy.
    EXPECT_EQ(&SarnWebcamState::defaultState(), &SarnWebcamState::defaultState());
    // Three ways to get a plain state must agree: the shared default, one built from a default
    // capability and one built from nothing.
    EXPECT_EQ(SarnWebcamState::defaultState(), SarnWebcamState(SarnWebcamCapability()));
    EXPECT_EQ(SarnWebcamState::defaultState(), SarnWebcamState());
    EXPECT_EQ(SarnWebcamState::defaultState().facingMode, u"user"_s);
}

// Use is allowed when the capability asks for the camera and the state is busy or active. The
// enabled flag plays no part: it is on in a refused row and off in an allowed one.
TEST(WebcamState, allowsTheCameraOnlyWhileTheUserHasItStartingOrRunning)
{
    // Asks through its first flag alone, with no features listed, which is enough for camera use
    // to be allowed.
    const SarnWebcamCapability asks{true, {}, {}, u"user"_s, false, false, false};
    const struct
    {
        const char *name;
        SarnWebcamCapability capability;
        bool enabled;
        bool busy;
        bool active;
        bool allows;
    } rows[] = {
        {"a tool without the camera", {}, true, true, true, false},
        {"saved as on, not started", asks, true, false, false, false},
        {"starting", asks, false, true, false, true},
        {"running", asks, true, false, true, true},
        {"stopped", asks, false, false, false, false},
    };
    for (const auto &row : rows) {
        // The constructor leaves the camera stopped, so the row's flags have to be set after it.
        SarnWebcamState state(row.capability);
        state.enabled = row.enabled;
        state.busy = row.busy;
        state.active = row.active;
        EXPECT_EQ(state.allowsCameraUse(), row.allows) << row.name;
    }
}

// The rules run in the order request, busy, active, permission, and the first that holds decides
// the text.
TEST(WebcamState, statusTextFollowsTheFirstMatchingRule)
{
    // Rows also set what later rules look at, which proves the order. The second row is busy,
    // active and denied, and must read "Starting camera"; the third drops busy and reads "Camera
    // live" although permission is still denied.
    const struct
    {
        SarnWebcamCapability capability;
        bool busy;
        bool active;
        const char *permission;
        const char *status;
    } cases[] = {
        {{}, true, true, "granted", "Not requested"},
        {featuring({u"face"_s}), true, true, "denied", "Starting camera"},
        {featuring({}, true), false, true, "denied", "Camera live"},
        {featuring({u"face"_s}), false, false, "denied", "Permission denied"},
        {featuring({u"face"_s}), false, false, "error", "Unavailable"},
        {featuring({u"face"_s}), false, false, "granted", "Ready to resume"},
        {featuring({u"face"_s}), false, false, "Granted", "Awaiting permission"},
        {featuring({u"face"_s}), false, false, "prompt", "Awaiting permission"},
        // Nothing was asked before the camera is first turned on.
        {featuring({u"face"_s}), false, false, "idle", "Camera off"},
        {featuring({}, true), false, false, "idle", "Camera off"},
    };
    for (const auto &c : cases) {
        SarnWebcamState state(c.capability);
        state.busy = c.busy;
        state.active = c.active;
        // Permission words are matched exactly: "granted" gives "Ready to resume", but "Granted"
        // falls through to "Awaiting permission" like any word without a rule.
        state.permission = text(c.permission);
        EXPECT_EQ(state.statusText(), text(c.status)) << c.status << " / " << c.permission;
    }
}

// Saving resets permission to idle and active to false. Enabled is saved as true if the state has
// it on, or if the capability is required, lists a feature or is initially enabled.
TEST(WebcamState, persistedFormIsNeverRunningAndStaysOnForCameraTools)
{
    const struct
    {
        const char *name;
        SarnWebcamCapability capability;
        bool enabled;
        const char *facingMode;
        bool feed;
        SarnWebcamPersistedState expected;
    } cases[] = {
        {"running granted camera",
         featuring({}, true),
         true,
         "environment",
         true,
         {u"idle"_s, true, false, u"environment"_s, true}},
        {"one feature, not enabled",
         featuring({u"face"_s}),
         false,
         "Environment",
         false,
         {u"idle"_s, true, false, u"user"_s, false}},
        {"initially enabled only",
         {false, {}, {}, u"user"_s, true, false, false},
         false,
         "user",
         false,
         {u"idle"_s, true, false, u"user"_s, false}},
        {"not requested", {}, false, "", true, {u"idle"_s, false, false, u"user"_s, true}},
    };
    for (const auto &c : cases) {
        SarnWebcamState state(c.capability);
        // Each row starts as a granted, running and busy camera, so the idle and stopped values
        // expected below can come only from the reset.
        state.permission = u"granted"_s;
        state.active = true;
        state.busy = true;
        state.enabled = c.enabled;
        // Only the exact word "environment" survives saving; "Environment" and the empty text both
        // become user.
        state.facingMode = text(c.facingMode);
        state.canvasFeedVisible = c.feed;
        const SarnWebcamPersistedState persisted = SarnWebcamPersistedState::fromState(state);
        EXPECT_EQ(persisted, c.expected) << c.name;
        // The dictionary must agree with the struct and also carries busy, which the rows do not
        // list because it has to be false each time.
        EXPECT_EQ(state.persistedDictionary(),
                  (QJsonObject{{u"permission"_s, u"idle"_s},
                               {u"enabled"_s, c.expected.enabled},
                               {u"active"_s, false},
                               {u"busy"_s, false},
                               {u"facingMode"_s, c.expected.facingMode},
                               {u"canvasFeedVisible"_s, c.expected.canvasFeedVisible}}))
            << c.name;
    }
}

// An event holds an optional for each field, and an empty one means nothing was reported. Applying
// the event overwrites just the fields that have a value.
TEST(WebcamRuntimeEvent, readsReportsLooselyAndAppliesOnlyWhatWasReported)
{
    // The message and the enabled flag are set beforehand because the first event reports neither
    // in a usable form, so both must outlive it.
    SarnWebcamState state(featuring({u"face"_s}));
    state.trackingMessage = u"tracking 1 face"_s;
    state.enabled = true;

    // Flags are read from words and numbers: "YES" is true, 0 is false, and an unknown word like
    // "maybe" is false rather than unreported. An array or null counts as unreported. Texts are
    // trimmed, a blank one counts as unreported, and other scalars are turned into text, so 3
    // gives "3" and true gives "1".
    const auto first = SarnWebcamRuntimeEvent::fromState(object(R"({
        "permission":" granted\n","active":"YES","busy":0,"trackingMessage":"  ",
        "trackingStatus":3,"trackingError":null,"enabled":[true],"canvasFeedVisible":"maybe",
        "facingMode":true,"unknown":"x"})"));
    EXPECT_EQ(first.permission, u"granted"_s);
    EXPECT_EQ(first.active, true);
    EXPECT_EQ(first.busy, false);
    EXPECT_EQ(first.trackingMessage, std::nullopt);
    EXPECT_EQ(first.trackingStatus, u"3"_s);
    EXPECT_EQ(first.trackingError, std::nullopt);
    EXPECT_EQ(first.enabled, std::nullopt);
    EXPECT_EQ(first.canvasFeedVisible, false);
    EXPECT_EQ(first.facingMode, u"1"_s);

    // Copied before the event is applied, to show that a runtime report cannot change what the
    // tool asked for.
    const SarnWebcamCapability capability = state.capability;
    state.apply(first);
    EXPECT_EQ(state.permission, u"granted"_s);
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.trackingMessage, u"tracking 1 face"_s);
    EXPECT_EQ(state.trackingStatus, u"3"_s);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.capability, capability);

    // A null or missing flag leaves it; an explicit "no" clears it.
    state.apply(SarnWebcamRuntimeEvent::fromState(object(R"({"active":null})")));
    EXPECT_TRUE(state.active);
    state.apply(SarnWebcamRuntimeEvent::fromState(object("{}")));
    EXPECT_TRUE(state.active);
    // Must stay the last of these steps: they share one state, and the two before it show
    // something only while active is still true from the first event.
    state.apply(SarnWebcamRuntimeEvent::fromState(object(R"({"active":"no"})")));
    EXPECT_FALSE(state.active);

    // An empty report equals a default event, so applying it changes nothing.
    EXPECT_EQ(SarnWebcamRuntimeEvent::fromState(QJsonObject()), SarnWebcamRuntimeEvent());
}

// Payloads are compared as text, which fixes the key order and the lack of blanks as well as the
// values.
TEST(WebcamCommand, writesCompactPayloadsAndReadsOnlyExactActionNames)
{
    const struct
    {
        Action action;
        // When empty, the payload has no canvasFeedVisible key at all; false is written out as a
        // value of its own.
        std::optional<bool> feed;
        const char *name;
        const char *payload;
    } cases[] = {
        {Action::RequestAccess, std::nullopt, "requestAccess", R"({"action":"requestAccess"})"},
        {Action::Stop, std::nullopt, "stop", R"({"action":"stop"})"},
        {Action::Toggle, std::nullopt, "toggle", R"({"action":"toggle"})"},
        {Action::Flip, std::nullopt, "flip", R"({"action":"flip"})"},
        {Action::SetCanvasFeed, false, "setCanvasFeed",
         R"({"action":"setCanvasFeed","canvasFeedVisible":false})"},
        {Action::SetCanvasFeed, true, "setCanvasFeed",
         R"({"action":"setCanvasFeed","canvasFeedVisible":true})"},
    };
    for (const auto &c : cases) {
        const SarnWebcamCommand command(c.action, c.feed);
        EXPECT_EQ(command.jsonPayload(), text(c.payload)) << c.payload;
        EXPECT_EQ(SarnWebcamCommand::actionWireName(c.action), text(c.name));
        // Together with the line above this proves the round trip from action to name and back for
        // each row.
        EXPECT_EQ(SarnWebcamCommand::actionFromWireName(text(c.name)), c.action) << c.name;
    }
    // Names are neither trimmed nor folded in case, unlike feature words: " stop" is as unknown as
    // the empty name.
    for (const char *name : {"RequestAccess", "request-access", "set-canvas-feed", " stop", ""})
        EXPECT_EQ(SarnWebcamCommand::actionFromWireName(text(name)), std::nullopt) << name;

    // A plain value: commands are told apart by what they say.
    EXPECT_EQ(SarnWebcamCommand(Action::Flip), SarnWebcamCommand(Action::Flip));
    // The action is the same on both sides, so the feed value alone has to make them differ.
    EXPECT_NE(SarnWebcamCommand(Action::SetCanvasFeed, true),
              SarnWebcamCommand(Action::SetCanvasFeed, false));
}

} // namespace webcam_test

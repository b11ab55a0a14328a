/*
 * Reads overlay messages from JSON and checks the records they become, along with the text that
 * updates write back. Most tests walk a table: a row's text goes through body() into an object,
 * the reader turns that into a record or std::nullopt, and the result is compared as a whole
 * value. Rectangles and context targets are read both alone and inside a whole UI event, so a
 * nested reader that works but is not wired into the event still fails. The tests build their own
 * input and need no order between them.
 */
#include "support/documentprinting.h"
#include "support/jsonfixtures.h"

#include <document/jsontext.h>
#include <document/overlayguides.h>
#include <document/overlaymessages.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace overlaymessages_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

using sarn::test::qs;

// toObject() gives an empty object for whatever is not one, so a misspelt literal reaches the
// reader as {} instead of stopping here. A row that expects std::nullopt could then pass for the
// wrong reason.
QJsonObject body(const char *utf8)
{
    return parseJson(QByteArray(utf8)).toObject();
}

using UIEvent = SarnOverlayUIRuntimeEvent;

// An event needs "state" to be an object, though an empty one will do. The reason is taken
// verbatim when it is a text, so "" and " sync " stay as they are; a missing reason or one of
// another type becomes "update".
TEST(OverlayRuntimeEvent, needsAStateObjectAndDefaultsTheReason)
{
    const struct
    {
        const char *name;
        const char *body;
        std::optional<QString> reason; // absent: no event
    } cases[] = {
        {"emptyState", R"({"state":{}})", u"update"_s},
        {"emptyReason", R"({"state":{},"reason":""})", u""_s},
        {"paddedReason", R"({"state":{},"reason":" sync "})", u" sync "_s},
        {"numberReason", R"({"state":{},"reason":3})", u"update"_s},
        {"noState", R"({"reason":"sync"})", std::nullopt},
        {"arrayState", R"({"state":[]})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = SarnOverlayRuntimeEvent::fromDictionary(body(c.body));
        // Presence is compared first and ends the test on a mismatch, so *c.reason below is
        // reached only when the row holds a reason.
        ASSERT_EQ(event.has_value(), c.reason.has_value());
        if (event) {
            EXPECT_EQ(event->reason, *c.reason);
            // The rows that yield an event give an empty state object, which has to read as the
            // default state.
            EXPECT_EQ(event->state, SarnOverlayState::defaultState());
        }
    }
    // The state inside the message gets the same repairs as a document: the order names just "t",
    // and reading puts the missing "post-effects" and "sarn-layer" in front of it.
    const auto event = SarnOverlayRuntimeEvent::fromDictionary(
        body(R"({"state":{"textOverlays":[{"id":"t","text":"x"}],"overlayLayerOrder":["t"]}})"));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->state.overlayLayerOrder(),
              QStringList({u"post-effects"_s, u"sarn-layer"_s, u"t"_s}));
}

// Unlike the runtime event above, texts are trimmed here, and one that is blank after trimming
// counts as missing: a reason of two spaces gives "ui", not "". A number is not turned into text,
// so an id of 5 selects nothing.
TEST(OverlayUIRuntimeEvent, readsTextsTrimmedAndDefaultsTheReason)
{
    const struct
    {
        const char *name;
        const char *body;
        std::optional<QString> selected;
        QString reason;
    } cases[] = {
        {"empty", "{}", std::nullopt, u"ui"_s},
        {"spacesOnly", R"({"selectedOverlayId":"   ","reason":"  "})", std::nullopt, u"ui"_s},
        {"number", R"({"selectedOverlayId":5})", std::nullopt, u"ui"_s},
        {"padded", R"({"selectedOverlayId":" a1 ","reason":" pick "})", u"a1"_s, u"pick"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const UIEvent event = UIEvent::fromDictionary(body(c.body));
        EXPECT_EQ(event.selectedOverlayID, c.selected);
        EXPECT_EQ(event.reason, c.reason);
    }
    // Reading an empty object must equal a default-built event, so the defaults of the members and
    // the fallbacks of the reader have to change together.
    const UIEvent empty = UIEvent::fromDictionary({});
    EXPECT_EQ(empty, UIEvent());
    EXPECT_FALSE(empty.selectedOverlayKind || empty.openPanel || empty.anchorRect ||
                 empty.contextTarget);
    // A member of the wrong type is dropped alone: the 5 given as anchorRect costs the rectangle,
    // while the texts beside it are still read and trimmed.
    const UIEvent full = UIEvent::fromDictionary(
        body(R"({"selectedOverlayKind":" image ","openPanel":"text","anchorRect":5})"));
    EXPECT_EQ(full.selectedOverlayKind, u"image"_s);
    EXPECT_EQ(full.openPanel, u"text"_s);
    EXPECT_FALSE(full.anchorRect.has_value());
}

// x and y are required and may be numbers, numeric texts or booleans; without a finite value for
// both there is no rectangle. A side that is missing, unreadable or below 1 becomes 1. In
// "textSides", true gives 1, "-4" gives -4, "12.5" gives 12.5 and the height "x" falls back to 1.
TEST(OverlayUIRuntimeEvent, readsAnchorRectanglesWithSidesOfAtLeastOne)
{
    using Rect = UIEvent::AnchorRect;
    const struct
    {
        const char *name;
        const char *rect;
        std::optional<Rect> expected;
    } cases[] = {
        {"paddedTextX", R"({"x":" 10 ","y":20})", Rect{10, 20, 1, 1}},
        {"smallWidth", R"({"x":1,"y":2,"width":0.5,"height":300})", Rect{1, 2, 1, 300}},
        {"textSides", R"({"x":true,"y":"-4","width":"12.5","height":"x"})", Rect{1, -4, 12.5, 1}},
        {"xAlone", R"({"x":1})", std::nullopt},
        {"infiniteText", R"({"x":"inf","y":1})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rect::fromDictionary(body(c.rect)), c.expected);
        // The same rectangle wrapped in a message has to give the same answer, including none for
        // the refused rows.
        const QJsonObject message{{u"anchorRect"_s, body(c.rect)}};
        EXPECT_EQ(UIEvent::fromDictionary(message).anchorRect, c.expected);
    }
    // The reader also takes an absent dictionary, which gives no rectangle rather than one made of
    // defaults.
    EXPECT_FALSE(Rect::fromDictionary(std::nullopt).has_value());
}

// id, kind and selectKind must be there and not blank, or there is no target. A missing or blank
// label is made from the kind, with each word capitalised and the rest lowered: "sARN iNSTANCE"
// gives "Sarn Instance". For the flags, " Yes ", "on", true and 2 count as true, "no" and 0 as
// false.
TEST(OverlayUIRuntimeEvent, readsContextTargetsWithLabelAndFlags)
{
    using Target = UIEvent::ContextTarget;
    const struct
    {
        const char *name;
        const char *target;
        // Expected targets are filled by position: id, kind, selectKind, label, then the flags.
        // Moving a member of the type changes what these rows say, and flags left out take their
        // defaults.
        std::optional<Target> expected;
    } cases[] = {
        {"minimal", R"({"id":"image","kind":"image","selectKind":"image"})",
         Target{u"image"_s, u"image"_s, u"image"_s, u"Image"_s}},
        {"labelFromWords", R"({"id":"a","kind":"sARN iNSTANCE","selectKind":"sarn","label":" "})",
         Target{u"a"_s, u"sARN iNSTANCE"_s, u"sarn"_s, u"Sarn Instance"_s}},
        {"flags",
         R"({"id":"a","kind":"k","selectKind":"s","label":" L ","locked":" Yes ","original":2,
             "canBringToFront":"no","canBringForward":true,"canSendBackward":"on","canSendToBack":0})",
         Target{u"a"_s, u"k"_s, u"s"_s, u"L"_s, true, true, false, true, true, false}},
        {"noSelectKind", R"({"id":"a","kind":"image"})", std::nullopt},
        {"blankId", R"({"id":" ","kind":"image","selectKind":"image"})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Target::fromDictionary(body(c.target)), c.expected);
        const QJsonObject message{{u"contextTarget"_s, body(c.target)}};
        EXPECT_EQ(UIEvent::fromDictionary(message).contextTarget, c.expected);
    }
}

// The words of a text typed on the canvas come as typed: not trimmed, line breaks kept, an empty
// text too; a report without them, or with an unreadable member, has none.
TEST(OverlayUIRuntimeEvent, readsTheWordsOfATextTypedOnTheCanvas)
{
    using Editing = UIEvent::EditingText;
    const struct
    {
        const char *name;
        const char *editing;
        // The id is trimmed and the text is not: " t1 " becomes "t1" while "  First\nSecond "
        // keeps its spaces. QString() matches an empty text that was read, since QString compares
        // null and empty as equal; what tells "no words left" from "no report" is whether the
        // optional is set.
        std::optional<Editing> expected;
    } cases[] = {
        {"asTyped", R"({"overlayId":" t1 ","text":"  First\nSecond "})",
         Editing{u"t1"_s, u"  First\nSecond "_s}},
        {"noWordsLeft", R"({"overlayId":"t1","text":""})", Editing{u"t1"_s, QString()}},
        {"aNumberIsNoText", R"({"overlayId":"t1","text":5})", std::nullopt},
        {"noText", R"({"overlayId":"t1"})", std::nullopt},
        {"blankId", R"({"overlayId":" ","text":"a"})", std::nullopt},
        {"anIdOfNumbers", R"({"overlayId":7,"text":"a"})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject message{{u"editingText"_s, body(c.editing)}};
        EXPECT_EQ(UIEvent::fromDictionary(message).editingText, c.expected);
    }
    // A bare text in place of the object is refused too; it carries no overlay id to say whose
    // words they are.
    EXPECT_EQ(UIEvent::fromDictionary(body(R"({"editingText":"words"})")).editingText,
              std::nullopt);
    EXPECT_EQ(UIEvent::fromDictionary({}).editingText, std::nullopt);
}

// Names are checked in both directions from one table. The table is written by hand, so a new
// action goes unnoticed until it gets a row.
TEST(OverlayCommand, namesActionsExactlyAndComparesByValue)
{
    using Action = SarnOverlayCommand::Action;
    const struct
    {
        Action action;
        const char *name;
    } cases[] = {
        {Action::AddText, "addText"},
        {Action::ToggleLayers, "toggleLayers"},
        {Action::TogglePostEffects, "togglePostEffects"},
        {Action::FocusSelectedOptions, "focusSelectedOptions"},
        {Action::SelectOverlay, "selectOverlay"},
        {Action::PerformContextAction, "performContextAction"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SarnOverlayCommand::actionWireName(c.action), qs(c.name));
        EXPECT_EQ(SarnOverlayCommand::actionFromWireName(qs(c.name)), c.action);
        // Matching is exact about case: "ADDTEXT" is refused just as "addtext" is below, with no
        // folding to the known name.
        EXPECT_FALSE(SarnOverlayCommand::actionFromWireName(qs(c.name).toUpper()).has_value());
    }
    EXPECT_FALSE(SarnOverlayCommand::actionFromWireName(u"addtext"_s).has_value());

    // Plain values: records are told apart by what they say.
    const SarnOverlayCommand command(Action::PerformContextAction, u"a"_s, u"image"_s, u"lock"_s);
    const SarnOverlayCommand again(Action::PerformContextAction, u"a"_s, u"image"_s, u"lock"_s);
    EXPECT_EQ(command, again);
    // Leaving out the last argument gives a command without "lock", and that one difference must
    // make the two unequal.
    EXPECT_NE(command, SarnOverlayCommand(Action::PerformContextAction, u"a"_s, u"image"_s));
    EXPECT_EQ(command.contextAction, u"lock"_s);

    const SarnOverlayUpdate update(SarnOverlayState::defaultState());
    EXPECT_EQ(update, SarnOverlayUpdate(SarnOverlayState::defaultState()));
    EXPECT_EQ(update.state, SarnOverlayState::defaultState());
}

// An update without an order writes exactly the state's own text. With one, it adds
// postEffectOrder and leaves the other members alone.
TEST(OverlayUpdates, carryTheEffectOrderOnlyWhenTheyHaveOne)
{
    const SarnOverlayState state = SarnOverlayState::defaultState();
    EXPECT_EQ(SarnOverlayUpdate(state).rendererJSON(), state.rendererJSON());
    // The second name holds a quotation mark, so this parses back to the same list only if the
    // names are escaped when written.
    const QJsonObject withOrder =
        parseJson(
            SarnOverlayUpdate(state, QStringList{u"post-effect-blur"_s, u"a\"b"_s}).rendererJSON())
            .toObject();
    EXPECT_EQ(withOrder.value(u"postEffectOrder"_s),
              QJsonValue(QJsonArray{u"post-effect-blur"_s, u"a\"b"_s}));
    // Everything else is the state's own.
    QJsonObject rest = withOrder;
    // With the added key taken out, the rest is compared as objects, so spacing and member order
    // play no part here.
    rest.remove(u"postEffectOrder"_s);
    EXPECT_EQ(rest, parseJson(state.rendererJSON()).toObject());
    // An empty order is not the same as none: it is still written, as []. The 21 characters are
    // the length of the expected ending, which also fixes the new member as the last one.
    EXPECT_EQ(SarnOverlayUpdate(state, QStringList{}).rendererJSON().right(21),
              u"\"postEffectOrder\":[]}"_s);
}

// The page's guides of the selected overlay, read as the window draws them; anything out of its
// rules makes none, so a hostile report draws nothing.
TEST(OverlayGuides, areReadWithinTheirRulesAndOtherwiseAreNone)
{
    const char *framed = R"({"x": 10, "y": 20, "width": 200, "height": 100, "rotation": 370,
        "line": 1.5, "handle": 12, "typing": false,
        "handles": [{"name": "nw", "x": 10, "y": 20}, {"name": "rotate", "x": 110, "y": -10}]})";
    const auto guides = SarnOverlayGuides::fromMessage(body(framed));
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->frame, QRectF(10, 20, 200, 100));
    // The rotation is brought into one turn: 370 comes back as 370 - 360 = 10.
    EXPECT_DOUBLE_EQ(guides->rotation, 10);
    EXPECT_DOUBLE_EQ(guides->lineWidth, 1.5);
    EXPECT_DOUBLE_EQ(guides->handleSize, 12);
    EXPECT_FALSE(guides->typing);
    // Handles keep their order, and one may lie outside the frame: "rotate" sits at y = -10, above
    // the frame's top edge at 20.
    const QList<SarnOverlayGuides::Handle> handles{{u"nw"_s, {10, 20}}, {u"rotate"_s, {110, -10}}};
    EXPECT_EQ(guides->handles, handles);

    // The object rows depart from a plain message in one member each. Numbers are stricter here
    // than in anchor rectangles: an x of "0" refuses the guides, while a rectangle accepts " 10 ".
    // A single bad handle refuses the whole message, not just that handle.
    const struct
    {
        const char *name;
        QJsonValue guides;
    } none[] = {
        {"null", QJsonValue::Null},
        {"a text", u"guides"_s},
        {"a negative width", body(R"({"x": 0, "y": 0, "width": -1, "height": 1, "rotation": 0,
            "line": 1, "handle": 8, "typing": false, "handles": []})")},
        {"a place far off", body(R"({"x": 1e9, "y": 0, "width": 1, "height": 1, "rotation": 0,
            "line": 1, "handle": 8, "typing": false, "handles": []})")},
        {"a number as a text", body(R"({"x": "0", "y": 0, "width": 1, "height": 1,
            "rotation": 0, "line": 1, "handle": 8, "typing": false, "handles": []})")},
        {"a line too wide", body(R"({"x": 0, "y": 0, "width": 1, "height": 1, "rotation": 0,
            "line": 65, "handle": 8, "typing": false, "handles": []})")},
        {"a handle of no known name", body(R"({"x": 0, "y": 0, "width": 1, "height": 1,
            "rotation": 0, "line": 1, "handle": 8, "typing": false,
            "handles": [{"name": "mid", "x": 0, "y": 0}]})")},
        {"six handles", body(R"({"x": 0, "y": 0, "width": 1, "height": 1, "rotation": 0,
            "line": 1, "handle": 8, "typing": false, "handles": [{"name": "nw", "x": 0, "y": 0},
            {"name": "nw", "x": 0, "y": 0}, {"name": "nw", "x": 0, "y": 0},
            {"name": "nw", "x": 0, "y": 0}, {"name": "nw", "x": 0, "y": 0},
            {"name": "nw", "x": 0, "y": 0}]})")},
        {"no typing flag", body(R"({"x": 0, "y": 0, "width": 1, "height": 1, "rotation": 0,
            "line": 1, "handle": 8, "handles": []})")},
    };
    // The loop sets no trace, so the row's name is streamed into the failure message instead.
    for (const auto &row : none)
        EXPECT_FALSE(SarnOverlayGuides::fromMessage(row.guides)) << row.name;
}

} // namespace overlaymessages_test

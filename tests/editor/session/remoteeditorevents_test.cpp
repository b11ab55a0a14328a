// A phone's panel edits and clear requests reach the open session through its commands.
#include "glowdocument.h"

#include <document/posteffects.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/editorcommands.h>
#include <remote/editor/remoteeditorevents.h>
#include <remote/remoteeditorvalues.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using sarn::test::GlowSession;
using sarn::test::number;

namespace remoteeditorevents_test {

// The id and the value are what the tests vary; the section, the sender text and the kind stay
// fixed. An empty optional makes an edit that arrives without a value.
SarnRemoteFullControlEvent setValue(const QString &id, std::optional<SarnRemoteControlValue> value)
{
    // The record is filled by position. The fourth slot is the value and the fifth the expanded
    // flag, which panelEvent fills the other way round.
    return {SarnRemoteFullControlEventKind::SetValue,
            u"group:Main"_s,
            id,
            std::move(value),
            std::nullopt,
            u"phone"_s,
            QDateTime::currentDateTimeUtc()};
}

// The editor's half of the remote over one window's session, counting its publications.
struct Editor : RemoteEditorTarget
{
    explicit Editor(GlowSession &followed)
        : window(followed)
    {}
    // The window keeps ownership of its session. The pointer is read from it at each call instead
    // of being stored here.
    EditorSession *openSession() const override { return window.session.get(); }
    void publish() override { ++publications; }

    // A reference, so the window must outlive the editor that follows it.
    GlowSession &window;
    // Goes up for refused edits too, as long as the handler publishes. The tests compare it with
    // an exact number to tell a refused edit from an ignored one.
    int publications = 0;
};

// The order of the members matters: the editor is built from the window and the events from the
// editor. Members are constructed in the order they are declared, so moving one up would hand out
// a reference to something not yet built.
struct Phone
{
    GlowSession window;
    Editor editor{window};
    RemoteEditorEvents events{editor};
};

// The phone sends text for all three kinds of control, and the control decides what it becomes:
// "0.25" a number for the slider, "YES" a true for the toggle, "b" an option of the menu.
TEST(RemoteEditorEvents, SetDocumentControlsByTheirKindAndPublishAfter)
{
    Phone phone;
    phone.events.handleFullControlEvent(
        setValue(u"speed"_s, SarnRemoteControlValue::text(u"0.25"_s)));
    // Compared with a number, not a text: the value must have been converted before it was stored.
    EXPECT_EQ(phone.window.runtime.controlValues().value(u"speed"_s), number(0.25));
    phone.events.handleFullControlEvent(
        setValue(u"glow"_s, SarnRemoteControlValue::text(u"YES"_s)));
    // Capitals are accepted for the word that switches a toggle on.
    EXPECT_EQ(phone.window.runtime.controlValues().value(u"glow"_s),
              SarnControlValue::fromBool(true));
    phone.events.handleFullControlEvent(setValue(u"mode"_s, SarnRemoteControlValue::text(u"b"_s)));
    EXPECT_EQ(phone.window.runtime.controlValues().value(u"mode"_s),
              SarnControlValue::fromText(u"b"_s));
    // A menu takes only its options: the number 2 is none of them.
    phone.events.handleFullControlEvent(setValue(u"mode"_s, SarnRemoteControlValue::number(2)));
    // Still the "b" of the edit before, so a refused value does not reset the menu to its first
    // option either.
    EXPECT_EQ(phone.window.runtime.controlValues().value(u"mode"_s),
              SarnControlValue::fromText(u"b"_s));
    // Four events, four publications: speed, glow, the accepted "b" and the refused 2. Publishing
    // after a refusal gives the phone the real state back.
    EXPECT_EQ(phone.editor.publications, 4);
    EXPECT_TRUE(phone.window.session->commands().canUndo());

    // An edit without its value does nothing, not even a publication; an unknown item still
    // publishes the unchanged state.
    phone.events.handleFullControlEvent(setValue(u"speed"_s, std::nullopt));
    EXPECT_EQ(phone.editor.publications, 4);
    phone.events.handleFullControlEvent(setValue(u"nothing"_s, SarnRemoteControlValue::number(1)));
    EXPECT_EQ(phone.editor.publications, 5);
    // A phone's "nan" never becomes a number of the document, nor a text of a slider.
    phone.events.handleFullControlEvent(
        setValue(u"speed"_s, SarnRemoteControlValue::text(u"nan"_s)));
    // The 0.25 set at the start of the test survives.
    EXPECT_EQ(phone.window.runtime.controlValues().value(u"speed"_s), number(0.25));
}

// Effects are addressed by their control key, and their variants by the same key behind the prefix
// "post-effect-variant:". The overlay state is then read by the effect's own key.
TEST(RemoteEditorEvents, SetPostEffectsAndTheirVariants)
{
    Phone phone;
    // Kept in a local because both iterators below point into it. Calling all() again for the end
    // could give the end of another container.
    const auto definitions = SarnPostEffectDefinition::all();
    const auto toggle = std::find_if(definitions.begin(), definitions.end(), [](const auto &each) {
        return each.kind == SarnPostEffectDefinition::ControlKind::Toggle;
    });
    // The effects are found by what they can do, not by name, so the test holds when the list of
    // effects changes.
    const auto withVariants = std::find_if(definitions.begin(), definitions.end(),
                                           [](const auto &each) { return each.variantCount; });
    // These stop the test before an end iterator is dereferenced.
    ASSERT_NE(toggle, definitions.end());
    ASSERT_NE(withVariants, definitions.end());
    phone.events.handleFullControlEvent(
        setValue(toggle->controlKey(), SarnRemoteControlValue::text(u"on"_s)));
    EXPECT_TRUE(phone.window.runtime.overlayState().isPostEffectEnabled(toggle->key));
    phone.events.handleFullControlEvent(
        setValue(u"post-effect-variant:"_s + withVariants->controlKey(),
                 SarnRemoteControlValue::number(2.9)));
    // 2.9 becomes variant 2: the fraction is cut off, where rounding would give 3.
    EXPECT_EQ(phone.window.runtime.overlayState().postEffectVariant(withVariants->key, 1), 2);
}

// The counterpart of setValue for events about a panel: it carries the expanded flag and no value,
// and its item id may be missing.
SarnRemoteFullControlEvent panelEvent(SarnRemoteFullControlEventKind kind, const QString &section,
                                      std::optional<QString> id, std::optional<bool> expanded)
{
    return {kind,
            section,
            std::move(id),
            std::nullopt,
            expanded,
            u"phone"_s,
            QDateTime::currentDateTimeUtc()};
}

// Expanding works on the section id alone, without an item. Triggers that would open a file panel
// or switch the camera on the computer are answered with a publication and nothing else.
TEST(RemoteEditorEvents, OpenCardsOfTheSidebarAndLeaveFilePanelsAndTheCameraAlone)
{
    Phone phone;
    using Kind = SarnRemoteFullControlEventKind;
    phone.events.handleFullControlEvent(panelEvent(Kind::SetExpanded, u"ratio"_s, {}, true));
    EXPECT_TRUE(phone.window.runtime.expandedSidebarCardIDs().contains(u"ratio"_s));
    // Without the flag the card closes.
    phone.events.handleFullControlEvent(
        panelEvent(Kind::SetExpanded, u"ratio"_s, {}, std::nullopt));
    EXPECT_FALSE(phone.window.runtime.expandedSidebarCardIDs().contains(u"ratio"_s));
    // One for opening the card and one for closing it.
    EXPECT_EQ(phone.editor.publications, 2);
    // A section the phone was never shown is not taken.
    phone.events.handleFullControlEvent(panelEvent(Kind::SetExpanded, u"made-up"_s, {}, true));
    EXPECT_FALSE(phone.window.runtime.expandedSidebarCardIDs().contains(u"made-up"_s));
    // An unknown section is ignored without a publication, unlike an unknown item in setValue,
    // which still publishes.
    EXPECT_EQ(phone.editor.publications, 2);

    // Kept to compare with after the triggers, one of which names the camera.
    const SarnWebcamState camera = phone.window.runtime.webcamState();
    for (const QString &id : {u"asset-single-image"_s, u"asset-multi-image"_s, u"asset-video"_s,
                              u"asset-audio"_s, u"webcam-active"_s, u"aspect-ratio"_s})
        phone.events.handleFullControlEvent(panelEvent(Kind::Trigger, u"assets"_s, id, {}));
    // The harness notes the panels that are asked for; none of the four asset triggers may have
    // asked for one.
    EXPECT_TRUE(phone.window.harness.panels.empty());
    EXPECT_EQ(phone.window.runtime.webcamState(), camera);
    // Each still publishes the unchanged state; a trigger without an item does not.
    EXPECT_EQ(phone.editor.publications, 8);
    phone.events.handleFullControlEvent(panelEvent(Kind::Trigger, u"assets"_s, {}, {}));
    // The two from the cards and six from the loop make 8, and the trigger without an item adds
    // nothing.
    EXPECT_EQ(phone.editor.publications, 8);

    // An axis value that is no number changes nothing.
    const SarnTypographyState typography = phone.window.runtime.typographyState();
    phone.events.handleFullControlEvent(
        setValue(u"typography-axis:wght"_s, SarnRemoteControlValue::text(u"bold"_s)));
    EXPECT_EQ(phone.window.runtime.typographyState(), typography);
    // The refused axis value publishes as well, which makes 9.
    EXPECT_EQ(phone.editor.publications, 9);
}

// A bind made from a phone's fader is removed when a clear request names that input. A request
// that names none removes nothing but is still answered with a publication.
TEST(RemoteEditorEvents, ClearAPhonesBindsAndPublish)
{
    Phone phone;
    ExternalControlSessionStore &store = phone.window.session->externalControls();
    // The target has to be waiting before the fader moves: the event handled next is what
    // completes the bind.
    store.beginBind(SarnExternalControlBindingTarget::controlValue(u"speed"_s), u"Speed"_s);
    store.handle(sarn::remoteExternalControlEvent({u"fader"_s, u"Fader"_s, u"p1"_s, u"Phone"_s,
                                                   SarnRemoteControlEventKind::Continuous, 0.5, 0,
                                                   true, QDateTime::currentDateTimeUtc()}));
    ASSERT_EQ(store.bindingCount(), 1);

    // No input id and an empty list, so there is nothing to clear and the one bind stays.
    phone.events.handleMobileBindingEvent({SarnRemoteMobileBindingEventKind::ClearInputs,
                                           std::nullopt,
                                           {},
                                           u"c"_s,
                                           QDateTime::currentDateTimeUtc()});
    EXPECT_EQ(store.bindingCount(), 1);
    EXPECT_EQ(phone.editor.publications, 1);
    // "fader" is the id the control event above came with; it is what the bind is found by.
    phone.events.handleMobileBindingEvent({SarnRemoteMobileBindingEventKind::ClearInput,
                                           u"fader"_s,
                                           {},
                                           u"c"_s,
                                           QDateTime::currentDateTimeUtc()});
    EXPECT_EQ(store.bindingCount(), 0);
    EXPECT_EQ(phone.editor.publications, 2);
}

// The edit is a complete one that would publish if a document were open, so the count of 0 comes
// from the missing document.
TEST(RemoteEditorEvents, DoNothingWithoutADocument)
{
    GlowSession empty(false);
    Editor editor(empty);
    RemoteEditorEvents events(editor);
    events.handleFullControlEvent(setValue(u"speed"_s, SarnRemoteControlValue::number(1)));
    EXPECT_EQ(editor.publications, 0);
}

} // namespace remoteeditorevents_test

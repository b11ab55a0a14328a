// External inputs in the window, driven by real virtual devices as a user would: a MIDI knob (a
// virtual output on a JACK server of the test's own) bound to a slider through the row's menu
// while the listening panel is up, its sweep moving the row's slider and the value the renderer
// is sent, Ctrl+Z taking the whole sweep back; a game controller (an SDL virtual joystick) whose
// trigger is bound to a post effect from its row and whose button steps a text control through
// the words of its list; then the controller unplugged and the knob's port closed, which the
// Controls settings' status follows while the binds stay. One document for all of it. The
// listening panel and the word list are saved as viewer-external-control-*.png.
#include "support/eventloopwait.h"
#include "support/jackserver.h"
#include "support/quickitems.h"
#include "support/virtualgamepad.h"
#include "viewertesting.h"

#include <RtMidi.h>
#include <app/contentview.h>
#include <app/settingswindow/externalcontrolchannel.h>
#include <app/window/mainwindowstate.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/sectionlist.h>
#include <input/externalcontrolinputs.h>
#include <runtime/editorruntime.h>
#include <support/recordedcommands.h>
#include <support/sessiontestaccess.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace viewerexternalcontrol_test {

using sarn::test::findItem;
using Source = SarnExternalControlSourceKind;
using Target = SarnExternalControlBindingTarget;

bool lists(const QList<SarnExternalControlDevice> &devices, const QString &name)
{
    return std::any_of(
        devices.cbegin(), devices.cend(),
        [&](const SarnExternalControlDevice &device) { return device.name == name; });
}

class ViewerExternalControl : public sarn::test::MainWindowTest
{
protected:
    // Started before the suite's windows, so the device hub finds it when it starts.
    static void SetUpTestSuite() { jack = new sarn::test::JackServer; }
    static void TearDownTestSuite()
    {
        delete jack;
        jack = nullptr;
    }

    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    QQuickItem *shown(const QString &name, QQuickItem *inside = nullptr)
    {
        QQuickItem *found = nullptr;
        sarn::test::waitUntil(
            [&] {
                found = findItem(inside ? inside : m_window->contentItem(), name);
                return found && found->isVisible() && found->width() > 0;
            },
            10000);
        return found && found->isVisible() ? found : nullptr;
    }

    ExternalControlSessionStore &store() const
    {
        return m_content->state().session().externalControls();
    }

    // A right-click on the row, then the menu's entry, once the menu has come in.
    void chooseFromRowMenu(const QString &row, const QString &entry)
    {
        // Once its card has finished opening.
        QQuickItem *target = sarn::test::waitForItemAtRest([&] { return shown(row); }, 10000);
        ASSERT_TRUE(target) << row.toStdString() << " never comes to rest";
        m_window->requestActivate();
        QTest::mouseClick(m_window, Qt::RightButton, {}, target->mapToScene({20, 10}).toPoint());
        QQuickItem *choice = shown(entry);
        ASSERT_TRUE(choice) << entry.toStdString() << " is not in the menu";
        // The menu has come in before it takes a click.
        ASSERT_TRUE(sarn::test::waitUntilAtRest(choice, 5000)) << "the menu never comes to rest";
        click(choice);
    }

    void click(QQuickItem *target)
    {
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    // A knob's turn on channel 1. JACK joins a new connection a few cycles after it is made, and
    // the non-real-time dummy server drops a message now and then: the message goes again until
    // its effect shows. A controller's value is absolute, so a second copy changes nothing; the
    // copies stay well inside the time that merges a stream of edits into one undo step.
    bool turnUntil(int controller, int value, const std::function<bool()> &done)
    {
        const std::vector<unsigned char> message{0xB0, static_cast<unsigned char>(controller),
                                                 static_cast<unsigned char>(value)};
        // Until heard, however long the connection takes to join on loaded cores.
        return sarn::test::waitUntil(
            [&] {
                if (done())
                    return true;
                m_knobs->sendMessage(&message);
                return sarn::test::waitUntil(done, 150);
            },
            30000);
    }

    QString badgeTooltip(const QString &row)
    {
        QQuickItem *badge = shown(u"externalControlBadge"_s, item(row));
        return badge ? badge->property("badgeState").toMap().value(u"tooltip"_s).toString()
                     : QString();
    }

    void saveShot(const QString &name)
    {
        m_window->grabWindow().save(u"viewer-external-control-"_s + name + u".png"_s);
    }

    static inline sarn::test::JackServer *jack = nullptr;
    std::unique_ptr<RtMidiOut> m_knobs;
};

TEST_F(ViewerExternalControl, aVirtualKnobAndGamepadDriveTheWindowAndTheirLeavingShows)
{
    ASSERT_TRUE(jack && jack->isReady()) << "the JACK server did not start";
    ExternalControlInputs &hub = ExternalControlInputs::shared();
    // What the Controls settings show of the two channels, read from the same hub.
    SarnExternalControlChannel midiStatus(hub, Source::Midi);
    SarnExternalControlChannel padStatus(hub, Source::Gamepad);
    m_knobs = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "sarn-knobs");
    m_knobs->openVirtualPort("out");
    sarn::test::VirtualGamepad pad("Sarn Test Pad");
    ASSERT_TRUE(pad.isAttached());

    m_window->resize(1500, 1000);
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    // Under "Auto-detect" every device's input is taken: both are heard as soon as they are
    // listed.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return lists(hub.devices(Source::Midi), u"sarn-knobs:out"_s) &&
                   lists(hub.devices(Source::Gamepad), u"Sarn Test Pad"_s);
        },
        10000));
    EXPECT_EQ(hub.selectedDeviceID(Source::Midi), ExternalControlInputs::automaticDeviceID);
    EXPECT_EQ(midiStatus.pillTitle(), u"Ready"_s);
    EXPECT_EQ(midiStatus.statusText(), u"Listening for external control input."_s);
    EXPECT_EQ(padStatus.pillTitle(), u"Ready"_s);
    EXPECT_EQ(padStatus.statusText(), u"Listening for gamepad input."_s);

    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"card:group:Post Effects"_s); }, 20000));
    sarn::setSidebarCardExpanded(runtime, u"group:Garden"_s, true);
    sarn::setSidebarCardExpanded(runtime, u"group:Post Effects"_s, true);

    // The knob: bound to Branching while the listening panel is up.
    const auto depth = [&] { return runtime.controlValues().value(u"depth"_s).numberValue(); };
    const std::optional<double> before = depth();
    ASSERT_EQ(before, 7.0);
    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(u"control:depth"_s, u"bind:controlValue"_s));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return store().isListening(Target::controlValue(u"depth"_s)); }, 5000));
    QQuickItem *status = shown(u"externalControlBindStatus"_s);
    ASSERT_TRUE(status) << "no listening panel";
    ASSERT_TRUE(shown(u"externalControlBadge"_s, item(u"item:depth"_s)));
    EXPECT_TRUE(sarn::test::waitUntilAtRest(status, 5000)) << "the panel never comes to rest";
    saveShot(u"listening"_s);
    // At 85 of 127 the knob stands where Branching is (7 of 3...9), so a late copy of the bind's
    // message changes nothing.
    ASSERT_TRUE(turnUntil(7, 85, [&] {
        return store().bindingForTarget(Target::controlValue(u"depth"_s)).has_value();
    })) << "the knob was never heard";
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !status->isVisible(); }, 5000));
    EXPECT_EQ(depth(), before) << "binding edits nothing";
    EXPECT_EQ(badgeTooltip(u"item:depth"_s), u"sarn-knobs:out - Ch 1 - CC 7"_s);

    // A sweep to the top (3...9 in steps of 1): the sidebar's slider and the renderer follow.
    sarn::test::RecordedCommands sent(runtime);
    for (const int value : {20, 64, 100}) {
        const std::vector<unsigned char> message{0xB0, 7, static_cast<unsigned char>(value)};
        m_knobs->sendMessage(&message);
        sarn::test::runEventLoop(30); // fixed: the turns come 30 ms apart, as a hand turns it
    }
    ASSERT_TRUE(turnUntil(7, 127, [&] { return depth() == 9.0; })) << depth().value_or(-1);
    // Fixed: late copies of the last turn, if any, land before the undo, not after it.
    sarn::test::runEventLoop(100);
    QQuickItem *slider = findItem(item(u"control:depth"_s), u"slider"_s);
    ASSERT_TRUE(slider);
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return slider->property("value").toDouble() == 9.0; }, 5000));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            for (const SarnControlUpdate &update : sent.controlUpdates)
                for (const SarnControlUpdate::Entry &entry : update.entries)
                    if (entry.key == u"depth"_s && entry.value == SarnControlValue::fromNumber(9))
                        return true;
            return false;
        },
        5000))
        << "the renderer was not sent the knob's value";
    EXPECT_TRUE(m_content->state().session().isDirty());

    m_window->requestActivate();
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return depth() == before; }, 5000))
        << "one undo, the whole sweep: " << depth().value_or(-1);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return slider->property("value").toDouble() == *before; }, 5000));

    // The controller's right trigger on the vignette, bound from the effect's row.
    ASSERT_NO_FATAL_FAILURE(
        chooseFromRowMenu(u"effectEntry:post-effect-vignette"_s, u"bindExternalControl"_s));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return store().isListening(Target::controlValue(u"post-effect-vignette"_s)); },
        5000));
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.3);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return store()
                .bindingForTarget(Target::controlValue(u"post-effect-vignette"_s))
                .has_value();
        },
        5000))
        << "the trigger was never heard";
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return runtime.overlayState().postEffectValue(u"vignette"_s, 0) == 100; }, 5000));

    // The word list: the seed and one typed word, then button A steps to the next word.
    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(u"control:seed_word"_s, u"editWordList"_s));
    QQuickItem *field = shown(u"wordField"_s);
    ASSERT_TRUE(field) << "no word list";
    ASSERT_TRUE(shown(u"wordChip:meadow"_s));
    click(field);
    for (const QChar c : u"grove"_s)
        QTest::keyClick(m_window, c.toLatin1());
    QTest::keyClick(m_window, Qt::Key_Return);
    QQuickItem *grove = shown(u"wordChip:grove"_s);
    ASSERT_TRUE(grove);
    EXPECT_TRUE(sarn::test::waitUntilAtRest(grove, 5000)) << "the list never comes to rest";
    saveShot(u"word-list"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    // A closed popup leaves the window's overlay.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            QQuickItem *open = item(u"textWordListPopover"_s);
            return !open || !open->isVisible();
        },
        5000));

    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(u"control:seed_word"_s, u"bind:textWords"_s));
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return store().textWordBinding(u"seed_word"_s).has_value(); }, 5000))
        << "the button was never heard";
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    // Fixed, for what must not happen: a step from the press that bound would come meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_EQ(runtime.controlValues().value(u"seed_word"_s),
              SarnControlValue::fromText(u"meadow"_s))
        << "binding steps nothing";
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return runtime.controlValues().value(u"seed_word"_s) ==
                   SarnControlValue::fromText(u"grove"_s);
        },
        5000));
    QQuickItem *text = findItem(item(u"control:seed_word"_s), u"textField"_s);
    ASSERT_TRUE(text);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return text->property("text").toString() == u"grove"_s; }, 5000));

    // Unplugged and closed: the settings' status says so, and the session's binds stay for when
    // the devices come back. A desktop's own devices (a sequencer's through port) may stay listed.
    const QString padTooltip = badgeTooltip(u"effectEntry:post-effect-vignette"_s);
    EXPECT_EQ(padTooltip, u"Sarn Test Pad - Right Trigger"_s);
    pad.unplug();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !lists(hub.devices(Source::Gamepad), u"Sarn Test Pad"_s); }, 5000));
    if (hub.devices(Source::Gamepad).isEmpty()) {
        EXPECT_EQ(padStatus.summary(), u"No gamepad is connected."_s);
        EXPECT_NE(padStatus.statusText(), u"Listening for gamepad input."_s);
        EXPECT_NE(padStatus.pillTitle(), u"Ready"_s);
    }
    m_knobs.reset();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !lists(hub.devices(Source::Midi), u"sarn-knobs:out"_s); }, 5000));
    if (hub.devices(Source::Midi).isEmpty()) {
        EXPECT_EQ(midiStatus.summary(), u"No MIDI input is connected."_s);
        EXPECT_NE(midiStatus.statusText(), u"Listening for external control input."_s);
        EXPECT_EQ(midiStatus.pillTitle(), u"Waiting"_s);
    }
    EXPECT_EQ(badgeTooltip(u"effectEntry:post-effect-vignette"_s), padTooltip);
    EXPECT_EQ(badgeTooltip(u"item:depth"_s), u"sarn-knobs:out - Ch 1 - CC 7"_s);
    EXPECT_EQ(store().bindingCount(), 3);
    // A pad pulled out with its trigger held and its button down lets go of nothing it drives.
    EXPECT_EQ(runtime.overlayState().postEffectValue(u"vignette"_s, 0), 100);
    EXPECT_EQ(runtime.controlValues().value(u"seed_word"_s),
              SarnControlValue::fromText(u"grove"_s));
}

} // namespace viewerexternalcontrol_test

// External inputs in the window, as a user binds them: a slider row bound through its menu while
// the listening panel is up, the device hub's events moving the row's slider and the value the
// renderer is sent, one undo taking the whole sweep back; a post effect bound from its row; and a
// text control stepping through the words of its list. The listening panel and the word list are
// saved as viewer-external-control-*.png.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/externalcontrolrouting.h>
#include <app/window/mainwindowstate.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/sectionlist.h>
#include <input/externalcontrolinputs.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/recordedcommands.h>
#include <support/sessiontestaccess.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace viewerexternalcontrol_test {

using sarn::test::findItem;
using Target = SarnExternalControlBindingTarget;

SarnExternalControlEvent controller(int number, int raw)
{
    const SarnExternalControlInputDescriptor input{
        SarnExternalControlSourceKind::Midi, u"test-knobs"_s, u"Test Knobs"_s, 1,
        SarnExternalControlInputKind::midiControlChange(number)};
    return SarnExternalControlEvent::make(input, raw / 127.0, raw,
                                          SarnExternalControlEventKind::Continuous, raw > 0);
}

SarnExternalControlEvent pad(bool down)
{
    const SarnExternalControlInputDescriptor input{SarnExternalControlSourceKind::Midi,
                                                   u"test-knobs"_s, u"Test Knobs"_s, 1,
                                                   SarnExternalControlInputKind::midiNote(36)};
    return SarnExternalControlEvent::make(input, down ? 0.8 : 0, down ? 100 : 0,
                                          SarnExternalControlEventKind::Button, down);
}

class ViewerExternalControl : public sarn::test::MainWindowTest
{
protected:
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

    // A right-click on the row, then the menu's entry, once the menu is drawn.
    void chooseFromRowMenu(const QString &row, const QString &entry)
    {
        QQuickItem *target = shown(row);
        ASSERT_TRUE(target) << row.toStdString();
        m_window->requestActivate();
        QTest::mouseClick(m_window, Qt::RightButton, {}, target->mapToScene({20, 10}).toPoint());
        QQuickItem *choice = shown(entry);
        ASSERT_TRUE(choice) << entry.toStdString() << " is not in the menu";
        sarn::test::runEventLoop(300); // the menu is drawn before it takes a click
        click(choice);
    }

    void click(QQuickItem *target)
    {
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    void send(const SarnExternalControlEvent &event)
    {
        ExternalControlInputs::shared().simulateEvent(event);
        sarn::test::runEventLoop(30);
    }

    void saveShot(const QString &name)
    {
        m_window->grabWindow().save(u"viewer-external-control-"_s + name + u".png"_s);
    }
};

TEST_F(ViewerExternalControl, aBoundKnobMovesTheSliderAndTheCanvasAndUndoesInOneStep)
{
    m_window->resize(1500, 1000);
    ASSERT_NO_FATAL_FAILURE(openSample(u"canvas-garden"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"card:group:Garden"_s); }, 20000));
    sarn::setSidebarCardExpanded(runtime, u"group:Garden"_s, true);
    sarn::test::runEventLoop(600);
    const SarnControlValue before = runtime.controlValues().value(u"plants"_s);

    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(u"control:plants"_s, u"bind:controlValue"_s));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return store().isListening(Target::controlValue(u"plants"_s)); }, 5000));
    QQuickItem *status = shown(u"externalControlBindStatus"_s);
    ASSERT_TRUE(status) << "no listening panel";
    ASSERT_TRUE(shown(u"externalControlBadge"_s, item(u"item:plants"_s)));
    sarn::test::runEventLoop(300);
    saveShot(u"listening"_s);

    send(controller(7, 40));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !status->isVisible(); }, 5000));
    ASSERT_TRUE(store().bindingForTarget(Target::controlValue(u"plants"_s)).has_value());
    EXPECT_EQ(runtime.controlValues().value(u"plants"_s), before) << "binding edits nothing";

    // A sweep of the knob: the sidebar's slider and the values sent to the renderer follow.
    sarn::test::RecordedCommands sent(runtime);
    for (int raw : {50, 70, 90, 110, 127})
        send(controller(7, raw));
    // Without a maximum the range follows the value: the sweep ends where its last step put it.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return runtime.controlValues().value(u"plants"_s) != before; }, 5000));
    sarn::test::runEventLoop(100);
    const SarnControlValue swept = runtime.controlValues().value(u"plants"_s);
    QQuickItem *slider = findItem(item(u"control:plants"_s), u"slider"_s);
    ASSERT_TRUE(slider);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return slider->property("value").toDouble() == swept.numberValue().value_or(-1); },
        5000));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            for (const SarnControlUpdate &update : sent.controlUpdates)
                for (const SarnControlUpdate::Entry &entry : update.entries)
                    if (entry.key == u"plants"_s && entry.value == swept)
                        return true;
            return false;
        },
        5000))
        << "the renderer was not sent the knob's value";
    EXPECT_TRUE(m_content->state().session().isDirty());

    m_content->state().session().commands().undo();
    EXPECT_EQ(runtime.controlValues().value(u"plants"_s), before) << "one undo, the whole sweep";
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return slider->property("value").toDouble() == before.numberValue().value_or(-1); },
        5000));
}

TEST_F(ViewerExternalControl, aPostEffectAndAWordListFollowTheirInputs)
{
    m_window->resize(1500, 1000);
    ASSERT_NO_FATAL_FAILURE(openSample(u"canvas-garden"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"card:group:Post Effects"_s); }, 20000));
    sarn::setSidebarCardExpanded(runtime, u"group:Post Effects"_s, true);
    sarn::setSidebarCardExpanded(runtime, u"group:Garden"_s, true);
    sarn::test::runEventLoop(600);

    ASSERT_NO_FATAL_FAILURE(
        chooseFromRowMenu(u"effectEntry:post-effect-vignette"_s, u"bindExternalControl"_s));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return store().isListening(Target::controlValue(u"post-effect-vignette"_s)); },
        5000));
    send(controller(8, 10));
    ASSERT_TRUE(store().bindingForTarget(Target::controlValue(u"post-effect-vignette"_s)));
    send(controller(8, 127));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return runtime.overlayState().postEffectValue(u"vignette"_s, 0) == 100; }, 5000));

    // The word list: the seed and one typed word, then a pad steps to the next word.
    ASSERT_NO_FATAL_FAILURE(chooseFromRowMenu(u"control:seed_word"_s, u"editWordList"_s));
    QQuickItem *field = shown(u"wordField"_s);
    ASSERT_TRUE(field) << "no word list";
    ASSERT_TRUE(shown(u"wordChip:meadow"_s));
    click(field);
    for (const QChar c : u"grove"_s)
        QTest::keyClick(m_window, c.toLatin1());
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(shown(u"wordChip:grove"_s));
    sarn::test::runEventLoop(300);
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
    send(pad(true));
    send(pad(false));
    ASSERT_TRUE(store().textWordBinding(u"seed_word"_s).has_value());
    send(pad(true));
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
}

} // namespace viewerexternalcontrol_test

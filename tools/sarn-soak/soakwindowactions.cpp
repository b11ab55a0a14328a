#include "soakwindowactions.h"

#include "soakui.h"

#include <app/contentview.h>
#include <app/mirror/framemirrorcontroller.h>
#include <app/mirror/framemirrorwindowcontroller.h>
#include <app/projection/projectionmode.h>
#include <app/settingswindow/settingswindow.h>
#include <app/window/mainwindowstate.h>
#include <remote/phoneremote.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

QQuickWindow *SoakWindowActions::settingsWindow()
{
    return SarnSettingsWindow::shared().window().window();
}

bool SoakWindowActions::openSettings()
{
    if (settingsWindow() && settingsWindow()->isExposed())
        return true;
    activate(m_context.window);
    QTest::keyClick(m_context.window, Qt::Key_Comma, Qt::ControlModifier);
    return waitUntil([] { return settingsWindow() && settingsWindow()->isExposed(); }, 10000);
}

bool SoakWindowActions::chooseCategory(const QString &category)
{
    if (!click(settingsWindow(), item(settingsWindow(), u"settingsCategory_"_s + category)))
        return false;
    return waitUntil([&] { return SarnSettingsWindow::shared().selectedCategory() == category; },
                     5000);
}

SoakOutcome SoakWindowActions::flipSetting(const QString &switchName,
                                           const std::function<bool()> &isOn)
{
    QPointer<QQuickItem> flip;
    waitUntil(
        [&] {
            flip = item(settingsWindow(), switchName);
            return isClickable(settingsWindow(), flip);
        },
        5000);
    if (!flip)
        return SoakOutcome::noEffect(switchName + u": not shown"_s);
    if (!scrollIntoView(settingsWindow(), item(settingsWindow(), u"settingsScroller"_s), flip))
        return SoakOutcome::noEffect(switchName + u": not brought into sight"_s);
    const bool before = isOn();
    if (!click(settingsWindow(), flip))
        return SoakOutcome::noEffect(switchName + u": never came to rest"_s);
    const bool flipped = waitUntil([&] { return isOn() != before; }, 5000);
    const QString detail = switchName + (before ? u" off"_s : u" on"_s);
    return flipped ? SoakOutcome::done(detail) : SoakOutcome::noEffect(detail + u": no change"_s);
}

SoakOutcome SoakWindowActions::settings()
{
    if (!openSettings())
        return SoakOutcome::noEffect(u"Ctrl+,: the settings window did not open"_s);
    SarnPreferencesStore &preferences = SarnPreferencesStore::shared();
    const QStringList categories{u"appearance"_s, u"captureAndFiles"_s, u"controls"_s,
                                 u"controls"_s, u"update"_s};
    const QString category = categories.at(m_context.below(int(categories.size())));
    if (!chooseCategory(category))
        return SoakOutcome::noEffect(category + u": the category was not chosen"_s);
    SoakOutcome outcome = SoakOutcome::done(category);
    if (category == u"controls"_s) {
        outcome =
            flipSetting(u"mobileRemoteSwitch"_s, [&] { return preferences.mobileRemoteEnabled(); });
    } else if (category == u"captureAndFiles"_s) {
        // The engine first: the cursor and sound switches are shown for the screen recording
        // alone, which the next recordings then use.
        const QString engine = m_context.chance(0.5) ? u"advanced"_s : u"standard"_s;
        QPointer<QQuickItem> segment = item(settingsWindow(), u"segment_"_s + engine);
        if (!scrollIntoView(settingsWindow(), item(settingsWindow(), u"settingsScroller"_s),
                            segment) ||
            !click(settingsWindow(), segment) ||
            !waitUntil([&] { return preferences.captureEngineRawValue() == engine; }, 5000))
            return SoakOutcome::noEffect(category + u": the capture engine "_s + engine +
                                         u" was not chosen"_s);
        outcome = SoakOutcome::done(u"engine "_s + engine);
        if (engine == u"advanced"_s) {
            outcome = m_context.chance(0.5)
                          ? flipSetting(u"showCursorSwitch"_s,
                                        [&] { return preferences.recordingShowsCursor(); })
                          : flipSetting(u"systemAudioSwitch"_s,
                                        [&] { return preferences.recordingCapturesSystemAudio(); });
            outcome.detail.prepend(u"engine advanced, "_s);
        }
    } else if (category == u"appearance"_s) {
        const QStringList modes{u"auto"_s, u"light"_s, u"dark"_s};
        const QString mode = modes.at(m_context.below(int(modes.size())));
        click(settingsWindow(), item(settingsWindow(), u"segment_"_s + mode));
        const bool chosen =
            waitUntil([&] { return preferences.appearanceModeRawValue() == mode; }, 5000);
        outcome = chosen ? SoakOutcome::done(u"appearance "_s + mode)
                         : SoakOutcome::noEffect(u"appearance "_s + mode + u": not chosen"_s);
    }
    outcome.detail.prepend(category + u": "_s);
    if (outcome.kind == SoakOutcome::Done && m_context.chance(0.4)) {
        settingsWindow()->close();
        if (!waitUntil([] { return !settingsWindow()->isVisible(); }, 5000))
            return SoakOutcome::noEffect(outcome.detail + u", the window did not close"_s);
        outcome.detail += u", closed"_s;
    }
    return outcome;
}

SoakOutcome SoakWindowActions::setPhoneRemote(bool on)
{
    if (SarnPreferencesStore::shared().mobileRemoteEnabled() == on)
        return SoakOutcome::done();
    if (!openSettings() || !chooseCategory(u"controls"_s))
        return SoakOutcome::noEffect(u"the settings' Controls tab did not open"_s);
    return flipSetting(u"mobileRemoteSwitch"_s,
                       [] { return SarnPreferencesStore::shared().mobileRemoteEnabled(); });
}

SoakOutcome SoakWindowActions::projection()
{
    ContentView &content = m_context.content;
    ProjectionMode *projection = content.projection();
    if (!content.isDocumentRendered())
        return SoakOutcome::skipped(u"no document shown"_s);
    if (!projection->isPresented()) {
        if (!click(m_context.window, item(m_context.window, u"displayButton"_s)))
            return SoakOutcome::noEffect(u"the display button never came to rest"_s);
        QPointer<QQuickItem> row;
        if (!waitUntil(
                [&] {
                    row = item(m_context.window, u"projectionModeRow"_s);
                    return isClickable(m_context.window, row);
                },
                5000))
            return SoakOutcome::noEffect(u"the display menu showed no projection row"_s);
        click(m_context.window, row);
        if (!waitUntil([&] { return projection->isPresented(); }, 5000))
            return SoakOutcome::noEffect(u"projection mode did not start"_s);
    }
    QString detail = u"entered"_s;
    // A corner dragged on its handle, one a person could press: the sidebar and the overlay
    // tools float over the canvas, and a corner moved under them is left there.
    const int drags = 1 + m_context.below(3);
    for (int d = 0; d < drags; ++d) {
        QList<int> open;
        waitUntil(
            [&] {
                open.clear();
                for (int corner = 0; corner < 4; ++corner) {
                    QQuickItem *handle =
                        item(m_context.window, u"cornerHandle:sarn-1:"_s + QString::number(corner));
                    if (isClickable(m_context.window, handle) && isOnTop(m_context.window, handle))
                        open.append(corner);
                }
                return !open.isEmpty();
            },
            5000);
        if (open.isEmpty())
            return SoakOutcome::noEffect(detail + u", every corner's handle covered"_s);
        const int corner = open.at(m_context.below(int(open.size())));
        const QString name = u"cornerHandle:sarn-1:"_s + QString::number(corner);
        QPointer<QQuickItem> handle = item(m_context.window, name);
        if (!handle || !settle(handle))
            continue;
        const auto before = content.state().runtime().projectorState();
        const QPoint from = centreOf(handle);
        // Inwards (top left, top right, bottom right, bottom left): outwards the corner can
        // already sit at the edge.
        const bool right = corner == 1 || corner == 2;
        const bool bottom = corner >= 2;
        const QPoint by(int(m_context.random.bounded(30, 121)) * (right ? -1 : 1),
                        int(m_context.random.bounded(30, 91)) * (bottom ? -1 : 1));
        drag(m_context.window, from, from + by);
        if (!waitUntil([&] { return content.state().runtime().projectorState() != before; }, 5000))
            return SoakOutcome::noEffect(detail + u", " + name + u" dragged: no warp"_s);
        detail += u", "_s + name.mid(13) + u" dragged"_s;
    }
    if (m_context.chance(0.8)) {
        QPointer<QQuickItem> exitButton = item(m_context.window, u"exitProjectionButton"_s);
        if (!click(m_context.window, exitButton))
            projection->exit();
        if (!waitUntil([&] { return !projection->isPresented(); }, 5000))
            return SoakOutcome::noEffect(detail + u", did not leave"_s);
        detail += u", left"_s;
    }
    return SoakOutcome::done(detail);
}

SoakOutcome SoakWindowActions::castMirror()
{
    FrameMirrorController &mirror = m_context.content.frameMirror();
    if (!click(m_context.window, item(m_context.window, u"displayButton"_s)))
        return SoakOutcome::noEffect(u"the display button never came to rest"_s);
    QPointer<QQuickItem> row;
    if (!waitUntil(
            [&] {
                row = item(m_context.window, u"castToDisplayRow"_s);
                return isClickable(m_context.window, row);
            },
            5000))
        return SoakOutcome::noEffect(u"the display menu showed no cast row"_s);
    click(m_context.window, row);
    const bool cast = waitUntil(
        [&] {
            const FrameMirrorWindowController *window = mirror.windowController();
            return window && window->isCasting() && window->window() &&
                   window->window()->windowStates().testFlag(Qt::WindowFullScreen);
        },
        10000);
    return cast ? SoakOutcome::done(u"cast to the other monitor"_s)
                : SoakOutcome::noEffect(u"the mirror was not cast"_s);
}

SoakOutcome SoakWindowActions::mirror()
{
    FrameMirrorController &mirror = m_context.content.frameMirror();
    if (m_context.content.projection()->isPresented())
        return SoakOutcome::skipped(u"projection mode owns the mirror"_s);
    if (mirror.hasFrameMirrorWindow()) {
        const FrameMirrorWindowController *controller = mirror.windowController();
        if (!controller->isCasting() && m_context.chance(0.5) &&
            !mirror.castDisplayOptions().isEmpty())
            return castMirror();
        controller->window()->close();
        if (!waitUntil([&] { return !mirror.hasFrameMirrorWindow(); }, 10000))
            return SoakOutcome::noEffect(u"the mirror did not close"_s);
        return SoakOutcome::done(u"closed"_s);
    }
    if (!m_context.content.isDocumentRendered())
        return SoakOutcome::skipped(u"no document shown"_s);
    m_context.content.commands()->perform(WindowCommand::LivePreviewWindow);
    const bool shown = waitUntil(
        [&] {
            const FrameMirrorWindowController *controller = mirror.windowController();
            return controller && controller->window() && controller->window()->isExposed() &&
                   mirror.isShowingCanvas();
        },
        60000);
    if (!shown)
        return SoakOutcome::noEffect(u"the mirror did not show the tool within 60 s"_s);
    if (m_context.chance(0.5) && !mirror.castDisplayOptions().isEmpty()) {
        SoakOutcome cast = castMirror();
        cast.detail.prepend(u"opened, "_s);
        return cast;
    }
    return SoakOutcome::done(u"opened"_s);
}

void SoakWindowActions::closeExtraWindows()
{
    if (m_context.content.projection()->isPresented())
        m_context.content.projection()->exit();
    m_context.content.frameMirror().closeFrameMirrorWindow();
    if (QQuickWindow *window = settingsWindow())
        window->close();
    waitUntil(
        [&] {
            return !m_context.content.frameMirror().hasFrameMirrorWindow() &&
                   !m_context.content.projection()->isPresented();
        },
        10000);
}

} // namespace sarn::soak

/*
 * Plays weighted random actions against the application's window and keeps the tally of how they
 * ended. Every action, the opening sign-in and document included, goes through perform(), which
 * numbers it, runs it, logs its outcome and calls recover() when the outcome is NoEffect. The
 * action groups share one SoakContext, so what one action leaves behind (a document, a sheet, a
 * second window) is what the next one meets. keepOnly() has to come before run(), which adds up
 * the weights once and then loops until its deadline.
 */
#include "soakdriver.h"

#include "soakui.h"

#include <app/contentview.h>
#include <app/documents/standaloneexportflow.h>
#include <app/documents/standaloneexportsheet.h>
#include <app/documents/webexportflow.h>
#include <app/documents/webexportsheet.h>
#include <app/window/windowdialogs.h>
#include <editor/sidebar/managecontrolsmodel.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

// Members are built in the order the class declares them, not the order written here. The account,
// document and window groups must stay declared ahead of the groups that are handed references to
// them.
SoakDriver::SoakDriver(SoakContext &context, const QString &phoneProgram)
    : m_context(context)
    , m_account(context)
    , m_document(context, m_account)
    , m_home(context, m_document, m_account)
    , m_editor(context, m_document, m_account)
    , m_windows(context)
    , m_captures(context)
    , m_phones(context, m_document, m_windows, phoneProgram)
{
    // Each row holds a name, a weight, the call and, where given, the onDocument flag. A weight
    // counts only against the sum of the rows kept: the full table adds up to 126, so "slider"
    // with 14 comes about once in nine picks and "reload" with 2 once in 63.
    m_actions = {
        {u"open"_s, 6, [this] { return m_document.open(); }},
        {u"card"_s, 8, [this] { return m_document.toggleCard(); }, true},
        {u"slider"_s, 14, [this] { return m_document.dragSlider(); }, true},
        {u"switch"_s, 8, [this] { return m_document.flipSwitch(); }, true},
        {u"undo"_s, 3, [this] { return m_document.undo(); }, true},
        {u"reload"_s, 2, [this] { return m_document.reload(); }, true},
        {u"settings"_s, 8, [this] { return m_windows.settings(); }},
        {u"projection"_s, 5, [this] { return m_windows.projection(); }, true},
        {u"mirror"_s, 6, [this] { return m_windows.mirror(); }, true},
        {u"still"_s, 5, [this] { return m_captures.still(); }, true},
        {u"record"_s, 4, [this] { return m_captures.record(); }, true},
        {u"phone"_s, 5, [this] { return m_phones.phone(); }, true},
        {u"account"_s, 3, [this] { return m_account.account(); }},
        {u"home"_s, 5, [this] { return m_home.home(); }},
        {u"gallery"_s, 7, [this] { return m_home.gallery(); }},
        {u"learn"_s, 3, [this] { return m_home.learn(); }},
        {u"mysarns"_s, 5, [this] { return m_home.mySarns(); }},
        {u"create"_s, 3, [this] { return m_home.create(); }},
        {u"cloudsave"_s, 4, [this] { return m_editor.saveToMySarns(); }},
        {u"overlay"_s, 4, [this] { return m_editor.overlay(); }},
        {u"export"_s, 3, [this] { return m_editor.webExport(); }},
        {u"manage"_s, 3, [this] { return m_editor.manageControls(); }},
        {u"versions"_s, 3, [this] { return m_editor.versions(); }},
        {u"saveas"_s, 3, [this] { return m_editor.saveAs(); }},
        {u"resize"_s, 3, [this] { return m_editor.resize(); }},
        {u"fullscreen"_s, 3, [this] { return m_editor.fullScreen(); }},
    };
}

bool SoakDriver::keepOnly(const QStringList &names)
{
    // All names are checked before any row is removed, so that one unknown name leaves the table
    // whole.
    for (const QString &name : names)
        if (std::none_of(m_actions.cbegin(), m_actions.cend(),
                         [&](const Action &action) { return action.name == name; }))
            return false;
    m_actions.removeIf([&](const Action &action) { return !names.contains(action.name); });
    return true;
}

// The number is taken before the action runs and printed on both of its lines, so a start line
// without its end line shows which action was under way when a run stopped.
void SoakDriver::perform(const Action &action)
{
    // This nested open is numbered, logged and counted like any other action. Its own onDocument
    // is false, which ends the recursion after one level. The action asked for runs afterwards
    // whatever came of the open.
    if (action.onDocument && !m_context.content.hasDocument())
        perform({u"open"_s, 0, [this] { return m_document.open(); }});
    const int number = ++m_count;
    m_log.line(u'#' + QString::number(number) + u' ' + action.name);
    const double started = m_log.seconds();
    const SoakOutcome outcome = action.run();
    const QString took = QString::number(m_log.seconds() - started, 'f', 2) + u" s"_s;
    // Indexed by the outcome's kind, so the order here must follow the values of Done, Skipped and
    // NoEffect.
    static const char *const kinds[] = {"ok", "skipped", "NO EFFECT"};
    m_log.line(u'#' + QString::number(number) + u' ' + action.name + u' ' +
               QString::fromLatin1(kinds[outcome.kind]) + u" (" + took + u')' +
               (outcome.detail.isEmpty() ? QString() : u": "_s + outcome.detail));
    switch (outcome.kind) {
    case SoakOutcome::Done:
        ++m_done;
        break;
    case SoakOutcome::Skipped:
        ++m_skipped;
        break;
    case SoakOutcome::NoEffect:
        ++m_noEffect;
        // The state and the picture are taken before recover(), which closes the very popups,
        // sheets and windows they are meant to show.
        m_log.line(u'#' + QString::number(number) + u" state: "_s + windowState());
        // What the X screen showed, in the run's folder, for the first few: the window, and any
        // other over it that took the clicks.
        if (m_noEffect <= 20)
            if (QScreen *screen = m_context.window->screen())
                screen->grabWindow(0).save(u"no-effect-"_s + QString::number(number) + u".png"_s);
        recover();
        break;
    }
}

QString SoakDriver::windowState() const
{
    // What takes a key sent now: the window with the keyboard and the item in it, and what is
    // open over the window's content (a popup Escape closes holds the window's keys back).
    const QWindow *focus = QGuiApplication::focusWindow();
    QString state = u"keyboard in "_s + (!focus ? u"no window"_s
                                         : focus == m_context.window
                                             ? u"the window"_s
                                             : u"another window \""_s + focus->title() + u'"');
    if (const QQuickItem *item = m_context.window->activeFocusItem())
        state += u", on "_s + QString::fromLatin1(item->metaObject()->className()) +
                 (item->objectName().isEmpty() ? QString() : u' ' + item->objectName());
    QStringList popups;
    for (const QQuickItem *child : m_context.window->contentItem()->childItems()) {
        // Qt Quick Controls puts its popups in an overlay item under the window's content item. It
        // is recognised by its class name, which needs no private Qt header.
        if (qstrcmp(child->metaObject()->className(), "QQuickOverlay") != 0)
            continue;
        // parent() is the QObject owner, not the parent item, which is the overlay for all of
        // these. The owner's object name is preferred, and the item's class name stands in when
        // there is none.
        for (const QQuickItem *popup : child->childItems())
            if (popup->isVisible())
                popups << (popup->parent() && !popup->parent()->objectName().isEmpty()
                               ? popup->parent()->objectName()
                               : QString::fromLatin1(popup->metaObject()->className()));
    }
    state += popups.isEmpty() ? u", no popup"_s : u", popups: "_s + popups.join(u", "_s);
    // A press that never ended leaves the mouse with the item it began on.
    if (const QQuickItem *grabber = m_context.window->mouseGrabberItem())
        state += u", the mouse held by "_s +
                 QString::fromLatin1(grabber->metaObject()->className()) +
                 (grabber->objectName().isEmpty() ? QString() : u' ' + grabber->objectName());
    if (m_context.window->visibility() == QWindow::FullScreen)
        state += u", full screen"_s;
    return state;
}

// Each step looks at what is open first, so the routine can run from whatever state the failed
// action left. Questions and sheets go before full screen and the other windows, and the main
// window is activated last so that the next action's keys reach it.
void SoakDriver::recover()
{
    m_log.line(u"recover: closing the other windows and answering what is asked"_s);
    m_captures.stopRecording();
    if (m_context.content.dialogs()->pendingAlert())
        m_document.answerSaveQuestion();
    WindowDialogs *dialogs = m_context.content.dialogs();
    // An empty result ends the panel with no file chosen.
    if (const auto &panel = dialogs->pendingFilePanel())
        dialogs->finishFilePanel(panel->id, {});
    m_account.closeSheet();
    if (m_context.content.manageControls()->isPresented())
        m_context.content.manageControls()->dismiss();
    // An export sheet whose export never began stays up, and holds the window's keys.
    if (WebExportSheet *sheet = m_context.content.webExport().sheet(); sheet->isPresented())
        sheet->cancel();
    if (StandaloneExportSheet *sheet = m_context.content.standaloneExport().sheet();
        sheet->isPresented())
        sheet->cancel();
    if (m_context.window->visibility() == QWindow::FullScreen)
        m_context.content.exitPreviewFullscreen();
    // QTest hands the key to this window directly, so it arrives even while another window has the
    // keyboard, which a key sent through the X server would go to instead.
    QTest::keyClick(m_context.window, Qt::Key_Escape);
    m_windows.closeExtraWindows();
    activate(m_context.window);
}

// perform() returns nothing, so success is read from the account afterwards. Either failure, no
// sign-in or no keyring entry, gives exit code 1.
int SoakDriver::signInOnly()
{
    perform({u"sign-in"_s, 0, [this] { return m_account.signIn(); }});
    if (!m_account.isSignedIn())
        return 1;
    // The sign-in is kept once the keyring answers with it.
    if (!m_account.waitUntilKept()) {
        m_log.line(u"the keyring never held the sign-in"_s);
        return 1;
    }
    m_log.line(u"signed in as "_s + SoakAccountActions::email());
    return 0;
}

int SoakDriver::run(std::chrono::milliseconds duration, bool signIn, bool injectFreeze)
{
    // The clock starts here, so the sign-in, the first open and an injected freeze all use up part
    // of the duration.
    const QDeadlineTimer deadline(duration);
    m_log.line(u"start: "_s + QString::number(double(duration.count()) / 60000.0, 'f', 1) +
               u" min"_s);
    if (signIn)
        perform({u"sign-in"_s, 0, [this] { return m_account.signIn(); }});
    // Every run starts on a document.
    perform({u"open"_s, 0, [this] { return m_document.open(); }});
    if (injectFreeze) {
        m_log.line(u"inject: the window's thread held for 3 s"_s);
        // The point is a thread that answers nothing: no event loop runs meanwhile.
        QThread::sleep(3);
        m_log.line(u"inject: the window's thread runs again"_s);
    }
    int total = 0;
    for (const Action &action : std::as_const(m_actions))
        total += action.weight;
    // The deadline is looked at between actions only: one begun just before it still runs to its
    // end, waits included.
    while (!deadline.hasExpired()) {
        // The pick lies between 0 and total - 1, and weights are taken off it until it falls below
        // zero. With the full table a pick of 10 becomes 4 after "open" (6) and -4 after "card"
        // (8), so "card" runs; it owns the picks 6 to 13.
        int pick = int(m_context.random.bounded(total));
        for (const Action &action : std::as_const(m_actions)) {
            if ((pick -= action.weight) < 0) {
                perform(action);
                break;
            }
        }
    }
    // The last action may have left a recording running or windows open, so both are ended before
    // the totals are logged.
    m_captures.stopRecording();
    m_windows.closeExtraWindows();
    m_log.line(u"end: "_s + QString::number(m_count) + u" actions, "_s + QString::number(m_done) +
               u" ok, "_s + QString::number(m_skipped) + u" skipped, "_s +
               QString::number(m_noEffect) + u" without effect"_s);
    // Actions without effect do not change the exit code; they show in the log and the totals
    // alone.
    return 0;
}

} // namespace sarn::soak

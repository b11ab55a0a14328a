/*
 * Drives the main window's editing commands as a person would, mostly with X keys and clicks, and
 * then watches the application's own state until the effect shows or a time limit passes. Every
 * action except resize() first gets a rendered document through hasRenderedDocument(), and
 * webExport() and saveAs() share useSavePanel() for the file dialog. An action that cannot apply
 * answers skipped; one whose effect never came answers noEffect, which makes the driver put the
 * windows back in order. Input arrives asynchronously, so each step waits for its result before
 * the next is sent.
 */
#include "soakeditoractions.h"

#include "soakaccountactions.h"
#include "soakdocumentactions.h"
#include "soakui.h"
#include "soakxinput.h"

#include <app/cloud/clouddocumentflows.h>
#include <app/contentview.h>
#include <app/overlays/overlaytools.h>
#include <app/shell/commandregistry.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <app/windowcloud.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <runtime/editorruntime.h>

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

// Looks the item up anew on every poll, since it may be created late or replaced while the wait
// runs. Answers null when nothing clickable of that name came in time. Callers keep the result in
// a QPointer, because the item can be destroyed during a later wait.
QQuickItem *SoakEditorActions::shown(const QString &name, int timeoutMs) const
{
    QPointer<QQuickItem> found;
    waitUntil(
        [&] {
            found = item(m_context.window, name);
            return isClickable(m_context.window, found);
        },
        timeoutMs);
    // Asked again after the wait, so an item that timed out or has gone is never handed on.
    return isClickable(m_context.window, found) ? found : nullptr;
}

// The common precondition of the document actions. A document that is open but not yet rendered
// also leads to a fresh open, and an open that was merely skipped counts as failure. The reason is
// written to why on failure only.
bool SoakEditorActions::hasRenderedDocument(QString &why)
{
    if (m_context.content.hasDocument() && m_context.content.isDocumentRendered())
        return true;
    const SoakOutcome opened = m_documents.open();
    if (opened.kind != SoakOutcome::Done)
        why = u"no document: "_s + opened.detail;
    return opened.kind == SoakOutcome::Done;
}

// Carries an already requested save panel through to its end. True means the panel has closed, not
// that a file exists: the callers check for the result themselves. On a cancel savedPath is left
// untouched.
bool SoakEditorActions::useSavePanel(const QString &name, bool cancel, QString &why,
                                     QString &savedPath)
{
    QPointer<QQuickItem> field;
    if (!waitUntil(
            [&] {
                field = item(m_context.window, u"savePanelNameField"_s);
                // Visible is not enough: the keys sent next go to whichever item has the focus, so
                // the field must have it first.
                return field && field->isVisible() && field->hasActiveFocus();
            },
            15000)) {
        why = u"no save panel"_s;
        return false;
    }
    if (cancel) {
        SoakXInput::key(u"Escape"_s);
        if (!waitUntil([&] { return !m_context.content.dialogs()->pendingFilePanel(); }, 10000)) {
            why = u"Escape left the save panel open"_s;
            return false;
        }
        return true;
    }
    // The panel opens in the document's own folder, or the home folder for a document without
    // one: the name typed lands in the folder it shows.
    const auto &panel = m_context.content.dialogs()->pendingFilePanel();
    if (!panel || !panel->folder.isLocalFile()) {
        why = u"the save panel shows no folder"_s;
        return false;
    }
    // The path is worked out while the panel is still pending, as its folder can no longer be
    // asked once Save has closed it. A folder /tmp/a and the name soaked-3.sarn give
    // /tmp/a/soaked-3.sarn.
    savedPath = QDir(panel->folder.toLocalFile()).filePath(name);
    // Selects the name the panel suggests, so that the typing replaces it instead of adding to it.
    SoakXInput::key(u"ctrl+a"_s);
    SoakXInput::type(name);
    // Typed keys arrive one by one through the X server. Clicking Save before the field holds the
    // whole name would save under a part of it.
    if (!waitUntil([&] { return field->property("text").toString() == name; }, 5000)) {
        why = u"the typed name did not arrive"_s;
        return false;
    }
    QPointer<QQuickItem> save = shown(u"savePanelSaveButton"_s);
    if (!save || !SoakXInput::click(m_context.window, save)) {
        why = u"no Save button"_s;
        return false;
    }
    // A file of that name already there: replaced.
    if (!waitUntil(
            [&] {
                const auto &alert = m_context.content.dialogs()->pendingAlert();
                // Handled inside the poll because the question comes only if the file exists, and
                // the panel stays pending until it is answered. The button is found by its label,
                // so its position among the buttons does not matter.
                if (alert && alert->buttons.contains(u"Replace"_s))
                    m_context.content.dialogs()->finishAlert(
                        alert->id, int(alert->buttons.indexOf(u"Replace"_s)), {});
                return !m_context.content.dialogs()->pendingFilePanel();
            },
            15000)) {
        why = u"the save panel stayed open after Save"_s;
        return false;
    }
    return true;
}

// Signs in first if need be, and passes on the sign-in's own outcome when that is not Done, so a
// skipped sign-in gives a skipped save.
SoakOutcome SoakEditorActions::saveToMySarns()
{
    if (!m_account.isSignedIn()) {
        const SoakOutcome signedIn = m_account.signIn();
        if (signedIn.kind != SoakOutcome::Done)
            return signedIn;
    }
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    CloudDocumentFlows *cloud = m_context.content.cloud().documents();
    // An open document that carries a My Sarns item ID is an item of the library. This one flag
    // picks the command tested, the keys sent and the wording of the outcome, which have to agree.
    const bool isItem = m_context.content.state().session().document() &&
                        m_context.content.state().session().document()->mySarnsItemID();
    // An item of the library is saved back with Save; a local document is saved to My Sarns.
    const bool enabled = m_context.content.commands()->canPerform(
        isItem ? WindowCommand::Save : WindowCommand::SaveToMySarns);
    if (!enabled)
        return SoakOutcome::skipped(isItem ? u"Save is off for the item"_s
                                           : u"Save to My Sarns is off"_s);
    // An older notice is cleared so that any message found after the save belongs to this save.
    m_context.content.errorNotice()->clearErrorNotice();
    activate(m_context.window);
    SoakXInput::key(isItem ? u"ctrl+s"_s : u"ctrl+alt+s"_s);
    // The start is awaited before the end. Right after the keys the flag is still false, and a
    // wait for the end alone would succeed before the save had begun.
    if (!waitUntil([&] { return cloud->isSavingMySarn(); }, 10000))
        return SoakOutcome::noEffect(u"the save never began"_s);
    if (!waitUntil([&] { return !cloud->isSavingMySarn(); }, 120000))
        return SoakOutcome::noEffect(u"the save never ended"_s);
    // Any message left at the end counts against the save, even though the saving flag has gone
    // back to false.
    const QString notice = m_context.content.errorNotice()->message();
    const QString what = isItem ? u"saved back to its item"_s : u"saved to My Sarns"_s;
    return notice.isEmpty() ? SoakOutcome::done(what)
                            : SoakOutcome::noEffect(what + u": \""_s + notice + u'"');
}

SoakOutcome SoakEditorActions::overlay()
{
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    activate(m_context.window);
    // The toolbar may still be open from an earlier action. Its expand button is looked for only
    // when it is closed.
    if (!m_context.content.overlayTools()->isToolbarExpanded()) {
        QPointer<QQuickItem> expand = shown(u"overlayToolbarExpandButton"_s);
        if (!expand || !SoakXInput::click(m_context.window, expand) ||
            !waitUntil([&] { return m_context.content.overlayTools()->isToolbarExpanded(); }, 5000))
            return SoakOutcome::noEffect(u"the overlay tools never opened"_s);
    }
    QPointer<QQuickItem> add = shown(u"addTextOverlayButton"_s);
    // Reads the count afresh at each call, so the same lambda serves for the value before and for
    // the polls.
    const auto texts = [&] {
        return m_context.content.state().runtime().overlayState().textOverlayObjects().size();
    };
    const qsizetype before = texts();
    if (!add || !SoakXInput::click(m_context.window, add))
        return SoakOutcome::noEffect(u"no Add Text button"_s);
    if (!waitUntil([&] { return texts() == before + 1; }, 10000))
        return SoakOutcome::noEffect(u"no text overlay came"_s);
    // With two overlays before, the click must give three and Ctrl+Z two again. In the other runs
    // the overlay stays in the document for the actions that follow.
    if (m_context.chance(0.6)) {
        activate(m_context.window);
        SoakXInput::key(u"ctrl+z"_s);
        return waitUntil([&] { return texts() == before; }, 10000)
                   ? SoakOutcome::done(u"a text overlay added and undone"_s)
                   : SoakOutcome::noEffect(u"a text overlay added; Ctrl+Z left it"_s);
    }
    return SoakOutcome::done(u"a text overlay added"_s);
}

// Half the runs cancel the sheet and half export through the save panel. The command is performed
// directly instead of through keys; the sheet's buttons are then clicked for real.
SoakOutcome SoakEditorActions::webExport()
{
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    if (!m_context.content.commands()->canPerform(WindowCommand::WebExportHTML))
        return SoakOutcome::skipped(u"the HTML export is off"_s);
    // The wait at the end stops on an error notice, so one left by an earlier action would end
    // this export at once.
    m_context.content.errorNotice()->clearErrorNotice();
    m_context.content.commands()->perform(WindowCommand::WebExportHTML);
    QPointer<QQuickItem> exportButton = shown(u"webExportExportButton"_s, 15000);
    if (!exportButton)
        return SoakOutcome::noEffect(u"the export sheet never showed"_s);
    if (m_context.chance(0.5)) {
        QPointer<QQuickItem> cancel = shown(u"webExportCancelButton"_s);
        if (!cancel || !SoakXInput::click(m_context.window, cancel))
            return SoakOutcome::noEffect(u"no Cancel on the sheet"_s);
        // The Export button, seen clickable a moment ago, serves as the sign that the sheet is
        // still up.
        return waitUntil([&] { return !isClickable(m_context.window, exportButton); }, 10000)
                   ? SoakOutcome::done(u"the HTML export sheet cancelled"_s)
                   : SoakOutcome::noEffect(u"Cancel left the sheet"_s);
    }
    if (!SoakXInput::click(m_context.window, exportButton))
        return SoakOutcome::noEffect(u"the Export button moved"_s);
    // The counter gives each export of the run a new name, such as soaked-export-1.html and then
    // soaked-export-2.html.
    const QString name = u"soaked-export-"_s + QString::number(++m_saved) + u".html"_s;
    QString written;
    if (!useSavePanel(name, false, why, written))
        return SoakOutcome::noEffect(u"HTML export: "_s + why);
    // The export says it is done with a message of its own, answered OK; it comes a moment after
    // the file is there, and until answered it holds the window's clicks and keys.
    bool told = false;
    const bool exported = waitUntil(
        [&] {
            const auto &alert = m_context.content.dialogs()->pendingAlert();
            if (alert && alert->messageText == u"Web export created"_s) {
                m_documents.answerSaveQuestion();
                // Remembered across polls, since the message is gone once answered. Success needs
                // three things in the same poll: the message was seen, the file has content and no
                // alert is pending any more.
                told = true;
            }
            // A notice of another kind (a generation finished) says nothing of the export.
            return (told && QFileInfo(written).size() > 0 &&
                    !m_context.content.dialogs()->pendingAlert()) ||
                   m_context.content.errorNotice()->isError();
        },
        60000);
    // The size is read before the file is removed, because the outcome below still needs to know
    // whether it came. The removal happens on failure too, so exports do not pile up on the disk.
    const bool came = QFileInfo(written).size() > 0;
    QFile::remove(written);
    // Tested before exported, as the wait also returns true when it was an error notice that ended
    // it.
    if (m_context.content.errorNotice()->isError())
        return SoakOutcome::noEffect(u"HTML export: \""_s +
                                     m_context.content.errorNotice()->message() + u'"');
    if (!exported)
        return SoakOutcome::noEffect(came ? u"HTML export: written, never said done"_s
                                          : u"HTML export: no file came in "_s + written);
    return SoakOutcome::done(u"exported as HTML"_s);
}

// Only the sheet failing to open or to close counts as no effect. What happens to the rename in
// between is merely noted in the detail.
SoakOutcome SoakEditorActions::manageControls()
{
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    ManageControlsModel *sheet = m_context.content.manageControls();
    activate(m_context.window);
    SoakXInput::key(u"ctrl+e"_s);
    if (!waitUntil([&] { return sheet->isPresented(); }, 10000))
        return SoakOutcome::noEffect(u"Ctrl+E opened no sheet"_s);
    QString detail = u"the sheet shown"_s;
    QList<QQuickItem *> titles;
    waitUntil(
        [&] {
            // Cleared at each poll so the list holds only the titles found this time, and no
            // pointers from an earlier look.
            titles.clear();
            collectByPrefix(m_context.window->contentItem(), u"manageItemTitle"_s, titles);
            titles.removeIf(
                [&](QQuickItem *title) { return !isClickable(m_context.window, title); });
            return !titles.isEmpty();
        },
        5000);
    if (!titles.isEmpty() && m_context.chance(0.6)) {
        QPointer<QQuickItem> title = titles.at(m_context.below(int(titles.size())));
        // The double click is sent as one xdotool call: the pointer is moved first, then button 1
        // is clicked twice 60 ms apart, close enough together for Qt to take it as a double click.
        const QPoint at = centreOf(title);
        SoakXInput::moveTo(m_context.window, at);
        SoakXInput::run({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"60"_s, u"1"_s});
        QPointer<QQuickItem> field;
        if (waitUntil(
                [&] {
                    field = item(m_context.window, u"manageControlsNameField"_s);
                    return field && field->hasActiveFocus();
                },
                5000)) {
            SoakXInput::key(u"ctrl+a"_s);
            // Select all, then a name from "Soaked 0" to "Soaked 99", so the old name is replaced;
            // Return ends the edit.
            SoakXInput::type(u"Soaked "_s + QString::number(m_context.below(100)));
            SoakXInput::key(u"Return"_s);
            detail += u", a control renamed"_s;
        } else {
            detail += u", no name field after a double click"_s;
        }
    }
    // Escape ends a rename still open first, then closes the sheet.
    for (int press = 0; press < 3 && sheet->isPresented(); ++press) {
        SoakXInput::key(u"Escape"_s);
        waitUntil([&] { return !sheet->isPresented(); }, 2000);
    }
    return !sheet->isPresented() ? SoakOutcome::done(detail + u", closed"_s)
                                 : SoakOutcome::noEffect(detail + u"; Escape left it open"_s);
}

SoakOutcome SoakEditorActions::versions()
{
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    // Looked up once without waiting: a document without a history has no such button, and that is
    // a reason to skip, not to time out.
    QPointer<QQuickItem> button = item(m_context.window, u"versionHistoryButton"_s);
    if (!isClickable(m_context.window, button))
        return SoakOutcome::skipped(u"the document has no version history"_s);
    if (!SoakXInput::click(m_context.window, button))
        return SoakOutcome::noEffect(u"the history button moved"_s);
    QList<QQuickItem *> rows;
    waitUntil(
        [&] {
            rows.clear();
            collectByPrefix(m_context.window->contentItem(), u"versionRowSelect"_s, rows);
            rows.removeIf([&](QQuickItem *row) { return !isClickable(m_context.window, row); });
            // Waits for a second row, as a single version leaves nothing to switch to. In that
            // case Escape closes the list before the action is skipped.
            return rows.size() > 1;
        },
        10000);
    if (rows.size() < 2) {
        SoakXInput::key(u"Escape"_s);
        return SoakOutcome::skipped(u"one version only"_s);
    }
    // Taken before the click, since a changed load ID is how the poll below recognises that
    // another version was loaded.
    const QUuid before = m_context.content.state().session().loadID();
    QPointer<QQuickItem> row = rows.at(m_context.below(int(rows.size())));
    SoakXInput::click(m_context.window, row);
    QString answered;
    const bool switched = waitUntil(
        [&] {
            // Leaving a changed document can raise the save question, which blocks the switch
            // until answered. The choice is kept for the log, because an answer may also be the
            // reason that no switch followed.
            if (m_context.content.dialogs()->pendingAlert())
                answered = m_documents.answerSaveQuestion();
            return m_context.content.state().session().loadID() != before &&
                   m_context.content.isDocumentRendered();
        },
        30000);
    SoakXInput::key(u"Escape"_s);
    // The row of the active version opens nothing new.
    return switched
               ? SoakOutcome::done(u"another version made active"_s +
                                   (answered.isEmpty() ? QString() : u", answered "_s + answered))
               : SoakOutcome::done(u"the active version's row"_s);
}

SoakOutcome SoakEditorActions::saveAs()
{
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    if (!m_context.content.commands()->canPerform(WindowCommand::SaveAs))
        return SoakOutcome::skipped(u"Save As is off"_s);
    activate(m_context.window);
    SoakXInput::key(u"ctrl+shift+s"_s);
    // Three runs in ten back out with Escape, to exercise the panel's cancel as well.
    const bool cancel = m_context.chance(0.3);
    // Only six names, soaked-0.sarn to soaked-5.sarn, so repeats soon come and the Replace
    // question gets its turn.
    const QString name = u"soaked-"_s + QString::number(m_context.below(6)) + u".sarn"_s;
    QString savedPath;
    if (!useSavePanel(name, cancel, why, savedPath))
        return SoakOutcome::noEffect(u"Save As: "_s + why);
    if (cancel)
        return SoakOutcome::done(u"Save As cancelled"_s);
    const QUrl url = QUrl::fromLocalFile(savedPath);
    // Save As has worked once the session's document carries the new file's URL; a closed panel
    // alone does not show that.
    const bool saved = waitUntil(
        [&] {
            const auto &document = m_context.content.state().session().document();
            return document && document->url == url;
        },
        30000);
    return saved
               ? SoakOutcome::done(u"saved as "_s + name)
               : SoakOutcome::noEffect(u"Save As "_s + name + u": the document is not that file"_s);
}

SoakOutcome SoakEditorActions::resize()
{
    QQuickWindow *window = m_context.window;
    if (window->visibility() == QWindow::FullScreen)
        return SoakOutcome::skipped(u"full screen"_s);
    const QSize minimum = window->minimumSize();
    // Draws a width from 700 to 1279 and a height from 480 to 779, each raised to the window's
    // minimum. With a minimum of 800x600, a draw of 750x640 asks for 800x640.
    const int width = std::max(minimum.width(), 700 + m_context.below(580));
    const int height = std::max(minimum.height(), 480 + m_context.below(300));
    const QSize before = window->size();
    if (!SoakXInput::resize(window, width, height))
        return SoakOutcome::noEffect(u"xdotool could not resize the window"_s);
    // The window takes the size, or its own minimum when that is larger.
    const bool resized = waitUntil(
        [&] {
            // A window that already had the size asked for will not change, so that passes from
            // the first poll, as does one that began at its minimum.
            return window->size() != before ||
                   (before == QSize(width, height) || before == window->minimumSize());
        },
        10000);
    // The size taken is read after the wait, so the log shows what the window really became beside
    // what was asked.
    const QString detail = QString::number(width) + u'x' + QString::number(height) + u" asked, "_s +
                           QString::number(window->width()) + u'x' +
                           QString::number(window->height()) + u" taken"_s;
    return resized ? SoakOutcome::done(detail) : SoakOutcome::noEffect(detail + u": unchanged"_s);
}

// One press of the keys either leaves a full screen preview found on arrival, which ends the
// action, or enters it, and then the action also leaves it again.
SoakOutcome SoakEditorActions::fullScreen()
{
    QString why;
    if (!hasRenderedDocument(why))
        return SoakOutcome::noEffect(why);
    QQuickWindow *window = m_context.window;
    ContentView &content = m_context.content;
    const auto windowFull = [window] { return window->visibility() == QWindow::FullScreen; };
    // The keys toggle the preview's full screen; the window fills the screen with it. A window
    // full screen already (as projection mode leaves it when another document opens) stays so.
    const bool wasPreview = content.isSarnFullscreen();
    // Noted before the keys are sent and used for the wording alone: it tells an entry that had to
    // enlarge the window from one where it filled the screen already.
    const bool wasWindowFull = windowFull();
    activate(window);
    SoakXInput::key(u"ctrl+shift+f"_s);
    if (!waitUntil(
            [&] {
                // On entering, the preview's flag and the window must both have changed over, as
                // the window may follow the flag later. On leaving, the flag alone decides.
                return content.isSarnFullscreen() != wasPreview && (wasPreview || windowFull());
            },
            10000))
        return SoakOutcome::noEffect(u"Ctrl+Shift+F: "_s +
                                     (content.isSarnFullscreen() == wasPreview
                                          ? u"the preview's full screen stayed"_s
                                          : u"the window did not fill the screen"_s));
    if (wasPreview)
        return SoakOutcome::done(u"full screen left"_s);
    const QString entered =
        wasWindowFull ? u"full screen entered in a full-screen window"_s : u"full screen entered"_s;
    // Left again, with Escape or the same keys, after a look.
    waitUntil([] { return false; }, 300 + m_context.below(1500));
    SoakXInput::key(m_context.chance(0.5) ? u"Escape"_s : u"ctrl+shift+f"_s);
    // Leaving is complete only when the preview's flag is off and the window itself is no longer
    // full screen.
    return waitUntil([&] { return !content.isSarnFullscreen() && !windowFull(); }, 10000)
               ? SoakOutcome::done(entered + u" and left"_s)
               : SoakOutcome::noEffect(entered + u"; not left"_s);
}

} // namespace sarn::soak

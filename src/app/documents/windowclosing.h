// Closing the main window without losing unsaved edits. Every way a window closes passes here:
// its own close button, the desktop's, Quit and the end of the session (which close each window
// before the application ends). With unsaved edits the close waits for the save question:
// "Save" closes after a successful save, "Don't Save" closes and drops the edits, "Cancel" (or a
// failed or cancelled save) keeps the window open, and so the application running. Then work
// under way that would be lost (a recording) is brought to its end, and the window closes after.
#pragma once

#include <app/window/windowclosingwork.h>
#include <platform/eventfilterattachment.h>

#include <QObject>

class DocumentFileFlows;
class MainWindowState;
class QWindow;

class WindowClosing : public QObject
{
    Q_OBJECT

public:
    WindowClosing(const MainWindowState &state, DocumentFileFlows &flows,
                  QObject *parent = nullptr);

    // The window whose closes wait for the question; a later window replaces it.
    void attach(QWindow *window);
    // The work a close waits for; it must outlive the closing, or be set to null first.
    void setWork(WindowClosingWork *work) { m_work = work; }
    // Whether closing now would drop edits: an open document with unsaved edits, outside a
    // standalone package (which cannot save them anywhere).
    bool hasUnsavedEdits() const;
    // Asks the application to end. It closes its windows first, this one after the question
    // when it has unsaved edits; an answer that closes the window goes on with the quit, one
    // that keeps the window open calls the quit off.
    void requestQuit();
    // For the end of the desktop session, which waits for the answer: asks about unsaved edits
    // now and answers whether the session may end (after a successful save or "Don't Save").
    // The window stays open either way; the session closes it later. Runs the event loop until
    // the question is answered.
    bool confirmSessionEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askBeforeClosing();
    // answered: the close held was already past the save question.
    void finishWorkBeforeClosing(bool answered);
    void bringWindowForward();
    void closeAfterAnswer(bool answered = true);
    void keepOpen(int question);

    const MainWindowState &m_state;
    DocumentFileFlows &m_flows;
    EventFilterAttachment<QWindow> m_window{*this};
    // True only while the close that follows an answer runs.
    bool m_isAnswered = false;
    // A quit waits for the question's answer.
    bool m_isQuitting = false;
    // The question asked last; one it replaced went unanswered and decides nothing.
    int m_question = 0;
    WindowClosingWork *m_work = nullptr;
    bool m_isWaitingForWork = false;
};

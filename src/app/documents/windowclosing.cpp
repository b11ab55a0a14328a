#include "windowclosing.h"

#include "documentflows.h"

#include <app/window/mainwindowstate.h>
#include <app/window/windowlog.h>
#include <runtime/editorruntime.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWindow>

#include <memory>
#include <optional>
#include <utility>

WindowClosing::WindowClosing(const MainWindowState &state, DocumentFileFlows &flows,
                             QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_flows(flows)
{}

void WindowClosing::attach(QWindow *window)
{
    m_window.attach(window);
}

bool WindowClosing::hasUnsavedEdits() const
{
    return !m_flows.isStandaloneMode() && m_state.session().document() &&
           m_state.runtime().isDocumentDirty();
}

void WindowClosing::requestQuit()
{
    m_isQuitting = true;
    QCoreApplication::quit();
}

bool WindowClosing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.watched() || event->type() != QEvent::Close)
        return false;
    // Refused for now (which stops a quit under way too); the answer, or the end of the work,
    // closes the window again.
    if (!m_isAnswered && hasUnsavedEdits()) {
        event->ignore();
        askBeforeClosing();
        return true;
    }
    if (m_work && m_work->isUnderWay()) {
        event->ignore();
        finishWorkBeforeClosing(m_isAnswered);
        return true;
    }
    return false;
}

void WindowClosing::finishWorkBeforeClosing(bool answered)
{
    if (std::exchange(m_isWaitingForWork, true))
        return;
    qCDebug(lcWindow) << "closing waits for the recording to be saved";
    QPointer<WindowClosing> self(this);
    m_work->finish([self, answered] {
        if (!self)
            return;
        // After the announcement that ended the work has returned.
        QMetaObject::invokeMethod(
            self,
            [self, answered] {
                if (!self)
                    return;
                self->m_isWaitingForWork = false;
                // Edits made meanwhile, after no question was needed, are asked about now.
                self->closeAfterAnswer(answered);
            },
            Qt::QueuedConnection);
    });
}

void WindowClosing::bringWindowForward()
{
    // The question shows in the window: bring it forward, whoever asked.
    QWindow *window = m_window.watched();
    if (!window)
        return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

bool WindowClosing::confirmSessionEnd()
{
    if (!hasUnsavedEdits())
        return true;
    qCDebug(lcWindow) << "the session's end waits for the save question";
    bringWindowForward();
    // Shared: the answer may come after this returns, when the application is told to exit
    // while the question is up.
    auto answer = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    auto finish = [answer, waiting](bool mayEnd) {
        *answer = mayEnd;
        if (waiting)
            waiting->quit();
    };
    m_flows.confirmSaveChanges([finish] { finish(true); }, [finish] { finish(false); });
    if (!answer->has_value())
        loop.exec();
    return answer->value_or(false);
}

void WindowClosing::askBeforeClosing()
{
    qCDebug(lcWindow) << "closing waits for the save question";
    // A second close meanwhile asks again, in place of the first question.
    bringWindowForward();
    QPointer<WindowClosing> self(this);
    const int question = ++m_question;
    m_flows.confirmSaveChanges(
        [self] {
            if (self)
                self->closeAfterAnswer();
        },
        [self, question] {
            if (self)
                self->keepOpen(question);
        });
}

void WindowClosing::closeAfterAnswer(bool answered)
{
    QWindow *window = m_window.watched();
    if (!window)
        return;
    m_isAnswered = answered;
    const bool closed = window->close();
    m_isAnswered = false;
    // The quit this close held up goes on: other windows close and the application ends.
    if (closed && std::exchange(m_isQuitting, false))
        QCoreApplication::quit();
}

void WindowClosing::keepOpen(int question)
{
    if (question == m_question)
        m_isQuitting = false;
}

#include "projectionmode.h"

#include "projectionmodewindow.h"
#include "projectionpresentation.h"
#include "projectorsurfaceeditor.h"

#include <app/window/mainwindowstate.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/session/sessionnotices.h>
#include <runtime/documentinfoeditor.h>
#include <runtime/editorruntime.h>

using namespace Qt::Literals::StringLiterals;

ProjectionMode::ProjectionMode(MainWindowState &state, SessionNotices &notices,
                               ProjectionModeWindow &window, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_notices(notices)
    , m_window(window)
    , m_editor(new ProjectorSurfaceEditor(state, this))
{
    connect(&state.presentation(), &WindowPresentation::isProjectorOutputPresentedChanged, this,
            &ProjectionMode::isPresentedChanged);
    connect(&state.current(), &CurrentSession::replaced, this, &ProjectionMode::sessionReplaced);
    connect(&state.presentation(), &WindowPresentation::isWindowFullScreenChanged, this,
            &ProjectionMode::windowFullScreenChanged);
}

ProjectionMode::~ProjectionMode() = default;

const QString &ProjectionMode::noDocumentMessage()
{
    static const QString message = u"Open a .sarn before using Projection Mode."_s;
    return message;
}

bool ProjectionMode::isPresented() const
{
    return m_state.presentation().isProjectorOutputPresented();
}

bool ProjectionMode::editsInsideSurfaces() const
{
    return !m_state.current().environment().isStandaloneMode;
}

void ProjectionMode::toggle()
{
    if (!m_state.session().hasDocument()) {
        m_notices.presentErrorNotice(noDocumentMessage());
        return;
    }
    if (m_state.runtime().projectorState().mode)
        exit();
    else
        enter();
}

void ProjectionMode::enter()
{
    WindowPresentation &presentation = m_state.presentation();
    m_state.docInfoEditor().setIsDocumentInfoPopoverPresented(false);
    // The preview's own full screen gives way; the desktop's is looked at below.
    presentation.setSarnFullscreen(false);
    presentation.setProjectorOutputPresented(true);
    m_state.session().commands().enterProjection();
    presentation.pinSidebar(true);
    presentation.setToolbarHotspotActive(false);

    m_ownsProjectorOutput = m_presentation && m_presentation->presentProjectorOutput();
    m_enteredWindowFullScreen = !m_window.isWindowFullScreen();
    if (m_enteredWindowFullScreen)
        m_window.setWindowFullScreen(true);
}

void ProjectionMode::exit()
{
    if (!m_state.runtime().projectorState().mode)
        return;
    m_state.session().commands().leaveProjection();
    m_state.presentation().setProjectorOutputPresented(false);
    if (m_enteredWindowFullScreen)
        m_window.setWindowFullScreen(false);
    m_enteredWindowFullScreen = false;
    if (m_ownsProjectorOutput && m_presentation)
        m_presentation->closeProjectorOutput();
    m_ownsProjectorOutput = false;
}

void ProjectionMode::sessionReplaced()
{
    // The new session starts from the default surfaces; the page is told too, as it may still
    // show the old ones. The window's full screen and an output window stay as they are.
    if (!isPresented() && !m_enteredWindowFullScreen && !m_ownsProjectorOutput)
        return;
    m_state.session().commands().resetProjection();
    m_enteredWindowFullScreen = false;
    m_ownsProjectorOutput = false;
    m_state.presentation().setProjectorOutputPresented(false);
}

void ProjectionMode::windowFullScreenChanged()
{
    // Left by other means while projecting: leaving the mode then leaves the window as it is.
    if (!m_state.presentation().isWindowFullScreen())
        m_enteredWindowFullScreen = false;
}

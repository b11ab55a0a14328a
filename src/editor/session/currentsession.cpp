#include "currentsession.h"

#include <runtime/editorruntime.h>
#include <runtime/renderer/renderercoordinator.h>

#include <utility>

CurrentSession::CurrentSession(const SarnSessionEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_session(std::make_unique<EditorSession>(m_environment))
{
    relay();
}

CurrentSession::~CurrentSession() = default;

EditorSession &CurrentSession::open(const SarnDocument &document, const SarnSessionLoad &load)
{
    replace(std::make_unique<EditorSession>(document, load, m_environment));
    return *m_session;
}

EditorSession &CurrentSession::close()
{
    replace(std::make_unique<EditorSession>(m_environment));
    return *m_session;
}

void CurrentSession::listenTo(const RendererCoordinator &page)
{
    m_page = &page;
    m_session->listenTo(page);
}

void CurrentSession::replace(std::unique_ptr<EditorSession> session)
{
    // The old session lives until everyone has moved to the new one.
    const std::unique_ptr<EditorSession> previous = std::exchange(m_session, std::move(session));
    relay();
    if (m_page)
        m_session->listenTo(*m_page);
    Q_EMIT replaced();
    for (auto signal :
         {&CurrentSession::documentChanged, &CurrentSession::loadChanged,
          &CurrentSession::controlLayoutChanged, &CurrentSession::aspectRatioChanged,
          &CurrentSession::renderResolutionChanged, &CurrentSession::measuredRenderChanged,
          &CurrentSession::overlaySelectionChanged, &CurrentSession::dirtyChanged})
        Q_EMIT(this->*signal)();
}

void CurrentSession::relay()
{
    // Connections to the session's objects end with them.
    EditorSession *session = m_session.get();
    connect(session, &EditorSession::documentChanged, this, &CurrentSession::documentChanged);
    connect(session, &EditorSession::loadChanged, this, &CurrentSession::loadChanged);
    connect(session, &EditorSession::controlLayoutChanged, this,
            &CurrentSession::controlLayoutChanged);
    connect(session, &EditorSession::aspectRatioChanged, this, &CurrentSession::aspectRatioChanged);
    connect(session, &EditorSession::renderResolutionChanged, this,
            &CurrentSession::renderResolutionChanged);
    connect(session, &EditorSession::measuredRenderChanged, this,
            &CurrentSession::measuredRenderChanged);
    connect(session, &EditorSession::overlaySelectionChanged, this,
            &CurrentSession::overlaySelectionChanged);
    connect(session, &EditorSession::canvasRatioEdited, this, &CurrentSession::canvasRatioEdited);
    connect(&session->runtime(), &EditorRuntime::isDocumentDirtyChanged, this,
            &CurrentSession::dirtyChanged);
}

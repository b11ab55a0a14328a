#include "mainwindowstate.h"

#include <runtime/documentinfoeditor.h>

MainWindowState::MainWindowState(const SarnSessionEnvironment &environment, QObject *parent)
    : QObject(parent)
    , m_current(new CurrentSession(environment, this))
    , m_presentation(new WindowPresentation(this))
    , m_canvasPresentation(new CanvasPresentation(this))
    , m_overlayPopovers(new OverlayPopovers(*m_current, this))
    , m_badgePopover(new CanvasBadgePopover(*m_current, this))
    , m_overlayGuides(new CanvasOverlayGuides(*m_current, this))
    , m_ratioTransition(new AspectRatioTransition(environment.clock, this))
    , m_docInfoEditor(new DocumentInfoEditor(this))
{
    connect(m_current, &CurrentSession::canvasRatioEdited, m_ratioTransition,
            &AspectRatioTransition::start);
}

MainWindowState::~MainWindowState() = default;

EditorSession &MainWindowState::session() const
{
    return m_current->session();
}

const EditorRuntime &MainWindowState::runtime() const
{
    return session().runtime();
}

EditorUndoModel &MainWindowState::undoModel() const
{
    return session().undoModel();
}

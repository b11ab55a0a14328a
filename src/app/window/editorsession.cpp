#include "editorsession.h"

#include <document/renderresolution.h>
#include <document/sarndocument.h>
#include <editor/canvas/resolutionoperations.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

EditorSession::EditorSession(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_runtime(new EditorRuntime(this))
    , m_undoModel(new EditorUndoModel(clock, this))
{}

EditorSession::EditorSession(const SarnDocument &document, EditorClock &clock, QObject *parent)
    : EditorSession(clock, parent)
{
    const SarnSessionMetadata &session = document.session;
    m_runtime->setSelectedAspectRatio(sarn::normalizedAspectRatio(session.ratio));
    m_runtime->setAssetState(session.assets);
    m_runtime->setWebcamState(SarnWebcamState(session.webcam));
    m_runtime->setTypographyState(session.typography);
    m_runtime->setOverlayState(session.overlays);
    QMap<QString, SarnControlValue> values;
    sarn::addMissingControlValues(values, session.controls);
    m_runtime->setControlValues(values);
}

EditorSession::~EditorSession() = default;

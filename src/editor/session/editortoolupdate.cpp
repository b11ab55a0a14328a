#include "editortoolupdate.h"

#include "controlediting.h"
#include "editorsession.h"

#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>

using namespace Qt::Literals::StringLiterals;

EditorToolUpdate::EditorToolUpdate(EditorSession &session, ControlEditing &editing)
    : m_session(session)
    , m_editing(editing)
{}

void EditorToolUpdate::setPrompt(const QString &prompt)
{
    m_session.writableRuntime().setUpdatePrompt(prompt);
}

std::optional<QString> EditorToolUpdate::begin()
{
    EditorRuntime &runtime = m_session.writableRuntime();
    if (runtime.isUpdatingSarn())
        return std::nullopt;
    const QString instruction = runtime.updatePrompt().trimmed();
    if (instruction.isEmpty()) {
        runtime.setUpdateErrorMessage(u"Write an update instruction first."_s);
        return std::nullopt;
    }
    runtime.setIsUpdatingSarn(true);
    runtime.setUpdateErrorMessage(std::nullopt);
    return instruction;
}

void EditorToolUpdate::fail(const QString &message)
{
    EditorRuntime &runtime = m_session.writableRuntime();
    runtime.setUpdateErrorMessage(message);
    runtime.setIsUpdatingSarn(false);
}

void EditorToolUpdate::apply(const SarnToolRevision &updated)
{
    if (!m_session.hasDocument())
        return;
    m_editing.recordUndoSnapshot();
    m_session.undoModel().resetCoalescing();
    m_editing.resetPendingControlUpdates();
    m_session.showToolRevision(std::make_shared<const SarnToolRevision>(updated));
    m_editing.updateDocumentDirtyState();
    EditorRuntime &runtime = m_session.writableRuntime();
    runtime.setUpdatePrompt(QString());
    runtime.setUpdateErrorMessage(std::nullopt);
    runtime.setIsUpdatingSarn(false);
}

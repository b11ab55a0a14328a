/*
 * Gates the start of a tool update and records its failure, keeping the prompt, busy flag and
 * error in the session's live values.
 */
#include "editortoolupdate.h"

#include "editorsession.h"

#include <runtime/editorruntime.h>

using namespace Qt::Literals::StringLiterals;

EditorToolUpdate::EditorToolUpdate(EditorSession &session)
    : m_session(session)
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
    // Only the message is set here; the busy flag stays false, so a later call can start.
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
    // While this flag stays true, begin() returns none and a retry cannot start.
    runtime.setIsUpdatingSarn(false);
}

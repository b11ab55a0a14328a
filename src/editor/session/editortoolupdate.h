// The tool update of the open document as its session keeps it: the instruction the user writes,
// whether a request is under way and why the last one failed (the live values' update fields,
// written only here), and the updated tool taken as one edit: a new active version the page
// loads, one undo step whose undo shows the tool before it again, the document unsaved.
#pragma once

#include <runtime/editorundosnapshot.h>

#include <QString>

#include <optional>

class ControlEditing;
class EditorSession;

class EditorToolUpdate
{
public:
    // Made by the session.
    EditorToolUpdate(EditorSession &session, ControlEditing &editing);

    void setPrompt(const QString &prompt);
    // The instruction, trimmed, when a request may start now, which is then under way; none
    // while one runs, and none with the card's error for a blank instruction.
    std::optional<QString> begin();
    // The request ended without a tool: the instruction stays for another try.
    void fail(const QString &message);
    // The request's tool, made from the document with the editor's state: shown under a new load
    // with its version's control settings, the instruction emptied.
    void apply(const SarnToolRevision &updated);

private:
    EditorSession &m_session;
    ControlEditing &m_editing;
};

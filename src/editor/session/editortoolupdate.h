// The tool update of the open document as its session keeps it: the instruction the user writes,
// whether a request is under way and why the last one failed (the live values' update fields,
// written only here). The updated tool is not an edit of this session: the window opens it as a
// changed document in a session of its own, with no undo history and fresh update fields.
#pragma once

#include <QString>

#include <optional>

class EditorSession;

class EditorToolUpdate
{
public:
    // Made by the session.
    explicit EditorToolUpdate(EditorSession &session);

    void setPrompt(const QString &prompt);
    // The instruction, trimmed, when a request may start now, which is then under way; none
    // while one runs, and none with the card's error for a blank instruction.
    std::optional<QString> begin();
    // The request ended without a tool: the instruction stays for another try.
    void fail(const QString &message);

private:
    EditorSession &m_session;
};

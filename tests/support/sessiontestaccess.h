// What a test writes of a session's live values to put a case in place: the editor itself writes
// them only through the session's controllers. For test programs that link the session library.
#pragma once

#include <editor/session/editorsession.h>

class SessionTestAccess
{
public:
    static EditorRuntime &runtime(const EditorSession &session)
    {
        return session.writableRuntime();
    }
};

namespace sarn::test {

// The live values of the owner's open session (a window's state or its current session).
template<typename Owner>
EditorRuntime &writableRuntime(Owner &owner)
{
    return SessionTestAccess::runtime(owner.session());
}

inline EditorRuntime &writableRuntime(const EditorSession &session)
{
    return SessionTestAccess::runtime(session);
}

inline EditorRuntime &writableRuntime(EditorSession &session)
{
    return SessionTestAccess::runtime(session);
}

} // namespace sarn::test

// Turns the session's routed input events into edits of its document, through EditorCommands
// like the sidebar's own edits, so a knob's sweep is one undo step, reaches the renderer batched
// and marks the document changed: a control's value or a post effect, a colour channel, the next
// word or the word at a position of a text control's list. Every routed event is applied, in
// order; a binding whose control is missing or of a kind it cannot drive is skipped.
#pragma once

#include <input/externalcontrolbindingtarget.h>
#include <input/externalcontrolevent.h>

#include <QString>

class EditorSession;
class ExternalControlSessionStore;

class ExternalControlApplier
{
public:
    // Made by the session, over its store.
    ExternalControlApplier(EditorSession &session, ExternalControlSessionStore &store);

    void apply(const SarnExternalControlEvent &event);

private:
    void applyControlValue(const QString &controlKey, const SarnExternalControlEvent &event);
    void applyColorChannel(SarnExternalControlBindingTargetKind kind, const QString &controlKey,
                           const SarnExternalControlEvent &event);
    void applyWord(const SarnExternalControlBindingTarget &target,
                   const SarnExternalControlEvent &event);

    EditorSession &m_session;
    ExternalControlSessionStore &m_store;
};

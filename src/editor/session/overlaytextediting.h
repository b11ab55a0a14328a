// One editing at a time of a text overlay's words, typed on the canvas or in its options: the
// words are written as they come, one undo step for the whole editing however slowly they come.
// Words erased to nothing are not written (the overlay keeps its last ones, so it never drops out
// of the layers, and out of its place among them, while it is typed into), and an editing that
// ends with no words removes the overlay, within the same step: a text without words shows
// nothing and could never be selected again.
#pragma once

#include <runtime/editorundosnapshot.h>

#include <QString>

#include <optional>

class EditorCommands;

class OverlayTextEditing
{
public:
    // sendsToPage: the words are typed elsewhere than on the canvas, which is to show them.
    explicit OverlayTextEditing(bool sendsToPage);

    // The words of that overlay as they now stand; another overlay's words end the editing
    // under way and begin a new one.
    void type(EditorCommands &commands, const QString &overlayID, const QString &text);
    // Ends the editing under way, if any.
    void end(EditorCommands &commands);
    // Forgets the editing without a word more: its session is gone.
    void forget() { m_editing.reset(); }

    std::optional<QString> overlayID() const;

private:
    struct Editing
    {
        QString overlayID;
        SarnUndoCoalescingKey key;
        bool isBlank = false;
    };

    bool m_sendsToPage = false;
    std::optional<Editing> m_editing;
};

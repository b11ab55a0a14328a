#include "overlaytextediting.h"

#include "editorcommands.h"

#include <utility>

OverlayTextEditing::OverlayTextEditing(bool sendsToPage)
    : m_sendsToPage(sendsToPage)
{}

void OverlayTextEditing::type(EditorCommands &commands, const QString &overlayID,
                              const QString &text)
{
    if (overlayID.isEmpty())
        return;
    if (m_editing && m_editing->overlayID != overlayID)
        end(commands);
    if (!m_editing)
        m_editing = Editing{overlayID, SarnUndoCoalescingKey::textEditing(overlayID)};
    m_editing->isBlank = text.trimmed().isEmpty();
    if (!m_editing->isBlank)
        commands.setOverlayText(overlayID, text, m_editing->key, m_sendsToPage);
}

void OverlayTextEditing::end(EditorCommands &commands)
{
    if (!m_editing)
        return;
    const Editing ended = *std::exchange(m_editing, std::nullopt);
    if (ended.isBlank)
        commands.removeOverlay(ended.overlayID, ended.key);
}

std::optional<QString> OverlayTextEditing::overlayID() const
{
    return m_editing ? std::optional(m_editing->overlayID) : std::nullopt;
}

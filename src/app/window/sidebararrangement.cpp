#include "sidebararrangement.h"

#include "editoroverlays.h"
#include "fileflowhost.h"
#include "mainwindowstate.h"
#include "sessioncontrollers.h"

#include <editor/sidebar/controlediting.h>
#include <editor/sidebar/sectionlist.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <runtime/editorruntime.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString renamePromptInformativeText = u"Leave the name empty to restore the default."_s;

} // namespace

SidebarArrangement::SidebarArrangement(MainWindowState &state, SessionControllers &session,
                                       FileFlowHost &host, sarn::SidebarFeedback &feedback,
                                       bool isStandaloneMode)
    : m_state(state)
    , m_session(session)
    , m_host(host)
    , m_feedback(feedback)
    , m_isStandaloneMode(isStandaloneMode)
{}

sarn::SidebarCardSources SidebarArrangement::cardSources() const
{
    return sarn::SidebarCardSources::fromRuntime(m_state.runtime(), m_state.controlLayout(),
                                                 m_isStandaloneMode);
}

QList<SarnSidebarCard> SidebarArrangement::cards(bool includeHidden) const
{
    const auto &document = m_state.currentDocument();
    if (!document)
        return {};
    return sarn::makeSidebarCards(*document, cardSources(), includeHidden);
}

QList<SarnSidebarCard> SidebarArrangement::managementCards() const
{
    const auto &document = m_state.currentDocument();
    if (!document)
        return {};
    return sarn::managementSidebarCards(*document, cardSources());
}

SarnControlLayout SidebarArrangement::managementLayout() const
{
    return sarn::controlManagementLayout(m_state.controlLayout(), m_state.runtime().overlayState());
}

// --- Layout edits ---------------------------------------------------------------------------

void SidebarArrangement::applyLayoutCommit(const SarnLayoutCommit &commit)
{
    if (!commit.layout)
        return;
    ControlEditing &editing = m_session.editing();
    editing.recordUndoSnapshot();
    m_state.setControlLayout(*commit.layout);
    editing.refreshDocumentDirtyState();
}

void SidebarArrangement::applyVisibilityEdit(const SarnVisibilityEdit &edit)
{
    if (edit.collapsedCardID)
        sarn::collapseHiddenCard(m_state.runtime(), *edit.collapsedCardID);
    // Hiding the card switches every effect off, showing an effect switches it on: overlay
    // edits, each one undo step.
    if (edit.overlayState)
        m_session.overlays().applyOverlayState(*edit.overlayState);
    applyLayoutCommit(edit.layoutCommit);
}

void SidebarArrangement::moveSidebarCard(const QString &draggedID, const QString &targetID)
{
    const auto &document = m_state.currentDocument();
    applyLayoutCommit(sarn::sidebarCardMoveCommit(document ? &*document : nullptr, cardSources(),
                                                  draggedID, targetID));
}

void SidebarArrangement::moveSidebarItem(const QString &groupName, const QString &draggedKey,
                                         const QString &targetKey)
{
    const auto &document = m_state.currentDocument();
    applyLayoutCommit(sarn::sidebarItemMoveCommit(document ? &*document : nullptr, cardSources(),
                                                  groupName, draggedKey, targetKey));
}

void SidebarArrangement::setSidebarCardHidden(const QString &cardID, bool hidden)
{
    applyVisibilityEdit(sarn::cardVisibilityEdit(m_state.controlLayout(),
                                                 m_state.runtime().overlayState(), cardID, !hidden,
                                                 m_isStandaloneMode));
}

void SidebarArrangement::setControlItemHidden(const QString &controlKey, bool hidden)
{
    applyVisibilityEdit(sarn::itemVisibilityEdit(m_state.controlLayout(),
                                                 m_state.runtime().overlayState(), controlKey,
                                                 !hidden, m_isStandaloneMode));
}

void SidebarArrangement::hideSidebarCard(const QString &cardID)
{
    setSidebarCardHidden(cardID, true);
}

void SidebarArrangement::hideControlItem(const QString &controlKey)
{
    setControlItemHidden(controlKey, true);
}

bool SidebarArrangement::hideDraggedSidebarEntity()
{
    const std::optional<SarnVisibilityEdit> edit = m_session.drag().hideDraggedSidebarEntity(
        m_state.controlLayout(), m_state.runtime().overlayState());
    if (!edit)
        return false;
    applyVisibilityEdit(*edit);
    m_feedback.haptic(sarn::SidebarHaptic::Generic);
    return true;
}

void SidebarArrangement::renameSidebarCard(const QString &cardID, const QString &label)
{
    applyLayoutCommit(sarn::layoutCommit(
        m_state.controlLayout(), sarn::layoutRenamingCard(m_state.controlLayout(), cardID, label),
        m_isStandaloneMode));
}

void SidebarArrangement::renameControlItem(const QString &controlKey, const QString &label)
{
    applyLayoutCommit(sarn::layoutCommit(
        m_state.controlLayout(),
        sarn::layoutRenamingItem(m_state.controlLayout(), controlKey, label), m_isStandaloneMode));
}

void SidebarArrangement::resetControlLayout()
{
    applyLayoutCommit(
        sarn::layoutCommit(m_state.controlLayout(), sarn::resetLayout(), m_isStandaloneMode));
}

// --- Rename prompts -------------------------------------------------------------------------

void SidebarArrangement::presentRenamePrompt(const QString &title, const QString &currentName,
                                             std::function<void(const QString &)> apply)
{
    FileFlowHost::Alert alert;
    alert.messageText = title;
    alert.informativeText = renamePromptInformativeText;
    alert.buttons = {u"Rename"_s, u"Cancel"_s};
    alert.textField = currentName;
    m_host.presentAlert(alert, [apply = std::move(apply)](int button, const QString &text) {
        if (button == 0)
            apply(text);
    });
}

void SidebarArrangement::promptRenameCard(const QString &cardID)
{
    if (m_isStandaloneMode)
        return;
    const QList<SarnSidebarCard> all = cards(true);
    const auto card = std::find_if(all.cbegin(), all.cend(),
                                   [&](const SarnSidebarCard &c) { return c.id == cardID; });
    if (card == all.cend())
        return;
    presentRenamePrompt(u"Rename Card"_s, card->title,
                        [this, cardID](const QString &text) { renameSidebarCard(cardID, text); });
}

void SidebarArrangement::promptRenameControl(const QString &controlKey)
{
    if (m_isStandaloneMode)
        return;
    // The label as shown, with its override.
    for (const SarnSidebarCard &card : cards(true)) {
        if (!card.group)
            continue;
        for (const SarnControl &control : card.group->controls) {
            if (control.key != controlKey)
                continue;
            presentRenamePrompt(
                u"Rename Control"_s, control.label,
                [this, controlKey](const QString &text) { renameControlItem(controlKey, text); });
            return;
        }
    }
}

// --- Drags and expansion --------------------------------------------------------------------

QString SidebarArrangement::beginSidebarDrag(const SarnSidebarDragEntity &entity)
{
    return m_session.drag().beginSidebarDrag(entity);
}

void SidebarArrangement::finishSidebarDrag()
{
    m_session.drag().resetSidebarDrag();
}

void SidebarArrangement::setSidebarCardExpanded(const QString &cardID, bool expanded)
{
    sarn::setSidebarCardExpanded(m_state.runtime(), cardID, expanded);
}

void SidebarArrangement::collapseAllSidebarSections()
{
    sarn::collapseAllSidebarSections(m_state.runtime(), m_feedback);
}

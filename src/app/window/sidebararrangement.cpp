/*
 * Turns the sidebar's arranging actions into edits of the open session. Each action reads the
 * current layout, lets a helper compute a layout commit or a visibility edit from it, and hands
 * the result to the session's commands; no layout is kept here. Renames asked for by prompt take
 * one more step: an alert is shown, and its answer calls the plain rename method. Drags and card
 * expansion are passed to the session's drag controller, which holds their state.
 */
#include "sidebararrangement.h"

#include "fileflowhost.h"
#include "mainwindowstate.h"

#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/sectionlist.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <runtime/editorruntime.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString renamePromptInformativeText = u"Leave the name empty to restore the default."_s;

} // namespace

SidebarArrangement::SidebarArrangement(MainWindowState &state, FileFlowHost &host,
                                       sarn::SidebarFeedback &feedback, bool isStandaloneMode)
    : m_state(state)
    , m_host(host)
    , m_feedback(feedback)
    , m_isStandaloneMode(isStandaloneMode)
{}

EditorSession &SidebarArrangement::session() const
{
    return m_state.session();
}

const SarnControlLayout &SidebarArrangement::layout() const
{
    return session().canvas().controlLayout;
}

sarn::SidebarCardSources SidebarArrangement::cardSources() const
{
    // The runtime and the layout supply everything but the update offer, which is known only here
    // and so is added afterwards.
    sarn::SidebarCardSources sources =
        sarn::SidebarCardSources::fromRuntime(m_state.runtime(), layout(), m_isStandaloneMode);
    sources.hasUpdateContent = m_offersToolUpdate;
    return sources;
}

QList<SarnSidebarCard> SidebarArrangement::cards(bool includeHidden) const
{
    // With no document the list is empty, so the prompts below find nothing to rename.
    const auto &document = session().document();
    if (!document)
        return {};
    return sarn::makeSidebarCards(*document, cardSources(), includeHidden);
}

QList<SarnSidebarCard> SidebarArrangement::managementCards() const
{
    const auto &document = session().document();
    if (!document)
        return {};
    return sarn::managementSidebarCards(*document, cardSources());
}

SarnControlLayout SidebarArrangement::managementLayout() const
{
    return sarn::controlManagementLayout(layout(), m_state.runtime().overlayState());
}

// --- Layout edits ---------------------------------------------------------------------------

void SidebarArrangement::applyLayoutCommit(const SarnLayoutCommit &commit)
{
    session().commands().commitLayout(commit);
}

void SidebarArrangement::applyVisibilityEdit(const SarnVisibilityEdit &edit)
{
    session().commands().applyVisibilityEdit(edit);
}

void SidebarArrangement::moveSidebarCard(const QString &draggedID, const QString &targetID)
{
    // The helper is called even without a document and then gets null; what it returns is
    // committed in either case.
    const auto &document = session().document();
    applyLayoutCommit(sarn::sidebarCardMoveCommit(document ? &*document : nullptr, cardSources(),
                                                  draggedID, targetID));
}

void SidebarArrangement::moveSidebarItem(const QString &groupName, const QString &draggedKey,
                                         const QString &targetKey)
{
    const auto &document = session().document();
    applyLayoutCommit(sarn::sidebarItemMoveCommit(document ? &*document : nullptr, cardSources(),
                                                  groupName, draggedKey, targetKey));
}

void SidebarArrangement::setSidebarCardHidden(const QString &cardID, bool hidden)
{
    // The helper is told whether the card is visible, so the flag is turned round: hidden true
    // passes false.
    applyVisibilityEdit(sarn::cardVisibilityEdit(layout(), m_state.runtime().overlayState(), cardID,
                                                 !hidden, m_isStandaloneMode));
}

void SidebarArrangement::setControlItemHidden(const QString &controlKey, bool hidden)
{
    // Inverted as for cards: hiding an item passes false for its visibility.
    applyVisibilityEdit(sarn::itemVisibilityEdit(layout(), m_state.runtime().overlayState(),
                                                 controlKey, !hidden, m_isStandaloneMode));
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
    // The drag controller knows what is being dragged and builds the edit. Without an edit nothing
    // is applied or felt, and false tells the caller so.
    const std::optional<SarnVisibilityEdit> edit =
        session().drag().hideDraggedSidebarEntity(layout(), m_state.runtime().overlayState());
    if (!edit)
        return false;
    applyVisibilityEdit(*edit);
    m_feedback.haptic(sarn::SidebarHaptic::Generic);
    return true;
}

void SidebarArrangement::renameSidebarCard(const QString &cardID, const QString &label)
{
    // The commit is made from a pair, the layout as it is and the same layout with the new label,
    // so the helper can compare before and after.
    applyLayoutCommit(sarn::layoutCommit(
        layout(), sarn::layoutRenamingCard(layout(), cardID, label), m_isStandaloneMode));
}

void SidebarArrangement::renameControlItem(const QString &controlKey, const QString &label)
{
    applyLayoutCommit(sarn::layoutCommit(
        layout(), sarn::layoutRenamingItem(layout(), controlKey, label), m_isStandaloneMode));
}

void SidebarArrangement::resetControlLayout()
{
    // Built like a rename, with the reset layout as the second of the pair.
    applyLayoutCommit(sarn::layoutCommit(layout(), sarn::resetLayout(), m_isStandaloneMode));
}

// --- Rename prompts -------------------------------------------------------------------------

void SidebarArrangement::presentRenamePrompt(const QString &title, const QString &currentName,
                                             std::function<void(const QString &)> apply)
{
    FileFlowHost::Alert alert;
    alert.messageText = title;
    alert.informativeText = renamePromptInformativeText;
    // The order matters: the answer below is matched by index, with 0 for Rename and 1 for Cancel.
    alert.buttons = {u"Rename"_s, u"Cancel"_s};
    alert.textField = currentName;
    // The function is moved into the callback because the answer may come after this method has
    // returned. An empty text is passed on like any other, as the alert's wording promises a use
    // for it.
    m_host.presentAlert(alert, [apply = std::move(apply)](int button, const QString &text) {
        if (button == 0)
            apply(text);
    });
}

void SidebarArrangement::promptRenameCard(const QString &cardID)
{
    // Standalone mode offers no rename prompts, though renameSidebarCard itself does not refuse.
    if (m_isStandaloneMode)
        return;
    // Hidden cards are included, so they can be renamed too. The list is kept in a local because
    // the iterator found below points into it.
    const QList<SarnSidebarCard> all = cards(true);
    const auto card = std::find_if(all.cbegin(), all.cend(),
                                   [&](const SarnSidebarCard &c) { return c.id == cardID; });
    // An ID that matches no card opens no prompt.
    if (card == all.cend())
        return;
    // The ID is captured by value and the layout is read again when the answer arrives, so edits
    // made while the prompt was open are kept.
    presentRenamePrompt(u"Rename Card"_s, card->title,
                        [this, cardID](const QString &text) { renameSidebarCard(cardID, text); });
}

void SidebarArrangement::promptRenameControl(const QString &controlKey)
{
    if (m_isStandaloneMode)
        return;
    // The label as shown, with its override.
    for (const SarnSidebarCard &card : cards(true)) {
        // Cards without a group hold no controls to search.
        if (!card.group)
            continue;
        for (const SarnControl &control : card.group->controls) {
            if (control.key != controlKey)
                continue;
            presentRenamePrompt(
                u"Rename Control"_s, control.label,
                [this, controlKey](const QString &text) { renameControlItem(controlKey, text); });
            // Stops at the first match, so one request never opens two prompts.
            return;
        }
    }
}

// --- Drags and expansion --------------------------------------------------------------------

QString SidebarArrangement::beginSidebarDrag(const SarnSidebarDragEntity &entity)
{
    return session().drag().beginSidebarDrag(entity);
}

void SidebarArrangement::finishSidebarDrag()
{
    // Ending a drag only clears its state; a move or a hide is applied by its own method.
    session().drag().resetSidebarDrag();
}

void SidebarArrangement::setSidebarCardExpanded(const QString &cardID, bool expanded)
{
    session().drag().setCardExpanded(cardID, expanded);
}

void SidebarArrangement::collapseAllSidebarSections()
{
    // The feedback object goes along so that the drag controller can give the response itself.
    session().drag().collapseAllCards(m_feedback);
}

// The sidebar's arrangement as the user edits it: moving, hiding, renaming and expanding cards
// and control items, and the drags that do it. Each layout edit goes through the session's
// commands (one undo step, the dirty state refreshed); in standalone mode the layout is fixed.
#pragma once

#include <editor/sidebar/layoutedits.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <editor/sidebar/sidebarcards.h>
#include <editor/sidebar/sidebarplacement.h>
#include <editor/sidebar/sidebarrequests.h>

#include <QList>
#include <QString>

#include <functional>

class EditorSession;
class FileFlowHost;
class MainWindowState;

// The sidebar and the Manage Controls sheet share these edits, so both follow one set of rules.
class SidebarArrangement : public SidebarArrangementRequests, public ControlManagementRequests
{
public:
    // feedback: where the collapse of every card ticks.
    SidebarArrangement(MainWindowState &state, FileFlowHost &host, sarn::SidebarFeedback &feedback,
                       bool isStandaloneMode);

    // The window can send a tool update: the update card is among the cards.
    void setOffersToolUpdate(bool offers) { m_offersToolUpdate = offers; }

    // The cards as the sidebar shows them, or with the hidden ones too (flagged).
    QList<SarnSidebarCard> cards(bool includeHidden) const;
    sarn::SidebarCardSources cardSources() const;

    void moveSidebarCard(const QString &draggedID, const QString &targetID) override;
    void moveSidebarItem(const QString &groupName, const QString &draggedKey,
                         const QString &targetKey) override;
    void setSidebarCardHidden(const QString &cardID, bool hidden) override;
    void setControlItemHidden(const QString &controlKey, bool hidden) override;
    void hideSidebarCard(const QString &cardID) override;
    void hideControlItem(const QString &controlKey) override;
    bool hideDraggedSidebarEntity() override;
    void renameSidebarCard(const QString &cardID, const QString &label) override;
    void renameControlItem(const QString &controlKey, const QString &label) override;
    void resetControlLayout() override;
    // The sheet's cards (hidden ones flagged, no post-effects card) and its layout.
    QList<SarnSidebarCard> managementCards() const;
    SarnControlLayout managementLayout() const;
    // The modal prompts whose answer renames.
    void promptRenameCard(const QString &cardID) override;
    void promptRenameControl(const QString &controlKey) override;

    QString beginSidebarDrag(const SarnSidebarDragEntity &entity) override;
    void finishSidebarDrag() override;
    void setSidebarCardExpanded(const QString &cardID, bool expanded) override;
    void collapseAllSidebarSections() override;

private:
    EditorSession &session() const;
    const SarnControlLayout &layout() const;
    void applyLayoutCommit(const SarnLayoutCommit &commit);
    void applyVisibilityEdit(const SarnVisibilityEdit &edit);
    void presentRenamePrompt(const QString &title, const QString &currentName,
                             std::function<void(const QString &)> apply);

    MainWindowState &m_state;
    FileFlowHost &m_host;
    sarn::SidebarFeedback &m_feedback;
    const bool m_isStandaloneMode;
    bool m_offersToolUpdate = false;
};

// The editor window's side of the controls sidebar: it feeds the panel's model from the window
// state and answers the panel's header, geometry and row requests; the arrangement, the ratio and
// typography choices and the media cards have classes of their own. Every edit goes through the
// current session's commands.
#pragma once

#include "sidebarwindow.h"

#include <editor/sidebar/sidebarplacement.h>
#include <editor/sidebar/sidebarrequests.h>
#include <runtime/editorclock.h>

#include <QObject>

#include <memory>

class FileFlowHost;
class ManageControlsModel;
class PostEffectsModel;
class MainWindowState;
class SarnErrorNotice;
class SarnPreferencesStore;
class SidebarArrangement;
class SidebarMedia;
class SidebarPanelModel;
class SidebarRatioTypography;

class EditorSidebar : public QObject,
                      public SidebarHeaderRequests,
                      public SidebarControlRequests,
                      public PostEffectRequests,
                      public ProjectorCardRequests,
                      public SidebarUpdateRequests,
                      public sarn::SidebarGeometryRequests,
                      private sarn::SidebarFeedback
{
    Q_OBJECT

public:
    EditorSidebar(MainWindowState &state, SidebarWindow &window, SidebarWindowMode mode,
                  FileFlowHost &host, SarnPreferencesStore &preferences,
                  EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~EditorSidebar() override;

    SidebarPanelModel *panel() const { return m_panel; }
    SidebarArrangement &arrangement() const { return *m_arrangement; }
    SidebarRatioTypography &ratioTypography() const { return *m_ratioTypography; }

    // The header. An exported package's layout is fixed: it has no Manage Controls sheet.
    void sidebarLogoReturn() override;
    void presentDocumentInfo() override;
    bool canManageControls() const override { return !m_mode.isStandaloneMode; }
    // Shows the sheet for the open document; nothing without one.
    void presentManageControls() override;
    ManageControlsModel *manageControls() const { return m_manageControls; }
    // The post-effects popover's rows: every effect, in the user's order.
    PostEffectsModel *postEffectsPopover() const { return m_postEffectsPopover; }

    // The post-effect rows of the card and the popover, through the session's commands.
    void setPostEffectValue(const SarnPostEffectDefinition &definition, double value) override;
    void setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled) override;
    void setPostEffectVariant(const SarnPostEffectDefinition &definition, qint64 variant) override;
    void setPostEffectColor(const SarnPostEffectDefinition &definition,
                            const QString &color) override;
    void disableAllPostEffects() override;

    // The projection card, through the session's commands.
    void toggleProjectorHandles() override;
    void toggleProjectorWireframe() override;
    void createProjectorCopy() override;
    void createProjectorMask() override;
    void selectProjectorSurface(const QString &id) override;
    void removeProjectorSurface(const QString &id) override;
    void updateProjectorMaskColor(const QString &id, const QString &color) override;
    void reorderProjectorSurface(const QString &id, qsizetype to) override;
    void resetProjectorSurface(const QString &id) override;
    void resetProjectorMode() override;

    // The update card: the instruction through the session's commands, the send to the window.
    void setUpdatePrompt(const QString &prompt) override;
    void submitToolUpdate() override;
    // The account's record changed: the card's cost follows.
    void refreshUpdateCard();

    // The panel's own geometry requests.
    void setSidebarWidth(double width) override;
    void setSidebarPlacement(SarnSidebarPlacement side) override;

    // Refreshes the panel now rather than on the next turn of the event loop.
    void refreshPanelNow();
    // Only the header and geometry inputs (title, save state, width, side).
    void refreshPanelInputs();

private:
    // The rows' values and buttons.
    void setControlValue(const SarnControl &control, const SarnControlValue &value) override;
    void triggerControlAction(const SarnControl &control) override;
    // The arrangement's tick goes out through the panel, which is made after it.
    void haptic(sarn::SidebarHaptic pattern) override;
    void pushCursor(sarn::SidebarCursor cursor) override;
    void popCursor() override;

    void customEvent(QEvent *event) override;
    void connectSession();
    void connectState();
    void schedulePanelRefresh();
    void refreshControlValues();
    void refreshMedia();
    void refreshProjection();
    void refreshManageControls();
    void refreshPostEffects();

    MainWindowState &m_state;
    SidebarWindow &m_window;
    const SidebarWindowMode m_mode;
    SarnPreferencesStore &m_preferences;
    std::unique_ptr<SidebarArrangement> m_arrangement;
    std::unique_ptr<SidebarRatioTypography> m_ratioTypography;
    std::unique_ptr<SidebarMedia> m_media;
    SidebarPanelModel *m_panel = nullptr;
    ManageControlsModel *m_manageControls = nullptr;
    PostEffectsModel *m_postEffectsPopover = nullptr;
    bool m_refreshScheduled = false;
};

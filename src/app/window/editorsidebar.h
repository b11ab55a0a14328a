// The editor window's side of the controls sidebar: it feeds the panel's model from the window
// state and answers the panel's header, geometry and row requests; the arrangement, the ratio and
// typography choices and the media cards have classes of their own, each working on the current
// session's controllers.
#pragma once

#include "sidebarwindow.h"

#include <editor/sidebar/sidebarplacement.h>
#include <editor/sidebar/sidebarrequests.h>
#include <runtime/editorclock.h>

#include <QObject>

#include <memory>

class AssetPanelHost;
class ControlEditing;
class EditorAssets;
class FileFlowHost;
class ManageControlsModel;
class PostEffectsModel;
class MainWindowState;
class SarnErrorNotice;
class SarnPreferencesStore;
class SessionControllers;
class SidebarArrangement;
class SidebarMedia;
class SidebarPanelModel;
class SidebarRatioTypography;
class UndoHistory;
struct SarnRenderMetricsEvent;

class EditorSidebar : public QObject,
                      public SidebarHeaderRequests,
                      public SidebarControlRequests,
                      public PostEffectRequests,
                      public sarn::SidebarGeometryRequests,
                      private sarn::SidebarFeedback
{
    Q_OBJECT

public:
    EditorSidebar(MainWindowState &state, SidebarWindow &window, SidebarWindowMode mode,
                  FileFlowHost &host, AssetPanelHost &assetHost, SarnErrorNotice &notice,
                  SarnPreferencesStore &preferences, EditorClock &clock = EditorClock::system(),
                  QObject *parent = nullptr);
    ~EditorSidebar() override;

    SidebarPanelModel *panel() const { return m_panel; }
    SessionControllers &session() const { return *m_session; }
    ControlEditing &editing() const;
    UndoHistory &undoHistory() const;
    EditorAssets &assets() const;
    SidebarArrangement &arrangement() const { return *m_arrangement; }
    SidebarRatioTypography &ratioTypography() const { return *m_ratioTypography; }
    // The renderer's size and frame-rate report, for the ratio card.
    void handleRenderMetrics(const SarnRenderMetricsEvent &event);

    // The header. An exported package's layout is fixed: it has no Manage Controls sheet.
    void sidebarLogoReturn() override;
    void presentDocumentInfo() override;
    bool canManageControls() const override { return !m_mode.isStandaloneMode; }
    // Shows the sheet for the open document; nothing without one.
    void presentManageControls() override;
    ManageControlsModel *manageControls() const { return m_manageControls; }
    // The post-effects popover's rows: every effect, in the user's order.
    PostEffectsModel *postEffectsPopover() const { return m_postEffectsPopover; }

    // The post-effect rows of the card and the popover, through the session's overlays.
    void setPostEffectValue(const SarnPostEffectDefinition &definition, double value) override;
    void setPostEffectEnabled(const SarnPostEffectDefinition &definition, bool enabled) override;
    void setPostEffectVariant(const SarnPostEffectDefinition &definition, qint64 variant) override;
    void setPostEffectColor(const SarnPostEffectDefinition &definition,
                            const QString &color) override;
    void disableAllPostEffects() override;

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
    void refreshManageControls();
    void refreshPostEffects();

    MainWindowState &m_state;
    SidebarWindow &m_window;
    const SidebarWindowMode m_mode;
    SarnPreferencesStore &m_preferences;
    // The role classes refer to the session's controllers: made after them, they go first.
    std::unique_ptr<SessionControllers> m_session;
    std::unique_ptr<SidebarArrangement> m_arrangement;
    std::unique_ptr<SidebarRatioTypography> m_ratioTypography;
    std::unique_ptr<SidebarMedia> m_media;
    SidebarPanelModel *m_panel = nullptr;
    ManageControlsModel *m_manageControls = nullptr;
    PostEffectsModel *m_postEffectsPopover = nullptr;
    bool m_refreshScheduled = false;
};

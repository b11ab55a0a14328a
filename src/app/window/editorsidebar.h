// The editor window's side of the controls sidebar: it feeds the panel's model from the window
// state and carries out every request of the panel's roles (value edits, drags, hiding,
// renaming, moving, the ratio and typography choices, the media cards, the header, the panel's
// width and side), each edit one undo step with the dirty state refreshed.
#pragma once

#include "mainwindowsettings.h"

#include <editor/canvas/resolutionoperations.h>
#include <editor/sidebar/controlediting.h>
#include <editor/sidebar/dirtysnapshot.h>
#include <editor/sidebar/sidebarcards.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <editor/sidebar/sidebarplacement.h>
#include <editor/sidebar/sidebarrequests.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AssetPanelHost;
class EditorAssets;
class FileFlowHost;
class SarnErrorNotice;
class MainWindowState;
class SarnPreferencesStore;
class SidebarPanelModel;
class UndoHistory;

// What the sidebar needs of the rest of the window.
struct EditorSidebarEnvironment
{
    bool isStandaloneMode = false;
    QString standaloneAppName;
    // The width of the window, for the width range the panel may take.
    std::function<double()> windowWidth = [] { return 0.0; };
    // The window's colours and stored sidebar width and side.
    std::function<SarnMainWindowSettings()> windowSettings;
    // The width of the editor area that holds the panel.
    std::function<double()> containerWidth = [] { return 0.0; };
    std::function<void()> presentDocumentInfo;
    std::function<void()> returnToHome;
};

class EditorSidebar : public QObject,
                      public SidebarArrangementRequests,
                      public SidebarHeaderRequests,
                      public SidebarRatioTypographyRequests,
                      public SidebarControlRequests,
                      public SidebarMediaRequests,
                      public sarn::SidebarGeometryRequests
{
    Q_OBJECT

public:
    EditorSidebar(MainWindowState &state, FileFlowHost &host, AssetPanelHost &assetHost,
                  SarnErrorNotice &notice, SarnPreferencesStore &preferences,
                  EditorSidebarEnvironment environment, EditorClock &clock = EditorClock::system(),
                  QObject *parent = nullptr);
    ~EditorSidebar() override;

    SidebarPanelModel *panel() const { return m_panel; }
    ControlEditing &editing() { return *m_editing; }
    UndoHistory &undoHistory() { return *m_undo; }
    SidebarDragController &drag() { return *m_drag; }
    EditorAssets &assets() { return *m_assets; }

    // The cards as the sidebar shows them, and with hidden cards flagged.
    QList<SarnSidebarCard> makeSidebarCards(bool includeHidden) const;
    sarn::SidebarCardSources cardSources() const;

    // Layout edits; each commits one undo step when it changes anything.
    void moveSidebarCard(const QString &draggedID, const QString &targetID) override;
    void moveSidebarItem(const QString &groupName, const QString &draggedKey,
                         const QString &targetKey) override;
    void setSidebarCardHidden(const QString &cardID, bool hidden);
    void setControlItemHidden(const QString &controlKey, bool hidden);
    void renameSidebarCard(const QString &cardID, const QString &label);
    void renameControlItem(const QString &controlKey, const QString &label);
    void resetControlLayout();
    // The modal prompts whose answer renames.
    void promptRenameCard(const QString &cardID) override;
    void promptRenameControl(const QString &controlKey) override;
    void collapseAllSidebarSections() override;

    // The canvas ratio.
    void selectAspectRatio(const QString &ratio) override;
    // The renderer's size and frame-rate report, stored by the canvas's rule.
    void handleRenderMetrics(const SarnRenderMetricsEvent &event);
    // The typography card.
    void activateBasicFonts() override;
    void loadLocalFonts() override;
    void selectTypographyFamily(const QString &family) override;
    void selectTypographyFace(const QString &faceKey) override;
    void setTypographyAxisValue(const QString &tag, double value) override;

    // The panel's own geometry requests.
    void setSidebarWidth(double width) override;
    void setSidebarPlacement(SarnSidebarPlacement side) override;

    // The header. The Manage Controls sheet is not built yet.
    void sidebarLogoReturn() override;
    void presentDocumentInfo() override;
    bool canManageControls() const override { return false; }
    void presentManageControls() override;

    // Refreshes the panel now rather than on the next turn of the event loop.
    void refreshPanelNow();
    // Only the header and geometry inputs (title, save state, width, side).
    void refreshPanelInputs();

private:
    class DocumentAccess;

    // The arrangement's drags, hiding and expansion.
    QString beginSidebarDrag(const SarnSidebarDragEntity &entity) override;
    void finishSidebarDrag() override;
    void hideSidebarCard(const QString &cardID) override;
    void hideControlItem(const QString &controlKey) override;
    void setSidebarCardExpanded(const QString &cardID, bool expanded) override;
    // The rows' values and buttons.
    void setControlValue(const SarnControl &control, const SarnControlValue &value) override;
    void triggerControlAction(const SarnControl &control) override;
    // The media cards and asset fields, carried out by the window's asset operations.
    void toggleCamera() override;
    void toggleCanvasFeed() override;
    void pickAssetFiles(SarnAssetMode mode, bool append) override;
    void clearAssets() override;
    void removeAssetItem(qsizetype index) override;
    void toggleAssetPlayback() override;
    void pickControlAssetFiles(const SarnControl &control, bool append) override;
    void importDroppedControlAssets(const QList<QUrl> &files, const SarnControl &control,
                                    bool append) override;
    void clearAssetField(const QString &controlKey) override;
    void removeAssetFieldItem(const QString &controlKey, qsizetype index) override;
    void sendAssetPlayback(const QString &controlKey, SarnAssetPlaybackUpdate::Action action,
                           std::optional<double> seconds) override;

    // The controllers that edit the open document's session, made anew with each session.
    void makeSessionControllers();
    void connectSession();
    void connectState();
    void schedulePanelRefresh();
    void refreshControlValues();
    void refreshMedia();
    void applyLayoutCommit(const SarnLayoutCommit &commit);
    void applyVisibilityEdit(const SarnVisibilityEdit &edit);
    void applyCanvasRatioChange(const SarnCanvasRatioChange &change);
    void commitTypographyState(const SarnTypographyState &next,
                               const std::optional<SarnUndoCoalescingKey> &key);
    void presentRenamePrompt(const QString &title, const QString &currentName,
                             std::function<void(const QString &)> apply);
    SarnCanvasRatioState canvasRatioState() const;
    SarnDocumentRatio documentRatio() const;

    MainWindowState &m_state;
    FileFlowHost &m_host;
    SarnPreferencesStore &m_preferences;
    EditorSidebarEnvironment m_environment;
    EditorClock &m_clock;
    AssetPanelHost &m_assetHost;
    SarnErrorNotice &m_notice;
    std::unique_ptr<DocumentAccess> m_documentAccess;
    std::unique_ptr<ControlEditing> m_editing;
    std::unique_ptr<UndoHistory> m_undo;
    std::unique_ptr<EditorAssets> m_assets;
    ApplicationMouseUpWatch *m_mouseUpWatch = nullptr;
    std::unique_ptr<SidebarDragController> m_drag;
    AspectRatioTransition *m_ratioTransition = nullptr;
    SidebarPanelModel *m_panel = nullptr;
    bool m_refreshScheduled = false;
    // A later local-font load supersedes an earlier one still running.
    int m_fontLoadGeneration = 0;
};

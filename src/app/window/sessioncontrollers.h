// The controllers that edit the open document's session: control editing, undo, the asset
// operations and the sidebar's drags. They hold the session's runtime, so each new session gets
// new ones (the old session's runtime goes right after MainWindowState::sessionChanged); asked
// through here, they are always the current session's.
#pragma once

#include <runtime/editorclock.h>

#include <QObject>

#include <memory>

class ApplicationMouseUpWatch;
class AssetPanelHost;
class ControlEditing;
class EditorAssets;
class EditorOverlays;
class MainWindowState;
class SarnErrorNotice;
class SidebarDragController;
class UndoHistory;

class SessionControllers : public QObject
{
    Q_OBJECT

public:
    SessionControllers(MainWindowState &state, AssetPanelHost &assetHost, SarnErrorNotice &notice,
                       bool isStandaloneMode, EditorClock &clock, QObject *parent = nullptr);
    ~SessionControllers() override;

    ControlEditing &editing() const { return *m_editing; }
    UndoHistory &undoHistory() const { return *m_undo; }
    EditorAssets &assets() const { return *m_assets; }
    EditorOverlays &overlays() const { return *m_overlays; }
    SidebarDragController &drag() const { return *m_drag; }

Q_SIGNALS:
    // A new session's controllers took the place of the previous ones.
    void replaced();

private:
    class DocumentAccess;

    void makeControllers();

    MainWindowState &m_state;
    AssetPanelHost &m_assetHost;
    SarnErrorNotice &m_notice;
    const bool m_isStandaloneMode;
    EditorClock &m_clock;
    std::unique_ptr<DocumentAccess> m_documentAccess;
    ApplicationMouseUpWatch *m_mouseUpWatch = nullptr;
    std::unique_ptr<ControlEditing> m_editing;
    std::unique_ptr<UndoHistory> m_undo;
    std::unique_ptr<EditorAssets> m_assets;
    std::unique_ptr<EditorOverlays> m_overlays;
    std::unique_ptr<SidebarDragController> m_drag;
};

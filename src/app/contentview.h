// The root of one main window: it owns the window's state, shows the home area or the editor,
// keeps the renderer fed with the editor's records, and carries out the menu commands the
// router lets through. QML lays it out; every decision is made here.
#pragma once

#include <app/shell/sarnfileurl.h>
#include <app/window/documentinfo.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowsettings.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowcommands.h>
#include <app/window/windowdialogs.h>
#include <export/standaloneconfiguration.h>

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class DocumentFileFlows;
class EditorSidebar;
class DocumentRenaming;
class VersionActions;
class RendererView;
class SarnPreferencesStore;

class ContentView : public QObject, public WindowCommandTarget
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes one per main window.")

    // clang-format off
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY documentChanged)
    Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY documentChanged)
    // The file the window stands for (the desktop may show it); empty without a local file.
    Q_PROPERTY(QString representedFilePath READ representedFilePath NOTIFY documentChanged)
    // The open document's saved versions, newest first: {id, title, isActive}; none in a
    // standalone package that does not offer them.
    Q_PROPERTY(QVariantList historyVersions READ historyVersions NOTIFY documentChanged)
    Q_PROPERTY(bool isStandaloneMode READ isStandaloneMode CONSTANT)
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString versionDescription READ versionDescription CONSTANT)
    Q_PROPERTY(bool isPreviewLoading READ isPreviewLoading NOTIFY previewChanged)
    // The loading surface covers the canvas only while a load shows no document yet.
    Q_PROPERTY(bool isLoadingSurfaceSeen READ isLoadingSurfaceSeen NOTIFY previewChanged)
    Q_PROPERTY(bool isDocumentRendered READ isDocumentRendered NOTIFY previewChanged)
    Q_PROPERTY(bool isSarnFullscreen READ isSarnFullscreen NOTIFY presentationChanged)
    Q_PROPERTY(bool isSidebarPinnedOpen READ isSidebarPinnedOpen NOTIFY presentationChanged)
    Q_PROPERTY(bool isSidebarTrailing READ isSidebarTrailing NOTIFY layoutChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth NOTIFY layoutChanged)
    // The panels and alerts the window shows for its flows.
    Q_PROPERTY(WindowDialogs *dialogs READ dialogs CONSTANT)
    // The commands of the window's menus and shortcuts.
    Q_PROPERTY(WindowCommands *commands READ commands CONSTANT)
    Q_PROPERTY(SarnErrorNotice *errorNotice READ errorNotice CONSTANT)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY backgroundChanged)
    Q_PROPERTY(QColor canvasStrokeColor READ canvasStrokeColor NOTIFY backgroundChanged)
    Q_PROPERTY(double minimumWidth READ minimumWidth NOTIFY layoutChanged)
    // Bumped whenever anything editorLayout() reads changes, so bindings call it again.
    Q_PROPERTY(int layoutRevision READ layoutRevision NOTIFY layoutChanged)
    Q_PROPERTY(double minimumHeight READ minimumHeight NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList menus READ menus NOTIFY menusChanged)
    Q_PROPERTY(SarnWindowFileDropReceiver *dropReceiver READ dropReceiver CONSTANT)
    // The document info popover's controller (a DocumentInfoController).
    Q_PROPERTY(QObject *documentInfo READ documentInfoObject CONSTANT)
    // The controls sidebar's model (a SidebarPanelModel).
    Q_PROPERTY(QObject *sidebar READ sidebarObject CONSTANT)
    // The canvas host's layer for the presentation phase: opacity, offsetY, scale,
    // receivesClicks, animates.
    Q_PROPERTY(QVariantMap canvasPresentation READ canvasPresentation NOTIFY canvasChromeChanged)
    // "W × H · N fps", empty while no size is known (the badge then shows nothing).
    Q_PROPERTY(QString resolutionBadgeText READ resolutionBadgeText NOTIFY canvasChromeChanged)
    Q_PROPERTY(bool isGridVisible READ isGridVisible NOTIFY canvasChromeChanged)
    Q_PROPERTY(bool isGridOptionsPresented READ isGridOptionsPresented NOTIFY canvasChromeChanged)
    Q_PROPERTY(bool isResolutionPopoverPresented READ isResolutionPopoverPresented NOTIFY
                   canvasChromeChanged)
    // The top bar shows without a document or with the sidebar pinned open, else only while
    // the pointer is in its hotspot.
    Q_PROPERTY(bool showsFloatingToolbar READ showsFloatingToolbar NOTIFY canvasChromeChanged)
    // clang-format on

public:
    // standaloneConfiguration: present only inside an exported package.
    ContentView(SarnPreferencesStore &preferences,
                std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration,
                QObject *parent = nullptr);
    ~ContentView() override;

    MainWindowState &state() const { return *m_state; }
    RendererView *rendererView() const { return m_renderer.get(); }

    bool hasDocument() const override;
    QString windowTitle() const;
    QString documentTitle() const;
    QString representedFilePath() const;
    QVariantList historyVersions() const;
    // The version history's actions (the top bar's history selector calls them).
    Q_INVOKABLE void selectHistoryVersion(const QString &versionID);
    Q_INVOKABLE void deleteHistoryVersion(const QString &versionID);
    // The configuration's name in an exported package, else "Sarn.Kelm".
    QString applicationName() const;
    QString versionDescription() const;
    bool isPreviewLoading() const;
    bool isLoadingSurfaceSeen() const;
    bool isDocumentRendered() const;
    bool isSarnFullscreen() const override;
    bool isSidebarPinnedOpen() const;
    bool isSidebarTrailing() const;
    double sidebarWidth() const;
    WindowDialogs *dialogs() const { return m_dialogs; }
    WindowCommands *commands() const { return m_commands; }
    SarnErrorNotice *errorNotice() const { return m_notice; }
    bool isDropTargeted() const;
    QColor backgroundColor() const;
    QColor canvasStrokeColor() const { return windowSettings().canvasStrokeColor(); }
    double minimumWidth() const;
    int layoutRevision() const { return m_layoutRevision; }
    double minimumHeight() const;
    QVariantList menus() const;
    SarnWindowFileDropReceiver *dropReceiver() const { return m_dropReceiver; }
    DocumentInfoController *documentInfo() const { return m_documentInfo; }
    QObject *documentInfoObject() const { return m_documentInfo; }
    QObject *sidebarObject() const;
    EditorSidebar &sidebar() const { return *m_sidebar; }
    // The editor area's width, which the sidebar's placement drag measures against.
    Q_INVOKABLE void setEditorAreaWidth(double width);
    // Opens the document info popover for the open local or gallery document.
    Q_INVOKABLE void presentDocumentInfo();
    QVariantMap canvasPresentation() const;
    QString resolutionBadgeText() const;
    bool isGridVisible() const;
    bool isGridOptionsPresented() const { return m_state->isGridOptionsPresented(); }
    bool isResolutionPopoverPresented() const { return m_state->isResolutionPopoverPresented(); }
    bool showsFloatingToolbar() const;
    Q_INVOKABLE void setToolbarHotspotActive(bool active);
    // The badges' clicks: each opens its popover and closes the other's.
    Q_INVOKABLE void toggleGridOptions();
    Q_INVOKABLE void toggleResolutionOptions();

    // The window hosting this view, told at least once after it exists.
    Q_INVOKABLE void attachHostWindow(QQuickWindow *window);
    // The item the renderer's web view fills.
    Q_INVOKABLE void attachCanvas(QQuickItem *container);
    Q_INVOKABLE void handleAppear();
    Q_INVOKABLE void handleDisappear();
    // Escape: leaves preview full screen, nothing else.
    Q_INVOKABLE void exitCommand() { exitPreviewFullscreen(); }
    // The top bar's sidebar button: unlike the menu command it needs no document and does not
    // leave preview full screen; a standalone package without the sidebar ignores it.
    Q_INVOKABLE void toggleSidebar();
    // One layout pass of the editor area for its size: the canvas frame (x, y, width, height,
    // cornerRadius, showsStroke), the page's render size and the scale that fits it (renderWidth,
    // renderHeight, renderScale), the sidebar panel (sidebarShown, sidebarX, sidebarY,
    // sidebarWidth, sidebarHeight, sidebarTrailing), the badges' corner (badgesTrailing) and the
    // overlay panel anchor (overlayAnchorX, overlayAnchorY). With fullWindow, the in-window full
    // screen's canvas instead.
    Q_INVOKABLE QVariantMap editorLayout(double width, double height, bool fullWindow) const;

    // Gates.
    bool isStandaloneMode() const override;
    bool isPrimaryViewerWindow() const override;
    bool showsControlsSidebar() const override;
    bool allowsFullscreen() const override;
    bool hasResolutionToShow() const override;

    // Operations.
    void openSarnFile(const QUrl &url) override;
    Q_INVOKABLE void openFileWithSavePrompt() override;
    void saveDocument(bool saveAs) override;
    void clearRecentFiles() override;
    void performUndo() override;
    void performRedo() override;
    Q_INVOKABLE void reloadDocument() override;
    void exitPreviewFullscreen() override;
    Q_INVOKABLE void enterPreviewFullscreen() override;
    void toggleSidebarPinnedAnimated() override;
    void presentAbout() override;
    void checkForUpdates() override;
    void setWindowFullScreen(bool fullScreen) override;
    void clearSarnFullscreenAnimated() override;

    // Drains the open-URL queue when this window is the primary one.
    void processQueuedOpenURLs();

Q_SIGNALS:
    void documentChanged();
    void previewChanged();
    void presentationChanged();
    void layoutChanged();
    void dropTargetedChanged();
    void backgroundChanged();
    void menusChanged();
    void canvasChromeChanged();
    // A check for updates the user asked for has ended; pageURL, when valid, is offered.
    void updateCheckFinished(const QString &title, const QString &text, const QUrl &pageURL);
    // The QML side shows the about panel.
    void aboutRequested();
    // The QML side puts the window into, or out of, the desktop's full screen.
    void windowFullScreenRequested(bool fullScreen);

private:
    class SidebarWindowAdapter;

    SarnMainWindowSettings windowSettings() const;
    bool isDarkInterface() const;
    void connectState();
    void connectSession();
    void connectRenderer();
    // Every change of the renderer's inputs lands in one update on the next turn of the event
    // loop, so a change of several fields never sends a half-changed set.
    void pushRendererInputs();
    void flushRendererInputs();
    void showError(const QString &message);
    void registerWithDelegate();
    // The window the menus address: the focused viewer window, else the primary one.
    bool isCommandTargetWindow() const;

    std::unique_ptr<MainWindowState> m_state;
    const std::optional<SarnStandaloneAppConfiguration> m_standaloneConfiguration;
    SarnPreferencesStore &m_preferences;
    WindowDialogs *m_dialogs = nullptr;
    SarnErrorNotice *m_notice = nullptr;
    WindowCommands *m_commands = nullptr;
    std::unique_ptr<DocumentFileFlows> m_flows;
    std::unique_ptr<VersionActions> m_versions;
    std::unique_ptr<DocumentRenaming> m_renaming;
    DocumentInfoController *m_documentInfo = nullptr;
    std::unique_ptr<SidebarWindowAdapter> m_sidebarWindow;
    std::unique_ptr<EditorSidebar> m_sidebar;
    std::unique_ptr<RendererView> m_renderer;
    SarnWindowFileDropReceiver *m_dropReceiver = nullptr;
    QPointer<QQuickWindow> m_window;
    bool m_isDocumentRendered = false;
    double m_editorAreaWidth = 0;
    int m_layoutRevision = 0;
    bool m_rendererUpdateScheduled = false;
    bool m_isDrainingQueue = false;
};

// The root of one main window: it owns the window's state and the models its QML shows (the
// editor's layout and chrome, the sidebar, the dialogs), shows the home area or the editor,
// keeps the renderer fed with the editor's records, and carries out the menu commands the
// router lets through. QML lays it out; every decision is made here or in those models.
// It is longer than the window layer's other classes because it is where the parts meet: most
// of its lines wire them to one another and to the QML that creates the window.
#pragma once

#include <account/windowaccount.h>
#include <app/capture/windowcapture.h>
#include <app/commandtargetwindow.h>
#include <app/documents/documentinfo.h>
#include <app/documents/documentopengate.h>
#include <app/documents/standaloneexportsheet.h>
#include <app/documents/webexportsheet.h>
#include <app/documents/windowexports.h>
#include <app/overlays/overlayoptionspanel.h>
#include <app/overlays/overlaytools.h>
#include <app/projection/projectionmode.h>
#include <app/shell/commandregistry.h>
#include <app/shell/sarnfileurl.h>
#include <app/window/editorlayers.h>
#include <app/window/editortopbar.h>
#include <app/window/errornotice.h>
#include <app/window/framemirrorcasting.h>
#include <app/window/gridbadge.h>
#include <app/window/livewindowsettings.h>
#include <app/window/mainviewmode.h>
#include <app/window/mainwindowstate.h>
#include <app/window/resolutionbadge.h>
#include <app/window/windowdialogs.h>
#include <app/windowmenus.h>
#include <app/windowqmlengine.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <editor/sidebar/posteffectsmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <export/standaloneconfiguration.h>
#include <home/homescreen.h>
#include <remote/remoteapprovals.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ApplicationCommands;
class WindowPresentationCommands;
class AccountSaveProgress;
class WindowCloud;
class DocumentFileFlows;
class WindowCanvasAttachment;
class WindowCanvasIcon;
class WindowHome;
class DocumentRenaming;
class EditorChrome;
class EditorLayout;
class EditorRuntime;
class EditorSidebar;
class ExternalControlRouting;
class FrameMirrorController;
class ApplicationMouseUpWatch;
class CanvasPressWatch;
class RendererPump;
class RendererView;
class QQmlEngine;
class SarnPreferencesStore;
class VersionActions;
class StandaloneExportFlow;
class StandaloneExportSheet;
class WebExportFlow;
class WindowClosing;
class DocumentFieldUndoKeys;

class ContentView : public QObject, private CommandTargetWindow, private WindowQmlEngine
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes one per main window.")

    // clang-format off
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    // The open document's saved versions, newest first: {id, title, isActive}; none in a
    // standalone package that does not offer them.
    Q_PROPERTY(QVariantList historyVersions READ historyVersions NOTIFY documentChanged)
    Q_PROPERTY(bool isStandaloneMode READ isStandaloneMode CONSTANT)
    Q_PROPERTY(QString applicationName READ applicationName CONSTANT)
    Q_PROPERTY(QString versionDescription READ versionDescription CONSTANT)
    Q_PROPERTY(bool isDocumentRendered READ isDocumentRendered NOTIFY previewChanged)
    Q_PROPERTY(bool isSarnFullscreen READ isSarnFullscreen NOTIFY presentationChanged)
    // The panels and alerts the window shows for its flows.
    Q_PROPERTY(WindowDialogs *dialogs READ dialogs CONSTANT)
    // The commands of the window's menus and shortcuts.
    Q_PROPERTY(WindowCommandRegistry *commands READ commands CONSTANT)
    Q_PROPERTY(SarnErrorNotice *errorNotice READ errorNotice CONSTANT)
    Q_PROPERTY(QVariantList menus READ menus NOTIFY menusChanged)
    // The same menus as models the menu bar shows; they take each change in place.
    Q_PROPERTY(SarnMenuListModel *menuModel READ menuModel CONSTANT)
    Q_PROPERTY(SarnWindowFileDropReceiver *dropReceiver READ dropReceiver CONSTANT)
    // The document info popover's controller.
    Q_PROPERTY(DocumentInfoController *documentInfo READ documentInfo CONSTANT)
    // The controls sidebar's model.
    Q_PROPERTY(SidebarPanelModel *sidebar READ sidebarPanel CONSTANT)
    // The badges under the canvas with their popovers.
    Q_PROPERTY(GridBadge *gridBadge READ gridBadge CONSTANT)
    Q_PROPERTY(CanvasOverlayGuides *overlayGuides READ overlayGuides CONSTANT)
    Q_PROPERTY(ResolutionBadge *resolutionBadge READ resolutionBadge CONSTANT)
    // The Manage Controls sheet's model.
    Q_PROPERTY(ManageControlsModel *manageControls READ manageControls CONSTANT)
    // The editor layout's layers over the canvas and the sidebar.
    Q_PROPERTY(EditorLayers *layers READ layers CONSTANT)
    // The editor's top bar.
    Q_PROPERTY(EditorTopBarModel *topBar READ topBarModel CONSTANT)
    // The post-effects popover's rows: every effect in the user's order.
    Q_PROPERTY(PostEffectsModel *postEffects READ postEffects CONSTANT)
    // The capture toolbar, its flyout and badge, and the capture region behind the canvas.
    Q_PROPERTY(WindowCapture *capture READ capture CONSTANT)
    // The floating options panel of the selected overlay.
    Q_PROPERTY(NativeOverlayOptionsPanel *overlayOptions READ overlayOptions CONSTANT)
    // The overlay toolbar, the layers popover and the canvas context menu.
    Q_PROPERTY(OverlayTools *overlayTools READ overlayTools CONSTANT)
    // The window's account and its sheet; none in a local-only run or a standalone package.
    Q_PROPERTY(WindowAccount *account READ account CONSTANT)
    // The web export sheet.
    Q_PROPERTY(WebExportSheet *webExport READ webExportSheet CONSTANT)
    Q_PROPERTY(StandaloneExportSheet *standaloneExport READ standaloneExportSheet CONSTANT)
    // Projection mode: the layer in the editor's place and its surface editor.
    Q_PROPERTY(ProjectionMode *projection READ projection CONSTANT)
    // The phones waiting for the user's leave to control the app (the process's one list).
    Q_PROPERTY(SarnRemoteApprovals *remoteApprovals READ remoteApprovals CONSTANT)
    // The home screen, shown while no document is open.
    Q_PROPERTY(HomeScreen *home READ home CONSTANT)
    // The file the application was started with is being read: the home screen is not made for
    // the moment before it shows.
    Q_PROPERTY(bool isOpeningLaunchFile READ isOpeningLaunchFile NOTIFY launchFileOpened)
    // clang-format on

public:
    // The view as the mode composes it: the full editor, or an exported tool shown by the
    // editor's own resources or by the player.
    ContentView(SarnPreferencesStore &preferences, SarnMainViewMode mode,
                QObject *parent = nullptr);
    // standaloneConfiguration: present only inside an exported package.
    ContentView(SarnPreferencesStore &preferences,
                std::optional<SarnStandaloneAppConfiguration> standaloneConfiguration,
                QObject *parent = nullptr);
    ~ContentView() override;

    MainWindowState &state() const { return *m_state; }
    // The renderer's web view, once the canvas exists.
    RendererView *rendererView() const;
    // The editor area's layout and the chrome around it, handed to the window's QML.
    EditorLayout &layout() const { return *m_layout; }
    EditorChrome &chrome() const { return *m_chrome; }
    EditorLayers *layers() const { return m_layers; }

    bool hasDocument() const;
    QVariantList historyVersions() const;
    // The version history's actions (the top bar's history selector calls them).
    Q_INVOKABLE void selectHistoryVersion(const QString &versionID);
    Q_INVOKABLE void deleteHistoryVersion(const QString &versionID);
    // The configuration's name in an exported package, else "Sarn.Kelm".
    QString applicationName() const;
    QString versionDescription() const;
    bool isDocumentRendered() const;
    bool isSarnFullscreen() const;
    WindowDialogs *dialogs() const { return m_dialogs; }
    WindowCommandRegistry *commands() const { return m_commands; }
    SarnErrorNotice *errorNotice() const { return m_notice; }
    QVariantList menus() const { return m_menus->variant(); }
    SarnMenuListModel *menuModel() const { return m_menus->model(); }
    SarnWindowFileDropReceiver *dropReceiver() const { return m_dropReceiver; }
    DocumentInfoController *documentInfo() const { return m_documentInfo; }
    SidebarPanelModel *sidebarPanel() const;
    ManageControlsModel *manageControls() const;
    EditorSidebar &sidebar() const { return *m_sidebar; }
    GridBadge *gridBadge() const { return m_gridBadge.get(); }
    CanvasOverlayGuides *overlayGuides() const { return &m_state->overlayGuides(); }
    ResolutionBadge *resolutionBadge() const { return m_resolutionBadge.get(); }
    EditorTopBarModel *topBarModel() const { return m_topBar.get(); }
    PostEffectsModel *postEffects() const;
    EditorTopBarModel &topBar() const { return *m_topBar; }
    OverlayTools *overlayTools() const { return m_overlayTools.get(); }
    WindowCapture *capture() const { return m_capture; }
    // The progress of a save to the library or of a public link, shown by the bar's pill.
    AccountSaveProgress &accountSaveProgress() const { return *m_accountSaveProgress; }
    NativeOverlayOptionsPanel *overlayOptions() const { return m_overlayOptions.get(); }
    WindowAccount *account() const { return m_account; }
    // The window's cloud work: its cloud flows and the update card's send (none in a local-only
    // run), the preview media a loaded document lacks (none in a standalone package).
    WindowCloud &cloud() const { return *m_cloud; }
    WebExportSheet *webExportSheet() const;
    StandaloneExportSheet *standaloneExportSheet() const;
    StandaloneExportFlow &standaloneExport() const { return m_exports->standalone(); }
    WebExportFlow &webExport() const { return m_exports->web(); }
    ProjectionMode *projection() const { return m_projection; }
    HomeScreen *home() const;
    SarnRemoteApprovals *remoteApprovals() const;
    // The window's frame mirror, and casting it: what projection mode asks for.
    FrameMirrorController &frameMirror() const { return *m_mirror; }
    FrameMirrorCasting &mirrorCasting() const;
    // Opens the document info popover for the open local or gallery document.
    Q_INVOKABLE void presentDocumentInfo();

    // The window hosting this view, told at least once after it exists.
    Q_INVOKABLE void attachHostWindow(QQuickWindow *window);
    // Makes the renderer's web view in the engine that will make the window, and starts its
    // page, before the window's QML is made.
    void prepareCanvas(QQmlEngine &engine);
    // The item the renderer's web view fills.
    Q_INVOKABLE void attachCanvas(QQuickItem *container);
    Q_INVOKABLE void handleAppear();
    Q_INVOKABLE void handleDisappear();
    // Escape: leaves preview full screen, nothing else.
    Q_INVOKABLE void exitCommand() { exitPreviewFullscreen(); }
    // The top bar's sidebar button: unlike the menu command it needs no document and does not
    // leave preview full screen; the button is off, and this refuses, in a standalone package
    // without the sidebar.
    Q_INVOKABLE void toggleSidebar();

    bool isStandaloneMode() const;
    // A window not recorded yet is not the primary one. Only the primary window opens and saves.
    bool isPrimaryViewerWindow() const;
    // Both true whenever no standalone configuration is present.
    bool showsControlsSidebar() const;
    bool allowsFullscreen() const;

    // A .sarn file handed to the window: it opens on the next turn, after the save question.
    void openSarnFile(const QUrl &url);
    Q_INVOKABLE void openFileWithSavePrompt();
    // Ease-out of 0.18 s, leaving or entering the window's full screen too.
    void exitPreviewFullscreen();
    Q_INVOKABLE void enterPreviewFullscreen();
    // Asks the application to end: every window closes first, each after the save question
    // when it holds unsaved edits; a window kept open keeps the application running.
    void quitApplication();

    // Drains the open-URL queue when this window is the primary one.
    void processQueuedOpenURLs();
    // Opens the files the application was started with (waiting in the open-URL queue) in this
    // view before its window is made, or a standalone view's own document: the page, made
    // first, takes the document as soon as it is ready, and the window is made with the
    // document. Only a view without a window.
    void openLaunchFiles();
    bool isOpeningLaunchFile() const;
    // Whether closing the window now would drop unsaved edits.
    bool hasUnsavedEdits() const;
    // The desktop session is ending: asks about unsaved edits now and answers whether it may
    // end. Runs the event loop until the question is answered.
    bool confirmSessionEnd();

Q_SIGNALS:
    void documentChanged();
    void previewChanged();
    void presentationChanged();
    void menusChanged();
    // A check for updates the user asked for has ended; pageURL, when valid, is offered.
    void updateCheckFinished(const QString &title, const QString &text, const QUrl &pageURL);
    // The QML side shows the about panel.
    void aboutRequested();
    // The QML side puts the window into, or out of, the desktop's full screen.
    void windowFullScreenRequested(bool fullScreen);
    // The File menu's Open of a view whose program shows tool packages: the program asks for
    // one and shows it in a view of its own.
    void toolPackageChooserRequested();
    // The file the application was started with was read, or could not be.
    void launchFileOpened();

private:
    // The menus are made again from the window's state, then announced.
    void refreshMenus();
    class DocumentFlowsWindowAdapter;
    class PresentationRulesAdapter;
    class ProjectionOutputAdapter;
    class ProjectionWindowAdapter;
    class SidebarWindowAdapter;
    class TopBarWindowAdapter;

    SarnMainWindowSettings windowSettings() const { return m_settings.windowSettings(); }
    const std::optional<SarnStandaloneAppConfiguration> &standaloneConfiguration() const
    {
        return m_settings.standaloneConfiguration();
    }
    // The file the window stands for (the desktop may show it); empty without a local file.
    QString representedFilePath() const;
    void connectState();
    void showError(const QString &message);
    void registerWithDelegate();
    // Grows the window to its least size when it is smaller.
    void growToMinimumSize();
    // The window the menus address: the focused viewer window, else the primary one.
    bool isCommandTargetWindow() const override;
    QQmlEngine *windowQmlEngine() const override;

    // The panels, alerts and notice come first: every editor session of the window is made with
    // them.
    WindowDialogs *m_dialogs = nullptr;
    SarnErrorNotice *m_notice = nullptr;
    // Ends sidebar drags when the mouse button goes up anywhere in the application.
    ApplicationMouseUpWatch *m_mouseUpWatch = nullptr;
    // Registers the commands of the window's own presentation and of the application.
    void registerWindowCommands();
    // The window entered or left the desktop's full screen.

    std::unique_ptr<MainWindowState> m_state;
    SarnPreferencesStore &m_preferences;
    std::unique_ptr<WindowMenus> m_menus;
    LiveWindowSettings m_settings;
    // Made before and dropped after the sidebar, which reads the area's width.
    std::unique_ptr<EditorLayout> m_layout;
    std::unique_ptr<EditorChrome> m_chrome;
    EditorLayers *m_layers = nullptr;
    WindowCommandRegistry *m_commands = nullptr;
    std::unique_ptr<DocumentFlowsWindowAdapter> m_flowsWindow;
    std::unique_ptr<DocumentFileFlows> m_flows;
    std::unique_ptr<VersionActions> m_versions;
    std::unique_ptr<DocumentRenaming> m_renaming;
    // Asks before the window closes with unsaved edits.
    std::unique_ptr<WindowClosing> m_closing;
    // Undo and Redo in a field that edits the document as it is typed are the window's.
    std::unique_ptr<DocumentFieldUndoKeys> m_fieldUndoKeys;
    DocumentInfoController *m_documentInfo = nullptr;
    std::unique_ptr<SidebarWindowAdapter> m_sidebarWindow;
    std::unique_ptr<EditorSidebar> m_sidebar;
    // The devices' inputs, to the open session while the window lives.
    std::unique_ptr<ExternalControlRouting> m_externalControls;
    std::unique_ptr<GridBadge> m_gridBadge;
    // Calls the sidebar's resolution operations: made after and dropped before it.
    std::unique_ptr<ResolutionBadge> m_resolutionBadge;
    std::unique_ptr<AccountSaveProgress> m_accountSaveProgress;
    std::unique_ptr<TopBarWindowAdapter> m_topBarWindow;
    std::unique_ptr<EditorTopBarModel> m_topBar;
    std::unique_ptr<NativeOverlayOptionsPanel> m_overlayOptions;
    std::unique_ptr<OverlayTools> m_overlayTools;
    WindowCapture *m_capture = nullptr;
    std::unique_ptr<RendererPump> m_renderer;
    // After the pump, so that a new session reaches the pump before projection's reset record.
    std::unique_ptr<ProjectionWindowAdapter> m_projectionWindow;
    std::unique_ptr<ProjectionOutputAdapter> m_projectionOutput;
    ProjectionMode *m_projection = nullptr;
    // Owned by the pump.
    WindowCanvasAttachment *m_canvas = nullptr;
    // Its page listens to the same session as the renderer's.
    FrameMirrorController *m_mirror = nullptr;
    SarnWindowFileDropReceiver *m_dropReceiver = nullptr;
    QPointer<QQuickWindow> m_window;
    WindowAccount *m_account = nullptr;
    // The cloud save and public link, the preview backfill and the tool update, over the
    // window's captures and document flows.
    WindowCloud *m_cloud = nullptr;
    ApplicationCommands *m_applicationCommands = nullptr;
    std::unique_ptr<PresentationRulesAdapter> m_presentationRules;
    WindowPresentationCommands *m_presentationCommands = nullptr;
    std::unique_ptr<DocumentOpenGate> m_openGate;
    // The standalone sheet's picture of the canvas: made before and dropped after the exports.
    std::unique_ptr<WindowCanvasIcon> m_canvasIcon;
    std::unique_ptr<WindowExports> m_exports;
    // The home screen over the window's documents, account and commands.
    WindowHome *m_home = nullptr;
    bool m_isDrainingQueue = false;
};

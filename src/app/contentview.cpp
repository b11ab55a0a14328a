#include "contentview.h"

#include "accountopengate.h"
#include "applicationcommands.h"
#include "contentviewadapters.h"
#include "phoneremotewindows.h"
#include "windowcanvasattachment.h"
#include "windowcanvasicon.h"
#include "windowcloud.h"
#include "windowhome.h"
#include "windowpresentationcommands.h"

#include <account/accountservices.h>
#include <account/authclient.h>
#include <app/capture/canvaspicturefeed.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/videorecordingflow.h>
#include <app/documents/documentflows.h>
#include <app/documents/documentinfo.h>
#include <app/documents/documentrenaming.h>
#include <app/documents/standaloneexportflow.h>
#include <app/documents/versionactions.h>
#include <app/documents/webexportflow.h>
#include <app/documents/windowclosing.h>
#include <app/mirror/framemirrorcontroller.h>
#include <app/overlays/overlayoptionspanel.h>
#include <app/shell/appdelegate.h>
#include <app/shell/documentfieldundokeys.h>
#include <app/shell/openurlqueue.h>
#include <app/shell/sarnfileurl.h>
#include <app/shell/softwareupdatecontroller.h>
#include <app/window/accountsaveprogress.h>
#include <app/window/editorchrome.h>
#include <app/window/editorlayers.h>
#include <app/window/editorlayout.h>
#include <app/window/editorsidebar.h>
#include <app/window/editortopbar.h>
#include <app/window/externalcontrolrouting.h>
#include <app/window/hostwindow.h>
#include <app/window/rendererpump.h>
#include <app/window/sidebarratiotypography.h>
#include <app/window/sidebarwindow.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/sidebar/managecontrolsmodel.h>
#include <editor/sidebar/posteffectsmodel.h>
#include <editor/sidebar/sidebardragdrop.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <export/standaloneruntime.h>
#include <files/recentsarnfilestore.h>
#include <input/externalcontrolinputs.h>
#include <platform/desktopmotion.h>
#include <remote/phoneremote.h>
#include <remote/remoteapprovals.h>
#include <runtime/editorruntime.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

ContentView::ContentView(SarnPreferencesStore &preferences,
                         std::optional<SarnStandaloneAppConfiguration> packageConfiguration,
                         QObject *parent)
    : ContentView(preferences, SarnMainViewMode{.standaloneConfiguration = packageConfiguration},
                  parent)
{}

ContentView::ContentView(SarnPreferencesStore &preferences, SarnMainViewMode mode, QObject *parent)
    : QObject(parent)
    , m_dialogs(new WindowDialogs(this))
    , m_notice(new SarnErrorNotice(EditorClock::system(), this))
    , m_mouseUpWatch(new ApplicationMouseUpWatch(this))
    , m_state(std::make_unique<MainWindowState>(
          SarnSessionEnvironment{.clock = EditorClock::system(),
                                 .assetPanels = *m_dialogs,
                                 .notices = *m_notice,
                                 .mouseUpWatch = m_mouseUpWatch,
                                 .isStandaloneMode = mode.standaloneConfiguration.has_value()}))
    , m_preferences(preferences)
    , m_settings(*m_state, preferences, mode.standaloneConfiguration)
    , m_layout(std::make_unique<EditorLayout>(*m_state, preferences, m_settings))
    , m_chrome(std::make_unique<EditorChrome>(*m_state, preferences, m_settings))
    , m_layers(new EditorLayers(*m_layout, *m_state, m_settings, this))
    , m_commands(new WindowCommandRegistry(this))
    , m_dropReceiver(new SarnWindowFileDropReceiver(this))
{
    // The menus are made once per change, however many readers ask (first in line, so every
    // later receiver of the signal reads the new list).
    m_menus = std::make_unique<WindowMenus>(
        WindowMenus::Sources{*m_commands, m_settings, m_preferences,
                             static_cast<const CommandTargetWindow &>(*this),
                             // The window makes its account below on just these terms.
                             SarnAccountServices::shared() && !isStandaloneMode()
                                 ? QString()
                                 : SarnAccountServices::unavailableReason(),
                             mode.opensToolPackages && isStandaloneMode()},
        this);
    connect(m_commands, &WindowCommandRegistry::availabilityChanged, this,
            &ContentView::refreshMenus);

    // The gates of the window's commands. File commands act only in the primary window; the
    // others in the window whose menu or shortcut was used.
    const WindowCommandRegistry::Gate notStandalone = [this] { return !isStandaloneMode(); };
    const WindowCommandRegistry::Gate primary = [this] { return isPrimaryViewerWindow(); };
    const WindowCommandRegistry::Gate document = [this] { return hasDocument(); };
    using C = WindowCommand;

    m_flowsWindow = std::make_unique<DocumentFlowsWindowAdapter>(*this);
    m_flows = std::make_unique<DocumentFileFlows>(*m_state, *m_dialogs, *m_notice, m_preferences,
                                                  *m_flowsWindow);
    DocumentFileFlows &flows = *m_flows;
    connect(&flows, &DocumentFileFlows::launchFileOpened, this, &ContentView::launchFileOpened);
    // A program that shows tool packages opens another one in a view of its own.
    if (mode.opensToolPackages && isStandaloneMode())
        m_commands->add(C::OpenPanel, {},
                        [this](const QUrl &) { Q_EMIT toolPackageChooserRequested(); });
    else
        m_commands->add(C::OpenPanel, {notStandalone, primary},
                        [&flows](const QUrl &) { flows.openFileWithSavePrompt(); });
    flows.addCommands(*m_commands, {notStandalone, primary}, document);
    // With a hosted service configured, opening a document waits for a signed-in account; a
    // local-only run opens at once and offers no account command (the menu says why).
    if (SarnAccountServices *services = SarnAccountServices::shared();
        services && !isStandaloneMode()) {
        m_account = new WindowAccount(services->auth(), services->webAPI(),
                                      services->settings().siteURL, this);
        m_openGate = std::make_unique<AccountOpenGate>(*m_account, flows);
        m_commands->add(C::Account, {}, [this](const QUrl &) { m_account->presentAccountSheet(); });
        // A session the service no longer knows: said once; the window shows itself signed out
        // and keeps the open document as it is.
        connect(m_account, &WindowAccount::sessionEnded, this,
                [this] { m_notice->presentError(SarnDesktopAccountError::sessionEnded()); });
        // Signed in again, that notice is out of date.
        connect(&m_account->auth(), &AuthClient::currentUserChanged, this, [this] {
            if (m_account->auth().currentUser() &&
                m_notice->message() == SarnDesktopAccountError::sessionEnded().errorDescription())
                m_notice->clearErrorNotice();
        });
    }
    // A document loaded from a file grows the window that shows it.
    connect(m_flows.get(), &DocumentFileFlows::documentLoaded, this,
            [this](bool preservesWindowFrame) {
                AppDelegate::sizeMainWindowForLoadedDocument(m_window, preservesWindowFrame);
            });
    m_versions = std::make_unique<VersionActions>(*m_state, *m_dialogs, *m_notice, *m_flows);
    m_renaming = std::make_unique<DocumentRenaming>(*m_state, *m_dialogs, *m_notice);
    m_closing = std::make_unique<WindowClosing>(*m_state, *m_flows);
    m_fieldUndoKeys = std::make_unique<DocumentFieldUndoKeys>(*m_commands);
    m_documentInfo = new DocumentInfoController(*m_state, *m_dialogs, *m_notice, *m_renaming,
                                                FileTagAccess::system(), this);
    SidebarWindowMode sidebarMode;
    sidebarMode.isStandaloneMode = isStandaloneMode();
    if (standaloneConfiguration())
        sidebarMode.standaloneAppName = standaloneConfiguration()->appName;
    m_sidebarWindow = std::make_unique<SidebarWindowAdapter>(*this);
    m_sidebar = std::make_unique<EditorSidebar>(*m_state, *m_sidebarWindow, std::move(sidebarMode),
                                                *m_dialogs, m_preferences);
    m_externalControls = std::make_unique<ExternalControlRouting>(m_state->current(),
                                                                  ExternalControlInputs::shared());
    // An exported package's layout is fixed: it has no Manage Controls sheet.
    m_commands->add(C::ManageControls, {document, notStandalone},
                    [this](const QUrl &) { m_sidebar->presentManageControls(); });
    m_gridBadge = std::make_unique<GridBadge>(*m_state, m_preferences);
    m_commands->add(C::GridOptions, {document}, [this](const QUrl &) { m_gridBadge->present(); });
    m_resolutionBadge = std::make_unique<ResolutionBadge>(
        *m_state, m_settings, m_sidebar->ratioTypography(), EditorClock::system());
    m_commands->add(C::ResolutionOptions, {document},
                    [this](const QUrl &) { m_resolutionBadge->present(); });
    m_dropReceiver->setIsEnabled(!isStandaloneMode());
    connect(m_dropReceiver, &SarnWindowFileDropReceiver::openURLRequested, m_flows.get(),
            &DocumentFileFlows::openDroppedFileURL);
    m_accountSaveProgress = std::make_unique<AccountSaveProgress>();
    m_topBarWindow = std::make_unique<TopBarWindowAdapter>(*this);
    m_topBar = std::make_unique<EditorTopBarModel>(*m_state, m_preferences, m_settings, *m_commands,
                                                   *m_topBarWindow, *m_accountSaveProgress);
    if (!m_account)
        m_topBar->setAccountUnavailableReason(SarnAccountServices::unavailableReason());
    m_overlayOptions = std::make_unique<NativeOverlayOptionsPanel>(*m_state, *m_layout);
    m_overlayTools = std::make_unique<OverlayTools>(*m_state, *m_dialogs, *m_notice, m_settings);
    m_capture = new WindowCapture(m_state->current(), m_preferences, m_settings, *m_dialogs,
                                  *m_notice, *m_layers, EditorClock::system(), this);
    m_cloud = new WindowCloud({.state = *m_state,
                               .settings = m_settings,
                               .account = m_account,
                               .progress = *m_accountSaveProgress,
                               .notice = *m_notice,
                               .dialogs = *m_dialogs,
                               .capture = *m_capture,
                               .flows = *m_flows,
                               .sidebar = *m_sidebar,
                               .isStandaloneMode = isStandaloneMode()},
                              *m_commands, {notStandalone, primary, document}, this);
    // A still of the open document without the badge the still button shows; a recording started
    // or stopped, the primary window's only.
    m_capture->addCommands(*m_commands, document, primary);
    // The web exports: HTML and React through the sheet and the renderer page; the standalone
    // package through its sheet and the exporter's worker. An exported tool exports nothing.
    m_canvasIcon = std::make_unique<WindowCanvasIcon>(*m_state, m_settings, *m_capture, *m_notice);
    m_cloud->listenTo(*m_canvasIcon);
    m_exports = std::make_unique<WindowExports>(*m_state, *m_dialogs, *m_notice, *m_commands,
                                                QList{document, notStandalone}, m_canvasIcon.get());
    // A recording running when the window closes is stopped and saved first.
    m_closing->setWork(m_capture);
    connect(m_capture->state(), &CaptureRecordingController::stillCaptureChanged, this, [this] {
        m_topBar->setIsStillCapturePending(m_capture->state()->isStillCapturePending());
    });
    m_renderer = std::make_unique<RendererPump>(*m_state, m_settings, m_preferences);
    m_cloud->listenTo(*m_renderer);
    m_canvas = new WindowCanvasAttachment(*m_state, *m_renderer, *m_capture, *m_sidebar, *m_flows,
                                          *m_exports, *m_notice, this);
    // The frame mirror: the canvas picture in a window of its own, or cast to a display from the
    // top bar's display menu.
    m_mirror = new FrameMirrorController(*m_state, m_settings, m_preferences, *m_notice, this);
    m_commands->add(C::LivePreviewWindow, {document},
                    [this](const QUrl &) { m_mirror->showFrameMirrorWindow(); });
    m_commands->add(C::StopCasting, {[this] { return !m_mirror->castingDisplayID().isEmpty(); }},
                    [this](const QUrl &) { m_mirror->stopCasting(); });
    connect(m_mirror, &FrameMirrorController::castDisplaysChanged, m_topBar.get(),
            &EditorTopBarModel::refreshCastDisplays);
    connect(m_mirror, &FrameMirrorController::castingChanged, this, [this] {
        m_topBar->refreshCastDisplays();
        m_commands->refresh();
    });
    // While a screen capture films the window: no chrome, square corners, the sidebar on its
    // side and no overlay editing on the canvas.
    connect(m_capture->state(), &CaptureRecordingController::isUsingStreamCaptureChanged, this,
            [this] {
                const bool filming = m_capture->state()->isUsingStreamCapture();
                m_layout->setIsUsingStreamCapture(filming);
                m_layers->setIsUsingStreamCapture(filming);
                m_renderer->setIsUsingStreamCapture(filming);
                m_sidebar->refreshPanelInputs();
            });
    connect(m_renderer.get(), &RendererPump::isDocumentRenderedChanged, this,
            &ContentView::previewChanged);
    // Projection mode; without a document its command says why it cannot start. Its output
    // goes to the frame mirror too, cast to another display when there is one.
    m_projectionWindow = std::make_unique<ProjectionWindowAdapter>(*this);
    m_projection = new ProjectionMode(*m_state, *m_notice, *m_projectionWindow, this);
    m_projectionOutput = std::make_unique<ProjectionOutputAdapter>(*this);
    m_projection->setPresentation(m_projectionOutput.get());
    // The mirror shows the canvas picture, and projection's surfaces drawn from it.
    m_mirror->setCanvasOutput(m_capture->pictureFeed(), m_projection);
    // While projection shows the canvas picture in place of the canvas, overlays are not
    // edited on it. (The picture never holds an overlay's handles or the grid: the window draws
    // them over the canvas, outside the page.)
    connect(m_projection, &ProjectionMode::isPresentedChanged, this,
            [this] { m_renderer->setIsCanvasShownElsewhere(m_projection->isPresented()); });
    m_commands->add(C::ToggleProjectionMode, {}, [this](const QUrl &) { m_projection->toggle(); });
    connectState();
    registerWindowCommands();
    m_home = new WindowHome(*m_commands, *m_flows, *m_notice, m_account, isStandaloneMode(), this);
    // A cloud document's title, changed in its info popover, renames its library item.
    if (m_account)
        m_documentInfo->setCloudRenaming(m_home);
    m_cloud->listenTo(*m_home);
    // The desktop notice the user clicked brings its window forward.
    connect(m_home, &WindowHome::noticeClicked, this, [this] {
        if (!m_window)
            return;
        if (m_window->visibility() == QWindow::Minimized)
            m_window->showNormal();
        m_window->raise();
        m_window->requestActivate();
    });
    // The panel follows the area's width and the window's colours.
    connect(m_layout.get(), &EditorLayout::areaWidthChanged, m_sidebar.get(),
            &EditorSidebar::refreshPanelInputs);
    connect(m_chrome.get(), &EditorChrome::colorsChanged, m_sidebar.get(),
            &EditorSidebar::refreshPanelInputs);
    connect(&SarnDesktopMotion::shared(), &SarnDesktopMotion::reduceMotionChanged, m_sidebar.get(),
            &EditorSidebar::refreshPanelInputs);
    // The loading surface is drawn for the window's colour scheme.
    connect(m_chrome.get(), &EditorChrome::colorsChanged, m_layers, &EditorLayers::refresh);
    // The File menu's enabled items follow the window the menus address, and the commands whether
    // this one is the primary window.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ContentView::refreshMenus);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_commands,
            &WindowCommandRegistry::refresh);
    // Files handed to the application wait in the queue until the primary window takes them.
    connect(&SarnViewerOpenURLQueue::notifier(), &SarnViewerOpenURLQueueNotifier::urlsPending, this,
            &ContentView::processQueuedOpenURLs);
}

void ContentView::refreshMenus()
{
    // Before the announcement: the QML that reads the menus (the shortcuts among them) hears a
    // signal before any slot connected to it, and would read the last ones.
    m_menus->invalidate();
    Q_EMIT menusChanged();
}

HomeScreen *ContentView::home() const
{
    return m_home->screen();
}

ContentView::~ContentView()
{
    PhoneRemoteWindows::shared().windowHidden(this);
    // Its page goes before the state it shows.
    delete m_mirror;
    m_mirror = nullptr;
    // The cloud work still under way ends while the captures, flows and state it calls are there.
    delete m_cloud;
    m_cloud = nullptr;
}

void ContentView::connectState()
{
    MainWindowState &s = *m_state;
    CurrentSession &current = s.current();
    connect(&current, &CurrentSession::documentChanged, this, [this] {
        const auto &document = m_state->session().document();
        m_notice->setDocumentFileName(document ? sarn::noticeFileName(*document) : QString());
        Q_EMIT documentChanged();
        registerWithDelegate();
        m_commands->refresh();
    });
    connect(&s.presentation(), &WindowPresentation::isSarnFullscreenChanged, this,
            &ContentView::presentationChanged);
    connect(&m_preferences, &SarnPreferencesStore::recentFilesStorageChanged, this,
            &ContentView::refreshMenus);
    // Queued: a load or save records the recent file after the document changes.
    connect(&current, &CurrentSession::documentChanged, this, &ContentView::refreshMenus,
            Qt::QueuedConnection);
    connect(&current, &CurrentSession::dirtyChanged, this, &ContentView::registerWithDelegate);
}

// --- Presentation values ------------------------------------------------------------------

bool ContentView::hasDocument() const
{
    return m_state->session().document().has_value();
}

QString ContentView::applicationName() const
{
    return standaloneConfiguration() ? standaloneConfiguration()->appName : u"Sarn.Kelm"_s;
}

QString ContentView::versionDescription() const
{
    return SarnSoftwareUpdateController::versionDescription(SarnAppVersionTexts::ofThisBuild());
}

QString ContentView::representedFilePath() const
{
    return SarnHostWindowConfiguration::fromWindow(*m_state, windowSettings())
        .representedFilePath.value_or(QString());
}

StandaloneExportSheet *ContentView::standaloneExportSheet() const
{
    return m_exports->standalone().sheet();
}

WebExportSheet *ContentView::webExportSheet() const
{
    return m_exports->web().sheet();
}

PostEffectsModel *ContentView::postEffects() const
{
    return m_sidebar->postEffectsPopover();
}

void ContentView::presentDocumentInfo()
{
    if (const auto &document = m_state->session().document(); document && !isStandaloneMode())
        m_documentInfo->presentDocumentInfo(*document);
}

QVariantList ContentView::historyVersions() const
{
    return m_versions->historyEntries(windowSettings().allowsHistorySelection());
}

void ContentView::selectHistoryVersion(const QString &versionID)
{
    m_versions->selectHistoryVersion(versionID);
}

void ContentView::deleteHistoryVersion(const QString &versionID)
{
    m_versions->deleteHistoryVersion(versionID);
}

bool ContentView::isSarnFullscreen() const
{
    return m_state->presentation().isSarnFullscreen();
}

// --- Window ---------------------------------------------------------------------------------

void ContentView::attachHostWindow(QQuickWindow *window)
{
    if (!window)
        return;
    if (m_window != window) {
        m_window = window;
        m_closing->attach(window);
        m_fieldUndoKeys->attach(window);
        m_overlayOptions->attachWindow(window);
        m_overlayTools->attachWindow(window);
        m_mirror->attachHostWindow(window);
        m_externalControls->startDevicesAfterFirstFrameOf(*window);
        // Phones follow the window the user was in last.
        connect(window, &QWindow::activeChanged, this, [this] {
            if (!m_window || !m_window->isActive())
                return;
            PhoneRemoteWindows::shared().windowActivated(this);
            // The account record follows a sign-in or sign-out made in another window; the
            // cloud library catches up with changes made elsewhere.
            if (m_account)
                m_account->refreshDesktopAccount(false);
            m_home->library().syncNow();
        });
        // A window smaller than its new least size (the home's once a document closes, the top
        // bar's once the sidebar is pinned) grows to it about its centre: the window system
        // leaves a window its size when only the limit changes.
        for (auto signal : {&QWindow::minimumWidthChanged, &QWindow::minimumHeightChanged})
            connect(window, signal, this, &ContentView::growToMinimumSize, Qt::QueuedConnection);
        connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState windowState) {
            if (windowState == Qt::WindowFullScreen)
                m_presentationCommands->windowFullScreenChanged(true);
            else if (m_state->presentation().isWindowFullScreen())
                m_presentationCommands->windowFullScreenChanged(false);
        });
    }
    registerWithDelegate();
}

void ContentView::growToMinimumSize()
{
    if (!m_window || m_window->windowStates() &
                         (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QMarginsF margins(m_window->frameMargins());
    const auto frame = SarnHostWindowConfiguration::grownFrame(
        QSizeF(m_window->size()), QSizeF(m_window->minimumSize()),
        QRectF(m_window->frameGeometry()), margins);
    if (frame)
        m_window->setGeometry(frame->marginsRemoved(margins).toRect());
}

void ContentView::registerWithDelegate()
{
    if (!m_window)
        return;
    // The window stands for the open file where the desktop shows that.
    m_window->setFilePath(representedFilePath());
    AppDelegate::registerViewerWindow(m_window, hasDocument(),
                                      m_state->runtime().isDocumentDirty());
    m_commands->refresh();
    processQueuedOpenURLs();
}

void ContentView::prepareCanvas(QQmlEngine &engine)
{
    m_canvas->prepare(engine);
}

void ContentView::attachCanvas(QQuickItem *container)
{
    m_canvas->attach(container);
}

RendererView *ContentView::rendererView() const
{
    return m_canvas->rendererView();
}

bool ContentView::isDocumentRendered() const
{
    return m_renderer->isDocumentRendered();
}

void ContentView::handleAppear()
{
    // An exported package shows its own icon.
    if (const auto iconURL = SarnStandaloneRuntime::bundledIconURL(standaloneConfiguration())) {
        const QIcon icon(iconURL->toLocalFile());
        if (!icon.isNull())
            QGuiApplication::setWindowIcon(icon);
    }
    m_flows->loadEmbeddedStandaloneDocument();
    processQueuedOpenURLs();
    // The signed-in user's account record, for the panel, the home screen and the cloud flows.
    if (m_account)
        m_account->refreshDesktopAccount(false);
    // The phone remote runs while a window is shown, when the user has it on.
    PhoneRemoteWindows::shared().windowShown(this, m_state->current());
}

void ContentView::handleDisappear()
{
    PhoneRemoteWindows::shared().windowHidden(this);
    m_mirror->closeFrameMirrorWindow();
    m_renderer->dismantle();
}

SarnRemoteApprovals *ContentView::remoteApprovals() const
{
    return &SarnPhoneRemote::shared().approvals();
}

FrameMirrorCasting &ContentView::mirrorCasting() const
{
    return *m_mirror;
}

void ContentView::processQueuedOpenURLs()
{
    // Opening a file registers the window again, which asks for a drain: the running one
    // takes every URL already.
    if (m_isDrainingQueue || isStandaloneMode() || !isPrimaryViewerWindow())
        return;
    m_isDrainingQueue = true;
    m_flows->processQueuedOpenURLs();
    m_isDrainingQueue = false;
}

void ContentView::openLaunchFiles()
{
    // Before the window is made, so no drain of the queue (which needs the window) runs beside.
    if (m_window)
        return;
    // A standalone view's document is its own, whatever it was started with.
    if (isStandaloneMode())
        m_flows->loadEmbeddedStandaloneDocument();
    else
        m_flows->openLaunchFiles();
}

bool ContentView::isOpeningLaunchFile() const
{
    return m_flows->isOpeningLaunchFile();
}

void ContentView::showError(const QString &message)
{
    m_notice->presentErrorNotice(message);
}

// --- Gates ----------------------------------------------------------------------------------

bool ContentView::isStandaloneMode() const
{
    return standaloneConfiguration().has_value();
}

bool ContentView::isPrimaryViewerWindow() const
{
    return m_window && AppDelegate::isPrimaryViewerWindow(m_window);
}

QQmlEngine *ContentView::windowQmlEngine() const
{
    return m_window ? qmlEngine(m_window) : nullptr;
}

bool ContentView::isCommandTargetWindow() const
{
    return m_window && AppDelegate::isCommandTargetWindow(m_window);
}

bool ContentView::showsControlsSidebar() const
{
    return windowSettings().showsControlsSidebar();
}

bool ContentView::allowsFullscreen() const
{
    return windowSettings().allowsFullscreen();
}

// --- Operations -----------------------------------------------------------------------------

void ContentView::openSarnFile(const QUrl &url)
{
    m_flows->openSarnFile(url);
}

void ContentView::openFileWithSavePrompt()
{
    if (!isStandaloneMode())
        m_flows->openFileWithSavePrompt();
}

SidebarPanelModel *ContentView::sidebarPanel() const
{
    return m_sidebar->panel();
}

ManageControlsModel *ContentView::manageControls() const
{
    return m_sidebar->manageControls();
}

void ContentView::quitApplication()
{
    m_closing->requestQuit();
}

bool ContentView::hasUnsavedEdits() const
{
    return m_closing->hasUnsavedEdits();
}

bool ContentView::confirmSessionEnd()
{
    return m_closing->confirmSessionEnd();
}

void ContentView::registerWindowCommands()
{
    const WindowCommandRegistry::Gate notStandalone = [this] { return !isStandaloneMode(); };
    const WindowCommandRegistry::Gate document = [this] { return hasDocument(); };
    using C = WindowCommand;
    m_commands->add(C::Undo, {notStandalone},
                    [this](const QUrl &) { m_state->session().commands().undo(); });
    m_commands->add(C::Redo, {notStandalone},
                    [this](const QUrl &) { m_state->session().commands().redo(); });
    m_commands->add(C::ClearRecentFiles, {notStandalone}, [this](const QUrl &) {
        m_preferences.setRecentFilesStorage(RecentSarnFileStore::emptyStorageValue());
    });

    // The window's presentation: a package may leave the sidebar or the full screen out.
    m_presentationRules = std::make_unique<PresentationRulesAdapter>(*this);
    m_presentationCommands =
        new WindowPresentationCommands(*m_state, *m_commands, *m_presentationRules, this);
    connect(m_presentationCommands, &WindowPresentationCommands::windowFullScreenRequested, this,
            &ContentView::windowFullScreenRequested);

    // The settings window, the about panel and the update check.
    m_applicationCommands = new ApplicationCommands(
        *m_commands, isStandaloneMode(), static_cast<const WindowQmlEngine &>(*this), this);
    connect(m_applicationCommands, &ApplicationCommands::updateCheckFinished, this,
            &ContentView::updateCheckFinished);
    connect(m_applicationCommands, &ApplicationCommands::aboutRequested, this,
            &ContentView::aboutRequested);
    connect(m_capture, &WindowCapture::captureSettingsRequested, this,
            [this] { m_commands->perform(C::ExportSettings); });
    // Quit ends a standalone package too, from any window, with or without a document.
    m_commands->add(C::Quit, {}, [this](const QUrl &) { quitApplication(); });
}

void ContentView::enterPreviewFullscreen()
{
    m_presentationCommands->enterPreviewFullscreen();
}

void ContentView::exitPreviewFullscreen()
{
    m_presentationCommands->exitPreviewFullscreen();
}

void ContentView::toggleSidebar()
{
    m_presentationCommands->toggleSidebar();
}

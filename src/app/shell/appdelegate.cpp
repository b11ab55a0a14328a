/*
 * Keeps one process-wide list of viewer windows and elects a primary among them, so that opened
 * files and shared commands reach a single window. Registering a window drops dead records, stores
 * the new state, elects, and then closes empty extras, in that order, because each step reads what
 * the one before left. Lookups pass through currentPrimaryWindow(), which forgets a stale
 * election, or resolvePrimaryWindow(), which also makes a new one. Files and URLs bring the
 * primary window forward first and then go onto the open-URL queue.
 */
#include "appdelegate.h"

#include "openurlqueue.h"
#include "platform/securityscopedfileaccess.h"
#include "windowsizing.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QRectF>
#include <QWindow>

#include <algorithm>

namespace {

// A main window whose content has a minimum of its own (the QML main window declares
// "sarnChromeMinimumSize") combines the two itself; any other window takes the size directly.
void setChromeMinimumSize(QWindow *window, const QSize &size)
{
    // Asks the meta-object because setProperty() with an undeclared name would only create a
    // dynamic property and set no minimum.
    if (window->metaObject()->indexOfProperty("sarnChromeMinimumSize") >= 0)
        window->setProperty("sarnChromeMinimumSize", QSizeF(size));
    else
        window->setMinimumSize(size);
}

struct ViewerWindowRecord
{
    // Turns null when the window is destroyed, so a record can outlast its window until the next
    // pruning.
    QPointer<QWindow> window;
    bool containsDocument = false;
    bool isDocumentDirty = false;
};

struct WindowRegistry
{
    QList<ViewerWindowRecord> viewerWindows;
    QPointer<QWindow> primaryWindow;
    // The viewer window that had the focus last, standing in for the window system's main window.
    QPointer<QWindow> lastFocusedViewerWindow;

    // The connection captures this, so the registry must stay at one address. Without an
    // application at first use, no focus is followed, as the constructor runs only once.
    WindowRegistry()
    {
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [this](QWindow *w) {
                // Focus going to a panel, the settings window or nowhere keeps the previous viewer
                // window, which mainWindow() then falls back on.
                if (AppDelegate::isViewerMainWindow(w))
                    lastFocusedViewerWindow = w;
            });
    }
};

WindowRegistry &registry()
{
    static WindowRegistry state;
    return state;
}

// Looks the pointer up without dereferencing it; null gives false. A window that is hidden but not
// deleted still counts.
bool isApplicationWindow(const QWindow *window)
{
    return window && QGuiApplication::topLevelWindows().contains(window);
}

void pruneViewerWindows()
{
    registry().viewerWindows.removeIf(
        [](const ViewerWindowRecord &record) { return !isApplicationWindow(record.window); });
}

// The pointer leads into the list itself, so use it before anything appends or removes a record.
ViewerWindowRecord *recordOf(const QWindow *window)
{
    QList<ViewerWindowRecord> &records = registry().viewerWindows;
    const auto found = std::find_if(records.begin(), records.end(), [window](const auto &record) {
        return record.window == window;
    });
    return found == records.end() ? nullptr : &*found;
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{}

void AppDelegate::didFinishLaunching()
{
    // Made now, so that it follows the focus (the main window) from the start.
    registry();
    // Queued, so it runs from the event loop and also reaches windows created after this call but
    // before then.
    QMetaObject::invokeMethod(this, &AppDelegate::styleExistingWindows, Qt::QueuedConnection);
    // A viewer window taking the focus is the one becoming main.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, [](QWindow *window) {
            // The focus window is null when no window of the application has the focus.
            if (window)
                applyMainWindowChrome(window);
        });
}

bool AppDelegate::shouldHandleReopen()
{
    showPrimaryWindow();
    return true;
}

bool AppDelegate::openFile(const QString &path)
{
    showPrimaryWindow();
    // A relative path is taken from the current folder, as a file URL made from it would be.
    const QUrl url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(path));
    // Comes before queuing, so the bookmark call is already made when the URL is taken off the
    // queue.
    SecurityScopedFileAccess::rememberBookmark(url);
    SarnViewerOpenURLQueue::enqueue(url);
    return true;
}

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    showPrimaryWindow();
    for (const QUrl &url : urls) {
        SecurityScopedFileAccess::rememberBookmark(url);
        SarnViewerOpenURLQueue::enqueue(url);
    }
}

void AppDelegate::registerViewerWindow(QWindow *window, bool containsDocument, bool isDocumentDirty)
{
    if (!isViewerMainWindow(window))
        return;
    applyMainWindowChrome(window);

    pruneViewerWindows();
    if (ViewerWindowRecord *record = recordOf(window)) {
        record->containsDocument = containsDocument;
        record->isDocumentDirty = isDocumentDirty;
    } else {
        registry().viewerWindows.append({window, containsDocument, isDocumentDirty});
    }

    QWindow *primary = currentPrimaryWindow();
    // Looked up after the update above, so a primary window registering again is judged by its new
    // state. A primary window that has not registered yet has no record and counts as empty.
    const ViewerWindowRecord *primaryRecord = primary ? recordOf(primary) : nullptr;
    const bool primaryHoldsDocument = primaryRecord && primaryRecord->containsDocument;
    bool becomesPrimary = false;
    // A focused window takes over unless it is empty and the primary holds a document; an
    // unfocused one needs a document and an empty primary. For example, with A primary and empty,
    // B registering a document in the background wins; had A held a document, B would win only
    // with the focus.
    if (!primary)
        becomesPrimary = true;
    else if (window == keyWindow() || window == mainWindow())
        becomesPrimary = containsDocument || !primaryHoldsDocument;
    else
        becomesPrimary = containsDocument && !primaryHoldsDocument;
    if (becomesPrimary)
        registry().primaryWindow = window;

    // Must follow the election, which decides the window to spare. An empty, clean window that
    // lost is closed here, during its own registration.
    closeExtraViewerWindows();
}

bool AppDelegate::isPrimaryViewerWindow(QWindow *window)
{
    if (!isViewerMainWindow(window))
        return false;
    const QWindow *primary = currentPrimaryWindow();
    return !primary || primary == window;
}

bool AppDelegate::isPanel(const QWindow *window)
{
    if (!window)
        return false;
    // type() leaves out the hint flags, so a frameless or stay-on-top window is still judged by
    // its kind alone.
    switch (window->type()) {
    case Qt::Tool:
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

bool AppDelegate::isSettingsWindow(const QWindow *window)
{
    return window &&
           (window->objectName() == settingsWindowIdentifier || window->title() == settingsTitle);
}

bool AppDelegate::isViewerMainWindow(const QWindow *window)
{
    // Tested first, so a panel or settings window is refused even if it carries the main window's
    // object name.
    if (!window || isPanel(window) || isSettingsWindow(window))
        return false;
    if (window->objectName() == mainWindowIdentifier)
        return true;
    const QString title = window->title();
    const bool hasViewerTitle = title == viewerTitle || title.endsWith(viewerTitleSuffix);
    // An unset property reads as false, so a matching title alone is not enough.
    return hasViewerTitle && window->property(contentViewProperty).toBool();
}

void AppDelegate::applyMainWindowChrome(QWindow *window)
{
    if (!isViewerMainWindow(window))
        return;
    // From here on the object name identifies the window, so a later change of title does not by
    // itself make it stop being a viewer window.
    window->setObjectName(mainWindowIdentifier);
    setChromeMinimumSize(window, QSize(500, 600));
    window->setMaximumSize(largestWindowSize);
    // The frameless look with the window's own title area and buttons belongs to the window's
    // scene; nothing else to set on the window itself yet.
}

QWindow *AppDelegate::currentPrimaryWindow()
{
    pruneViewerWindows();
    WindowRegistry &state = registry();
    if (!state.primaryWindow)
        return nullptr;
    // Covers a window that is alive but no longer qualifies; the election is cleared, so it does
    // not return by itself if the window qualifies again.
    if (!isApplicationWindow(state.primaryWindow) || !isViewerMainWindow(state.primaryWindow)) {
        state.primaryWindow.clear();
        return nullptr;
    }
    return state.primaryWindow;
}

QWindow *AppDelegate::resolvePrimaryWindow()
{
    QWindow *resolved = currentPrimaryWindow();
    if (!resolved) {
        for (const ViewerWindowRecord &record : std::as_const(registry().viewerWindows)) {
            // The records keep the order of registration, so the earliest window with a document
            // wins.
            if (record.window && record.containsDocument && isViewerMainWindow(record.window)) {
                resolved = record.window;
                break;
            }
        }
    }
    if (!resolved) {
        for (QWindow *candidate : {keyWindow(), mainWindow()}) {
            if (isViewerMainWindow(candidate)) {
                resolved = candidate;
                break;
            }
        }
    }
    if (!resolved) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        const auto found = std::find_if(windows.cbegin(), windows.cend(), isViewerMainWindow);
        if (found != windows.cend())
            resolved = *found;
    }
    // Also stores null when nothing was found, leaving the next registered viewer window to become
    // primary.
    registry().primaryWindow = resolved;
    return resolved;
}

void AppDelegate::closeExtraViewerWindows()
{
    const QWindow *primary = currentPrimaryWindow();
    if (!primary)
        return;
    // A copy: closing a window can bring its own registration back in here.
    const QList<ViewerWindowRecord> records = registry().viewerWindows;
    for (const ViewerWindowRecord &record : records) {
        QWindow *window = record.window;
        // The null test is repeated for each record because closing one window may destroy another
        // still in the copy. Unsaved changes keep a window open even when it is recorded without a
        // document.
        if (!window || window == primary || record.containsDocument || record.isDocumentDirty)
            continue;
        // Panels and the settings window fail the viewer-window test too.
        if (isViewerMainWindow(window))
            window->close();
    }
    pruneViewerWindows();
}

void AppDelegate::showPrimaryWindow()
{
    // The shared colour panel is hidden here once the app has one.
    closeExtraViewerWindows();
    // Activating the application is asking for the focus of its window; without a window there
    // is nothing to activate.
    if (QWindow *window = resolvePrimaryWindow()) {
        // Shown before being raised, since the elected window may be hidden; activation is only a
        // request to the window system.
        window->show();
        window->raise();
        window->requestActivate();
    }
}

std::optional<QRectF> AppDelegate::usableScreenFrame(const QWindow *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return sarn::usableScreenFrame(screen);
}

void AppDelegate::sizeMainWindowForLoadedDocument(QWindow *loadingWindow, bool preservesFrame)
{
    // The window that loaded the document grows, not whichever window is primary.
    QWindow *window = isApplicationWindow(loadingWindow) && isViewerMainWindow(loadingWindow)
                          ? loadingWindow
                          : resolvePrimaryWindow();
    if (!window)
        return;
    // Done before the early return, so a window that keeps its frame still gets its name and size
    // limits.
    applyMainWindowChrome(window);
    if (preservesFrame)
        return;

    // Follows applyMainWindowChrome(), which would otherwise put its 500 by 600 minimum back.
    setChromeMinimumSize(window, sarn::WindowSizing::minimumSize.toSize());
    window->setMaximumSize(largestWindowSize);
    const QMarginsF margins(window->frameMargins());
    const auto frame =
        sarn::enlargedWindowFrame(QSizeF(window->size()), QRectF(window->frameGeometry()), margins,
                                  usableScreenFrame(window));
    // setGeometry() takes the area inside the frame, so the margins come off first: with 30 on top
    // and none elsewhere, a frame of 800 by 930 gives 800 by 900. Without a result the window
    // stays as it is.
    if (frame)
        window->setGeometry(frame->marginsRemoved(margins).toRect());
}

bool AppDelegate::isCommandTargetWindow(QWindow *window)
{
    if (!isViewerMainWindow(window))
        return false;
    // While one viewer window has the focus, the others refuse commands, the primary included.
    // With the focus on the settings window, the primary one answers.
    QWindow *key = keyWindow();
    if (isViewerMainWindow(key))
        return key == window;
    return isPrimaryViewerWindow(window);
}

QWindow *AppDelegate::keyWindow()
{
    return QGuiApplication::focusWindow();
}

QWindow *AppDelegate::mainWindow()
{
    QWindow *key = keyWindow();
    if (isViewerMainWindow(key))
        return key;
    QWindow *last = registry().lastFocusedViewerWindow;
    return isApplicationWindow(last) && isViewerMainWindow(last) ? last : nullptr;
}

void AppDelegate::styleExistingWindows()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows)
        applyMainWindowChrome(window);
}

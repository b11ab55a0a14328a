// The application delegate and the process-wide registry of viewer windows.
//
// The registry remembers, for each viewer window, whether it holds a document and whether that
// document has unsaved changes, elects one primary viewer window (the only one that acts on the
// open and save requests and drains the open-URL queue), and closes the other viewer windows
// that hold nothing.
//
// How the window system's notions map onto Qt here:
// - identifier: QWindow::objectName(); title: QWindow::title();
// - a panel: a window of type Qt::Tool, Qt::Popup, Qt::ToolTip or Qt::SplashScreen (floating
//   helpers that are never documents; dialogs are ordinary windows);
// - "has a content view controller": the dynamic property "sarnHasContentView" is true (set by
//   the main window's scene);
// - the application's windows: QGuiApplication::topLevelWindows(), in that order;
// - key window: QGuiApplication::focusWindow(); main window: the key window when it is a viewer
//   window, else the viewer window that was focused last.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QRectF;
class QWindow;

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static inline const QString mainWindowIdentifier = QStringLiteral("SarnViewerMainWindow");
    static inline const QString settingsWindowIdentifier =
        QStringLiteral("SarnViewerSettingsWindow");
    static inline const QString viewerTitle = QStringLiteral("Sarn.Kelm");
    // A document's window: its title, then this.
    static inline const QString viewerTitleSuffix = QStringLiteral(" \u2014 Sarn.Kelm");
    static inline const QString settingsTitle = QStringLiteral("Settings");
    static constexpr const char *contentViewProperty = "sarnHasContentView";
    // The largest size a window takes (QWindow's own default maximum): no upper bound.
    static constexpr QSize largestWindowSize{(1 << 24) - 1, (1 << 24) - 1};

    explicit AppDelegate(QObject *parent = nullptr);

    // Delegate callbacks.
    // Styles the existing windows (queued), re-applies the chrome whenever a viewer window gets
    // the focus, and sizes the window that loaded a document. The observers live as
    // long as this delegate, which the application keeps for the whole run.
    void didFinishLaunching();
    // Brings the primary window forward; true, so the rest of the reopen handling runs too.
    bool shouldHandleReopen();
    // Queues the file for the main window. Always true: the open flow judges the file later.
    bool openFile(const QString &path);
    // Brings the primary window forward once, then remembers and queues each URL in order.
    void openURLs(const QList<QUrl> &urls);

    // Type-level registry.
    // Records the state of a viewer window, elects the primary window and closes empty extras.
    static void registerViewerWindow(QWindow *window, bool containsDocument, bool isDocumentDirty);
    // True for the primary window, and for any viewer window while there is no primary window.
    static bool isPrimaryViewerWindow(QWindow *window);
    // The window menu commands other than the file commands address: the focused viewer
    // window, else the primary one while no viewer window has focus.
    static bool isCommandTargetWindow(QWindow *window);
    static bool isViewerMainWindow(const QWindow *window);
    static bool isSettingsWindow(const QWindow *window);
    static bool isPanel(const QWindow *window);
    static void applyMainWindowChrome(QWindow *window);
    // The elected window while it is still open and still a viewer window.
    static QWindow *currentPrimaryWindow();
    // The elected window, else one holding a document, else the key or main window, else the
    // first viewer window; remembered as the primary window.
    static QWindow *resolvePrimaryWindow();
    static void closeExtraViewerWindows();
    static void showPrimaryWindow();
    // The usable area of the window's screen (or of the primary screen); none without a screen.
    static std::optional<QRectF> usableScreenFrame(const QWindow *window);
    // Gives the window that loaded a document (the primary one when none is named) its chrome,
    // and grows it unless its frame is to be kept.
    static void sizeMainWindowForLoadedDocument(QWindow *loadingWindow, bool preservesFrame);

    static QWindow *keyWindow();
    static QWindow *mainWindow();

private:
    static void styleExistingWindows();
};

// Routes the app-wide command notifications, the URLs opened into the window and the window's
// full-screen and screen notices to the main window, each after its gates. A gate that fails
// drops the command silently and changes nothing; every gate is read before anything changes.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

// What the main window offers the router: the state its gates read and the operations it runs.
class MainWindowCommandTarget
{
public:
    virtual ~MainWindowCommandTarget() = default;

    // Gate inputs.
    virtual bool isStandaloneMode() const = 0;
    // A window not recorded yet is not the primary one.
    virtual bool isPrimaryViewerWindow() const = 0;
    // The window menu commands address: the focused viewer window, or the primary one while no
    // viewer window has focus. Commands that are not file commands act only there.
    virtual bool isCommandTargetWindow() const = 0;
    virtual bool hasDocument() const = 0;
    // Both true whenever no standalone configuration is present.
    virtual bool showsControlsSidebar() const = 0;
    virtual bool allowsFullscreen() const = 0;
    virtual bool isSarnFullscreen() const = 0;
    virtual bool isProjectionModeOn() const = 0;
    // The selected resolution has a custom output size, or the renderer reported a size.
    virtual bool hasResolutionToShow() const = 0;

    // Operations.
    virtual void openSarnFile(const QUrl &url) = 0;
    virtual void removeFromOpenURLQueue(const QUrl &url) = 0;
    virtual void openFileWithSavePrompt() = 0;
    virtual void saveDocument(bool saveAs) = 0;
    // Not as a new copy, and with no completion.
    virtual void saveToMySarns() = 0;
    virtual void presentStandaloneExportSheet() = 0;
    // The web-export format's raw value: "html" or "react".
    virtual void presentWebExportSheet(const QString &formatRawValue) = 0;
    // Of the open document, with the button feedback off.
    virtual void captureStillImage() = 0;
    // Of the open document, with the completion feedback off.
    virtual void toggleVideoRecording() = 0;
    virtual void openSettingsWindow() = 0;
    virtual void performUndo() = 0;
    virtual void performRedo() = 0;
    virtual void reloadDocument() = 0;
    virtual void setManageControlsPresented(bool presented) = 0;
    virtual void setResolutionPopoverPresented(bool presented) = 0;
    virtual void setGridOptionsPresented(bool presented) = 0;
    // Ease-out of 0.18 s, leaving or entering the window's full screen too.
    virtual void exitPreviewFullscreen() = 0;
    virtual void enterPreviewFullscreen() = 0;
    // Inside the sidebar spring: flips the pinned sidebar and ends its peeking.
    virtual void toggleSidebarPinnedAnimated() = 0;
    virtual void showFrameMirrorWindow() = 0;
    virtual void setWindowFullScreen(bool fullScreen) = 0;
    // Clears the preview full screen inside an ease-out of 0.18 s, leaving the window alone.
    virtual void clearSarnFullscreenAnimated() = 0;
    virtual void forgetProjectorNativeFullscreen() = 0;
    virtual void renewScreenConfiguration() = 0;
};

class MainWindowCommandRouter : public QObject
{
    Q_OBJECT

public:
    // Observes the command notifications on the default centre for as long as the router lives.
    // The target must outlive the router.
    explicit MainWindowCommandRouter(MainWindowCommandTarget &target, QObject *parent = nullptr);

    // A URL the desktop opened into this window.
    void openURLFromScene(const QUrl &url);
    // isEditorWindow: the notice's window is this main window.
    void windowDidEnterFullScreen(bool isEditorWindow);
    void windowDidExitFullScreen(bool isEditorWindow);
    void screenParametersChanged();

private:
    MainWindowCommandTarget &m_target;
};

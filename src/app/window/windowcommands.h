// The main window's command dispatch: a command from the window's own menus or shortcuts runs
// its operation after the command's gates, and the window's full-screen and screen notices
// update the window. A gate that fails drops the command silently and changes nothing; every
// gate is read before anything changes.
#pragma once

#include <app/shell/windowcommand.h>

#include <QObject>
#include <QUrl>

// What the main window offers its commands: the state the gates read and the operations.
class WindowCommandTarget
{
public:
    virtual ~WindowCommandTarget() = default;

    // Gate inputs.
    virtual bool isStandaloneMode() const = 0;
    // A window not recorded yet is not the primary one. Only the primary window opens and saves.
    virtual bool isPrimaryViewerWindow() const = 0;
    virtual bool hasDocument() const = 0;
    // Both true whenever no standalone configuration is present.
    virtual bool showsControlsSidebar() const = 0;
    virtual bool allowsFullscreen() const = 0;
    virtual bool isSarnFullscreen() const = 0;

    // Operations.
    virtual void openSarnFile(const QUrl &url) = 0;
    virtual void openFileWithSavePrompt() = 0;
    virtual void saveDocument(bool saveAs) = 0;
    virtual void clearRecentFiles() = 0;
    virtual void performUndo() = 0;
    virtual void performRedo() = 0;
    virtual void reloadDocument() = 0;
    // Ease-out of 0.18 s, leaving or entering the window's full screen too.
    virtual void exitPreviewFullscreen() = 0;
    virtual void enterPreviewFullscreen() = 0;
    // Inside the sidebar spring: flips the pinned sidebar and ends its peeking.
    virtual void toggleSidebarPinnedAnimated() = 0;
    // Each closes the other's popover. The resolution popover needs a known size.
    virtual void presentResolutionOptions() = 0;
    virtual void presentGridOptions() = 0;
    virtual void presentAbout() = 0;
    // Shows the Manage Controls sheet of the open document.
    virtual void presentManageControls() = 0;
    // A still of the open document, saved without the badge the still button shows.
    virtual void captureStillFromMenu() = 0;
    // Starts a recording, or stops the running one (without the saved badge).
    virtual void toggleRecordingFromMenu() = 0;
    virtual void checkForUpdates() = 0;
    // Asks the application to end: every window closes first, each after the save question
    // when it holds unsaved edits; a window kept open keeps the application running.
    virtual void quitApplication() = 0;
    virtual void setWindowFullScreen(bool fullScreen) = 0;
    // Clears the preview full screen inside an ease-out of 0.18 s, leaving the window alone.
    virtual void clearSarnFullscreenAnimated() = 0;
};

class WindowCommands : public QObject
{
    Q_OBJECT

public:
    // The target must outlive the dispatch.
    explicit WindowCommands(WindowCommandTarget &target, QObject *parent = nullptr);

    // Runs the command when its flow exists and its gates pass. url: the file an Open Recent
    // item opens; ignored by the other commands.
    void perform(WindowCommand command, const QUrl &url = {});
    // The same, for a command number as the QML menus carry it; an unknown number does nothing.
    Q_INVOKABLE void performNumber(int command, const QUrl &url = {});
    // Whether the command would run now.
    bool canPerform(WindowCommand command) const;

    // The window entered or left the desktop's full screen.
    void windowFullScreenChanged(bool isFullScreen);

private:
    WindowCommandTarget &m_target;
};

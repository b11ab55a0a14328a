/*
 * Each command ends as one or two calls on the target, made only after a list of conditions kept
 * for that command has passed. A number from the menus is turned into a command first; perform
 * then asks canPerform, which looks up the gates and tests them against the target, and a switch
 * makes the call. The dispatch keeps no state beyond its reference to the target, so every answer
 * reflects the target at that moment. Notices about the desktop's full screen take a separate path
 * that reads no gates.
 */
#include "windowcommands.h"

#include <QList>

#include <algorithm>

namespace {

// The last two gates differ from NotStandalone: outside standalone mode they pass at once, and
// only in standalone mode does the target's configuration decide.
enum class Gate {
    NotStandalone,
    Primary,
    Document,
    SidebarShown,
    FullscreenAllowed,
};

bool passes(Gate gate, const WindowCommandTarget &target)
{
    switch (gate) {
    case Gate::NotStandalone:
        return !target.isStandaloneMode();
    case Gate::Primary:
        return target.isPrimaryViewerWindow();
    case Gate::Document:
        return target.hasDocument();
    case Gate::SidebarShown:
        // In standalone mode with the sidebar hidden this is false || false, so the command is
        // refused; outside it the second question is not even asked.
        return !target.isStandaloneMode() || target.showsControlsSidebar();
    case Gate::FullscreenAllowed:
        return !target.isStandaloneMode() || target.allowsFullscreen();
    }
    return false;
}

// The gates of each command, read in this order. File commands act only in the primary window;
// the others in the window whose menu or shortcut was used.
QList<Gate> gates(WindowCommand command)
{
    using C = WindowCommand;
    using G = Gate;
    switch (command) {
    case C::OpenPanel:
    case C::OpenRecentFile:
    case C::Save:
    case C::SaveAs:
    case C::SaveToMySarns:
        // Both must pass: a secondary window is refused even when it is not in standalone mode.
        return {G::NotStandalone, G::Primary};
    case C::ClearRecentFiles:
    case C::StandaloneExport:
    case C::WebExportHTML:
    case C::WebExportReact:
    case C::Undo:
    case C::Redo:
    case C::CheckForUpdates:
        // No Document gate here, so Undo and Redo can reach the target while nothing is open; the
        // target has to cope with that.
        return {G::NotStandalone};
    // Unlike a still, a recording also needs the primary window. As the command is a toggle, the
    // same gates apply to stopping one.
    case C::VideoCapture:
        return {G::Document, G::Primary};
    case C::StillCapture:
    case C::Reload:
    case C::GridOptions:
    case C::ResolutionOptions:
        return {G::Document};
    case C::ManageControls:
        return {G::Document, G::NotStandalone};
    case C::ToggleSidebar:
        return {G::Document, G::SidebarShown};
    case C::TogglePreviewFullscreen:
        return {G::Document, G::FullscreenAllowed};
    case C::ExportSettings:
    case C::LivePreviewWindow:
    case C::About:
    case C::Quit:
        // An empty list passes, since std::all_of is true for an empty range; availability alone
        // then decides.
        return {};
    }
    // A command without a case above would end here and count as ungated, so a new command needs
    // its own entry.
    return {};
}

} // namespace

WindowCommands::WindowCommands(WindowCommandTarget &target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{}

bool WindowCommands::canPerform(WindowCommand command) const
{
    const QList<Gate> needed = gates(command);
    return sarn::isWindowCommandAvailable(command) &&
           std::all_of(needed.cbegin(), needed.cend(),
                       [this](Gate gate) { return passes(gate, m_target); });
}

void WindowCommands::performNumber(int command, const QUrl &url)
{
    if (const auto known = sarn::windowCommandFromNumber(command))
        perform(*known, url);
}

void WindowCommands::perform(WindowCommand command, const QUrl &url)
{
    // Checked again even if a menu has already asked canPerform, because the target's state may
    // have changed since.
    if (!canPerform(command))
        return;
    WindowCommandTarget &t = m_target;
    // Without a default label, compilers that check switches over enums can point out a command
    // that has no case.
    switch (command) {
    case WindowCommand::OpenPanel:
        t.openFileWithSavePrompt();
        break;
    case WindowCommand::OpenRecentFile:
        // The gates know nothing of the url: canPerform can say yes and the command still does
        // nothing when no file is given.
        if (!url.isEmpty())
            t.openSarnFile(url);
        break;
    case WindowCommand::ClearRecentFiles:
        t.clearRecentFiles();
        break;
    case WindowCommand::Save:
        t.saveDocument(false);
        break;
    case WindowCommand::SaveAs:
        t.saveDocument(true);
        break;
    case WindowCommand::Undo:
        t.performUndo();
        break;
    case WindowCommand::Redo:
        t.performRedo();
        break;
    case WindowCommand::Reload:
        t.reloadDocument();
        break;
    case WindowCommand::ManageControls:
        t.presentManageControls();
        break;
    case WindowCommand::StillCapture:
        t.captureStillFromMenu();
        break;
    case WindowCommand::VideoCapture:
        t.toggleRecordingFromMenu();
        break;
    case WindowCommand::ToggleSidebar:
        // From the preview full screen both calls happen: it is left first, then the pinned
        // sidebar flips.
        if (t.isSarnFullscreen())
            t.exitPreviewFullscreen();
        t.toggleSidebarPinnedAnimated();
        break;
    case WindowCommand::TogglePreviewFullscreen:
        // The gates cover both directions: in standalone mode without full screen allowed, this
        // command cannot leave the preview either.
        if (t.isSarnFullscreen())
            t.exitPreviewFullscreen();
        else
            t.enterPreviewFullscreen();
        break;
    case WindowCommand::ResolutionOptions:
        t.presentResolutionOptions();
        break;
    case WindowCommand::GridOptions:
        t.presentGridOptions();
        break;
    case WindowCommand::About:
        t.presentAbout();
        break;
    case WindowCommand::CheckForUpdates:
        t.checkForUpdates();
        break;
    case WindowCommand::Quit:
        t.quitApplication();
        break;
    // Refused by canPerform until their flows exist.
    case WindowCommand::SaveToMySarns:
    case WindowCommand::StandaloneExport:
    case WindowCommand::WebExportHTML:
    case WindowCommand::WebExportReact:
    case WindowCommand::ExportSettings:
    case WindowCommand::LivePreviewWindow:
        break;
    }
}

void WindowCommands::windowFullScreenChanged(bool isFullScreen)
{
    // Entering only records the window's state; the preview full screen is not switched on by it.
    if (isFullScreen) {
        m_target.setWindowFullScreen(true);
        return;
    }
    // Read before anything changes, so that the window's own reaction cannot alter the outcome.
    const bool clearsPreview = m_target.isSarnFullscreen();
    // The window has already left full screen, so the preview is then cleared with the call that
    // leaves the window alone, not with exitPreviewFullscreen.
    m_target.setWindowFullScreen(false);
    if (clearsPreview)
        m_target.clearSarnFullscreenAnimated();
}

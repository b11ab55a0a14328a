/*
 * Keeps two full-screen states in step: the preview's own and the desktop window's. Entering or
 * leaving the preview sets its flag first and then, if a host window needs to change, emits a
 * request. The window's flag changes only when windowFullScreenChanged() reports the result, and a
 * report of leaving ends the preview too. The constructor adds the menu commands that drive the
 * same methods.
 */
#include "windowpresentationcommands.h"

#include <app/shell/commandregistry.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowlog.h>
#include <app/window/windowpresentation.h>
#include <runtime/documentinfoeditor.h>

WindowPresentationCommands::WindowPresentationCommands(MainWindowState &state,
                                                       WindowCommandRegistry &commands,
                                                       const WindowPresentationRules &rules,
                                                       QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_rules(rules)
{
    using C = WindowCommand;
    // Gates are functions, not values read here, because the document and its package can change
    // after construction.
    const WindowCommandRegistry::Gate document = [this] { return m_rules.hasDocument(); };
    const WindowCommandRegistry::Gate sidebarOffered = [this] {
        return m_rules.offersSidebarCommand();
    };
    const WindowCommandRegistry::Gate fullscreenOffered = [this] {
        return m_rules.offersFullscreen();
    };
    commands.add(C::ToggleSidebar, {document, sidebarOffered}, [this](const QUrl &) {
        // Does nothing unless the preview is full screen.
        exitPreviewFullscreen();
        m_state.presentation().toggleSidebarPinned();
        qCDebug(lcWindow) << "sidebar pinned open:" << m_state.presentation().isSidebarPinnedOpen();
    });
    commands.add(C::TogglePreviewFullscreen, {document, fullscreenOffered}, [this](const QUrl &) {
        if (m_state.presentation().isSarnFullscreen())
            exitPreviewFullscreen();
        else
            enterPreviewFullscreen();
    });
}

void WindowPresentationCommands::enterPreviewFullscreen()
{
    WindowPresentation &presentation = m_state.presentation();
    // Checked again here because callers can reach this method without passing the command's
    // gates.
    if (!m_rules.hasDocument() || !m_rules.offersFullscreen() || presentation.isSarnFullscreen())
        return;
    m_state.docInfoEditor().setIsDocumentInfoPopoverPresented(false);
    presentation.setSarnFullscreen(true);
    qCDebug(lcWindow) << "preview full screen on";
    // A window already full screen gets no request, as there would be no change to report back.
    if (m_rules.hasHostWindow() && !presentation.isWindowFullScreen())
        Q_EMIT windowFullScreenRequested(true);
}

void WindowPresentationCommands::exitPreviewFullscreen()
{
    WindowPresentation &presentation = m_state.presentation();
    if (!presentation.isSarnFullscreen())
        return;
    // Cleared before the request, so the desktop's later report finds no preview left to end.
    presentation.setSarnFullscreen(false);
    qCDebug(lcWindow) << "preview full screen off";
    if (m_rules.hasHostWindow() && presentation.isWindowFullScreen())
        Q_EMIT windowFullScreenRequested(false);
}

void WindowPresentationCommands::toggleSidebar()
{
    if (m_rules.showsSidebar())
        m_state.presentation().toggleSidebarPinned();
}

void WindowPresentationCommands::windowFullScreenChanged(bool isFullScreen)
{
    WindowPresentation &presentation = m_state.presentation();
    if (isFullScreen) {
        presentation.setWindowFullScreen(true);
        return;
    }
    // Read before anything changes, so that the window's own reaction cannot alter the outcome.
    const bool clearsPreview = presentation.isSarnFullscreen();
    presentation.setWindowFullScreen(false);
    // Set directly rather than through exitPreviewFullscreen(), as the desktop has already left
    // and needs no request.
    if (clearsPreview)
        presentation.setSarnFullscreen(false);
}

// The per-window state of the main window, as objects that each write their own: the current
// editor session (the open document with everything the editor knows of it), how the window
// presents it, how the canvas shows the current load and follows a ratio change, the overlay
// popovers and the badges' popover, and the document info popover's drafts. It only holds them;
// their owners' operations change them.
#pragma once

#include "canvasbadgepopover.h"
#include "canvasoverlayguides.h"
#include "canvaspresentation.h"
#include "overlaypopovers.h"
#include "windowpresentation.h"

#include <editor/canvas/resolutionoperations.h>
#include <editor/session/currentsession.h>

#include <QObject>

class DocumentInfoEditor;
class EditorRuntime;
class EditorSession;
class EditorUndoModel;

class MainWindowState : public QObject
{
    Q_OBJECT

public:
    // Minimum window size while the home screen shows.
    static constexpr double homeMinWidth = 609;
    static constexpr double homeMinHeight = 600;

    // Every session of the window is made with the environment given.
    explicit MainWindowState(
        const SarnSessionEnvironment &environment = SarnSessionEnvironment::detached(),
        QObject *parent = nullptr);
    ~MainWindowState() override;

    // The window's current session, which announces every replacement and relays the open
    // session's changes.
    CurrentSession &current() const { return *m_current; }
    // The editor of the open document, or the empty one; replaced whenever a document is loaded
    // or closed, so keep no reference to it or its parts past CurrentSession::replaced.
    EditorSession &session() const;
    const EditorRuntime &runtime() const;
    EditorUndoModel &undoModel() const;

    WindowPresentation &presentation() const { return *m_presentation; }
    CanvasPresentation &canvasPresentation() const { return *m_canvasPresentation; }
    OverlayPopovers &overlayPopovers() const { return *m_overlayPopovers; }
    CanvasBadgePopover &badgePopover() const { return *m_badgePopover; }
    CanvasOverlayGuides &overlayGuides() const { return *m_overlayGuides; }
    // On from a ratio or resolution choice until shortly after the last one: the canvas follows
    // such changes without animating.
    AspectRatioTransition &ratioTransition() const { return *m_ratioTransition; }
    // Made once, never replaced.
    DocumentInfoEditor &docInfoEditor() const { return *m_docInfoEditor; }

private:
    CurrentSession *m_current = nullptr;
    WindowPresentation *m_presentation = nullptr;
    CanvasPresentation *m_canvasPresentation = nullptr;
    OverlayPopovers *m_overlayPopovers = nullptr;
    CanvasBadgePopover *m_badgePopover = nullptr;
    CanvasOverlayGuides *m_overlayGuides = nullptr;
    AspectRatioTransition *m_ratioTransition = nullptr;
    DocumentInfoEditor *m_docInfoEditor = nullptr;
};

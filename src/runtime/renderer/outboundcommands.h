// The editor's commands to the viewer page. Each runs once: at once when the page can take it,
// else held, the latest of each kind, until it can. Records that change what the document shows
// wait for the rendered document (held control values merged per key); commands to the page's
// tools wait for the viewer. A new page drops what is held, but the editor's projector state.
#pragma once

#include "scriptrunner.h"

#include <document/assetplayback.h>
#include <document/assetstate.h>
#include <document/controlmessages.h>
#include <document/overlaymessages.h>
#include <document/typographystate.h>
#include <document/webcam.h>
#include <projection/projectorstate.h>

#include <optional>

class RendererCoordinator;

class OutboundCommands
{
public:
    // The page's readiness is the coordinator's.
    OutboundCommands(ScriptRunner &runner, const RendererCoordinator &page);

    void sendAssetUpdate(const SarnAssetUpdate &update);
    void sendTypographyUpdate(const SarnTypographyUpdate &update);
    void sendOverlayUpdate(const SarnOverlayUpdate &update);
    void sendControlUpdate(const SarnControlUpdate &update);
    // Also kept as the editor's projector state, which a new page receives too.
    void sendProjectorUpdate(const SarnProjectorUpdate &update);

    void sendControlAction(const SarnControlActionUpdate &action);
    void sendAssetPlayback(const SarnAssetPlaybackUpdate &update);
    void sendWebcamCommand(const SarnWebcamCommand &command);
    void sendOverlayCommand(const SarnOverlayCommand &command);

    // The viewer is ready: the held tool commands go (control action, asset playback, webcam,
    // overlay command).
    void flushHeldCommands();
    // Once the document is rendered, the held records go (assets, typography, overlays,
    // controls, projector).
    void flushHeldRecords();
    // For a new page: nothing held goes to it but the editor's projector state, which waits for
    // its document.
    void resetForNewPage();
    // A new editor session starts without a projector state.
    void forgetProjectorState();
    // Whether a command has been run in the page since the last new page.
    bool hasReachedPage() const { return m_hasReachedPage; }

    // The held entries followed by the new ones; a key already held keeps its place and takes
    // the new value.
    static SarnControlUpdate mergeControlUpdates(const std::optional<SarnControlUpdate> &held,
                                                 const SarnControlUpdate &update);

private:
    bool canRender() const;
    bool isViewerLoaded() const;
    void evaluate(const QString &script, const QString &failureText);
    void runAssetUpdate(const SarnAssetUpdate &update);
    void runTypographyUpdate(const SarnTypographyUpdate &update);
    void runOverlayUpdate(const SarnOverlayUpdate &update);
    void runControlUpdate(const SarnControlUpdate &update);
    void runProjectorUpdate(const SarnProjectorUpdate &update);
    void runControlAction(const SarnControlActionUpdate &action);
    void runAssetPlayback(const SarnAssetPlaybackUpdate &update);
    void runWebcamCommand(const SarnWebcamCommand &command);
    void runOverlayCommand(const SarnOverlayCommand &command);

    ScriptRunner &m_runner;
    const RendererCoordinator &m_page;
    bool m_hasReachedPage = false;

    std::optional<SarnAssetUpdate> m_heldAssetUpdate;
    std::optional<SarnTypographyUpdate> m_heldTypographyUpdate;
    std::optional<SarnOverlayUpdate> m_heldOverlayUpdate;
    std::optional<SarnControlUpdate> m_heldControlUpdate;
    std::optional<SarnProjectorUpdate> m_heldProjectorUpdate;
    std::optional<SarnControlActionUpdate> m_heldControlAction;
    std::optional<SarnAssetPlaybackUpdate> m_heldAssetPlayback;
    std::optional<SarnWebcamCommand> m_heldWebcamCommand;
    std::optional<SarnOverlayCommand> m_heldOverlayCommand;
    std::optional<SarnProjectorUpdate> m_projectorState;
};

#include "outboundcommands.h"

#include "outboundscripts.h"
#include "renderercoordinator.h"
#include "renderlog.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the held record, if any, after emptying its slot.
template<typename Record, typename Run>
void runHeld(std::optional<Record> &held, Run run)
{
    if (auto record = std::exchange(held, std::nullopt))
        run(*record);
}

} // namespace

OutboundCommands::OutboundCommands(ScriptRunner &runner, const RendererCoordinator &page)
    : m_runner(runner)
    , m_page(page)
{}

bool OutboundCommands::isViewerLoaded() const
{
    return m_page.isViewerLoaded();
}

bool OutboundCommands::canRender() const
{
    return m_page.isViewerLoaded() && m_page.isDocumentRendered();
}

void OutboundCommands::evaluate(const QString &script, const QString &failureText)
{
    m_hasReachedPage = true;
    m_runner.run(script, [failureText](const ScriptOutcome &outcome) {
        if (outcome.error())
            sarn::reportSendFailure(failureText + *outcome.error());
    });
}

// --- Records that change what the document shows -------------------------------------------

void OutboundCommands::sendAssetUpdate(const SarnAssetUpdate &update)
{
    if (canRender())
        runAssetUpdate(update);
    else
        m_heldAssetUpdate = update;
}

void OutboundCommands::sendTypographyUpdate(const SarnTypographyUpdate &update)
{
    if (canRender())
        runTypographyUpdate(update);
    else
        m_heldTypographyUpdate = update;
}

void OutboundCommands::sendOverlayUpdate(const SarnOverlayUpdate &update)
{
    if (canRender()) {
        runOverlayUpdate(update);
        return;
    }
    // A held effect order is not lost to a later update that carries none.
    const auto order =
        update.postEffectOrder
            ? update.postEffectOrder
            : (m_heldOverlayUpdate ? m_heldOverlayUpdate->postEffectOrder : std::nullopt);
    m_heldOverlayUpdate = SarnOverlayUpdate(update.state, order);
}

void OutboundCommands::sendControlUpdate(const SarnControlUpdate &update)
{
    if (canRender())
        runControlUpdate(update);
    else
        m_heldControlUpdate = mergeControlUpdates(m_heldControlUpdate, update);
}

void OutboundCommands::sendProjectorUpdate(const SarnProjectorUpdate &update)
{
    m_projectorState = update;
    if (canRender()) {
        m_heldProjectorUpdate.reset();
        runProjectorUpdate(update);
    } else {
        m_heldProjectorUpdate = update;
    }
}

void OutboundCommands::runAssetUpdate(const SarnAssetUpdate &update)
{
    evaluate(sarn::bridgeCallScript(u"updateAssets"_s, update.state.jsonString()),
             u"Sarn.Kelm asset update error: "_s);
}

void OutboundCommands::runTypographyUpdate(const SarnTypographyUpdate &update)
{
    evaluate(sarn::bridgeCallScript(u"updateTypography"_s, update.state.rendererJSON()),
             u"Sarn.Kelm typography update error: "_s);
}

void OutboundCommands::runOverlayUpdate(const SarnOverlayUpdate &update)
{
    evaluate(sarn::bridgeCallScript(u"updateOverlays"_s, update.rendererJSON()),
             u"Sarn.Kelm overlay update error: "_s);
}

void OutboundCommands::runControlUpdate(const SarnControlUpdate &update)
{
    evaluate(sarn::controlUpdateScript(update), u"Sarn.Kelm control update error: "_s);
}

void OutboundCommands::runProjectorUpdate(const SarnProjectorUpdate &update)
{
    evaluate(sarn::bridgeCallScript(u"updateProjector"_s, update.state.jsonString()),
             u"Sarn.Kelm projector update error: "_s);
}

void OutboundCommands::flushHeldRecords()
{
    if (!canRender())
        return;
    runHeld(m_heldAssetUpdate, [this](const auto &update) { runAssetUpdate(update); });
    runHeld(m_heldTypographyUpdate, [this](const auto &update) { runTypographyUpdate(update); });
    runHeld(m_heldOverlayUpdate, [this](const auto &update) { runOverlayUpdate(update); });
    runHeld(m_heldControlUpdate, [this](const auto &update) { runControlUpdate(update); });
    runHeld(m_heldProjectorUpdate, [this](const auto &update) { runProjectorUpdate(update); });
}

// --- Commands to the page's tools ----------------------------------------------------------

void OutboundCommands::sendControlAction(const SarnControlActionUpdate &action)
{
    if (isViewerLoaded())
        runControlAction(action);
    else
        m_heldControlAction = action;
}

void OutboundCommands::sendAssetPlayback(const SarnAssetPlaybackUpdate &update)
{
    if (isViewerLoaded())
        runAssetPlayback(update);
    else
        m_heldAssetPlayback = update;
}

void OutboundCommands::sendWebcamCommand(const SarnWebcamCommand &command)
{
    if (isViewerLoaded())
        runWebcamCommand(command);
    else
        m_heldWebcamCommand = command;
}

void OutboundCommands::sendOverlayCommand(const SarnOverlayCommand &command)
{
    if (isViewerLoaded())
        runOverlayCommand(command);
    else
        m_heldOverlayCommand = command;
}

void OutboundCommands::runControlAction(const SarnControlActionUpdate &action)
{
    evaluate(sarn::bridgeCallScript(u"triggerControlAction"_s, action.jsonText()),
             u"Sarn.Kelm control action error: "_s);
}

void OutboundCommands::runAssetPlayback(const SarnAssetPlaybackUpdate &update)
{
    evaluate(sarn::bridgeCallScript(u"updateAssetPlayback"_s, update.jsonString()),
             u"Sarn.Kelm asset playback error: "_s);
}

void OutboundCommands::runWebcamCommand(const SarnWebcamCommand &command)
{
    evaluate(sarn::bridgeCallScript(u"updateWebcam"_s, command.jsonPayload()),
             u"Sarn.Kelm webcam command error: "_s);
}

void OutboundCommands::runOverlayCommand(const SarnOverlayCommand &command)
{
    evaluate(sarn::overlayCommandScript(command), u"Sarn.Kelm overlay command error: "_s);
}

void OutboundCommands::flushHeldCommands()
{
    if (!isViewerLoaded())
        return;
    runHeld(m_heldControlAction, [this](const auto &action) { runControlAction(action); });
    runHeld(m_heldAssetPlayback, [this](const auto &update) { runAssetPlayback(update); });
    runHeld(m_heldWebcamCommand, [this](const auto &command) { runWebcamCommand(command); });
    runHeld(m_heldOverlayCommand, [this](const auto &command) { runOverlayCommand(command); });
}

// --- Pages and sessions --------------------------------------------------------------------

void OutboundCommands::resetForNewPage()
{
    m_hasReachedPage = false;
    m_heldAssetUpdate.reset();
    m_heldTypographyUpdate.reset();
    m_heldOverlayUpdate.reset();
    m_heldControlUpdate.reset();
    m_heldControlAction.reset();
    m_heldAssetPlayback.reset();
    m_heldWebcamCommand.reset();
    m_heldOverlayCommand.reset();
    m_heldProjectorUpdate = m_projectorState;
}

void OutboundCommands::forgetProjectorState()
{
    m_projectorState.reset();
}

SarnControlUpdate
OutboundCommands::mergeControlUpdates(const std::optional<SarnControlUpdate> &held,
                                      const SarnControlUpdate &update)
{
    QList<SarnControlUpdate::Entry> entries =
        held ? held->entries : QList<SarnControlUpdate::Entry>();
    for (const SarnControlUpdate::Entry &entry : update.entries) {
        auto same =
            std::find_if(entries.begin(), entries.end(),
                         [&](const SarnControlUpdate::Entry &e) { return e.key == entry.key; });
        if (same != entries.end())
            same->value = entry.value;
        else
            entries.append(entry);
    }
    return SarnControlUpdate(entries);
}

/*
 * Reads the session's canvas state and the displayed render size afresh in each getter and keeps
 * the popover's drafts in step with them. Nothing shown is cached: the current session's change
 * signals only tell bindings to read again. Whether the popover is open lives in the shared badge
 * popover state, so tap, present and dismiss just ask for a change there, and the draft reset and
 * presentedChanged follow from its shownChanged signal.
 */
#include "resolutionbadge.h"

#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"

#include <editor/session/currentsession.h>

using namespace Qt::Literals::StringLiterals;

ResolutionBadge::ResolutionBadge(MainWindowState &state, const MainWindowSettingsSource &settings,
                                 RenderResolutionRequests &requests, EditorClock &clock,
                                 QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_drafts(new ResolutionDrafts(clock, this))
{
    // Either signal can change what size() gives, so both refresh the pills and the drafts'
    // inputs.
    for (auto signal :
         {&CurrentSession::renderResolutionChanged, &CurrentSession::measuredRenderChanged}) {
        connect(&state.current(), signal, this, &ResolutionBadge::badgeChanged);
        connect(&state.current(), signal, this, &ResolutionBadge::updateDraftInputs);
    }
    connect(&state.badgePopover(), &CanvasBadgePopover::shownChanged, this,
            &ResolutionBadge::presentedDidChange);
    connect(m_drafts, &ResolutionDrafts::applyAutoRequested, this,
            [&requests] { requests.applyAutoRenderResolution(); });
    connect(m_drafts, &ResolutionDrafts::applyCustomRequested, this,
            [&requests](qint64 width, qint64 height, bool aspectLocked) {
                requests.applyCustomRenderResolution(width, height, aspectLocked);
            });
}

std::optional<SarnRenderSize> ResolutionBadge::size() const
{
    return m_settings.windowSettings().displayedRenderSize();
}

QString ResolutionBadge::sizeText() const
{
    // Read once, so that the check and the text use the same value.
    const auto shown = size();
    return shown ? sarn::renderSizePillText(*shown) : QString();
}

QString ResolutionBadge::sizeAccessibleName() const
{
    const auto shown = size();
    return shown ? sarn::renderSizeAccessibleName(*shown) : QString();
}

QString ResolutionBadge::framesPerSecondText() const
{
    // Independent of size(): the rate is formatted even while the size text is empty.
    return sarn::framesPerSecondPillText(m_state.session().canvas().measuredRenderFramesPerSecond);
}

QString ResolutionBadge::framesPerSecondAccessibleName() const
{
    return sarn::framesPerSecondAccessibleName(
        m_state.session().canvas().measuredRenderFramesPerSecond);
}

QString ResolutionBadge::toolTip()
{
    return u"Output resolution"_s;
}

bool ResolutionBadge::isPresented() const
{
    return m_state.badgePopover().shown() == CanvasBadgePopover::Shown::Resolution;
}

void ResolutionBadge::dismiss()
{
    m_state.badgePopover().close(CanvasBadgePopover::Shown::Resolution);
}

void ResolutionBadge::tap()
{
    // An open popover closes even if its size has gone meanwhile; only opening needs one.
    if (isPresented())
        dismiss();
    else
        present();
}

void ResolutionBadge::present()
{
    // Without a size there is no badge to hang the popover on.
    if (hasSize())
        m_state.badgePopover().show(CanvasBadgePopover::Shown::Resolution);
}

void ResolutionBadge::updateDraftInputs()
{
    // Between the switch to automatic resolution and the renderer's next report no size is
    // known: the open popover keeps the last one.
    if (const auto shown = size())
        m_drafts->setInputs(*shown, m_state.session().canvas().renderResolution);
}

void ResolutionBadge::presentedDidChange()
{
    // Runs for a change to any badge popover. The inputs go in before the reset, and the signal
    // comes last, so listeners find the drafts already renewed.
    if (isPresented()) {
        updateDraftInputs();
        m_drafts->reset();
    }
    Q_EMIT presentedChanged();
}

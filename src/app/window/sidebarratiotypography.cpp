/*
 * Relays the sidebar's ratio, render resolution and typeface choices to the session held by the
 * window state when the call comes. Ratio and resolution go through the session's commands,
 * typeface choices through its typography object. No choice is kept here, so there is nothing to
 * reset when the session changes.
 */
#include "sidebarratiotypography.h"

#include "mainwindowstate.h"

#include <editor/session/editorcommands.h>
#include <editor/session/editortypography.h>

// The parent owns this object in the usual Qt way, but the state is only referenced and has to
// outlive it.
SidebarRatioTypography::SidebarRatioTypography(MainWindowState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{}

// --- Ratio ----------------------------------------------------------------------------------

void SidebarRatioTypography::selectAspectRatio(const QString &ratio)
{
    m_state.session().commands().selectAspectRatio(ratio);
}

void SidebarRatioTypography::applyAutoRenderResolution()
{
    m_state.session().commands().applyAutoRenderResolution();
}

void SidebarRatioTypography::applyCustomRenderResolution(qint64 width, qint64 height,
                                                         bool aspectLocked)
{
    m_state.session().commands().applyCustomRenderResolution(width, height, aspectLocked);
}

// --- Typography -----------------------------------------------------------------------------

void SidebarRatioTypography::activateBasicFonts()
{
    m_state.session().typography().activateBasicFonts();
}

void SidebarRatioTypography::loadLocalFonts()
{
    m_state.session().typography().loadLocalFonts();
}

void SidebarRatioTypography::selectTypographyFamily(const QString &family)
{
    m_state.session().typography().selectFamily(family);
}

void SidebarRatioTypography::selectTypographyFace(const QString &faceKey)
{
    m_state.session().typography().selectFace(faceKey);
}

// The tag picks the axis; neither it nor the value is checked or clamped on the way to the
// session.
void SidebarRatioTypography::setTypographyAxisValue(const QString &tag, double value)
{
    m_state.session().typography().setAxisValue(tag, value);
}

#include "gridbadge.h"

#include "mainwindowstate.h"

#include <app/shell/gridsettings.h>
#include <settings/preferencesstore.h>

using namespace Qt::Literals::StringLiterals;

GridBadge::GridBadge(MainWindowState &state, SarnPreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_preferences(preferences)
{
    for (auto signal :
         {&SarnPreferencesStore::gridIsVisibleChanged,
          &SarnPreferencesStore::gridMarginPercentChanged,
          &SarnPreferencesStore::gridOpacityPercentChanged,
          &SarnPreferencesStore::gridColumnsChanged, &SarnPreferencesStore::gridRowsChanged})
        connect(&preferences, signal, this, &GridBadge::gridChanged);
    connect(&state.badgePopover(), &CanvasBadgePopover::shownChanged, this,
            &GridBadge::presentedChanged);
}

bool GridBadge::isVisible() const
{
    return m_preferences.gridIsVisible();
}

void GridBadge::setVisible(bool visible)
{
    m_preferences.setGridIsVisible(visible);
}

double GridBadge::marginPercent() const
{
    return SarnGridSettings::clampMarginPercent(m_preferences.gridMarginPercent());
}

double GridBadge::opacityPercent() const
{
    return SarnGridSettings::clampOpacityPercent(m_preferences.gridOpacityPercent());
}

int GridBadge::columns() const
{
    return SarnGridSettings::clampGridCount(m_preferences.gridColumns());
}

int GridBadge::rows() const
{
    return SarnGridSettings::clampGridCount(m_preferences.gridRows());
}

QString GridBadge::marginText() const
{
    return SarnGridSettings::percentText(marginPercent());
}

QString GridBadge::opacityText() const
{
    return SarnGridSettings::percentText(opacityPercent());
}

QString GridBadge::toolTip() const
{
    return isVisible() ? u"Grid on"_s : u"Grid off"_s;
}

QString GridBadge::accessibleName() const
{
    return isVisible() ? u"Grid options, grid on"_s : u"Grid options, grid off"_s;
}

bool GridBadge::isPresented() const
{
    return m_state.badgePopover().shown() == CanvasBadgePopover::Shown::GridOptions;
}

void GridBadge::dismiss()
{
    m_state.badgePopover().close(CanvasBadgePopover::Shown::GridOptions);
}

double GridBadge::maximumMarginPercent()
{
    return SarnGridSettings::maximumMarginPercent;
}

double GridBadge::maximumOpacityPercent()
{
    return SarnGridSettings::maximumOpacityPercent;
}

int GridBadge::minimumCount()
{
    return int(SarnGridSettings::minimumGridCount);
}

int GridBadge::maximumCount()
{
    return int(SarnGridSettings::maximumGridCount);
}

void GridBadge::tap()
{
    if (isVisible() && isPresented()) {
        dismiss();
        return;
    }
    setVisible(true);
    present();
}

void GridBadge::present()
{
    m_state.badgePopover().show(CanvasBadgePopover::Shown::GridOptions);
}

void GridBadge::setMarginPercent(double value)
{
    setVisible(true);
    m_preferences.setGridMarginPercent(SarnGridSettings::clampMarginPercent(value));
}

void GridBadge::setOpacityPercent(double value)
{
    setVisible(true);
    m_preferences.setGridOpacityPercent(SarnGridSettings::clampOpacityPercent(value));
}

void GridBadge::setColumns(int value)
{
    setVisible(true);
    m_preferences.setGridColumns(SarnGridSettings::clampGridCount(value));
}

void GridBadge::setRows(int value)
{
    setVisible(true);
    m_preferences.setGridRows(SarnGridSettings::clampGridCount(value));
}

/*
 * Makes the window's command menus on first demand and keeps them until told that an input
 * changed. values() gathers the inputs and builds the list; variant() and model() both draw on it,
 * so the two forms agree. Whoever changes an input must call invalidate(), since nothing here
 * watches for changes.
 */
#include "windowmenus.h"

#include <app/shell/commandregistry.h>
#include <app/window/livewindowsettings.h>
#include <settings/preferencesstore.h>

WindowMenus::WindowMenus(Sources sources, QObject *modelParent)
    : m_sources(std::move(sources))
    , m_model(new SarnMenuListModel(modelParent))
{}

void WindowMenus::invalidate()
{
    // Both caches go before the model is refilled, or values() would hand back the old list.
    m_values.reset();
    m_variant.reset();
    if (m_modelFilled)
        m_model->setMenus(values());
}

QVariantList WindowMenus::variant() const
{
    if (!m_variant)
        m_variant = sarn::menusToVariant(values());
    return *m_variant;
}

SarnMenuListModel *WindowMenus::model() const
{
    if (!m_modelFilled) {
        m_modelFilled = true;
        m_model->setMenus(values());
    }
    return m_model;
}

const QList<SarnMenu> &WindowMenus::values() const
{
    if (m_values)
        return *m_values;
    SarnCommandMenuInputs inputs;
    inputs.standaloneConfiguration = m_sources.settings.standaloneConfiguration();
    inputs.performable = m_sources.commands.performable();
    // Otherwise both save inputs keep their defaults.
    if (m_sources.window.isCommandTargetWindow()) {
        const SarnMainWindowSettings settings = m_sources.settings.windowSettings();
        inputs.canSaveLocalFile = settings.canSaveLocalFile();
        inputs.canSaveToMySarns = settings.canSaveToMySarns();
    }
    inputs.recentFilesJSON = m_sources.preferences.recentFilesStorage();
    inputs.accountUnavailableReason = m_sources.accountUnavailableReason;
    inputs.opensToolPackages = m_sources.opensToolPackages;
    m_values = sarn::commandMenus(inputs);
    return *m_values;
}

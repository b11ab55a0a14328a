// The four page states of the canvas (appearance, grid, render settings, overlay editing): the
// values last asked for, the values last pushed into the page, and the pushes themselves. An
// unforced push of a value equal to the one last pushed evaluates nothing.
#pragma once

#include "rendererrecords.h"
#include "scriptrunner.h"

#include <document/renderresolution.h>

#include <optional>

class PageState
{
public:
    explicit PageState(ScriptRunner &runner);

    void applyAppearance(RendererAppearance appearance, bool force);
    void applyGridSettings(const RendererGridSettings &settings, bool force);
    // Also (re)installs the render-metrics observer.
    void applyRenderSettings(const SarnRenderSettings &settings, bool force);
    void applyOverlayEditing(bool editingEnabled, bool force);

    // The last asked-for values again, forced: all four at the end of a page load, all but the
    // appearance when the viewer becomes ready.
    void forceAll();
    void forceAllButAppearance();

    void installRenderMetricsObserver();

    // A new page knows nothing of what the old one was given.
    void forgetApplied();

    RendererAppearance appearance() const { return m_appearance; }

private:
    void evaluate(const QString &script, const QString &failureText);

    ScriptRunner &m_runner;
    RendererAppearance m_appearance = RendererAppearance::Auto;
    RendererGridSettings m_gridSettings;
    SarnRenderSettings m_renderSettings = SarnRenderSettings::defaultValue();
    bool m_overlayEditingEnabled = true;
    std::optional<RendererAppearance> m_lastAppliedAppearance;
    std::optional<RendererGridSettings> m_lastAppliedGridSettings;
    std::optional<SarnRenderSettings> m_lastAppliedRenderSettings;
    std::optional<bool> m_lastAppliedOverlayEditing;
};

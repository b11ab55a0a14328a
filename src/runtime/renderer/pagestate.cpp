/*
 * Turns changes of page state into scripts for the runner. The apply methods let takeValue decide
 * whether a script runs, and the force methods feed the remembered values back through them.
 * Results are only logged: a failed push still counts as applied, so an equal value goes out again
 * only when forced or after forgetApplied.
 */
#include "pagestate.h"

#include "pagestatescripts.h"
#include "renderlog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stores the value as asked for; true when it is to be pushed (and is now the applied one).
template<typename T>
bool takeValue(T &requested, std::optional<T> &applied, const T &value, bool force)
{
    requested = value;
    // An empty applied value, as after forgetApplied, lets the first push through even when it
    // equals the default.
    if (!force && applied && *applied == value)
        return false;
    applied = value;
    return true;
}

} // namespace

PageState::PageState(ScriptRunner &runner)
    : m_runner(runner)
{}

void PageState::applyAppearance(RendererAppearance appearance, bool force)
{
    if (takeValue(m_appearance, m_lastAppliedAppearance, appearance, force))
        evaluate(sarn::appearanceScript(appearance), u"appearance update failed: "_s);
}

void PageState::applyGridSettings(const RendererGridSettings &settings, bool force)
{
    if (takeValue(m_gridSettings, m_lastAppliedGridSettings, settings, force))
        evaluate(sarn::gridScript(settings), u"grid update failed: "_s);
}

void PageState::applyRenderSettings(const SarnRenderSettings &settings, bool force)
{
    if (!takeValue(m_renderSettings, m_lastAppliedRenderSettings, settings, force))
        return;
    evaluate(sarn::renderSettingsScript(settings), u"render settings update failed: "_s);
    installRenderMetricsObserver();
}

void PageState::applyOverlayEditing(bool editingEnabled, bool force)
{
    if (takeValue(m_overlayEditingEnabled, m_lastAppliedOverlayEditing, editingEnabled, force))
        evaluate(sarn::overlayEditingScript(editingEnabled), u"overlay editing update failed: "_s);
}

void PageState::forceAll()
{
    applyAppearance(m_appearance, true);
    forceAllButAppearance();
}

void PageState::forceAllButAppearance()
{
    // The member is passed by reference as its own new value, so takeValue assigns it to itself
    // and then pushes it.
    applyGridSettings(m_gridSettings, true);
    applyRenderSettings(m_renderSettings, true);
    applyOverlayEditing(m_overlayEditingEnabled, true);
}

void PageState::installRenderMetricsObserver()
{
    evaluate(sarn::renderMetricsObserverScript(), u"render metrics observer install failed: "_s);
}

// Clears only the applied values; the asked-for ones stay, so forceAll can give them to the next
// page.
void PageState::forgetApplied()
{
    m_lastAppliedAppearance.reset();
    m_lastAppliedGridSettings.reset();
    m_lastAppliedRenderSettings.reset();
    m_lastAppliedOverlayEditing.reset();
}

void PageState::evaluate(const QString &script, const QString &failureText)
{
    m_runner.run(script, [failureText](const ScriptOutcome &outcome) {
        if (outcome.error())
            sarn::logRender(failureText + *outcome.error());
    });
}

// The calls that push the canvas's page state (appearance, grid, render settings, overlay
// editing lock) into the viewer page, and the observer that reports the rendered size and frame
// rate back as "render-metrics" messages. Each is one call of the page bridge (window.sarnBridge).
#pragma once

#include "rendererrecords.h"

#include <document/renderresolution.h>

#include <QString>

namespace sarn {

// Sets the root's data-sarn-appearance and color-scheme.
QString appearanceScript(RendererAppearance appearance);
// Stores the settings, tells the runtime and marks the root; the window draws the grid itself.
QString gridScript(const RendererGridSettings &settings);
// The settings object literal {mode, width, height, devicePixelRatio}: sizes 0 without an output
// size, the ratio with four decimals or null.
QString renderSettingsLiteral(const SarnRenderSettings &settings);
// Stores the settings, sets the preview frame's pixel-ratio attribute and asks for new metrics.
QString renderSettingsScript(const SarnRenderSettings &settings);
// Marks the root editable or locked; a locked page gets a style sheet that disables overlay
// handles, and its overlay panel is emptied.
QString overlayEditingScript(bool editingEnabled);
// Installs the metrics observer once per page; later runs only post the metrics again.
QString renderMetricsObserverScript();

} // namespace sarn

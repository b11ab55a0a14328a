/*
 * Builds the script text for calls of the page bridge and runs nothing itself. Apart from the grid
 * settings, which supply their own JSON, object arguments are written here as JavaScript literals
 * with bare keys, their text values quoted by jsonStringLiteral. pageCallScript then makes the
 * call around the argument.
 */
#include "pagestatescripts.h"

#include "outboundscripts.h"

#include <document/jsontext.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString appearanceScript(RendererAppearance appearance)
{
    return pageCallScript(u"applyAppearance"_s,
                          u"{mode:"_s + jsonStringLiteral(appearanceRawValue(appearance)) +
                              u",colorScheme:"_s +
                              jsonStringLiteral(appearanceColorScheme(appearance)) + u'}');
}

QString gridScript(const RendererGridSettings &settings)
{
    return pageCallScript(u"applyGridSettings"_s, settings.jsonString());
}

QString renderSettingsLiteral(const SarnRenderSettings &settings)
{
    const qint64 width = settings.outputSize ? settings.outputSize->width : 0;
    const qint64 height = settings.outputSize ? settings.outputSize->height : 0;
    const auto &ratio = settings.devicePixelRatioOverride;
    // NaN or infinity would not print as a JavaScript number, so they become null like a missing
    // ratio; 1.5 is written 1.5000.
    const QString ratioText =
        ratio && std::isfinite(*ratio) ? QString::number(*ratio, 'f', 4) : u"null"_s;
    return u"{mode:"_s + jsonStringLiteral(SarnRenderResolution::modeWireName(settings.mode)) +
           u",width:"_s + QString::number(width) + u",height:"_s + QString::number(height) +
           u",devicePixelRatio:"_s + ratioText + u'}';
}

QString renderSettingsScript(const SarnRenderSettings &settings)
{
    return pageCallScript(u"applyRenderSettings"_s, renderSettingsLiteral(settings));
}

QString overlayEditingScript(bool editingEnabled)
{
    // Passed as a bare boolean word, since a quoted "false" would count as true in JavaScript.
    return pageCallScript(u"applyOverlayEditing"_s, editingEnabled ? u"true"_s : u"false"_s);
}

QString renderMetricsObserverScript()
{
    return pageCallScript(u"installRenderMetrics"_s);
}

} // namespace sarn

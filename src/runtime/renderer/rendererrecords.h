// Records of the renderer bridge that no lower layer defines: the appearance and grid it pushes
// into the page. Plain values.
#pragma once

#include <QString>
#include <QtGlobal>

// The editor's appearance: follow the system, or always light or dark.
enum class RendererAppearance { Auto, Light, Dark };

namespace sarn {

// "auto", "light", "dark"
QString appearanceRawValue(RendererAppearance appearance);
// The CSS color-scheme: "light dark", "light", "dark".
QString appearanceColorScheme(RendererAppearance appearance);

} // namespace sarn

// The grid the window draws over the canvas, as the page is told of it (for the tool to read).
struct RendererGridSettings
{
    bool isVisible = false;
    double marginPercent = 3;
    double opacityPercent = 40;
    qint64 columns = 1;
    qint64 rows = 1;

    // Compact JSON with the five keys. A value JSON cannot hold gives the default grid, hidden.
    QString jsonString() const;

    bool operator==(const RendererGridSettings &) const = default;
};

// The side of the editor area the controls sidebar stands on, and its stored text.
#pragma once

#include <QString>

#include <optional>

enum class SarnSidebarPlacement { Leading, Trailing };

namespace sarn {

// "leading" or "trailing".
QString sidebarPlacementRawValue(SarnSidebarPlacement placement);
// Exact texts only.
std::optional<SarnSidebarPlacement> sidebarPlacementFromRawValue(const QString &text);

} // namespace sarn

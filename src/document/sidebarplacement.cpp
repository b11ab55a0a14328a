#include "sidebarplacement.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString sidebarPlacementRawValue(SarnSidebarPlacement placement)
{
    return placement == SarnSidebarPlacement::Trailing ? u"trailing"_s : u"leading"_s;
}

std::optional<SarnSidebarPlacement> sidebarPlacementFromRawValue(const QString &text)
{
    if (text == "leading"_L1)
        return SarnSidebarPlacement::Leading;
    if (text == "trailing"_L1)
        return SarnSidebarPlacement::Trailing;
    return std::nullopt;
}

} // namespace sarn

/*
 * Holds the settings categories in one constant table and looks entries up in it by enum value or
 * by raw text.
 */
#include "settingscategory.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

const QList<SarnSettingsCategoryInfo> &allSettingsCategories()
{
    using C = SarnSettingsCategory;
    // The entries must stand in the enum's order, because settingsCategoryInfo() uses the enum
    // value as an index: Controls, value 2, reads the third entry.
    static const QList<SarnSettingsCategoryInfo> categories{
        {C::Appearance, u"appearance"_s, u"Appearance"_s, u"Appearance"_s, u"Appearance"_s,
         u"paintpalette.fill"_s, 102},
        {C::CaptureAndFiles, u"captureAndFiles"_s, u"Capture & Files"_s, u"Capture and Files"_s,
         u"Capture and Files"_s, u"camera.fill"_s, 126},
        {C::Controls,
         u"controls"_s,
         u"Controls"_s,
         u"Controls"_s,
         {},
         u"slider.horizontal.3"_s,
         92},
        {C::Update, u"update"_s, u"Update"_s, u"Update"_s, u"Software Update"_s,
         u"arrow.triangle.2.circlepath.circle.fill"_s, 88},
    };
    return categories;
}

const SarnSettingsCategoryInfo &settingsCategoryInfo(SarnSettingsCategory category)
{
    return allSettingsCategories()[int(category)];
}

std::optional<SarnSettingsCategory> settingsCategoryFromRawValue(const QString &text)
{
    // The match is exact in case and spacing: "update" finds its category, "Update" finds none.
    for (const SarnSettingsCategoryInfo &info : allSettingsCategories())
        if (info.rawValue == text)
            return info.category;
    return std::nullopt;
}

} // namespace sarn

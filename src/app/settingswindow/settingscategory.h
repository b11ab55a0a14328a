// The settings window's categories, in the order of its selector, with the texts and symbols
// each shows.
#pragma once

#include <QList>
#include <QString>

#include <optional>

enum class SarnSettingsCategory { Appearance, CaptureAndFiles, Controls, Update };

struct SarnSettingsCategoryInfo
{
    SarnSettingsCategory category = SarnSettingsCategory::Appearance;
    QString rawValue;
    // The selector's short label.
    QString label;
    // The tooltip and accessible name.
    QString title;
    // The heading above the section's card; empty where the section has headings of its own.
    QString heading;
    QString symbol;
    // The selector item's width in points.
    int itemWidth = 0;

    bool operator==(const SarnSettingsCategoryInfo &) const = default;
};

namespace sarn {

const QList<SarnSettingsCategoryInfo> &allSettingsCategories();
const SarnSettingsCategoryInfo &settingsCategoryInfo(SarnSettingsCategory category);
// Exactly a raw value names a category.
std::optional<SarnSettingsCategory> settingsCategoryFromRawValue(const QString &text);

} // namespace sarn

// The canvas grid drawn over the preview: five values, each kept under its own preference key
// and always within its range.
#pragma once

#include <runtime/renderer/rendererrecords.h>

#include <QString>
#include <QtGlobal>

class SarnGridSettings
{
public:
    static inline const QString isVisibleKey = QStringLiteral("SarnViewerGridIsVisible");
    static inline const QString marginPercentKey = QStringLiteral("SarnViewerGridMarginPercent");
    static inline const QString opacityPercentKey = QStringLiteral("SarnViewerGridOpacityPercent");
    static inline const QString columnsKey = QStringLiteral("SarnViewerGridColumns");
    static inline const QString rowsKey = QStringLiteral("SarnViewerGridRows");
    static constexpr bool defaultIsVisible = false;
    static constexpr double defaultMarginPercent = 3;
    static constexpr double defaultOpacityPercent = 40;
    static constexpr int defaultColumns = 1;
    static constexpr int defaultRows = 1;
    static constexpr double maximumMarginPercent = 45;
    static constexpr double maximumOpacityPercent = 100;
    static constexpr qint64 minimumGridCount = 1;
    static constexpr qint64 maximumGridCount = 24;

    // Clamps every value into its range.
    explicit SarnGridSettings(bool isVisible = defaultIsVisible,
                              double marginPercent = defaultMarginPercent,
                              double opacityPercent = defaultOpacityPercent,
                              qint64 columns = defaultColumns, qint64 rows = defaultRows);

    // 0 … 45; below 0 and not-a-number give 0.
    static double clampMarginPercent(double value);
    // 0 … 100; below 0 and not-a-number give 0.
    static double clampOpacityPercent(double value);
    // 1 … 24.
    static int clampGridCount(qint64 value);
    // A percentage as the grid options show it: rounded, halves away from zero, then "%"; a
    // value that is no finite number reads 0%.
    static QString percentText(double value);

    bool isVisible() const { return m_isVisible; }
    double marginPercent() const { return m_marginPercent; }
    double opacityPercent() const { return m_opacityPercent; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // Compact JSON with the five keys, as the renderer takes it. Should writing fail, a fixed
    // text of the default grid, shown, stands in.
    QString jsonString() const;

    bool operator==(const SarnGridSettings &) const = default;

private:
    bool m_isVisible;
    double m_marginPercent;
    double m_opacityPercent;
    int m_columns;
    int m_rows;
};

namespace sarn {

// The same five values as the renderer's record.
RendererGridSettings rendererGridSettings(const SarnGridSettings &settings);

} // namespace sarn

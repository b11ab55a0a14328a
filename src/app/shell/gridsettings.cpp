/*
 * Holds the grid's five values, brought into range once in the constructor. There are no setters,
 * so the JSON text and the renderer's record can use the members without checking them again.
 */
#include "gridsettings.h"

#include <document/jsontext.h>
#include <document/numbertext.h>

#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Not-a-number needs its own test: it compares false with everything and would otherwise be
// returned unchanged. With a maximum of 45, 60 gives 45 and -2 gives 0.
double clampPercent(double value, double maximum)
{
    if (std::isnan(value) || value < 0)
        return 0;
    return value > maximum ? maximum : value;
}

} // namespace

SarnGridSettings::SarnGridSettings(bool isVisible, double marginPercent, double opacityPercent,
                                   qint64 columns, qint64 rows)
    : m_isVisible(isVisible)
    , m_marginPercent(clampMarginPercent(marginPercent))
    , m_opacityPercent(clampOpacityPercent(opacityPercent))
    , m_columns(clampGridCount(columns))
    , m_rows(clampGridCount(rows))
{}

double SarnGridSettings::clampMarginPercent(double value)
{
    return clampPercent(value, maximumMarginPercent);
}

double SarnGridSettings::clampOpacityPercent(double value)
{
    return clampPercent(value, maximumOpacityPercent);
}

int SarnGridSettings::clampGridCount(qint64 value)
{
    // Bounded while still 64 bits wide, then narrowed. Narrowing first could turn 4294967297 into
    // 1 instead of 24.
    return int(qBound(minimumGridCount, value, maximumGridCount));
}

QString SarnGridSettings::percentText(double value)
{
    return QString::number(sarn::roundedInt64(value).value_or(0)) + u'%';
}

QString SarnGridSettings::jsonString() const
{
    const QJsonObject object{
        {u"isVisible"_s, m_isVisible},
        {u"marginPercent"_s, m_marginPercent},
        {u"opacityPercent"_s, m_opacityPercent},
        {u"columns"_s, m_columns},
        {u"rows"_s, m_rows},
    };
    // Clamping keeps every number finite, so this fixed stand-in is only a last resort.
    return sarn::compactJsonText(object).value_or(
        u"{\"isVisible\":true,\"marginPercent\":3,\"opacityPercent\":40,\"columns\":1,\"rows\":1}"_s);
}

namespace sarn {

RendererGridSettings rendererGridSettings(const SarnGridSettings &settings)
{
    // Filled by position, so this order must match the field order of RendererGridSettings.
    return {settings.isVisible(), settings.marginPercent(), settings.opacityPercent(),
            settings.columns(), settings.rows()};
}

} // namespace sarn

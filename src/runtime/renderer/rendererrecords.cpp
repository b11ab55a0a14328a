/*
 * Turns the appearance and grid settings into texts for the page; Auto leaves each switch by break
 * and takes the return below it.
 */
#include "rendererrecords.h"

#include <document/jsontext.h>

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString appearanceRawValue(RendererAppearance appearance)
{
    switch (appearance) {
    case RendererAppearance::Light:
        return u"light"_s;
    case RendererAppearance::Dark:
        return u"dark"_s;
    case RendererAppearance::Auto:
        break;
    }
    return u"auto"_s;
}

QString appearanceColorScheme(RendererAppearance appearance)
{
    switch (appearance) {
    case RendererAppearance::Light:
        return u"light"_s;
    case RendererAppearance::Dark:
        return u"dark"_s;
    case RendererAppearance::Auto:
        break;
    }
    // Naming both schemes lets the page follow the system's preference.
    return u"light dark"_s;
}

} // namespace sarn

QString RendererGridSettings::jsonString() const
{
    const QJsonObject object{
        {u"isVisible"_s, isVisible},
        {u"marginPercent"_s, marginPercent},
        {u"opacityPercent"_s, opacityPercent},
        {u"columns"_s, columns},
        {u"rows"_s, rows},
    };
    // The fallback repeats the struct's member defaults in the sorted key order QJsonObject also
    // writes, so a changed default must be changed here too.
    return sarn::compactJsonText(object).value_or(
        u"{\"columns\":1,\"isVisible\":false,\"marginPercent\":3,\"opacityPercent\":40,\"rows\":1}"_s);
}

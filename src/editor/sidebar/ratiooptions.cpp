/*
 * Holds the fixed ratio presets and finds the label of a ratio text by comparing its normalised
 * form with their values.
 */
#include "ratiooptions.h"

#include <document/renderresolution.h>

using namespace Qt::Literals::StringLiterals;

const QList<SarnAspectRatioOption> &SarnAspectRatioOption::presets()
{
    // Each value has to be in normal form already, because displayLabel compares it unchanged with
    // the normalised text.
    static const QList<SarnAspectRatioOption> options{
        {u"Free"_s, u"free"_s}, {u"1:1"_s, u"1/1"_s},   {u"4:3"_s, u"4/3"_s},
        {u"3:4"_s, u"3/4"_s},   {u"16:9"_s, u"16/9"_s}, {u"9:16"_s, u"9/16"_s},
        {u"5:4"_s, u"5/4"_s},   {u"4:5"_s, u"4/5"_s},   {u"A3"_s, u"297/420"_s},
    };
    return options;
}

QString SarnAspectRatioOption::displayLabel(const QString &ratio)
{
    const QString normal = sarn::normalizedAspectRatio(ratio);
    for (const SarnAspectRatioOption &option : presets()) {
        if (option.value == normal)
            return option.label;
    }
    QString shown = normal;
    shown.replace(u'/', u':');
    return shown;
}

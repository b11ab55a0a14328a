/*
 * Builds a new collator on each call, from the default locale as it stands at that moment.
 */
#include "nameorder.h"

#include <QLocale>

namespace sarn {

QCollator nameOrderCollator()
{
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace sarn

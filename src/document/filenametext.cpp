/*
 * Skips past leading marks in one scan; a name of nothing else becomes empty.
 */
#include "filenametext.h"

namespace sarn {

QString withoutLeadingNameMarks(const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() &&
           (name.at(start) == u'.' || name.at(start) == u'-' || name.at(start).isSpace()))
        ++start;
    return name.sliced(start);
}

} // namespace sarn

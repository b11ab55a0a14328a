// The order in which names are listed for people: cards, groups and the like.
#pragma once

#include <QCollator>

namespace sarn {

// Compares names as people sort them: letters without regard to case, and a run of digits by its
// number, so "G2" comes before "G10". By the user's language; under the C locale, which has no
// language and compares code points, as in English.
QCollator nameOrderCollator();

} // namespace sarn

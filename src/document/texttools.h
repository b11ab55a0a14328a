// Text lengths and cuts counted in user-perceived characters (grapheme clusters), so that a
// cut never splits an emoji, a flag or a letter from its accent.
#pragma once

#include <QString>

#include <limits>

namespace sarn {

// Number of user-perceived characters, counting no further than limit.
qsizetype characterCount(const QString &text,
                         qsizetype limit = std::numeric_limits<qsizetype>::max());

// The first count user-perceived characters of the text (all of it when shorter).
QString firstCharacters(const QString &text, qsizetype count);

} // namespace sarn

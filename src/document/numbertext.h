// Locale-independent number texts and the rounding rules of the document model.
//
// Nothing here consults the user's locale: documents and renderer texts must read the same on
// every machine.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <limits>
#include <optional>

namespace sarn {

// The ends of the 64-bit integers the model stores.
inline constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
inline constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// The decimal text of a JSON number as the document model reports it: whole numbers without a
// fraction ("3"), others in their shortest round-trip form ("2.5", "1e-05"); true and false give
// "1" and "0". Whole numbers stored as 64-bit integers keep every digit.
QString numberObjectText(const QJsonValue &number);
QString numberText(double value);

// The whole text as a finite number in the C locale ("1e3", "-2.5", "0x10"); absent for leading
// white space, trailing characters, an empty text, and not-a-number or infinite results.
std::optional<double> parseFiniteNumber(const QString &text);

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3).
double roundHalfAwayFromZero(double value);

// The value rounded half away from zero as a 64-bit integer; absent when it is not finite or
// does not fit.
std::optional<qint64> roundedInt64(double value);

// Rounded half away from zero, then clamped to [low, high]; not-a-number gives low.
qint64 roundedClampedInt64(double value, qint64 low, qint64 high);

// A whole number as its integer text ("3", "-2"); any other value with exactly two decimals
// ("0.50", "1.25"). Values too large for a 64-bit integer and infinities use the two-decimal
// form too.
QString formatControlNumber(double value);

// A number as a script literal in its shortest round-trip form, always recognisable as a
// floating-point value: "3.0", "0.25", "1e-05", "1e+16". Not-a-number and infinities, which no
// script can read back, give "null".
QString scriptNumberLiteral(double value);

} // namespace sarn

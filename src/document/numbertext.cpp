/*
 * Converts between numbers and their texts, and rounds doubles to 64-bit integers. Whole values
 * are printed through qint64 to avoid a fraction or exponent, and each cast to it comes after a
 * range check, since converting a double that does not fit is undefined. Script literals are
 * assembled by hand from the shortest round-trip digits.
 */
#include "numbertext.h"

#include <locale.h>
#include <stdlib.h>

#include <QByteArray>
#include <QVariant>

#include <charconv>
#include <cmath>

namespace sarn {

namespace {

// Largest magnitude below which a whole double prints without exponent: past 1e16 neighbouring
// doubles are more than one apart and the digits would claim a precision they lack.
constexpr double kPlainWholeLimit = 1e16;
// Script literals switch to exponent form where doubles stop being exact integers.
constexpr double kScriptPlainLimit = 9007199254740992.0; // 2^53
constexpr double kScriptSmallLimit = 1e-4;

locale_t cLocale()
{
    // Created once, on first use, and kept for the life of the process; passing it explicitly
    // keeps strtod_l independent of setlocale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool fitsInt64(double value)
{
    // 2^63 is exactly representable; every double below it in magnitude converts safely.
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

} // namespace

QString numberText(double value)
{
    // The limit also keeps the cast in range. Negative zero gives "0", and 1e16 itself falls
    // through to the exponent form.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kPlainWholeLimit)
        return QString::number(static_cast<qint64>(value));
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::fromLatin1(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

QString numberObjectText(const QJsonValue &number)
{
    if (number.isBool())
        return number.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // A double would lose digits of large integers: 9007199254740993 would read as
    // 9007199254740992.
    const QVariant variant = number.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return QString::number(variant.toLongLong());
    return numberText(number.toDouble());
}

std::optional<double> parseFiniteNumber(const QString &text)
{
    // strtod_l skips leading white space by itself, so it has to be refused beforehand.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double value = strtod_l(begin, &end, cLocale());
    // Comparing with the full byte count refuses trailing characters, and also a text with a null
    // character inside, where parsing stops early.
    if (end == begin || end != begin + bytes.size())
        return std::nullopt;
    // Refuses the words "nan" and "inf", which strtod_l accepts, and overflow such as "1e999".
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double roundHalfAwayFromZero(double value)
{
    return std::round(value);
}

std::optional<qint64> roundedInt64(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    if (!fitsInt64(rounded))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

qint64 roundedClampedInt64(double value, qint64 low, qint64 high)
{
    if (std::isnan(value))
        return low;
    const double rounded = std::round(value);
    // The bounds are compared as doubles before the cast. The largest qint64 becomes 2^63 there,
    // so whatever passes both tests fits; infinities end at the bounds.
    if (rounded <= static_cast<double>(low))
        return low;
    if (rounded >= static_cast<double>(high))
        return high;
    return static_cast<qint64>(rounded);
}

QString formatControlNumber(double value)
{
    if (std::isfinite(value) && value == std::round(value) && fitsInt64(value))
        return QString::number(static_cast<qint64>(value));
    return QString::asprintf("%.2f", value);
}

QString scriptNumberLiteral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // Zero lies below the plain range and would otherwise get an exponent; its sign is kept.
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form, e.g. "-2.5e-01".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const auto ePos = scientific.find('e');
    std::string mantissa = scientific.substr(0, ePos);
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits.push_back(c);
    }

    std::string text;
    const double magnitude = std::fabs(value);
    if (magnitude >= kScriptSmallLimit && magnitude <= kScriptPlainLimit) {
        // Places the point by the exponent: 0.00025 has digits "25" and exponent -4, so three
        // zeros go before them; 1500 has "15" and 3, giving "1500.0"; 12.5 has "125" and 1, giving
        // "12.5".
        const int pointAt = exponent + 1; // digits before the decimal point
        if (pointAt <= 0) {
            text = "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
        } else if (static_cast<size_t>(pointAt) >= digits.size()) {
            text = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0') + ".0";
        } else {
            text = digits.substr(0, static_cast<size_t>(pointAt)) + "." +
                   digits.substr(static_cast<size_t>(pointAt));
        }
    } else {
        text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        const int absExponent = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        // Pads the exponent to two digits, as in "1e-05".
        if (absExponent < 10)
            text += '0';
        text += std::to_string(absExponent);
    }
    if (negative)
        text.insert(text.begin(), '-');
    return QString::fromStdString(text);
}

} // namespace sarn

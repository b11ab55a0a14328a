/*
 * Matches the text against one strict pattern, checks the ranges of its parts and returns the
 * moment in UTC, or nothing when a step fails.
 */
#include "gallerydates.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace sarn {

std::optional<QDateTime> parseGalleryDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    int milliseconds = 0;
    if (match.capturedLength(7) > 1) {
        // Padding and cutting give three digits: ".5" becomes "500", and ".1239" becomes "123",
        // cut and not rounded.
        const QString digits = QString(match.captured(7).mid(1) + QStringLiteral("00")).left(3);
        milliseconds = digits.toInt();
    }
    const QTime time(number(4), number(5), number(6), milliseconds);
    // With "Z" the offset groups are empty and read as 0, so they pass. A seconds value of 60
    // makes the time invalid and gives no date.
    if (!date.isValid() || !time.isValid() || number(10) > 23 || number(11) > 59)
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.capturedLength(9) > 0) {
        // "+02:30" gives 9000 seconds and "-05:00" gives -18000.
        offsetSeconds =
            (number(10) * 3600 + number(11) * 60) * (match.captured(9) == u'-' ? -1 : 1);
    }
    QDateTime result(date, time, Qt::OffsetFromUTC, offsetSeconds);
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

} // namespace sarn

// The dates of gallery items and generation jobs: RFC 3339 internet date-times only (full date,
// "T", hours, minutes and seconds, optional fraction, and "Z" or a ±hh:mm offset). Qt's own ISO
// reader would also take a date alone or a time without a zone (as local time); both give none
// here, and so sort after every dated entry.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace sarn {

std::optional<QDateTime> parseGalleryDate(const QString &text);

} // namespace sarn

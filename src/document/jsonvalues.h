// Tolerant readers of one loosely typed JSON value.
//
// Tools are written by people and by a generation service, so the same setting may arrive as a
// text in one document and as a number in the next. Every reader of the document model goes
// through these. A QJsonValue of type Undefined stands for "no value" (a missing key). JSON
// true and false count as the numbers 1 and 0 wherever a number or a number's text is read.
#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace sarn {

// A text trimmed of white space and line breaks (possibly empty), or a number's decimal text.
std::optional<QString> jsonStringValue(const QJsonValue &value);

// A finite number, or a text that is wholly a finite number in the C locale (not trimmed).
std::optional<double> jsonDoubleValue(const QJsonValue &value);

// As jsonStringValue, but a text that is empty after trimming is absent.
std::optional<QString> nonEmptyText(const QJsonValue &value);

// Flag without trimming texts: "true", "1", "yes", "on" in any letter case.
bool isTruthy(const QJsonValue &value);

// Flag with trimming texts; otherwise as isTruthy.
bool flagValue(const QJsonValue &value);

} // namespace sarn

// Strict JSON reading and the fixed forms in which the document model writes JSON.
//
// Reading accepts only an object or an array at the top and nothing after it. Writing fails
// (gives no text) when a value holds a number that is not finite, so that each caller's own
// fallback applies instead of a silent null. Keys of every object are written in one fixed,
// sorted order, so equal values always give equal texts; "/" is never escaped unless asked for.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace sarn {

struct JsonParseFailure
{
    QString message; // the parser's own words, for logs and developer tools
    qsizetype offset = 0;
};

// A JSON object or array (Undefined on failure, with the failure filled in when asked for).
QJsonValue parseJson(const QByteArray &utf8, JsonParseFailure *failure = nullptr);
QJsonValue parseJson(const QString &text, JsonParseFailure *failure = nullptr);

// parseJson for JSON that is read and never written back, such as the metadata inside a tool's
// code: a number beyond what a 64-bit float holds (1e999) reads as null instead of failing the
// whole text, so it costs only the value that holds it.
QJsonValue parseJsonReadingHugeNumbersAsNull(const QString &text,
                                             JsonParseFailure *failure = nullptr);

// True when every number inside the value is finite.
bool isWritableJson(const QJsonValue &value);

// Document text: pretty-printed, followed by exactly one line break. Objects and arrays only.
std::optional<QString> documentJsonText(const QJsonValue &value);
// The same as UTF-8 bytes, without a detour through UTF-16 (documents can be large).
std::optional<QByteArray> documentJsonBytes(const QJsonValue &value);

// JSON text (UTF-8) with every character beyond ASCII written as a \\u escape (two for one
// beyond the first plane), so the same values read back from a text of plain bytes. Every
// non-ASCII byte of JSON lies inside a string, where the escape means the same character.
QByteArray asciiJsonBytes(const QByteArray &utf8Json);

// Pretty-printed without the final line break. Objects and arrays only.
std::optional<QString> prettyJsonText(const QJsonValue &value);

// Compact text with no white space between tokens. Objects and arrays only.
std::optional<QString> compactJsonText(const QJsonValue &value);

// The JSON text with every "/" written as "\/" (for texts handed to scripts, which may sit
// inside an HTML script element). Only valid for JSON texts: "/" occurs there only in strings.
QString escapingSlashes(const QString &jsonText);

// One JSON string literal of the text, with "/" escaped.
QString jsonStringLiteral(const QString &text);

} // namespace sarn

/*
 * Turns JSON text into Qt values through QJsonDocument, and values back into text through
 * JsonTextWriter. Both parsers end in topLevelValue, which lets only objects and arrays through;
 * the pretty, compact and document texts all come from writtenText, which gives nothing for a
 * value that cannot be written. The remaining functions work on finished JSON text or on a single
 * string.
 */
#include "jsontext.h"

#include "jsontextwriter.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace sarn {

namespace {

// The whole text of an object or an array, or nothing when it holds a number JSON cannot carry.
std::optional<QByteArray> writtenText(const QJsonValue &value, JsonTextWriter::Format format)
{
    // A lone number or string is refused here, though the writer could write it.
    if (!value.isObject() && !value.isArray())
        return std::nullopt;
    QByteArray text;
    JsonTextWriter writer(text, format);
    writer.value(value);
    if (!writer.isWritable())
        return std::nullopt;
    return text;
}

QJsonValue topLevelValue(const QJsonDocument &document, const QJsonParseError &error,
                         JsonParseFailure *failure)
{
    if (error.error != QJsonParseError::NoError) {
        // The offset counts UTF-8 bytes, also for callers that passed a QString.
        if (failure)
            *failure = {error.errorString(), error.offset};
        return QJsonValue(QJsonValue::Undefined);
    }
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    if (failure)
        *failure = {QStringLiteral("the top level is not an object or an array"), 0};
    return QJsonValue(QJsonValue::Undefined);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the JSON number at the start of the text (grammar only), 0 when there is none.
qsizetype numberTokenLength(QByteArrayView text)
{
    qsizetype i = 0;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        return end;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i >= text.size() || !isDigit(text[i]))
        return 0;
    // A leading zero ends the whole part, as JSON allows no digit after it: "012" gives 1, while
    // "1.5e400" gives 7.
    i = text[i] == '0' ? i + 1 : digitsFrom(i);
    if (i < text.size() && text[i] == '.') {
        const qsizetype end = digitsFrom(i + 1);
        // A point needs a digit after it, and so does the exponent below: "1." and "1e+" are no
        // numbers and give 0.
        if (end == i + 1)
            return 0;
        i = end;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const qsizetype end = digitsFrom(exponent);
        if (end == exponent)
            return 0;
        i = end;
    }
    return i;
}

// The text with every well-formed number that no 64-bit float holds written as null; strings,
// and anything that is not a well-formed number, stay as they are. One pass.
QByteArray withHugeNumbersAsNull(const QByteArray &utf8)
{
    QByteArray result;
    result.reserve(utf8.size());
    bool inString = false;
    for (qsizetype i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if (inString) {
            // A backslash takes the next byte with it, so an escaped quote does not end the
            // string; at the last byte there is nothing more to take.
            const qsizetype step = c == '\\' && i + 1 < utf8.size() ? 2 : 1;
            inString = c != '"';
            result.append(utf8.sliced(i, step));
            i += step;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '-' || isDigit(c)) {
            const qsizetype length = numberTokenLength(QByteArrayView(utf8).sliced(i));
            if (length > 0) {
                const QByteArray token = utf8.sliced(i, length);
                bool ok = false;
                const double value = token.toDouble(&ok);
                // A number that fits is copied with its own digits: {"a":1e999,"b":2.50} becomes
                // {"a":null,"b":2.50}.
                result.append(ok && std::isfinite(value) ? token : QByteArray("null"));
                i += length;
                continue;
            }
        }
        // A malformed number passes through unchanged, so the parser still refuses it.
        result.append(c);
        ++i;
    }
    return result;
}

} // namespace

QJsonValue parseJsonReadingHugeNumbersAsNull(const QString &text, JsonParseFailure *failure)
{
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    // Most texts hold no such number: they are read once, as they are.
    if (error.error != QJsonParseError::IllegalNumber)
        return topLevelValue(document, error, failure);
    // The offset of a failure in this second reading counts in the changed text: after one 1e999
    // turned into null it is one byte lower.
    return parseJson(withHugeNumbersAsNull(utf8), failure);
}

QJsonValue parseJson(const QByteArray &utf8, JsonParseFailure *failure)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    return topLevelValue(document, error, failure);
}

QJsonValue parseJson(const QString &text, JsonParseFailure *failure)
{
    return parseJson(text.toUtf8(), failure);
}

// Walks the value depth first and stops at the first part that cannot be written. True does not
// promise a text: a lone string passes here, yet writtenText takes only objects and arrays.
bool isWritableJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            if (!isWritableJson(element))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!isWritableJson(it.value()))
                return false;
        }
        return true;
    }
    case QJsonValue::Undefined:
        return false;
    default:
        return true;
    }
}

std::optional<QString> documentJsonText(const QJsonValue &value)
{
    auto text = prettyJsonText(value);
    if (text)
        text->append(u'\n');
    return text;
}

std::optional<QByteArray> documentJsonBytes(const QJsonValue &value)
{
    auto bytes = writtenText(value, JsonTextWriter::Format::Indented);
    if (bytes)
        bytes->append('\n');
    return bytes;
}

QByteArray asciiJsonBytes(const QByteArray &utf8Json)
{
    const auto firstWide = std::find_if(utf8Json.cbegin(), utf8Json.cend(),
                                        [](char byte) { return uchar(byte) >= 0x80; });
    if (firstWide == utf8Json.cend())
        return utf8Json;
    // The rest goes through UTF-16, whose code units are what a \u escape names.
    const qsizetype start = firstWide - utf8Json.cbegin();
    // The first wide byte of valid UTF-8 starts a character, so cutting here splits none.
    const QString rest = QString::fromUtf8(QByteArrayView(utf8Json).sliced(start));
    QByteArray ascii;
    ascii.reserve(utf8Json.size() + 16 * 6);
    ascii.append(QByteArrayView(utf8Json).first(start));
    static constexpr char hex[] = "0123456789abcdef";
    for (const QChar character : rest) {
        const char16_t unit = character.unicode();
        if (unit < 0x80) {
            ascii.append(char(unit));
            continue;
        }
        // There is no closing zero byte, so sizeof is exactly the six characters.
        const char escape[] = {'\\',
                               'u',
                               hex[(unit >> 12) & 15],
                               hex[(unit >> 8) & 15],
                               hex[(unit >> 4) & 15],
                               hex[unit & 15]};
        ascii.append(escape, sizeof escape);
    }
    return ascii;
}

std::optional<QString> prettyJsonText(const QJsonValue &value)
{
    const auto bytes = writtenText(value, JsonTextWriter::Format::Indented);
    if (!bytes)
        return std::nullopt;
    // The writer puts a lone surrogate as an escape, so the bytes are valid UTF-8 and convert
    // without loss.
    return QString::fromUtf8(*bytes);
}

std::optional<QString> compactJsonText(const QJsonValue &value)
{
    const auto bytes = writtenText(value, JsonTextWriter::Format::Compact);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

// Must be applied once only: a/b becomes a\/b, but a second pass makes it a\\/b, which reads as a
// backslash and a slash.
QString escapingSlashes(const QString &jsonText)
{
    QString escaped = jsonText;
    escaped.replace(u'/', QStringLiteral("\\/"));
    return escaped;
}

QString jsonStringLiteral(const QString &text)
{
    QByteArray literal;
    // Written outside any container, so the writer adds no comma or indent around the quoted text.
    // The slashes are escaped on return, and callers must not escape them again.
    JsonTextWriter(literal, JsonTextWriter::Format::Compact).string(text);
    return escapingSlashes(QString::fromUtf8(literal));
}

} // namespace sarn

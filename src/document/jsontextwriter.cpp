#include "jsontextwriter.h"

#include "jsonutf8text.h"

#include <QCborMap>
#include <QJsonArray>
#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace sarn {

namespace {

// How much of a UTF-8 string is read at a time: a piece is widened (when it is not ASCII) and
// escaped on its own, so no string costs more than this beside the text.
constexpr qsizetype utf8Piece = 64 * 1024;

char hexDigit(uint value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

bool isAscii(QByteArrayView bytes)
{
    return std::none_of(bytes.cbegin(), bytes.cend(),
                        [](char byte) { return uchar(byte) >= 0x80; });
}

// Where a piece of UTF-8 may end: before an ASCII byte, where no character is cut and the
// reading of what came before is finished (broken sequences included) as it would be whole.
qsizetype pieceEnd(QByteArrayView utf8, qsizetype from)
{
    qsizetype end = std::min(utf8.size(), from + utf8Piece);
    while (end < utf8.size() && uchar(utf8[end]) >= 0x80)
        ++end;
    return end;
}

} // namespace

JsonTextWriter::JsonTextWriter(QByteArray &text, Format format, int depth)
    : m_text(&text)
    , m_format(format)
    , m_startDepth(depth)
{}

JsonTextWriter::JsonTextWriter(QByteArrayView reference, Format format, int depth)
    : m_reference(reference)
    , m_format(format)
    , m_startDepth(depth)
{}

bool JsonTextWriter::writesAs(const QJsonValue &value, QByteArrayView text, Format format,
                              int depth)
{
    JsonTextWriter comparison(text, format, depth);
    comparison.value(value);
    return comparison.m_matches && comparison.m_writable && comparison.m_written == text.size();
}

void JsonTextWriter::append(QByteArrayView bytes)
{
    if (m_text) {
        m_text->append(bytes);
    } else if (m_matches) {
        m_matches = m_written + bytes.size() <= m_reference.size() &&
                    m_reference.sliced(m_written, bytes.size()) == bytes;
    }
    m_written += bytes.size();
}

void JsonTextWriter::indent(int levels)
{
    static constexpr char spaces[] =
        "                                                                ";
    qsizetype left = qsizetype(levels) * 4;
    while (left > 0) {
        const qsizetype step = std::min<qsizetype>(left, sizeof spaces - 1);
        append(QByteArrayView(spaces, step));
        left -= step;
    }
}

void JsonTextWriter::beforeValue()
{
    if (m_levels.isEmpty())
        return;
    Level &level = m_levels.last();
    if (level.isObject) {
        Q_ASSERT(level.awaitsValue);
        level.awaitsValue = false;
        return;
    }
    const bool indented = m_format == Format::Indented;
    if (level.count > 0)
        append(indented ? QByteArrayView(",\n") : QByteArrayView(","));
    if (indented)
        indent(depth());
    ++level.count;
}

void JsonTextWriter::key(QStringView key)
{
    Q_ASSERT(!m_levels.isEmpty() && m_levels.last().isObject && !m_levels.last().awaitsValue);
    Level &level = m_levels.last();
    const bool indented = m_format == Format::Indented;
    if (level.count > 0)
        append(indented ? QByteArrayView(",\n") : QByteArrayView(","));
    if (indented)
        indent(depth());
    append('"');
    escaped(key);
    append(indented ? QByteArrayView("\": ") : QByteArrayView("\":"));
    ++m_levels.last().count;
    m_levels.last().awaitsValue = true;
}

void JsonTextWriter::beginObject()
{
    beforeValue();
    append(m_format == Format::Indented ? QByteArrayView("{\n") : QByteArrayView("{"));
    m_levels.append({true, 0, false});
}

void JsonTextWriter::beginArray()
{
    beforeValue();
    append(m_format == Format::Indented ? QByteArrayView("[\n") : QByteArrayView("["));
    m_levels.append({false, 0, false});
}

void JsonTextWriter::end(char closing)
{
    const Level level = m_levels.takeLast();
    if (m_format == Format::Indented) {
        if (level.count > 0)
            append('\n');
        // Even an empty container closes on a line of its own, as Qt writes it.
        indent(depth());
    }
    append(closing);
}

void JsonTextWriter::endObject()
{
    Q_ASSERT(!m_levels.isEmpty() && m_levels.last().isObject && !m_levels.last().awaitsValue);
    end('}');
}

void JsonTextWriter::endArray()
{
    Q_ASSERT(!m_levels.isEmpty() && !m_levels.last().isObject);
    end(']');
}

void JsonTextWriter::escaped(QStringView text)
{
    char buffer[4096];
    qsizetype used = 0;
    const char16_t *source = text.utf16();
    const char16_t *const end = source + text.size();
    const auto escape = [&](char16_t unit) {
        buffer[used++] = '\\';
        buffer[used++] = 'u';
        buffer[used++] = hexDigit(unit >> 12 & 15);
        buffer[used++] = hexDigit(unit >> 8 & 15);
        buffer[used++] = hexDigit(unit >> 4 & 15);
        buffer[used++] = hexDigit(unit & 15);
    };
    while (source != end) {
        if (used > qsizetype(sizeof buffer) - 8) {
            append(QByteArrayView(buffer, used));
            used = 0;
        }
        const char16_t unit = *source++;
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                buffer[used++] = char(unit);
                continue;
            }
            buffer[used++] = '\\';
            switch (unit) {
            case u'"':
                buffer[used++] = '"';
                break;
            case u'\\':
                buffer[used++] = '\\';
                break;
            case u'\b':
                buffer[used++] = 'b';
                break;
            case u'\f':
                buffer[used++] = 'f';
                break;
            case u'\n':
                buffer[used++] = 'n';
                break;
            case u'\r':
                buffer[used++] = 'r';
                break;
            case u'\t':
                buffer[used++] = 't';
                break;
            default:
                --used;
                escape(unit);
            }
        } else if (unit < 0x800) {
            buffer[used++] = char(0xc0 | unit >> 6);
            buffer[used++] = char(0x80 | (unit & 0x3f));
        } else if (!QChar::isSurrogate(unit)) {
            buffer[used++] = char(0xe0 | unit >> 12);
            buffer[used++] = char(0x80 | (unit >> 6 & 0x3f));
            buffer[used++] = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && source != end &&
                   QChar::isLowSurrogate(*source)) {
            const char32_t point = QChar::surrogateToUcs4(unit, *source++);
            buffer[used++] = char(0xf0 | point >> 18);
            buffer[used++] = char(0x80 | (point >> 12 & 0x3f));
            buffer[used++] = char(0x80 | (point >> 6 & 0x3f));
            buffer[used++] = char(0x80 | (point & 0x3f));
        } else {
            // A lone surrogate has no UTF-8: it stays readable as an escape.
            escape(unit);
        }
    }
    append(QByteArrayView(buffer, used));
}

void JsonTextWriter::escapedAscii(QByteArrayView ascii)
{
    // Runs that need no escape (all of a base64 data URL) are copied as they are.
    qsizetype run = 0;
    for (qsizetype at = 0; at < ascii.size(); ++at) {
        const char byte = ascii[at];
        if (uchar(byte) >= 0x20 && byte != '"' && byte != '\\')
            continue;
        append(ascii.sliced(run, at - run));
        const char16_t unit = char16_t(uchar(byte));
        escaped(QStringView(&unit, 1));
        run = at + 1;
    }
    append(ascii.sliced(run));
}

void JsonTextWriter::string(QStringView text)
{
    beforeValue();
    append('"');
    escaped(text);
    append('"');
}

void JsonTextWriter::utf8String(QByteArrayView utf8)
{
    beforeValue();
    append('"');
    for (qsizetype from = 0; from < utf8.size();) {
        const qsizetype end = pieceEnd(utf8, from);
        const QByteArrayView piece = utf8.sliced(from, end - from);
        if (isAscii(piece))
            escapedAscii(piece);
        else
            escaped(QString::fromUtf8(piece));
        from = end;
    }
    append('"');
}

void JsonTextWriter::storedText(const QCborValueConstRef &stored, const QJsonValue &value)
{
    // A text of ASCII (every data URL a file gave) is written from its UTF-8 form, so one of tens
    // of megabytes is not widened to UTF-16 on the way; any other goes the QString way, which
    // also writes what UTF-8 cannot hold (a lone surrogate, which the UTF-8 form turns into "?").
    const QByteArray cbor = stored.toCbor();
    if (const std::optional<QByteArrayView> text = sarn::cborTextBytes(cbor);
        text && isAscii(*text) && !text->contains('?')) {
        utf8String(*text);
        return;
    }
    string(value.toString());
}

void JsonTextWriter::value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        beforeValue();
        append(value.toBool() ? QByteArrayView("true") : QByteArrayView("false"));
        return;
    case QJsonValue::Double: {
        beforeValue();
        // An integer is kept as one and written whole; any other number as the shortest text
        // that reads back the same.
        if (value.toVariant().metaType().id() == QMetaType::LongLong) {
            append(QByteArray::number(value.toInteger()));
            return;
        }
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            m_writable = false;
            append("null");
            return;
        }
        append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
        return;
    }
    case QJsonValue::String:
        string(value.toString());
        return;
    case QJsonValue::Array: {
        beginArray();
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array)
            this->value(element);
        endArray();
        return;
    }
    case QJsonValue::Object:
        object(value.toObject(), {});
        return;
    case QJsonValue::Undefined:
        m_writable = false;
        [[fallthrough]];
    case QJsonValue::Null:
        beforeValue();
        append("null");
        return;
    }
}

void JsonTextWriter::object(const QJsonObject &object, const QMap<QString, Member> &changes)
{
    beginObject();
    QList<QString> added;
    for (auto change = changes.constBegin(); change != changes.constEnd(); ++change) {
        if (!object.contains(change.key()))
            added.append(change.key());
    }
    auto next = added.constBegin();
    const auto writeChange = [&](const QString &name) {
        const Member &member = changes.value(name);
        if (!member)
            return;
        key(name);
        (*member)(*this);
    };
    // The same storage as a CBOR map, in the same order: its texts can be read as UTF-8.
    const QCborMap stored = QCborMap::fromJsonObject(object);
    auto storedMember = stored.constBegin();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it, ++storedMember) {
        const QString name = it.key();
        for (; next != added.constEnd() && *next < name; ++next)
            writeChange(*next);
        if (changes.contains(name)) {
            writeChange(name);
            continue;
        }
        key(name);
        if (it.value().isString())
            storedText(storedMember.value(), it.value());
        else
            value(it.value());
    }
    for (; next != added.constEnd(); ++next)
        writeChange(*next);
    endObject();
}

} // namespace sarn

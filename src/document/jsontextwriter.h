// Writes JSON text in the very bytes of Qt's own writer (indented or compact, keys in the order the
// object holds them), straight into one growing UTF-8 buffer. A string is escaped from its stored
// form into that buffer, never through an escaped copy, and one given as UTF-8 (a data URL of tens
// of megabytes), or stored as ASCII in an object written, is read in pieces, never widened to
// UTF-16 whole. An object can be written with
// some of its members replaced, added or left out, so a caller writes a changed tree without
// changing, and so copying, the tree first.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace sarn {

class JsonTextWriter
{
public:
    enum class Format { Indented, Compact };

    // Appends to text; depth is the indentation the first value starts at.
    JsonTextWriter(QByteArray &text, Format format, int depth = 0);

    // Whether the value is written as exactly the given text at that depth, compared as it is
    // written: nothing is copied.
    static bool writesAs(const QJsonValue &value, QByteArrayView text, Format format, int depth);

    // One value where a value goes: the next element of an array, after a key, or alone. A
    // number that is not finite is written as null and makes the text unwritable.
    void value(const QJsonValue &value);
    void string(QStringView text);
    // A string given as UTF-8, read as QString::fromUtf8 reads it.
    void utf8String(QByteArrayView utf8);
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView key);

    // A member written in place of the object's own one, or added in the order of keys; an empty
    // one leaves the key out.
    using Member = std::optional<std::function<void(JsonTextWriter &)>>;
    void object(const QJsonObject &object, const QMap<QString, Member> &changes);

    // The depth the next value starts at, and how many bytes were written so far.
    int depth() const { return int(m_levels.size()) + m_startDepth; }
    qsizetype written() const { return m_written; }
    // False once a number that is not finite was met.
    bool isWritable() const { return m_writable; }

private:
    JsonTextWriter(QByteArrayView reference, Format format, int depth);

    struct Level
    {
        bool isObject = false;
        qsizetype count = 0;
        bool awaitsValue = false; // a key was written
    };

    void append(QByteArrayView bytes);
    void append(char byte) { append(QByteArrayView(&byte, 1)); }
    void indent(int levels);
    void beforeValue();
    void end(char closing);
    void escaped(QStringView text);
    void escapedAscii(QByteArrayView ascii);
    // A text member of an object, from the object's own storage.
    void storedText(const QCborValueConstRef &stored, const QJsonValue &value);

    QByteArray *m_text = nullptr;
    QByteArrayView m_reference; // compared with instead of written, when there is no text
    bool m_matches = true;
    Format m_format;
    int m_startDepth = 0;
    QList<Level> m_levels;
    qsizetype m_written = 0;
    bool m_writable = true;
};

} // namespace sarn

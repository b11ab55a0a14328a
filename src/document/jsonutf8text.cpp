#include "jsonutf8text.h"

#include "jsonvalues.h"

#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>

namespace {

struct CborTextHead
{
    qsizetype size = 0;   // of the head
    qsizetype length = 0; // of the text after it
};

// The head of a CBOR text string: major type 3, then its length in the low five bits or in the
// 1, 2, 4 or 8 bytes after them.
std::optional<CborTextHead> textHead(const QByteArray &cbor)
{
    if (cbor.isEmpty() || (uchar(cbor[0]) >> 5) != 3)
        return std::nullopt;
    const int info = uchar(cbor[0]) & 0x1f;
    if (info > 27)
        return std::nullopt;
    CborTextHead head;
    head.size = info < 24 ? 1 : 1 + (qsizetype(1) << (info - 24));
    if (cbor.size() < head.size)
        return std::nullopt;
    quint64 length = info < 24 ? quint64(info) : 0;
    for (qsizetype i = 1; i < head.size; ++i)
        length = (length << 8) | uchar(cbor[i]);
    if (length != quint64(cbor.size() - head.size))
        return std::nullopt;
    head.length = qsizetype(length);
    return head;
}

bool endsInAscii(const QByteArray &text)
{
    return text.isEmpty() || (uchar(text.front()) < 0x80 && uchar(text.back()) < 0x80);
}

std::optional<QByteArray> utf8Of(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QByteArray bytes = text->toUtf8();
    bytes.squeeze();
    return bytes;
}

} // namespace

std::optional<QByteArrayView> sarn::cborTextBytes(const QByteArray &cbor)
{
    const std::optional<CborTextHead> head = textHead(cbor);
    if (!head)
        return std::nullopt;
    return QByteArrayView(cbor).sliced(head->size);
}

std::optional<QByteArray> sarn::nonEmptyUtf8Text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return utf8Of(nonEmptyText(value));
    // A JSON object shares its storage with the CBOR map made of it, whose value writes its text
    // as stored. The first writing gives the length, so the second goes into a buffer of that
    // size alone (a writer's own buffer grows to the next power of two).
    const QCborValue text = QCborMap::fromJsonObject(object).value(key);
    std::optional<CborTextHead> head = textHead(text.toCbor());
    QByteArray bytes;
    if (head) {
        bytes.reserve(head->size + head->length);
        QCborStreamWriter writer(&bytes);
        text.toCbor(writer);
    }
    if (!head || bytes.size() != head->size + head->length)
        return utf8Of(nonEmptyText(value));
    bytes.remove(0, head->size);
    // QString's trimming knows more spaces than ASCII's: a text that begins or ends in anything
    // else is read as a QString.
    if (!endsInAscii(bytes))
        return utf8Of(nonEmptyText(value));
    bytes = std::move(bytes).trimmed();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

/*
 * Decides whether bytes can be a session and throws a SarnDocumentReadError, mostly with a reason
 * for the user, when they cannot. refuseFileStartOfNoDocument looks only at the start of an open
 * file, so a large file of another sort is refused without being read whole. requireDocumentText
 * checks all the bytes for being text, and readSessionRoot parses them and checks the root. They
 * share the helpers for blanks, the byte order mark and positions, so the same fault is told in
 * the same words at each stage.
 */
#include "documentreading.h"

#include "documenterror.h"
#include "jsontext.h"

#include <QFile>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

using Kind = SarnDocumentReadError::Kind;

// The four characters JSON allows between its tokens; other white space counts as content.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns the size when only blanks are left, which callers must check before reading the byte
// there.
qsizetype blanksFrom(QByteArrayView bytes, qsizetype at)
{
    while (at < bytes.size() && isBlank(bytes.at(at)))
        ++at;
    return at;
}

qsizetype byteOrderMarkLength(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Valid UTF-8 but for a character the end of the piece may cut in two.
bool isUtf8Start(QByteArrayView piece)
{
    // A UTF-8 character has at most four bytes, so a cut leaves at most three of them behind. A
    // piece ending in the first two bytes of "€" passes once two are chopped.
    for (qsizetype cut = 0; cut <= std::min<qsizetype>(3, piece.size()); ++cut) {
        if (piece.chopped(cut).isValidUtf8())
            return true;
    }
    return false;
}

// What is not text: a zero byte (no text file holds one, and JSON allows none), or bytes that
// are not UTF-8.
void requireTextPiece(QByteArrayView piece, bool whole)
{
    // A zero byte is valid UTF-8, so the check below would let it through.
    if (piece.contains('\0'))
        throw SarnDocumentReadError::explained(Kind::NotUTF8, u"it holds binary data, not text"_s);
    if (whole ? !piece.isValidUtf8() : !isUtf8Start(piece))
        throw SarnDocumentReadError::explained(Kind::NotUTF8, u"its bytes are not UTF-8 text"_s);
}

// "line 3, column 7" of a byte offset, counting characters, not bytes.
QString positionText(QByteArrayView text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    qsizetype line = 1;
    qsizetype column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const char c = text.at(i);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a character and are not counted: past "é", two
            // bytes long, the column is 2.
            ++column;
        }
    }
    return u"line "_s + QString::number(line) + u", column "_s + QString::number(column);
}

// The first character at the offset, quoted, when it is one people can read.
QString quotedCharacter(QByteArrayView text, qsizetype offset)
{
    // Four bytes hold the longest character. Only one UTF-16 unit is kept, so a character that
    // needs a surrogate pair is left out by the test below.
    const QString character =
        QString::fromUtf8(text.sliced(offset, std::min<qsizetype>(4, text.size() - offset)))
            .left(1);
    if (character.isEmpty() || !character.at(0).isPrint() || character.at(0).isSurrogate())
        return QString();
    return u" \u201c"_s + character + u"\u201d"_s;
}

// The offset must lie inside the text. A list is sound JSON of the wrong shape, hence a kind of
// its own.
SarnDocumentReadError notAnObjectStart(QByteArrayView text, qsizetype at)
{
    if (text.at(at) == '[')
        return SarnDocumentReadError::explained(Kind::InvalidRoot,
                                                u"its JSON is a list, not an object"_s);
    return SarnDocumentReadError::explained(
        Kind::NotJSON, u"its text is not JSON: it begins with"_s + quotedCharacter(text, at) +
                           u" at "_s + positionText(text, at));
}

// The fields a session's root holds; an object with none of them is something else's JSON.
const QSet<QString> &sessionFields()
{
    static const QSet<QString> fields{
        u"activeVersionId"_s,
        u"assets"_s,
        u"capabilitiesUi"_s,
        u"cfg"_s,
        u"code"_s,
        u"contractVersion"_s,
        u"controlLayout"_s,
        u"controls"_s,
        u"fileBaseName"_s,
        u"history"_s,
        u"imageOverlays"_s,
        u"overlayLayerOrder"_s,
        u"postEffects"_s,
        u"posterDataUrl"_s,
        u"previewDataUrl"_s,
        u"ratio"_s,
        u"resolution"_s,
        u"sarnInstances"_s,
        u"textOverlays"_s,
        u"thumbnail"_s,
        u"title"_s,
        u"toolSchema"_s,
        u"typographyUi"_s,
        u"webcamUi"_s,
    };
    return fields;
}

} // namespace

void refuseFileStartOfNoDocument(QFile &file)
{
    constexpr qint64 chunk = 64 * 1024;
    const bool nothing = file.size() == 0;
    // Goes round again only while the pieces are all blank. A character cut at a piece's end is no
    // blank and ends the loop, so the next piece does not begin in the middle of one.
    for (bool atStart = true;; atStart = false) {
        const QByteArray bytes = file.read(chunk);
        // The end, or a failed read, which the whole read that follows reports.
        if (bytes.isEmpty()) {
            if (file.atEnd() && file.error() == QFileDevice::NoError) {
                throw nothing ? SarnDocumentReadError(Kind::Empty)
                              : SarnDocumentReadError::explained(
                                    Kind::Empty, u"it holds nothing but blank space"_s);
            }
            break;
        }
        requireTextPiece(bytes, false);
        // The mark is skipped only at the very start of the file.
        const qsizetype at = blanksFrom(bytes, atStart ? byteOrderMarkLength(bytes) : 0);
        if (at == bytes.size())
            continue;
        if (bytes.at(at) != '{')
            throw notAnObjectStart(bytes, at);
        break;
    }
    // Back to the first byte, so that the read that follows gets the whole file.
    file.seek(0);
}

void requireDocumentText(const QByteArray &bytes)
{
    // Tested first, because an empty text would also pass the test for blanks below and get the
    // wrong reason.
    if (bytes.isEmpty())
        throw SarnDocumentReadError(Kind::Empty);
    requireTextPiece(bytes, true);
    if (blanksFrom(bytes, byteOrderMarkLength(bytes)) == bytes.size())
        throw SarnDocumentReadError::explained(Kind::Empty, u"it holds nothing but blank space"_s);
}

QJsonObject readSessionRoot(const QByteArray &text)
{
    JsonParseFailure failure;
    const QJsonValue root = parseJson(text, &failure);
    if (root.isUndefined()) {
        const qsizetype start = blanksFrom(text, byteOrderMarkLength(text));
        // A wrong first character is told more plainly than in the parser's words. A broken list
        // goes on to the checks below.
        if (start < text.size() && text.at(start) != '{' && text.at(start) != '[')
            throw notAnObjectStart(text, start);
        // The parser ran out of text: what there is was good so far.
        qsizetype end = text.size();
        while (end > 0 && isBlank(text.at(end - 1)))
            --end;
        // Blanks at the end do not hide a break: in a text that stops after "{"cfg":" and a line
        // break, the end is 7, and a failure there or later counts as cut off.
        if (failure.offset >= end) {
            throw SarnDocumentReadError::explained(
                Kind::TruncatedJSON, u"its JSON breaks off at "_s + positionText(text, end));
        }
        throw SarnDocumentReadError::explained(Kind::NotJSON,
                                               u"its text is not JSON: "_s + failure.message +
                                                   u" at "_s + positionText(text, failure.offset));
    }
    if (root.isArray())
        throw SarnDocumentReadError::explained(Kind::InvalidRoot,
                                               u"its JSON is a list, not an object"_s);
    const QJsonObject object = root.toObject();
    // An object with no fields at all is accepted; one known field is enough for the others.
    if (!object.isEmpty()) {
        const QStringList keys = object.keys();
        const QSet<QString> &fields = sessionFields();
        if (std::none_of(keys.cbegin(), keys.cend(),
                         [&](const QString &key) { return fields.contains(key); }))
            throw SarnDocumentReadError::explained(
                Kind::NotASession,
                u"its JSON has none of a session's fields, such as \u201ccode\u201d or "_s
                u"\u201chistory\u201d"_s);
    }
    return object;
}

} // namespace sarn

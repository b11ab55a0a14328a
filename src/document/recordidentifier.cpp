/*
 * Creates, writes and strictly reads random UUIDs.
 */
#include "recordidentifier.h"

namespace sarn {

QUuid newRecordIdentifier()
{
    return QUuid::createUuid();
}

QString recordIdentifierText(const QUuid &identifier)
{
    // Qt writes the digits in lower case, hence the conversion.
    return identifier.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> recordIdentifierFromText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    // Checked by hand because QUuid::fromString also takes forms such as braces.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return std::nullopt;
    }
    const QUuid identifier = QUuid::fromString(text);
    // A null result means either a failed parse or the all-zero identifier; the text tells them
    // apart.
    if (identifier.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return identifier;
}

} // namespace sarn

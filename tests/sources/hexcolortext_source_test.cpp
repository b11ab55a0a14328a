// Colour texts are read only by settings/hexcolortext.h. A number parser in base 16 takes "0x12",
// "+1234" and blanks, and QColor's own reader takes names and other forms besides: any of them
// outside that home reads outside text by a second, looser rule, and fails here.
#include "cppsourcescan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace hexcolortext_source_test {

using sarn::test::SourceFinding;

// A base that reads hexadecimal: 16, or 0 (which takes a "0x" prefix).
bool isHexadecimalBase(const QString &argument)
{
    // The argument is compared as written, so only these three spellings count. A base held in a
    // variable, as in toInt(&ok, base), is not reported.
    return argument == u"16" || argument == u"0x10" || argument == u"0";
}

// A single QColor argument that is no text: a global colour, a number or an RGB value made here.
bool isColourValue(const QString &argument)
{
    // The pattern is anchored at both ends, so a number has to be the whole argument: 0xff0000
    // passes, a variable or a quoted text does not. For qRgb, qRgba and qRgba64 the opening of the
    // call is enough.
    static const QRegularExpression value(uR"(^(?:Qt::\w+|\d\w*|q(?:Rgba?|Rgba64)\s*\(.*)$)"_s);
    return value.match(argument).hasMatch();
}

// Expects code already passed through cppCodeOnly, or calls named in comments and texts would
// count too. Three passes look for number parsers, QColor's named readers and one-argument
// constructions, and their findings are merged by position at the end.
QList<SourceFinding> hexColourReading(const QString &code)
{
    QList<SourceFinding> found;
    // The index of the base among each parser's arguments.
    static const QRegularExpression parser(
        uR"((?:\.|->)\s*(to(?:U?(?:Int|Long|LongLong|Short)))\s*\(|(?<![\w.>])(?:std\s*::\s*)?(strto(?:u?ll?|[iu]max)|sto(?:i|u?ll?))\s*\(|\b(from_chars)\s*\()"_s);
    for (auto it = parser.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Each alternative of the pattern ends with its opening bracket, so the last matched
        // character is where the argument list starts.
        const qsizetype open = match.capturedEnd() - 1;
        const std::optional<QStringList> arguments = sarn::test::bracketArguments(code, open);
        // Only one of the three groups takes part in a match. The others are empty, so joining
        // them gives the parser's name.
        const QString name = match.captured(1) + match.captured(2) + match.captured(3);
        // The base is second in toUInt(&ok, 16), third in strtoul(s, &end, 16) and fourth in
        // from_chars(b, e, value, 16).
        const qsizetype baseIndex = match.hasCaptured(1) ? 1 : match.hasCaptured(2) ? 2 : 3;
        // A call that leaves the base out has too few arguments and is passed over: toInt(&ok) has
        // one, and index 1 needs two.
        if (arguments && arguments->size() > baseIndex &&
            isHexadecimalBase(arguments->at(baseIndex)))
            found.append({match.capturedStart(), name + u" in base "_s + arguments->at(baseIndex)});
    }
    // The closing word boundary makes isValidColorName match whole instead of stopping at
    // isValidColor.
    static const QRegularExpression colourReaders(
        uR"(\b(?:QColor\s*::\s*(?:fromString|isValidColor|isValidColorName)|setNamedColor)\b)"_s);
    for (auto it = colourReaders.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified().remove(u' ')});
    }
    // QColor(text), QColor{text}, QColor name(text): a colour made from one argument that is not
    // a colour value of ours.
    static const QRegularExpression construction(uR"((?<![\w:])QColor\b(?:\s+(\w+))?\s*([({]))"_s);
    for (auto it = construction.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<QStringList> arguments =
            sarn::test::bracketArguments(code, match.capturedStart(2));
        // QColor() and QColor(0x1c, 0x1d, 0x21) drop out here, since a text reaches the
        // constructor as its single argument.
        if (!arguments || arguments->size() != 1)
            continue;
        // With a name before the bracket, "QColor swatch(const QString &text)" declares a function
        // and makes no colour.
        if (match.hasCaptured(1) && sarn::test::declaresParameters(*arguments))
            continue;
        if (!isColourValue(arguments->first()))
            found.append({match.capturedStart(), u"QColor("_s + arguments->first() + u')'});
    }
    std::sort(found.begin(), found.end(), [](const SourceFinding &a, const SourceFinding &b) {
        return a.position < b.position;
    });
    return found;
}

QStringList whatIsFound(const QString &source)
{
    // Positions are offsets into the stripped code, so the line must be counted in that same text,
    // not in source.
    const QString code = sarn::test::cppCodeOnly(source);
    QStringList what;
    for (const SourceFinding &finding : hexColourReading(code))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    return what;
}

TEST(HexColorTextSources, theScanFindsHexadecimalNumberParsersAndColourReadersOfText)
{
    // Each row pairs a snippet with the exact "line: what" entries expected. Quoted texts show up
    // blanked, so "#ff0000" is reported as " ".
    const struct
    {
        const char *name;
        QString source;
        QStringList found;
    } cases[] = {
        {"number parsers in base 16 or 0",
         u"const uint v = digits.toUInt(&ok, 16);\nhex->mid(1).toUInt(nullptr, 16);\n"
         u"text.toInt(nullptr, 0);\nbytes->toLongLong(&ok, 0x10);\nstd::strtoul(s, &end, 16);\n"
         u"std::stoi(s, nullptr, 16);\nstd::from_chars(b, e, value, 16);\nstrtol(s, nullptr, 0);"_s,
         {u"1: toUInt in base 16"_s, u"2: toUInt in base 16"_s, u"3: toInt in base 0"_s,
          u"4: toLongLong in base 0x10"_s, u"5: strtoul in base 16"_s, u"6: stoi in base 16"_s,
          u"7: from_chars in base 16"_s, u"8: strtol in base 0"_s}},
        {"other bases and none",
         u"mask.toUInt(&ok, 8);\npart.toULongLong();\ntext.toInt(&ok);\nvalue.toLongLong(&ok, "
         u"10);\nstd::stoi(exponent);\nnumber.toInt(&ok, base);"_s,
         {}},
        {"colours read from text",
         u"QColor c(text);\nreturn QColor(u\"#ff0000\"_s);\nQColor::fromString(name);\n"
         u"color.setNamedColor(text);\nQColor::isValidColorName(t);\nQColor{name};"_s,
         {u"1: QColor(text)"_s, u"2: QColor(u\" \"_s)"_s, u"3: QColor::fromString"_s,
          u"4: setNamedColor"_s, u"5: QColor::isValidColorName"_s, u"6: QColor(name)"_s}},
        {"colours of our own",
         u"QColor(Qt::white);\nQColor(0x1c, 0x1d, 0x21);\nQColor c{255, 59, 48};\n"
         u"QColor(qRgba(1, 2, 3, 4));\nQColor::fromRgb(value);\nQColor();\n"
         u"QColor swatch(const QString &text);\nQColor chromeTextColor() const;\n"
         u"std::optional<QColor> colorFromHexText(QStringView text);"_s,
         {}},
        {"in comments and texts",
         u"// digits.toUInt(&ok, 16)\nconst char *tip = \"QColor(name)\";\n/* QColor::fromString "
         u"*/ x.toUInt(&ok, 16);"_s,
         {u"3: toUInt in base 16"_s}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(whatIsFound(row.source), row.found) << row.name;
}

TEST(HexColorTextSources, onlyTheColourTextReaderReadsHexadecimalColours)
{
    int files = 0;
    const QStringList found = sarn::test::findingsUnderSources(QStringLiteral(SARN_SOURCE_DIR),
                                                               {u"src/settings/hexcolortext.cpp"_s},
                                                               hexColourReading, &files);
    // An empty list of findings would also come from a scan that reached no files, so the count
    // has to show that the tree was really read.
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty())
        << "read colour texts with sarn::colorFromHexText (src/settings/hexcolortext.h):\n"
        << found.join(u'\n').toStdString();
}

} // namespace hexcolortext_source_test

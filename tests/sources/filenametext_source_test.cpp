// A file name made from a title drops its leading dots and dashes only through
// sarn::withoutLeadingNameMarks (src/document/filenametext.h). A loop of its own that strips them
// elsewhere is a second rule, which sooner or later forgets the dash (and names a file "-rf") or
// the dot (and hides it), and fails here.
#include "cppsourcescan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace filenametext_source_test {

using sarn::test::SourceFinding;

// Where the bracket that opens at `open` closes; -1 when it never does.
qsizetype closingBracket(const QString &code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code.at(i) == u'(')
            ++depth;
        else if (code.at(i) == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// A loop whose condition looks at a text's first character (front, first, at, startsWith or an
// index) and holds a dot or a dash: a loop that strips leading marks.
QList<SourceFinding> leadingMarkLoops(const QString &code, const QString &source)
{
    QList<SourceFinding> found;
    static const QRegularExpression loop(uR"(\bwhile\s*\()"_s);
    static const QRegularExpression firstCharacter(
        uR"(\.\s*(?:front|first|at|startsWith)\s*\(|\w\s*\[)"_s);
    static const QRegularExpression mark(uR"((?:\bu)?'[.\-]'|(?:\bu)?"[.\-]")"_s);
    for (auto it = loop.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype open = match.capturedEnd() - 1;
        const qsizetype close = closingBracket(code, open);
        if (close < 0)
            continue;
        const QString condition = code.mid(open, close - open + 1);
        if (firstCharacter.match(condition).hasMatch() &&
            mark.match(source.mid(open, close - open + 1)).hasMatch())
            found.append({match.capturedStart(), u"while "_s + condition.simplified()});
    }
    return found;
}

QStringList whatIsFound(const QString &source)
{
    const QString code = sarn::test::cppCodeOnly(source);
    QStringList what;
    for (const SourceFinding &finding : leadingMarkLoops(code, source))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    return what;
}

TEST(FileNameTextSources, theScanFindsLoopsThatStripLeadingDotsOrDashes)
{
    const struct
    {
        const char *name;
        QString source;
        QStringList found;
    } cases[] = {
        {"loops over the first character",
         u"while (!s.isEmpty() && (s.front() == u'.' || s.front() == u'-'))\n"
         u"while (i < t.size() && t.at(i) == '.')\nwhile (slug.startsWith(u'-'))\n"
         u"while (name[start] == '-')\nwhile (n.startsWith(u\".\"_s))"_s,
         {u"1: while (!s.isEmpty() && (s.front() == u' ' || s.front() == u' '))"_s,
          u"2: while (i < t.size() && t.at(i) == ' ')"_s, u"3: while (slug.startsWith(u' '))"_s,
          u"4: while (name[start] == ' ')"_s, u"5: while (n.startsWith(u\" \"_s))"_s}},
        {"other loops and tests",
         u"while (slug.endsWith(u'-'))\nwhile (start < t.size() && t.at(start).isSpace())\n"
         u"if (text.front() == u'-')\nwhile (queue.first() == 3)\nwhile (a.at(0) == u'x')"_s,
         {}},
        {"in comments and texts",
         u"// while (s.front() == u'.')\nconst char *c = \"while (s.at(0) == '-')\";"_s,
         {}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(whatIsFound(row.source), row.found) << row.name;
}

TEST(FileNameTextSources, onlyTheFileNameTextDropsLeadingDotsAndDashes)
{
    int files = 0;
    const QStringList found = sarn::test::findingsUnderSources(QStringLiteral(SARN_SOURCE_DIR),
                                                               {u"src/document/filenametext.cpp"_s},
                                                               leadingMarkLoops, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty())
        << "drop leading dots and dashes with sarn::withoutLeadingNameMarks "
           "(src/document/filenametext.h):\n"
        << found.join(u'\n').toStdString();
}

} // namespace filenametext_source_test

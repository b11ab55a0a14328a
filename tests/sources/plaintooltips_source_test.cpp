// Every QML engine of ours has its attached tool tip made plain (chrome/plaintooltips.h) where it
// is made: the tool tip is one instance per engine, and one left to the style reads a title that
// holds markup as rich text. A file that makes an engine without doing so fails here.
#include "cppsourcescan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace plaintooltips_source_test {

using sarn::test::SourceFinding;

// The engines a file makes, when the file does not make their tool tips plain.
QList<SourceFinding> enginesWithGuessingToolTips(const QString &code)
{
    static const QRegularExpression made(
        uR"(\bQQml(?:Application)?Engine\s+\w+\s*[;{(]|\bnew\s+QQml(?:Application)?Engine\b|\bmake_unique\s*<\s*QQml(?:Application)?Engine\s*>)"_s);
    static const QRegularExpression plain(uR"(\busePlainToolTips\s*\()"_s);
    QList<SourceFinding> found;
    if (plain.match(code).hasMatch())
        return found;
    for (auto it = made.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified()});
    }
    return found;
}

TEST(PlainToolTipSources, theScanFindsEnginesMadeWithoutPlainToolTips)
{
    const struct
    {
        const char *name;
        QString source;
        int found;
    } cases[] = {
        {"a member", u"class W { QQmlEngine m_engine; };"_s, 1},
        {"on the stack", u"QQmlApplicationEngine engine;\nengine.load(url);"_s, 1},
        {"made", u"auto *e = new QQmlEngine(this);"_s, 1},
        {"made plain", u"QQmlApplicationEngine engine;\nsarn::usePlainToolTips(engine);"_s, 0},
        {"a reference", u"void f(QQmlEngine &engine);\nQQmlEngine *e = qmlEngine(item);"_s, 0},
        {"in a comment", u"// QQmlEngine engine;"_s, 0},
    };
    for (const auto &row : cases)
        EXPECT_EQ(enginesWithGuessingToolTips(sarn::test::cppCodeOnly(row.source)).size(),
                  row.found)
            << row.name;
}

TEST(PlainToolTipSources, everyEngineOfOursShowsItsToolTipsAsPlainText)
{
    int files = 0;
    // The preview window's engine is a member, made plain by its constructor.
    const QStringList found = sarn::test::findingsUnderSources(QStringLiteral(SARN_SOURCE_DIR),
                                                               {u"src/preview/previewwindow.h"_s},
                                                               enginesWithGuessingToolTips, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty()) << "call sarn::usePlainToolTips (chrome/plaintooltips.h) on:\n"
                                 << found.join(u'\n').toStdString();
}

} // namespace plaintooltips_source_test

// A document file is read by the document model's one reader (src/document/documentreading.h,
// through SarnDocument::load and its kin), which names what is wrong with each kind of file that
// holds none and refuses one too large by its size, unread. Bytes read some other way and handed
// to SarnDocument::fromData, or a kind of broken file raised anywhere else, fail here: that is a
// second reader, whose words the window and the tools would not share.
#include "cppsourcescan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace documentreading_source_test {

using sarn::test::SourceFinding;

QList<SourceFinding> secondReaders(const QString &code)
{
    QList<SourceFinding> found;
    static const QRegularExpression calls(
        uR"(\bSarnDocument\s*::\s*fromData\b|ReadError\s*::\s*Kind\s*::\s*(?:Empty|TooLarge|NotRegularFile|TruncatedJSON|NotASession)\b)"_s);
    for (auto it = calls.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified().remove(u' ')});
    }
    return found;
}

TEST(DocumentReadingSources, theScanFindsBytesHandedToTheModelAndBrokenFileKinds)
{
    const struct
    {
        const char *name;
        QString source;
        int found;
    } cases[] = {
        {"bytes read elsewhere", u"auto d = SarnDocument :: fromData(file.readAll(), url, s);"_s,
         1},
        {"a kind raised elsewhere",
         u"throw SarnDocumentReadError(SarnDocumentReadError::Kind::Empty);\n"
         u"SarnDocument::ReadError::Kind::TooLarge;\nAssetError::Kind::TooLarge;"_s,
         2},
        {"the reader's own calls", u"SarnDocument::load(url, source);\nKind::NotJSON;"_s, 0},
        {"in comments and texts", u"// SarnDocument::fromData(bytes)\nauto t = \"Kind::Empty\";"_s,
         0},
    };
    for (const auto &row : cases)
        EXPECT_EQ(secondReaders(sarn::test::cppCodeOnly(row.source)).size(), row.found) << row.name;
}

TEST(DocumentReadingSources, onlyTheDocumentModelReadsDocumentFiles)
{
    int files = 0;
    // The player shows its package's document through the editor's own loading.
    const QStringList found = sarn::test::findingsUnderFolders(
        QStringLiteral(SARN_SOURCE_DIR), {u"src"_s, u"tools"_s}, {u"src/document"_s},
        [](const QString &code, const QString &) { return secondReaders(code); }, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty())
        << "read document files with SarnDocument::load (src/document/documentreading.h):\n"
        << found.join(u'\n').toStdString();
}

} // namespace documentreading_source_test

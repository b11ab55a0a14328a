// The app's texts name this desktop's things: a phone is a phone, the file manager is the file
// manager. A text that names another platform's phone or desktop system (one carried over from
// elsewhere) fails here. Only string literals are read: comments and identifiers may name them.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace platformnames_source_test {

// The double-quoted literals of a source text, each with its line; a line's `//` comment is
// left out unless it starts inside a literal.
QList<std::pair<int, QString>> stringLiterals(const QString &text)
{
    static const QRegularExpression literal(uR"lit("((?:[^"\\\n]|\\.)*)")lit"_s);
    QList<std::pair<int, QString>> found;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        for (auto it = literal.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const qsizetype comment = line.indexOf(u"//"_s);
            if (comment >= 0 && comment < match.capturedStart(0) &&
                line.left(comment).count(u'"') % 2 == 0)
                break;
            found.append({int(index + 1), match.captured(1)});
        }
    }
    return found;
}

// "file:line: text" for each literal of the sources that names one of the words.
QStringList platformNamesIn(const QString &root)
{
    static const QRegularExpression names(
        uR"(\b(?:iOS|iPhone|iPad|Android|macOS|Mac|Finder|App Store)\b)"_s);
    QStringList found;
    QDirIterator it(root, {u"*.qml"_s, u"*.cpp"_s, u"*.h"_s, u"*.js"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const auto &[line, text] : stringLiterals(QString::fromUtf8(file.readAll())))
            if (names.match(text).hasMatch())
                found << path.mid(root.size() + 1) + u':' + QString::number(line) + u": "_s + text;
    }
    return found;
}

TEST(PlatformNames, areReadInLiteralsOnly)
{
    const struct
    {
        const char *source;
        int count;
    } rows[] = {
        {"text: \"Download the iOS app\"", 1},
        {"// the iOS app, in a comment\ntext: \"phone\"", 0},
        {"text: \"a\" // \"iPhone\" in a comment", 0},
        {"u\"the \\\"Mac\\\" quoted\"_s", 1},
        {"name: \"iphone.radiowaves.left.and.right\"", 0},
    };
    static const QRegularExpression names(uR"(\b(?:iOS|iPhone|Mac)\b)"_s);
    for (const auto &row : rows) {
        int count = 0;
        for (const auto &literal : stringLiterals(QString::fromUtf8(row.source)))
            count += names.match(literal.second).hasMatch() ? 1 : 0;
        EXPECT_EQ(count, row.count) << row.source;
    }
}

TEST(PlatformNames, appearInNoTextOfTheApp)
{
    const QString root = QStringLiteral(SARN_SOURCE_DIR "/src");
    ASSERT_TRUE(QFile::exists(root + u"/app/Main.qml"_s));
    const QStringList found = platformNamesIn(root);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace platformnames_source_test

// Every text item in the application's QML states its text format. Texts from a document or a
// peer (card and control labels, menu options, titles, file names) must never be read as markup:
// an item that guesses the format draws a label holding HTML as rich text, which lets a document
// style the panel, show links or load an image from any address. The app's own texts need no
// markup either, so every Text, Label, TextEdit and TextArea says `textFormat` outright, and a
// new one without it fails here.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The QML with comments removed and the insides of string literals blanked, line breaks kept, so
// neither can open or close a block or look like a property.
QString withoutCommentsAndStrings(const QString &qml)
{
    QString out = qml;
    enum class State { Code, LineComment, BlockComment, String };
    State state = State::Code;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case State::Code:
            if (c == u'/' && next == u'/') {
                state = State::LineComment;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                out[i] = u' ';
            } else if (c == u'"' || c == u'\'' || c == u'`') {
                state = State::String;
                quote = c;
            }
            break;
        case State::LineComment:
            if (c == u'\n')
                state = State::Code;
            else
                out[i] = u' ';
            break;
        case State::BlockComment:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[i + 1] = u' ';
                ++i;
                state = State::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case State::String:
            if (c == u'\\' && next != u'\n') {
                out[i] = u' ';
                out[i + 1] = u' ';
                ++i;
            } else if (c == quote) {
                state = State::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// "type at line n" for every text item of the QML that does not set textFormat itself (a format
// set on an item nested inside it does not count).
QStringList textItemsWithoutFormat(const QString &qml)
{
    static const QRegularExpression declaration(
        uR"((?:^|[\s:{};])((?:\w+\.)?(?:Text|Label|TextEdit|TextArea))\s*\{)"_s);
    static const QRegularExpression format(uR"((?:^|[\s;{])textFormat\s*:)"_s);
    const QString code = withoutCommentsAndStrings(qml);
    QStringList missing;
    for (auto it = declaration.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString own;
        int depth = 0;
        for (qsizetype i = match.capturedEnd(0) - 1; i < code.size(); ++i) {
            const QChar c = code.at(i);
            if (c == u'{')
                ++depth;
            else if (c == u'}' && --depth == 0)
                break;
            if (depth == 1 && c != u'{')
                own.append(c);
            else if (depth == 2 && c == u'{')
                own.append(u' ');
        }
        if (!format.match(own).hasMatch()) {
            const qsizetype line = code.left(match.capturedStart(1)).count(u'\n') + 1;
            missing.append(match.captured(1) + u" at line "_s + QString::number(line));
        }
    }
    return missing;
}

struct ScanCase
{
    const char *name;
    QString qml;
    QStringList missing;
};

TEST(QmlTextFormat, theScanFindsEveryTextItemThatDoesNotSetItsOwnFormat)
{
    const ScanCase cases[] = {
        {"plainTextItem", u"Text {\n    textFormat: Text.PlainText\n    text: label\n}"_s, {}},
        {"oneLine", u"Label { text: \"Name\"; textFormat: Text.PlainText }"_s, {}},
        {"withoutFormat",
         u"Item {\n    Text {\n        text: label\n    }\n}"_s,
         {u"Text at line 2"_s}},
        {"asAPropertyValue",
         u"Button {\n    contentItem: Label { text: t }\n}"_s,
         {u"Label at line 2"_s}},
        {"qualifiedAndAsAComponent",
         u"component Title: T.Label {\n}\nTextEdit { }"_s,
         {u"T.Label at line 1"_s, u"TextEdit at line 3"_s}},
        {"formatOnlyOnAChild",
         u"TextArea {\n    Item { textFormat: 1 }\n    background: Rectangle {}\n}"_s,
         {u"TextArea at line 1"_s}},
        {"formatAfterAChild",
         u"Text {\n    Item { x: 1 }\n    textFormat: Text.PlainText\n}"_s,
         {}},
        {"notTextItems",
         u"TextInput { }\nTextField { }\nTextMetrics { }\nFontMetrics { }\nx: Text.PlainText"_s,
         {}},
        {"inCommentsAndStrings",
         u"// Text {\n/* Label { */\nItem { title: \"Text { }\"; note: 'Label {' }"_s,
         {}},
    };
    for (const ScanCase &row : cases)
        EXPECT_EQ(textItemsWithoutFormat(row.qml), row.missing) << row.name;
}

TEST(QmlTextFormat, everyTextItemOfTheApplicationSetsItsFormat)
{
    const QDir sources(QStringLiteral(SARN_SOURCE_DIR "/src"));
    ASSERT_TRUE(sources.exists());
    QStringList missing;
    int files = 0;
    for (QDirIterator it(sources.path(), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const QString &item : textItemsWithoutFormat(QString::fromUtf8(file.readAll())))
            missing.append(sources.relativeFilePath(path) + u": "_s + item);
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

} // namespace

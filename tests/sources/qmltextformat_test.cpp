// Every text item in the application's QML states its text format. Texts from a document or a
// peer (card and control labels, menu options, titles, file names) must never be read as markup:
// an item that guesses the format draws a label holding HTML as rich text, which lets a document
// style the panel, show links or load an image from any address. The app's own texts need no
// markup either, so every Text, Label, TextEdit and TextArea says `textFormat` outright, and a
// new one without it fails here; one whose format is not plain shows the app's own words only.
// A control whose label the style draws (a button, a menu item, a tool tip, ...) guesses the
// format as such an item does: one that shows a text that is not written out draws its label
// itself, and the few app texts that reach a style's label are listed with their reasons. (The
// attached tool tip, one per engine, is made plain by chrome/plaintooltips.h.)
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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

// The value of the item's own property `name` (at its own level), trimmed; none when it has none.
std::optional<QString> ownValue(const QString &code, qsizetype open, const QString &name)
{
    QString own;
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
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
    const QRegularExpression property(u"(?:^|[\\s;{])"_s + QRegularExpression::escape(name) +
                                      u"\\s*:\\s*([^\\n;]*)"_s);
    const QRegularExpressionMatch match = property.match(own);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).trimmed();
}

bool isWrittenOut(const QString &value)
{
    static const QRegularExpression literal(uR"(^(?:"[^"]*"|'[^']*')$)"_s);
    return literal.match(value).hasMatch();
}

// "type showing text" for every control the style labels whose text is not written out and which
// does not draw its label itself (a contentItem of its own).
QStringList styleLabelsShowingTexts(const QString &qml)
{
    static const QRegularExpression declaration(
        uR"((?:^|[\s:{};])((?:\w+\.)?(?:Button|ToolButton|RoundButton|DelayButton|MenuItem|MenuBarItem|CheckBox|RadioButton|Switch|TabButton|ItemDelegate|CheckDelegate|RadioDelegate|SwitchDelegate|ToolTip))\s*\{)"_s);
    const QString code = withoutCommentsAndStrings(qml);
    QStringList found;
    for (auto it = declaration.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype open = match.capturedEnd(0) - 1;
        const std::optional<QString> text = ownValue(code, open, u"text"_s);
        if (!text || isWrittenOut(*text) || ownValue(code, open, u"contentItem"_s))
            continue;
        found.append(match.captured(1) + u" showing "_s + *ownValue(qml, open, u"text"_s));
    }
    return found;
}

// "type showing text" for every text item whose format is not plain and whose text is not
// written out.
QStringList formattedTextsShowingTexts(const QString &qml)
{
    static const QRegularExpression declaration(
        uR"((?:^|[\s:{};])((?:\w+\.)?(?:Text|Label|TextEdit|TextArea))\s*\{)"_s);
    const QString code = withoutCommentsAndStrings(qml);
    QStringList found;
    for (auto it = declaration.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype open = match.capturedEnd(0) - 1;
        const std::optional<QString> format = ownValue(code, open, u"textFormat"_s);
        const std::optional<QString> text = ownValue(code, open, u"text"_s);
        if (!format || format->endsWith(u"PlainText"_s) || !text || isWrittenOut(*text))
            continue;
        found.append(match.captured(1) + u" showing "_s + *ownValue(qml, open, u"text"_s));
    }
    return found;
}

// Every finding of the scan over the application's QML, as "file: finding".
QStringList findingsInTheApplication(const std::function<QStringList(const QString &)> &scan)
{
    const QDir sources(QStringLiteral(SARN_SOURCE_DIR "/src"));
    QStringList found;
    for (QDirIterator it(sources.path(), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {path + u": unreadable"_s};
        for (const QString &item : scan(QString::fromUtf8(file.readAll())))
            found.append(sources.relativeFilePath(path) + u": "_s + item);
    }
    return found;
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

TEST(QmlTextFormat, theScanFindsStyleLabelsAndFormattedTextsShowingATextNotWrittenOut)
{
    const ScanCase labels[] = {
        {"a written-out label", u"Button { text: \"Done\" }"_s, {}},
        {"a title from a record",
         u"Item {\n  MenuItem { text: item.title }\n}"_s,
         {u"MenuItem showing item.title"_s}},
        {"a tool tip's text",
         u"ToolTip {\n    text: card.title\n}"_s,
         {u"ToolTip showing card.title"_s}},
        {"drawn by itself",
         u"T.MenuItem {\n  text: item.title\n  contentItem: Text { textFormat: Text.PlainText }\n}"_s,
         {}},
        {"no text", u"Button { icon.name: \"x\" }"_s, {}},
        {"the attached tool tip", u"Item { ToolTip.text: card.title }"_s, {}},
    };
    for (const ScanCase &row : labels)
        EXPECT_EQ(styleLabelsShowingTexts(row.qml), row.missing) << row.name;
    const ScanCase formatted[] = {
        {"plain", u"Text { textFormat: Text.PlainText; text: item.title }"_s, {}},
        {"styled and written out",
         u"Label { textFormat: Text.StyledText; text: \"<a href='x'>Terms</a>\" }"_s,
         {}},
        {"rich and from a record",
         u"Item {\nText { textFormat: Text.RichText; text: post.body }}"_s,
         {u"Text showing post.body"_s}},
    };
    for (const ScanCase &row : formatted)
        EXPECT_EQ(formattedTextsShowingTexts(row.qml), row.missing) << row.name;
}

// Document and service texts (titles, tags, labels, names) reach views, tool tips and menus:
// none of them may be read as markup.
TEST(QmlTextFormat, noStyleLabelNorFormattedTextShowsATextOfADocumentOrAService)
{
    // The app's own words, each with why it may keep the style's label.
    const QStringList ownWords{
        // The sheet's own button titles.
        uR"(account/AccountSheet.qml: Button showing sheet.loadingAction === "google" ? "Opening Google..." : "Google")"_s,
        uR"(account/AccountSheet.qml: Button showing sheet.loadingAction === "signOut" ? "Signing out..." : "Sign out")"_s,
        // The alert's buttons, named by the flow that asks.
        u"app/AlertDialog.qml: Button showing modelData"_s,
        // The export sheets' own button titles and format names.
        u"app/SarnStandaloneExportSheet.qml: Button showing sheet.sheetModel.exportButtonTitle"_s,
        u"app/SarnStandaloneExportSheet.qml: Button showing picker.labels[index]"_s,
        uR"(app/SarnWebExportSheet.qml: Button showing sheet.sheetModel.isExporting ? "" : "Export File")"_s,
        // The save panel's accept button, named by the flow.
        uR"(app/SavePanel.qml: Button showing panel.acceptLabel.length > 0 ? panel.acceptLabel : "Save")"_s,
        // The sheet's visibility filters.
        u"editor/sidebar/ManageControlsSheet.qml: Button showing modelData.title"_s,
        // The drop target's own help.
        u"editor/sidebar/SidebarHideDropTarget.qml: ToolTip showing root.target.help"_s,
        // Translated literals.
        uR"(home/learn/HomeLearnPanel.qml: Button showing qsTr("Try again"))"_s,
        uR"(home/learn/HomeLearnPanel.qml: Button showing qsTr("Load More"))"_s,
        // The credits, the app's own, with their links.
        u"app/settingswindow/AboutWindow.qml: Text showing window.about.creditsText"_s,
    };
    QStringList found = findingsInTheApplication(styleLabelsShowingTexts) +
                        findingsInTheApplication(formattedTextsShowingTexts);
    QStringList unlisted;
    for (const QString &finding : std::as_const(found)) {
        if (!ownWords.contains(finding))
            unlisted.append(finding);
    }
    EXPECT_TRUE(unlisted.isEmpty())
        << "draw these as plain text (a contentItem with Text.PlainText):\n"
        << unlisted.join(u'\n').toStdString();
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

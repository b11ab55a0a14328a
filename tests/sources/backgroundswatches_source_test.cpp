// The editor background is offered by one swatch strip (EditorBackgroundSwatchStrip.qml) fed by
// one list of swatches (settings/editorbackgroundswatches.h). A place that draws swatches of its
// own lists the background modes by name and soon lacks what the strip shows (the marks' colour
// over light swatches, the checkmark, the custom swatch's badge and picker); a second place that
// builds the strip's records drifts from the first. Either fails here.
#include <settings/storedpreferences.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace backgroundswatches_source_test {

const QString stripFile = u"app/settingswindow/EditorBackgroundSwatchStrip.qml"_s;
const QString swatchesFile = u"settings/editorbackgroundswatches.cpp"_s;

// The modes a swatch list names: every one but the default, whose name is a common word.
QStringList namedModes()
{
    QStringList names;
    for (const SarnEditorBackgroundMode mode : sarn::allEditorBackgroundModes())
        if (mode != SarnEditorBackgroundMode::DefaultBackground)
            names.append(sarn::editorBackgroundModeRawValue(mode));
    return names;
}

// QML that spells most of the modes as texts of its own lists them: it draws its own swatches.
bool listsTheBackgroundModes(const QString &qml)
{
    qsizetype named = 0;
    for (const QString &mode : namedModes())
        named += qml.contains(u'"' + mode + u'"') || qml.contains(u'\'' + mode + u'\'');
    return named >= namedModes().size() - 1;
}

// C++ that makes a record with the strip's keys builds the strip's swatches.
bool buildsSwatchRecords(const QString &code)
{
    static const QRegularExpression key(uR"re("(?:hasFill|isLight)")re"_s);
    return key.match(code).hasMatch();
}

QStringList filesUnder(const QString &root, const QStringList &patterns)
{
    const QDir sources(root);
    QStringList found;
    for (QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        found.append(sources.relativeFilePath(it.next()));
    return found;
}

QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(BackgroundSwatchesSource, theScanTellsAStripOfItsOwnFromAUseOfTheOneStrip)
{
    const struct
    {
        const char *name;
        QString qml;
        bool listsModes;
    } cases[] = {
        {"swatchesOfItsOwn",
         u"Repeater { model: [{ mode: \"default\" }, { mode: \"white\" }, { mode: \"black\" },\n"
         "{ mode: \"gray\" }, { mode: \"custom\" }] }"_s,
         true},
        {"allButOne", u"['white', 'black', 'custom']"_s, true},
        {"theOneStrip",
         u"EditorBackgroundSwatchStrip { swatches: model.swatches\n"
         "onSwatchChosen: (rawValue) => model.chooseEditorBackground(rawValue) }"_s,
         false},
        {"aColourOrTwo", u"color: isDark ? \"white\" : \"black\""_s, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(listsTheBackgroundModes(row.qml), row.listsModes) << row.name;
    EXPECT_TRUE(buildsSwatchRecords(u"{u\"hasFill\"_s, swatch.fill.has_value()}"_s));
    EXPECT_FALSE(buildsSwatchRecords(u"swatch.isLight = true; // hasFill"_s));
}

TEST(BackgroundSwatchesSource, theEditorBackgroundHasOneSwatchStripAndOneListOfSwatches)
{
    const QString root = QStringLiteral(SARN_SOURCE_DIR "/src");
    const QStringList qmlFiles = filesUnder(root, {u"*.qml"_s});
    ASSERT_TRUE(qmlFiles.contains(stripFile));
    QStringList strips;
    for (const QString &file : qmlFiles)
        if (file != stripFile && listsTheBackgroundModes(contents(root + u'/' + file)))
            strips.append(file);
    EXPECT_TRUE(strips.isEmpty()) << "swatches of their own, not EditorBackgroundSwatchStrip: "
                                  << strips.join(u", "_s).toStdString();

    const QStringList cppFiles = filesUnder(root, {u"*.cpp"_s, u"*.h"_s});
    ASSERT_TRUE(cppFiles.contains(swatchesFile));
    QStringList builders;
    for (const QString &file : cppFiles)
        if (file != swatchesFile && buildsSwatchRecords(contents(root + u'/' + file)))
            builders.append(file);
    EXPECT_TRUE(builders.isEmpty()) << "swatch records built outside " << swatchesFile.toStdString()
                                    << ": " << builders.join(u", "_s).toStdString();
}

} // namespace backgroundswatches_source_test

/*
 * Checks how a capture's file name is built: a title becomes a stem that fits in one file name, a
 * time becomes a sortable stamp, and a counter keeps the path from meeting a taken one. The
 * functions are tested one by one with fixed inputs, without touching the disk.
 */
#include <capture/capturenaming.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(SanitizedCaptureFileStem, keepsTheTitleSafeForOneFileName)
{
    // A run of replaced characters gives one hyphen, so "\r\t" becomes a single "-". Dots, spaces
    // and hyphens are dropped from the front, and a title with nothing left falls back to
    // "sarn-capture".
    const std::pair<QString, QString> cases[] = {
        {u"My: Tool/1"_s, u"My- Tool-1"_s},
        {u"  Poster  "_s, u"Poster"_s},
        {u"a//b::c"_s, u"a-b-c"_s},
        {u"line\nbreak\r\ttab"_s, u"line-break-tab"_s},
        {u"Ünïcödé — ok"_s, u"Ünïcödé — ok"_s},
        {u""_s, u"sarn-capture"_s},
        {u" /:\n "_s, u"sarn-capture"_s},
        // No hidden files, nothing that reads as an option.
        {u".hidden"_s, u"hidden"_s},
        {u"../up"_s, u"up"_s},
        {u"-rf"_s, u"rf"_s},
        {u"../../x"_s, u"x"_s},
        {u" - .-x"_s, u"x"_s},
        {u"..."_s, u"sarn-capture"_s},
    };
    for (const auto &[title, stem] : cases)
        EXPECT_EQ(sarn::sanitizedCaptureFileStem(title), stem) << title.toStdString();
}

TEST(SanitizedCaptureFileStem, cutsALongTitleAtACharacterBoundary)
{
    // 100 two-byte letters and 100 four-byte emoji: both are cut to at most 120 bytes, whole.
    for (const QString &unit : {u"é"_s, u"😀"_s}) {
        const QString stem = sarn::sanitizedCaptureFileStem(unit.repeated(100));
        EXPECT_LE(stem.toUtf8().size(), 120);
        // The lower bound catches a cut that throws away more than needed: 60 two-byte letters or
        // 30 four-byte emoji fill the 120 bytes exactly.
        EXPECT_GE(stem.toUtf8().size(), 116);
        // The emoji is two UTF-16 units long, so half a pair left at the end would make this
        // comparison fail.
        EXPECT_EQ(stem, unit.repeated(stem.size() / unit.size()));
    }
}

TEST(CaptureTimestamp, isTheLocalTimeInTheFileForm)
{
    // One-digit month, day, hour, minute and second show that each is padded to two digits.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4), Qt::LocalTime);
    EXPECT_EQ(sarn::captureTimestamp(when), u"2026-03-07_09-05-04"_s);
}

TEST(UniqueCaptureFilePath, countsFromTwoPastTakenNames)
{
    const QString base = u"Tool_2026-03-07_09-05-04"_s;
    struct Case
    {
        QSet<QString> taken;
        QString expected;
    };
    const Case cases[] = {
        {{}, u"/out/Tool_2026-03-07_09-05-04.png"_s},
        {{u"/out/Tool_2026-03-07_09-05-04.png"_s}, u"/out/Tool_2026-03-07_09-05-04-2.png"_s},
        {{u"/out/Tool_2026-03-07_09-05-04.png"_s, u"/out/Tool_2026-03-07_09-05-04-2.png"_s},
         u"/out/Tool_2026-03-07_09-05-04-3.png"_s},
        // Another extension is another name.
        {{u"/out/Tool_2026-03-07_09-05-04.mp4"_s}, u"/out/Tool_2026-03-07_09-05-04.png"_s},
    };
    for (const Case &c : cases) {
        // The set stands in for the folder, so each row decides which paths count as taken.
        const auto exists = [&](const QString &path) { return c.taken.contains(path); };
        EXPECT_EQ(sarn::uniqueCaptureFilePath(u"/out"_s, base, u"png"_s, exists), c.expected);
    }
}

/*
 * Checks that text is counted and cut by the characters a reader sees, so a joined emoji, a flag
 * or a letter with its accent stays whole.
 */
#include <document/texttools.h>

#include <gtest/gtest.h>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

TEST(TextTools, countsAndCutsUserPerceivedCharacters)
{
    const QString family = u"👨‍👩‍👧"_s; // one character, five code points
    const QString flag = u"🇵🇹"_s;                   // one character, two code points
    const QString accent = u"e\u0301"_s;            // e with a combining acute accent
    const QString mixed = u"a"_s + family + flag + accent + u"z"_s;

    EXPECT_EQ(characterCount(mixed), 5);
    // The second argument caps the count: five characters are there, but 3 comes back.
    EXPECT_EQ(characterCount(mixed, 3), 3);
    EXPECT_EQ(characterCount(QString()), 0);

    EXPECT_EQ(firstCharacters(mixed, 2), u"a"_s + family);
    EXPECT_EQ(firstCharacters(mixed, 4), u"a"_s + family + flag + accent);
    EXPECT_EQ(firstCharacters(mixed, 10), mixed);
    EXPECT_EQ(firstCharacters(mixed, 0), QString());
    EXPECT_EQ(firstCharacters(QString(100, u'x'), 80), QString(80, u'x'));
}

/*
 * Checks that fresh identifiers print as 36 upper-case characters and parse back, and that the
 * reader takes that one hyphenated layout in either case.
 */
#include <document/recordidentifier.h>

#include <gtest/gtest.h>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;

TEST(RecordIdentifier, isWrittenInUpperCaseAndReadInEitherCase)
{
    const QUuid identifier = newRecordIdentifier();
    const QString text = recordIdentifierText(identifier);
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(recordIdentifierFromText(text), identifier);
    EXPECT_EQ(recordIdentifierFromText(text.toLower()), identifier);
    EXPECT_NE(newRecordIdentifier(), identifier);
}

TEST(RecordIdentifier, refusesEveryOtherForm)
{
    // Each text breaks one thing: braces, no hyphens, 35 characters, a hyphen one place late, a
    // non-hex letter, a leading blank, and a null string.
    for (const QString &text :
         {u"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"_s, u"E621E1F8C36C495A93FC0C247A3E6E5F"_s,
          u"E621E1F8-C36C-495A-93FC-0C247A3E6E5"_s, u"E621E1F8-C36C-495A-93FC0-C247A3E6E5F"_s,
          u"G621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s, u" E621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s,
          QString()}) {
        EXPECT_EQ(recordIdentifierFromText(text), std::nullopt) << text.toStdString();
    }
    // The all-zero text is well formed, so the optional holds a null QUuid rather than nothing.
    EXPECT_EQ(recordIdentifierFromText(u"00000000-0000-0000-0000-000000000000"_s), QUuid());
}

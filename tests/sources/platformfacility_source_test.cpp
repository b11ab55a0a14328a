// Folders, files, classes and texts are named after what they are here, never after the other
// platform's facility they stand in for: the previewer is the previewer. Read from what git
// tracks, paths and contents alike.
#include "gitsourcetree.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace platformfacility_source_test {

// The name, put together here so that this file does not hold it.
const QString &facilityPattern()
{
    static const QString pattern = u"quick"_s + u"[ _-]?"_s + u"look"_s;
    return pattern;
}

TEST(PlatformFacilityNames, noTrackedPathOrTextNamesTheFacilityThePreviewerStandsInFor)
{
    const auto tracked = sarn::test::gitInSourceTree({u"ls-files"_s});
    if (!tracked)
        GTEST_SKIP() << "the source tree is not a git checkout";
    ASSERT_GT(tracked->size(), 100);
    const QRegularExpression name(facilityPattern(), QRegularExpression::CaseInsensitiveOption);
    EXPECT_EQ(tracked->filter(name), QStringList());

    const auto texts = sarn::test::gitInSourceTree(
        {u"grep"_s, u"-n"_s, u"-I"_s, u"-i"_s, u"-E"_s, facilityPattern()});
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, QStringList());
}

} // namespace platformfacility_source_test

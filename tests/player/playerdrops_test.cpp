// What a drop on the player's window loads: a package folder's URL or text, nothing else.
#include <player/playerdrops.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace playerdrops_test {

TEST(PlayerDrops, aDropLoadsOnlyWhatNamesAPackage)
{
    const struct
    {
        const char *name;
        // The URLs are looked through in order and documents are passed over, so a.sarn followed
        // by B.sarntool gives B.sarntool. The suffix alone is not enough, as the https row shows.
        QList<QUrl> urls;
        // Blanks and control characters around the text are dropped, and a plain path becomes a
        // file URL. The suffix matches in capitals too, and the URL keeps them.
        QString text;
        std::optional<QUrl> package;
    } cases[] = {
        {"a package folder",
         {QUrl(u"file:///tools/Glow.sarntool"_s)},
         {},
         QUrl(u"file:///tools/Glow.sarntool"_s)},
        {"the first package among files",
         {QUrl(u"file:///tools/a.sarn"_s), QUrl(u"file:///tools/B.sarntool"_s)},
         {},
         QUrl(u"file:///tools/B.sarntool"_s)},
        {"a document", {QUrl(u"file:///tools/a.sarn"_s)}, {}, std::nullopt},
        {"a web address", {QUrl(u"https://example.org/a.sarntool"_s)}, {}, std::nullopt},
        {"a file URL as text",
         {},
         u" file:///tools/Glow.sarntool\n"_s,
         QUrl(u"file:///tools/Glow.sarntool"_s)},
        {"a path in capitals as text",
         {},
         u"\t/tools/GLOW.SARNTOOL\x01"_s,
         QUrl(u"file:///tools/GLOW.SARNTOOL"_s)},
        {"blanks and control characters", {}, u" \x02\n "_s, std::nullopt},
        {"text that names a document", {}, u"/tools/a.sarn"_s, std::nullopt},
    };
    // A failed expectation prints the row's name and the remaining rows still run.
    for (const auto &row : cases)
        EXPECT_EQ(sarn::droppedPackageURL(row.urls, row.text), row.package) << row.name;
}

} // namespace playerdrops_test

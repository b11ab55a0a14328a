/*
 * Checks how AuthClientOptions picks a keychain access group from a list and builds its callback
 * from the application identifier. One test runs the group match over a table; the others build
 * whole option sets, with both inputs and with neither.
 */
#include <app/shell/authclientoptions.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(AuthClientOptions, takesTheFirstGroupEndingInTheDottedSuffix)
{
    // The suffix includes its leading dot, must end the group and is compared with case. A group
    // that is nothing but the suffix passes, and of two matches the earlier in the list wins.
    const struct
    {
        const char *name;
        QStringList groups;
        std::optional<QString> expected;
    } rows[] = {
        {"noGroups", {}, std::nullopt},
        {"withoutLeadingDot", {u"com.darafenn.SarnKelm"_s}, std::nullopt},
        {"teamPrefix",
         {u"ABCDE12345.com.darafenn.SarnKelm"_s},
         u"ABCDE12345.com.darafenn.SarnKelm"_s},
        {"firstOfTwo",
         {u"other.group"_s, u"FIRST.com.darafenn.SarnKelm"_s, u"SECOND.com.darafenn.SarnKelm"_s},
         u"FIRST.com.darafenn.SarnKelm"_s},
        {"otherLetterCase", {u"T.com.darafenn.sarnkelm"_s}, std::nullopt},
        {"suffixInTheMiddle", {u"T.com.darafenn.SarnKelm.extra"_s}, std::nullopt},
        {"onlyTheSuffix", {u".com.darafenn.SarnKelm"_s}, u".com.darafenn.SarnKelm"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AuthClientOptions::matchingKeychainAccessGroup(row.groups), row.expected)
            << row.name;
}

TEST(AuthClientOptions, buildsTheCallbackFromTheAppIdentifier)
{
    const auto options =
        AuthClientOptions::make(sarn::applicationIdentifier(), {u"T.com.darafenn.SarnKelm"_s});
    EXPECT_EQ(options.logLevel, AuthClientLogLevel::Error);
    EXPECT_TRUE(options.telemetryEnabled);
    EXPECT_FALSE(options.watchConnectivityEnabled);
    EXPECT_EQ(options.proxyURL, std::nullopt);
    EXPECT_EQ(options.keychainAccessGroup, u"T.com.darafenn.SarnKelm"_s);
    EXPECT_EQ(options.redirectURL, u"kelm.sarn.viewer://callback"_s);
    EXPECT_EQ(options.callbackURLScheme, u"kelm.sarn.viewer"_s);
    EXPECT_TRUE(options.keychainService.startsWith(u"com.darafenn.SarnKelm."_s));
    // The prefix checked above is 22 characters long, so this is the part after its last dot,
    // which must be a single component.
    EXPECT_FALSE(options.keychainService.mid(22).contains(u'.'));
}

TEST(AuthClientOptions, withoutAnIdentifierOrGroupsStillConfigures)
{
    const auto options = AuthClientOptions::make(QString(), {});
    // An empty identifier leaves the scheme empty, so just the fixed tail of the URL remains.
    EXPECT_EQ(options.redirectURL, u"://callback"_s);
    EXPECT_EQ(options.callbackURLScheme, QString());
    EXPECT_EQ(options.keychainAccessGroup, std::nullopt);
    EXPECT_EQ(options.keychainService, AuthClientOptions::keychainServiceName());
}

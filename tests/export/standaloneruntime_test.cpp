/*
 * Checks where a standalone app's configuration, document and icon come from: a resource folder,
 * or package overrides that win over it. The fixture points the runtime at a temporary folder, the
 * tests write files there, and a lookup answers with a value or nullopt. The folder setting and
 * the overrides are static and outlive a test, so the fixture resets both before and after each
 * one. The last test does without the fixture, because it needs the runtime with no folder chosen
 * for it.
 */
#include <export/standaloneruntime.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets its own empty resource folder and no package overrides.
class StandaloneRuntime : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.isValid());
        SarnStandaloneRuntime::setResourceDirectoryForTesting(m_resources.path());
        SarnStandaloneRuntime::clearOverrides();
    }

    void TearDown() override
    {
        // The temporary folder is deleted with the fixture object, after this call, so the runtime
        // lets go of it while it still exists.
        SarnStandaloneRuntime::setResourceDirectoryForTesting(std::nullopt);
        SarnStandaloneRuntime::clearOverrides();
    }

    // Returns the path for use in expected URLs. Parent folders are made first, so a name like
    // icons/AppIcon.png works. Writing the same name again replaces the content, since WriteOnly
    // truncates.
    QString write(const QString &name, const QByteArray &data)
    {
        const QString path = QDir(m_resources.path()).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    static SarnStandaloneAppConfiguration configurationWithIcon(const std::optional<QString> &icon)
    {
        auto config = SarnStandaloneAppConfiguration::defaultConfiguration(u"Orbit"_s);
        config.iconFileName = icon;
        return config;
    }

    QTemporaryDir m_resources;
};

} // namespace

TEST_F(StandaloneRuntime, emptyResourcesMeanTheFullEditor)
{
    EXPECT_EQ(SarnStandaloneRuntime::bundledConfiguration(), std::nullopt);
    EXPECT_EQ(SarnStandaloneRuntime::embeddedDocumentURL(), std::nullopt);
    EXPECT_EQ(SarnStandaloneRuntime::bundledIconURL(std::nullopt), std::nullopt);
}

TEST_F(StandaloneRuntime, readsTheBundledConfigurationAndDocument)
{
    // The file is written by the configuration's own encoder, which makes the comparison below a
    // round trip.
    auto config = configurationWithIcon(u"AppIcon.png"_s);
    write(u"StandaloneConfig.json"_s, *config.jsonFileData());
    const QString document = write(u"Embedded.sarn"_s, "{}");

    EXPECT_EQ(SarnStandaloneRuntime::bundledConfiguration(), config);
    EXPECT_EQ(SarnStandaloneRuntime::embeddedDocumentURL(), QUrl::fromLocalFile(document));
}

TEST_F(StandaloneRuntime, unreadableConfigurationsAreTreatedAsAbsent)
{
    // The first row is well-formed JSON and is refused all the same, so being parseable is not
    // enough. The last row gives a file that exists but holds no bytes.
    const QByteArray rows[] = {
        R"({"bundleIdentifier": "x", "allowStillCapture": true, "allowVideoCapture": true,
            "overlayMode": "locked", "showsControlsSidebar": true, "allowsFullscreen": true,
            "allowsHistorySelection": false})",
        "not json",
        "",
    };
    for (const QByteArray &data : rows) {
        write(u"StandaloneConfig.json"_s, data);
        EXPECT_EQ(SarnStandaloneRuntime::bundledConfiguration(), std::nullopt) << data.data();
    }
}

TEST_F(StandaloneRuntime, iconComesFromTheResourcesOnlyWhenNamedAndPresent)
{
    const QString icon = write(u"icons/AppIcon.png"_s, "png");
    EXPECT_EQ(SarnStandaloneRuntime::bundledIconURL(configurationWithIcon(u"icons/AppIcon.png"_s)),
              QUrl::fromLocalFile(icon));
    EXPECT_EQ(SarnStandaloneRuntime::bundledIconURL(configurationWithIcon(u"Missing.png"_s)),
              std::nullopt);
    // The png is still in the folder here, but without a name in the configuration it is not
    // picked up.
    EXPECT_EQ(SarnStandaloneRuntime::bundledIconURL(configurationWithIcon(std::nullopt)),
              std::nullopt);
}

TEST_F(StandaloneRuntime, iconNamesCannotReachOutsideTheResources)
{
    // The file outside really exists, so a nullopt below is due to the name and not to a missing
    // file.
    QTemporaryDir outside;
    QFile secret(QDir(outside.path()).filePath(u"secret.png"_s));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    const QString relative = QDir(m_resources.path()).relativeFilePath(secret.fileName());
    ASSERT_TRUE(relative.startsWith(u"../"_s));

    EXPECT_EQ(SarnStandaloneRuntime::bundledIconURL(configurationWithIcon(relative)), std::nullopt);
    // An absolute name needs its own case: QDir::filePath returns it unchanged instead of joining
    // it to the folder.
    EXPECT_EQ(SarnStandaloneRuntime::bundledIconURL(configurationWithIcon(secret.fileName())),
              std::nullopt);
}

TEST_F(StandaloneRuntime, packageOverridesWinUntilTheyAreCleared)
{
    // Bundled files lie ready beside the overrides, so the first checks show which source wins and
    // the later ones have something to fall back to.
    const QString bundled = write(u"Embedded.sarn"_s, "{}");
    const QString bundledIcon = write(u"AppIcon.png"_s, "png");
    const QUrl packageDocument = QUrl::fromLocalFile(u"/packages/Orbit.sarntool/Embedded.sarn"_s);
    const QUrl packageIcon = QUrl::fromLocalFile(u"/packages/Orbit.sarntool/AppIcon.png"_s);
    const auto config = configurationWithIcon(u"AppIcon.png"_s);

    SarnStandaloneRuntime::setConfigurationOverride(config);
    SarnStandaloneRuntime::setDocumentURLOverride(packageDocument);
    SarnStandaloneRuntime::setIconURLOverride(packageIcon);
    EXPECT_EQ(SarnStandaloneRuntime::configurationOverride(), config);
    EXPECT_EQ(SarnStandaloneRuntime::embeddedDocumentURL(), packageDocument);
    EXPECT_EQ(SarnStandaloneRuntime::resolvedIconURL(config), packageIcon);

    SarnStandaloneRuntime::clearOverrides();
    EXPECT_EQ(SarnStandaloneRuntime::configurationOverride(), std::nullopt);
    EXPECT_EQ(SarnStandaloneRuntime::embeddedDocumentURL(), QUrl::fromLocalFile(bundled));
    EXPECT_EQ(SarnStandaloneRuntime::resolvedIconURL(config), QUrl::fromLocalFile(bundledIcon));
}

TEST(StandaloneRuntimeFolders, withoutAnApplicationNoFolderIsSearched)
{
    // Stops the test if the test program has created an application object, because the
    // expectations below hold just without one.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(SarnStandaloneRuntime::resourceDirectories().isEmpty());
    EXPECT_EQ(SarnStandaloneRuntime::bundledConfiguration(), std::nullopt);
}

// The player's model: loading and failing, the runtime overrides, the full-screen request, the
// packages next to the player and the configured background.
#include <export/standaloneruntime.h>
#include <player/playermodel.h>
#include <support/eventloopwait.h>
#include <support/toolpackagewriter.h>

#include <QGuiApplication>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace playermodel_test {

const QByteArray documentText = R"({"code": "<p>tool</p>"})";

// Starts from the default configuration for the name and lets the caller change it before anything
// is written. The path returned is the package folder, so tests can append the name of a file
// inside it.
QString writePackage(const QString &folder, const QString &name,
                     const std::function<void(SarnStandaloneAppConfiguration &)> &configure = {})
{
    auto configuration = SarnStandaloneAppConfiguration::defaultConfiguration(name);
    // An empty std::function would throw when called, so the default argument has to be tested for
    // first.
    if (configure)
        configure(configuration);
    return sarn::test::writeToolPackage(folder, name, documentText, configuration);
}

// Plain gray, so that it cannot be mistaken for the red icon of a package.
QImage defaultIcon()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

class PlayerModel : public testing::Test
{
protected:
    // The overrides are static and outlive the model, so without this a package loaded in one test
    // would still be set in the next.
    void TearDown() override { SarnStandaloneRuntime::clearOverrides(); }

    QTemporaryDir folder;
    // The model looks for nearby packages here. Packages that a test loads by path go into the
    // other folder, so they do not count as nearby.
    QTemporaryDir nearby;
};

TEST_F(PlayerModel, aLoadedPackageIsHandedToTheRuntimeAndAFailedOneUnloadsIt)
{
    SarnPlayerModel model(nearby.path(), defaultIcon());
    EXPECT_EQ(model.displayName(), u"Sarn.Player"_s);
    EXPECT_EQ(model.appearanceModeRawValue(), u"auto"_s);

    const QString path = writePackage(folder.path(), u"Glow"_s);
    model.loadPackage(QUrl::fromLocalFile(path));
    ASSERT_EQ(model.state(), SarnPlayerModel::LoadState::Loaded)
        << model.failureMessage().toStdString();
    EXPECT_EQ(model.displayName(), u"Glow"_s);
    EXPECT_TRUE(model.canShowIdleContent());
    EXPECT_EQ(SarnStandaloneRuntime::documentURLOverride(),
              QUrl::fromLocalFile(path + u"/Embedded.sarn"_s));
    ASSERT_TRUE(SarnStandaloneRuntime::configurationOverride());
    EXPECT_EQ(SarnStandaloneRuntime::configurationOverride()->appName, u"Glow"_s);
    const auto firstID = model.loadedPackageID();

    // The ID stands for one load and not for a path: loading the same package again gives a new
    // one.
    model.loadPackage(QUrl::fromLocalFile(path));
    EXPECT_NE(model.loadedPackageID(), firstID);

    // The folder that holds the package is not a package itself. The failed load must also take
    // back everything the good one set: package, ID, name and both overrides.
    model.loadPackage(QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Failed);
    EXPECT_EQ(model.failureMessage(), u"This is not a Sarn Tool package."_s);
    EXPECT_FALSE(model.package());
    EXPECT_FALSE(model.loadedPackageID());
    EXPECT_EQ(model.displayName(), u"Sarn.Player"_s);
    EXPECT_FALSE(SarnStandaloneRuntime::configurationOverride());
    EXPECT_FALSE(SarnStandaloneRuntime::documentURLOverride());
}

TEST_F(PlayerModel, theDesktopShowsThePackagesIconWhileItIsLoaded)
{
    SarnPlayerModel model(nearby.path(), defaultIcon());
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(Qt::red);
    model.loadPackage(QUrl::fromLocalFile(sarn::test::writeToolPackage(
        folder.path(), u"Red"_s, documentText,
        SarnStandaloneAppConfiguration::defaultConfiguration(u"Red"_s), icon)));
    ASSERT_EQ(model.state(), SarnPlayerModel::LoadState::Loaded);
    EXPECT_EQ(model.shownIcon().pixelColor(4, 4), QColor(Qt::red));
    // The window icon belongs to the whole application, so it is checked apart from the model's
    // own image. A pixel inside the edge of the 16-pixel pixmap is read.
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(16).toImage().pixelColor(1, 1), QColor(Qt::red));

    // Nothing exists at this path, so the load fails and both icons must return to the default.
    // QImage compares by content, so a freshly made default icon serves as the expected value.
    model.loadPackage(QUrl::fromLocalFile(folder.path() + u"/Gone.sarntool"_s));
    EXPECT_EQ(model.shownIcon(), defaultIcon());
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(16).toImage().pixelColor(1, 1),
              QColor(Qt::gray));
}

TEST_F(PlayerModel, aPackageThatStartsInFullScreenAsksOnceUntilAcknowledged)
{
    SarnPlayerModel model(nearby.path(), defaultIcon());
    model.loadPackage(
        QUrl::fromLocalFile(writePackage(folder.path(), u"Wide"_s, [](auto &configuration) {
            configuration.startsFullscreen = true;
        })));
    const auto request = model.pendingFullscreenRequestID();
    ASSERT_TRUE(request);
    // An acknowledgement with some other ID must leave the request pending; only the request's own
    // ID clears it.
    model.acknowledgeFullscreenRequest(QUuid::createUuid().toString());
    EXPECT_EQ(model.pendingFullscreenRequestID(), request);
    model.acknowledgeFullscreenRequest(request->toString());
    EXPECT_FALSE(model.pendingFullscreenRequestID());
}

TEST_F(PlayerModel, oneNearbyPackageNamesTheIdlePlayerAndTheButtonOpensIt)
{
    writePackage(nearby.path(), u"Solo"_s);
    SarnPlayerModel model(nearby.path(), defaultIcon());
    ASSERT_EQ(model.nearbyPackages().size(), 1);
    EXPECT_EQ(model.displayName(), u"Solo"_s);
    QSignalSpy chooser(&model, &SarnPlayerModel::packageChooserRequested);
    // With exactly one package nearby the button loads it at once, so the chooser signal must stay
    // at 0.
    model.openPackage();
    EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Loaded);
    EXPECT_EQ(chooser.count(), 0);
}

// Started with no package, the player shows the one lying next to it; with two it waits for the
// user, and packages handed over win over what lies next to it.
TEST_F(PlayerModel, aLaunchWithoutPackagesShowsTheOneNextToThePlayer)
{
    const struct
    {
        const char *name;
        QStringList nearbyNames;
        bool handsOneOver;
        QString shown; // empty: nothing loaded
    } cases[] = {
        {"one beside it", {u"Solo"_s}, false, u"Solo"_s},
        {"two beside it", {u"One"_s, u"Two"_s}, false, {}},
        {"none beside it", {}, false, {}},
        {"one handed over", {u"Solo"_s}, true, u"Given"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, or the packages of earlier rows would be counted as lying
        // beside the player.
        QTemporaryDir beside;
        for (const QString &name : row.nearbyNames)
            writePackage(beside.path(), name);
        QList<QUrl> handedOver;
        // Written to the fixture's folder and not beside the player, so Given can only come from
        // the list handed over, while Solo lies nearby as the rival.
        if (row.handsOneOver)
            handedOver.append(QUrl::fromLocalFile(writePackage(folder.path(), u"Given"_s)));
        SarnPlayerModel model(beside.path(), defaultIcon());
        QSignalSpy chooser(&model, &SarnPlayerModel::packageChooserRequested);
        model.loadLaunchPackages(handedOver);
        // Even with two packages nearby a launch does not ask for the chooser, unlike openPackage.
        EXPECT_EQ(chooser.count(), 0);
        if (row.shown.isEmpty()) {
            EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Idle);
        } else {
            EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Loaded);
            EXPECT_EQ(model.displayName(), row.shown);
        }
        // TearDown runs once after the whole test, so each row clears the overrides for the next.
        SarnStandaloneRuntime::clearOverrides();
    }
}

TEST_F(PlayerModel, severalNearbyPackagesAreSortedByNameAndTheButtonAsksForOne)
{
    // The names are written out of order, and the sort must compare numbers by value: by plain
    // characters "Tool 10" would come before "Tool 2", since 1 is less than 2.
    writePackage(nearby.path(), u"Tool 10"_s);
    writePackage(nearby.path(), u"Tool 2"_s);
    writePackage(nearby.path(), u"Alpha"_s);
    // Hidden, and unreadable: neither is offered.
    writePackage(nearby.path(), u".Hidden"_s);
    const QString broken = writePackage(nearby.path(), u"Broken"_s);
    // Replaces the valid manifest with an empty JSON object, so the package folder is there but
    // cannot be read as a package.
    sarn::test::writeFileBytes(broken + u"/manifest.json"_s, "{}");

    SarnPlayerModel model(nearby.path(), defaultIcon());
    QStringList names;
    for (const auto &package : model.nearbyPackages())
        names.append(package.displayName);
    EXPECT_EQ(names, (QStringList{u"Alpha"_s, u"Tool 2"_s, u"Tool 10"_s}));
    // With three packages on offer the idle player takes the name of none of them.
    EXPECT_EQ(model.displayName(), u"Sarn.Player"_s);
    QSignalSpy chooser(&model, &SarnPlayerModel::packageChooserRequested);
    model.openPackage();
    EXPECT_EQ(chooser.count(), 1);
    EXPECT_EQ(model.state(), SarnPlayerModel::LoadState::Idle);
}

TEST_F(PlayerModel, idleContentShowsAfterAMomentOnlyWhileIdle)
{
    SarnPlayerModel model(nearby.path(), defaultIcon());
    EXPECT_FALSE(model.canShowIdleContent());
    model.revealIdleContent();
    // Revealing only starts the delay, so the answer is still false right after the call and turns
    // true within the 5 seconds allowed below.
    EXPECT_FALSE(model.canShowIdleContent());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return model.canShowIdleContent(); }, 5000));
}

TEST_F(PlayerModel, theBackgroundFollowsTheConfiguration)
{
    const struct
    {
        const char *mode;
        // Only "custom" uses the hex value: #FF2304 gives 255, 35, 4. The other modes are given
        // one as well, to show that they ignore it.
        const char *hex;
        QColor color;
    } cases[] = {
        {"custom", "#FF2304", QColor(255, 35, 4)}, {"gray", "#FF2304", QColor(115, 117, 122)},
        {"white", "#FF2304", QColor(Qt::white)},   {"black", "#FF2304", QColor(Qt::black)},
        {"default", "#00FF00", QColor()},
    };
    SarnPlayerModel model(nearby.path(), defaultIcon());
    EXPECT_FALSE(model.editorBackgroundColor().isValid());
    // One model goes through all rows, so each load must also replace the colour of the package
    // before. "default" ends with an invalid colour, the same as with nothing loaded.
    for (const auto &row : cases) {
        model.loadPackage(QUrl::fromLocalFile(
            writePackage(folder.path(), QString::fromLatin1(row.mode), [&](auto &configuration) {
                configuration.editorBackgroundModeRawValue = QString::fromLatin1(row.mode);
                configuration.editorBackgroundCustomColorHex = QString::fromLatin1(row.hex);
            })));
        EXPECT_EQ(model.editorBackgroundColor(), row.color) << row.mode;
    }
    // Five digits are refused. Below, blanks around the value, a missing # and lower-case digits
    // are accepted: ab12cd gives 171, 18, 205.
    EXPECT_FALSE(SarnPlayerModel::colorFromHex(u"#12345"_s).isValid());
    EXPECT_EQ(SarnPlayerModel::colorFromHex(u" ab12cd "_s), QColor(0xab, 0x12, 0xcd));
}

} // namespace playermodel_test

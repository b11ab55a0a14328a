// Run by private_keyring.sh on a D-Bus session of its own: the WithSecretService cases with
// gnome-keyring's Secret Service on it, the WithoutSecretService cases without one.
#include "support/eventloopwait.h"
#include "support/logcapture.h"

#include <account/authcredentialstore.h>

#include <QDirIterator>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace secretservicestore_test {

const QString serviceName = u"kelm.sarn.viewer.tests"_s;
const QString credential = u"client_3f9a1c-device-credential-of-the-test"_s;

// What the store answers now.
std::optional<QString> loaded(AuthCredentialStore &store)
{
    QObject context;
    bool answered = false;
    std::optional<QString> value;
    store.load(&context, [&](std::optional<QString> stored) {
        value = std::move(stored);
        answered = true;
    });
    EXPECT_TRUE(sarn::test::waitUntil([&] { return answered; }, 10000)) << "no answer";
    return value;
}

// Whether any file of the private home holds the text as it is.
bool writtenInTheClear(const QString &text)
{
    QDirIterator files(qEnvironmentVariable("SARN_TEST_KEYRING_HOME"), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

qsizetype filesInHome()
{
    qsizetype count = 0;
    QDirIterator files(qEnvironmentVariable("SARN_TEST_KEYRING_HOME"), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    for (; files.hasNext(); files.next())
        ++count;
    return count;
}

class WithSecretService : public testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("SARN_TEST_KEYRING_HOME"))
            GTEST_SKIP() << "run through private_keyring.sh";
    }
};
using WithoutSecretService = WithSecretService;

TEST_F(WithSecretService, keepsTheCredentialForTheNextRunUntilItIsErased)
{
    const QString key = u"keptUntilErased"_s;
    SecretServiceCredentialStore thisRun(serviceName, key);
    EXPECT_EQ(loaded(thisRun), std::nullopt);
    thisRun.save(credential);

    // Another store over the same entry, as the next run makes it.
    SecretServiceCredentialStore nextRun(serviceName, key);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return loaded(nextRun) == credential; }, 10000));
    // Each sign-in service has an entry of its own.
    SecretServiceCredentialStore otherService(serviceName, u"otherService"_s);
    EXPECT_EQ(loaded(otherService), std::nullopt);

    nextRun.erase();
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !loaded(thisRun).has_value(); }, 10000));
}

TEST_F(WithSecretService, saysASignInIsKeptForTheNextRun)
{
    const SecretServiceCredentialStore store(serviceName, u"kept"_s);
    // The keyring daemon may still be taking its name on the bus.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return store.keepsAcrossRuns(); }, 10000));
    EXPECT_FALSE(MemoryCredentialStore().keepsAcrossRuns());
}

TEST_F(WithSecretService, writesTheCredentialIntoNoFileInTheClear)
{
    SecretServiceCredentialStore store(serviceName, u"neverInTheClear"_s);
    store.save(credential);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return loaded(store) == credential; }, 10000));
    // The keyring has written its file by now, encrypted with the login password.
    EXPECT_GT(filesInHome(), 0);
    EXPECT_FALSE(writtenInTheClear(credential));
}

TEST_F(WithoutSecretService, saysASignInLastsThisRunAlone)
{
    EXPECT_FALSE(SecretServiceCredentialStore(serviceName, u"notKept"_s).keepsAcrossRuns());
}

TEST_F(WithoutSecretService, keepsNothingAndSaysSoWithoutTheCredential)
{
    sarn::test::LogCapture log;
    SecretServiceCredentialStore store(serviceName, u"noService"_s);
    store.save(credential);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return log.allMessages().contains(
                u"the sign-in is kept for this run only: no keyring"_s);
        },
        10000))
        << log.allMessages().join(u'\n').toStdString();
    EXPECT_EQ(loaded(store), std::nullopt);
    store.erase();
    // Fixed, for what must not happen: a plain-file fallback of the erase would be written
    // meanwhile.
    sarn::test::runEventLoop(100);
    // No plain-file fallback, and the credential is in no message.
    EXPECT_FALSE(writtenInTheClear(credential));
    for (const QString &line : log.allMessages())
        EXPECT_FALSE(line.contains(credential)) << line.toStdString();
}

} // namespace secretservicestore_test

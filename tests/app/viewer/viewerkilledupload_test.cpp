// A save to the cloud library cut short by the end of the process: sarn-viewer, a real process
// signed in to the stand-in through the keyring of the test's private session, saves a large
// document to My Sarns, then saves it back while the stand-in holds the document's upload open,
// and is killed there. Neither the local file nor the stand-in's item changed: the commit is the
// save's last step and it never came. Run under tests/account/private_keyring.sh, which starts
// the Secret Service both processes share.
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <account/accountservices.h>
#include <account/authclient.h>
#include <account/authcredentialstore.h>
#include <service/serviceclock.h>
#include <standinwebapi.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace viewerkilledupload_test {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample grown by a note of its own to a size whose upload takes a while. A 2D sample: the
// kill is the point, and a WebGL one would keep the process's software GL busy meanwhile.
QByteArray largeCopyOf(const QString &sample)
{
    QJsonObject root =
        QJsonDocument::fromJson(bytesOf(sarn::test::sourcePath(u"resources/samples/"_s + sample)))
            .object();
    root.insert(u"notes"_s, QString(12'000'000, u'n'));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Ada signed in through a client of the test's own, whose device credential the viewer finds in
// the keyring as it starts.
bool signInForTheNextRun(const SarnServiceSettings &settings)
{
    QNetworkAccessManager network;
    const std::unique_ptr<AuthCredentialStore> store =
        SarnAccountServices::deviceCredentialStore(settings);
    AuthClient auth(settings.authURL, network, SarnServiceClock::system(), *store);
    std::optional<bool> active;
    auth.createSignIn(u"ada@example.com"_s, [&](const auto &created) {
        if (!created.ok())
            return active.emplace(false), void();
        auth.attemptPassword(created.value(), u"correct horse battery"_s, [&](const auto &tried) {
            if (!tried.ok() || !tried.value().createdSessionId)
                return active.emplace(false), void();
            auth.setActiveSession(*tried.value().createdSessionId,
                                  [&](const AuthResult<AuthDone> &done) { active = done.ok(); });
        });
    });
    if (!sarn::test::waitUntil([&] { return active.has_value(); }, 20000) || !*active)
        return false;
    // The credential is in the keyring once another store reads it back.
    const std::unique_ptr<AuthCredentialStore> reader =
        SarnAccountServices::deviceCredentialStore(settings);
    std::optional<QString> stored;
    return sarn::test::waitUntil(
        [&] {
            bool answered = false;
            reader->load(&network, [&](std::optional<QString> credential) {
                stored = credential;
                answered = true;
            });
            sarn::test::waitUntil([&] { return answered; }, 5000);
            return stored && !stored->isEmpty();
        },
        20000);
}

class ViewerProcess
{
public:
    ViewerProcess(const QString &program, const QUrl &service, const QString &file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"SARN_SERVICE_URL"_s, service.toString());
        environment.insert(u"SARN_AUTH_URL"_s, service.toString());
        environment.insert(u"SARN_SITE_URL"_s, service.toString());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {file});
    }
    ~ViewerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    bool started() { return m_process.waitForStarted(30000); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The keys pressed in the process's window, through the X server's test extension.
    void press(const QString &keys)
    {
        QProcess::execute(u"xdotool"_s,
                          {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                           QString::number(m_process.processId()), u"--class"_s, u"sarn"_s,
                           u"windowfocus"_s, u"--sync"_s, u"key"_s, u"--clearmodifiers"_s, keys});
    }
    // SIGKILL: nothing of the process runs after it.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
};

// Presses the keys until the stand-in has logged what they start, the window being ready or not
// at the first press; a press while its flow runs does nothing more, so one press after another
// costs nothing, while a press the window missed waits only until the next.
bool pressUntil(ViewerProcess &viewer, const QString &keys, const std::function<bool()> &started)
{
    return sarn::test::waitUntil(
        [&] {
            if (!viewer.isRunning())
                return false;
            viewer.press(keys);
            return sarn::test::waitUntil(started, 1500);
        },
        120000);
}

TEST(ViewerKilledUpload, leavesTheFileAndTheLibraryItemAsTheyWereWhenTheAppDiesMidUpload)
{
    const QString program = qEnvironmentVariable("SARN_VIEWER_PROGRAM");
    ASSERT_FALSE(program.isEmpty()) << "SARN_VIEWER_PROGRAM names no viewer to start";
    ASSERT_EQ(qEnvironmentVariable("SARN_TEST_KEYRING_MODE"), u"with-keyring"_s)
        << "run under private_keyring.sh with-keyring";
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    SarnServiceSettings settings;
    settings.serviceURL = standIn.baseURL();
    settings.authURL = standIn.baseURL();
    ASSERT_TRUE(signInForTheNextRun(settings));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"large poster.sarn"_s);
    const QByteArray fileBefore = largeCopyOf(u"type-poster.sarn"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(fileBefore), fileBefore.size());
    }
    standIn.clearLog();
    standIn.clearScripts();
    const QStringList idsBefore = standIn.webAPI().items().keys();
    ViewerProcess viewer(program, standIn.baseURL(), path);
    ASSERT_TRUE(viewer.started());

    // Save to My Sarns, whole: the commit makes the item, and the file is not written.
    const auto uploadsBegun = [&] {
        return !standIn.requests(u"PUT"_s, u"/storage/.*"_s).isEmpty();
    };
    ASSERT_TRUE(pressUntil(viewer, u"ctrl+alt+s"_s, uploadsBegun))
        << "the viewer never began a save";
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !standIn.requests(u"POST"_s, u"/api/library"_s).isEmpty(); }, 120000))
        << "the viewer never committed its save";
    QString id;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            for (const QString &key : standIn.webAPI().items().keys())
                if (!idsBefore.contains(key))
                    id = key;
            return !id.isEmpty();
        },
        30000))
        << "the commit stored no item";
    // The rename that follows the commit, then nothing more of the first save.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !standIn.requests(u"PATCH"_s, u"/api/desktop/my-sarns/"_s + id).isEmpty(); },
        30000));
    EXPECT_EQ(bytesOf(path), fileBefore) << "a cloud save wrote the local file";

    // The item saved back with Save (Save to My Sarns is off for an item; a press while the
    // first save still runs does nothing), its document's upload held open, and the process
    // killed during it.
    const QJsonObject itemBefore = standIn.webAPI().items().value(id);
    standIn.clearLog();
    SarnStandInReply hold;
    hold.stalls = true;
    standIn.script(u"PUT"_s, u"/storage/.*\\.sarn"_s, hold, -1);
    const auto uploading = [&] {
        return !standIn.requests(u"PUT"_s, u"/storage/.*\\.sarn"_s).isEmpty();
    };
    ASSERT_TRUE(pressUntil(viewer, u"ctrl+s"_s, uploading)) << "the save back never uploaded";
    ASSERT_TRUE(viewer.kill());
    standIn.releaseStalled();

    QStringList calls;
    for (const SarnStandInRequest &request : standIn.requests())
        calls.append(request.method + u' ' + request.path);
    EXPECT_TRUE(standIn.requests(u"POST"_s, u"/api/library"_s).isEmpty() &&
                standIn.requests(u"PATCH"_s, u"/api/library/[^/]+"_s).isEmpty())
        << "the killed save committed: " << calls.join(u", "_s).toStdString();
    EXPECT_EQ(standIn.webAPI().items().size(), idsBefore.size() + 1);
    EXPECT_EQ(standIn.webAPI().items().value(id), itemBefore);
    EXPECT_EQ(bytesOf(path), fileBefore);
    standIn.clearScripts();
}

} // namespace viewerkilledupload_test

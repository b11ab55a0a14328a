// The phone remote in the real application, listening on loopback only (SARN_REMOTE_LISTEN) and
// announcing nothing: off until switched on in the settings, a phone held until the user allows
// it in the main window (Escape denies one), a garbage frame closing only its own connection,
// an allowed phone's slider moving the canvas, the settings card's QR code read back by a QR
// reader, and an allowed phone revoked. Shot as viewer-remote-*.png.
#include "support/quickitems.h"
#include "support/remotephone.h"
#include "viewertesting.h"

#include <app/phoneremotewindows.h>
#include <app/settingswindow/settingswindow.h>
#include <remote/mobileremotehost.h>
#include <remote/phoneremote.h>
#include <remote/remoteapprovals.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace viewerremote_test {

using sarn::test::FakePhone;
using sarn::test::findItem;
using Type = SarnRemoteMessageType;

class ViewerRemote : public sarn::test::MainWindowTest
{
protected:
    void TearDown() override
    {
        // Switched off, the server closes every phone and the port.
        SarnPreferencesStore::shared().setMobileRemoteEnabled(false);
        if (QQuickWindow *window = settingsWindow())
            window->close();
    }

    static QQuickWindow *settingsWindow() { return SarnSettingsWindow::shared().window().window(); }
    static MobileRemoteHost &host() { return SarnPhoneRemote::shared().host(); }
    static SarnRemoteApprovals &approvals() { return SarnPhoneRemote::shared().approvals(); }

    QQuickItem *settingsItem(const QString &name) const
    {
        return settingsWindow() ? findItem(settingsWindow()->contentItem(), name) : nullptr;
    }
    QQuickItem *windowItem(const QString &name) const
    {
        return findItem(m_window->contentItem(), name);
    }

    void shoot(QQuickWindow *window, const QString &name) const
    {
        window->grabWindow().save(QDir::current().filePath(u"viewer-remote-"_s + name + u".png"_s));
    }

    // Opens the settings from the keyboard and picks Controls with the mouse.
    void openControlsSettings()
    {
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(sarn::test::waitUntil(
            [] { return settingsWindow() && settingsWindow()->isExposed(); }, 10000));
        sarn::test::click(settingsWindow(), settingsItem(u"settingsCategory_controls"_s));
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return settingsItem(u"mobileRemoteSwitch"_s) != nullptr; }, 5000));
    }

    // A phone that connected and said who it is; it waits in the main window's prompt.
    std::unique_ptr<FakePhone> askingPhone(const QString &id, const QString &name)
    {
        auto phone = std::make_unique<FakePhone>(host().serverPort());
        EXPECT_TRUE(phone->waitFor(Type::Welcome));
        phone->hello(id, name);
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] {
                const QQuickItem *banner = windowItem(u"phoneRequestBanner"_s);
                return banner && banner->isVisible() && banner->opacity() == 1.0;
            },
            5000))
            << "the window never asked about the phone";
        return phone;
    }

    // The red of the canvas's middle: the tool paints the shade slider's value there.
    int canvasRed() const
    {
        const QImage shot = m_window->grabWindow();
        const QImage canvas = sarn::test::regionOf(shot, windowItem(u"sarnCanvas"_s));
        return canvas.pixelColor(canvas.width() / 2, canvas.height() / 2).red();
    }

    // What a QR reader makes of the image; empty when it finds no code.
    static QString decodedQRCode(const QImage &image)
    {
        const QString path = QDir::current().filePath(u"viewer-remote-qr-code.png"_s);
        if (!image.save(path))
            return {};
        QProcess reader;
        reader.start(QStandardPaths::findExecutable(u"zbarimg"_s), {u"--raw"_s, u"-q"_s, path});
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0)
            return {};
        return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    }
};

TEST_F(ViewerRemote, aPhoneIsLetInOnlyByTheUserAndTheCardShowsHowToPair)
{
    // A tool that paints its one slider's value as the red of the whole canvas.
    m_content->openSarnFile(QUrl::fromLocalFile(
        sarn::test::sourceCopy(u"tests/fixtures/renderer/mirror-shade.sarn"_s)));
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_content->isDocumentRendered(); }, 60000));
    ASSERT_TRUE(sarn::test::waitUntil([this] { return std::abs(canvasRed() - 51) <= 4; }, 20000));
    openControlsSettings();
    EXPECT_FALSE(host().isRunning()) << "opening the settings starts nothing";
    EXPECT_EQ(host().serverPort(), 0);
    EXPECT_EQ(settingsItem(u"mobileRemotePill"_s)->property("title").toString(), u"Off"_s);
    EXPECT_EQ(settingsItem(u"mobileRemoteStatusText"_s)->property("text").toString(),
              u"Remote off"_s);
    EXPECT_FALSE(settingsItem(u"mobileRemoteRestartButton"_s)->isEnabled());

    sarn::test::click(settingsWindow(), settingsItem(u"mobileRemoteSwitch"_s));
    ASSERT_TRUE(sarn::test::waitUntil([] { return host().isRunning(); }, 5000));
    EXPECT_TRUE(SarnPreferencesStore::shared().mobileRemoteEnabled());
    EXPECT_NE(host().serverPort(), 0);
    EXPECT_EQ(settingsItem(u"mobileRemotePill"_s)->property("title").toString(), u"Ready"_s);
    EXPECT_TRUE(settingsItem(u"mobileRemoteRestartButton"_s)->isEnabled());

    // A phone with markup in its name: shown as the characters it sent.
    const QString name = u"<b>Ada</b>'s phone"_s;
    auto phone = askingPhone(u"phone-1"_s, name);
    const QQuickItem *shownName = windowItem(u"phoneRequestName"_s);
    EXPECT_EQ(shownName->property("text").toString(), name);
    EXPECT_EQ(shownName->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(windowItem(u"phoneRequestAddress"_s)->property("text").toString(), u"127.0.0.1"_s);
    ASSERT_TRUE(phone->waitFor(Type::Welcome, 2));
    shoot(m_window, u"request"_s);

    // A garbage frame from another connection closes that one alone.
    FakePhone rude(host().serverPort());
    ASSERT_TRUE(rude.waitFor(Type::Welcome));
    rude.socket.write(QByteArray::fromHex("00000005") + "{oops");
    EXPECT_TRUE(rude.isClosed());
    EXPECT_TRUE(sarn::test::waitUntil([] { return host().connectedClientCount() == 1; }, 5000));

    // A stray Return lets no phone in; while held it hears nothing of the document.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Space);
    phone->send(SarnRemoteMessage::outgoing(Type::Ping));
    ASSERT_TRUE(phone->waitFor(Type::Pong));
    EXPECT_TRUE(approvals().hasRequest());
    for (const SarnRemoteMessage &message : phone->received) {
        EXPECT_FALSE(message.viewer) << "a held phone was sent the document";
        EXPECT_FALSE(message.fullControl);
        EXPECT_NE(message.type, Type::ViewerState);
    }

    sarn::test::click(m_window, windowItem(u"phoneRequestAllow"_s));
    const SarnRemoteMessage *welcome = phone->waitFor(Type::Welcome, 3);
    ASSERT_TRUE(welcome) << "the allowed phone was not welcomed again";
    EXPECT_FALSE(approvals().hasRequest());
    ASSERT_TRUE(welcome->viewer) << "the allowed phone got no state";
    EXPECT_TRUE(welcome->viewer->documentBase64 && !welcome->viewer->documentBase64->isEmpty());
    EXPECT_TRUE(welcome->session->isDocumentLoaded);
    EXPECT_EQ(welcome->session->title, u"mirror-shade"_s);

    // It sees the tool's slider in its panel; moved there, the canvas follows.
    ASSERT_TRUE(welcome->fullControl) << "the allowed phone got no control panel";
    std::optional<SarnRemoteFullControlEvent> move;
    for (const SarnRemoteFullControlSection &section : welcome->fullControl->sections)
        for (const SarnRemoteFullControlItem &item : section.items)
            if (item.id == u"shade"_s && item.kind == SarnRemoteFullControlItemKind::Slider)
                move = SarnRemoteFullControlEvent{
                    SarnRemoteFullControlEventKind::SetValue, section.id,   item.id,
                    SarnRemoteControlValue::number(0.8),      std::nullopt, u"phone-1"_s,
                    QDateTime::currentDateTimeUtc()};
    ASSERT_TRUE(move) << "no shade slider in the phone's panel";
    SarnRemoteMessage edit = SarnRemoteMessage::outgoing(Type::FullControlEvent);
    edit.fullControlEvent = move;
    phone->send(edit);
    EXPECT_TRUE(sarn::test::waitUntil([this] { return std::abs(canvasRed() - 204) <= 4; }, 20000))
        << "the canvas did not follow the phone's slider";
    shoot(m_window, u"slider"_s);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return settingsItem(u"mobileRemotePill"_s)->property("title").toString() ==
                   u"1 connected"_s;
        },
        5000));

    // Another phone, after one was allowed with the mouse: stray keys still let none in, and
    // Escape denies it.
    auto stranger = askingPhone(u"phone-2"_s, u"Stranger"_s);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_Space);
    QTest::keyClick(m_window, Qt::Key_Return);
    stranger->send(SarnRemoteMessage::outgoing(Type::Ping));
    ASSERT_TRUE(stranger->waitFor(Type::Pong));
    EXPECT_TRUE(approvals().hasRequest());
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(stranger->isClosed());
    EXPECT_FALSE(approvals().hasRequest());

    // The card tells how to pair: the QR code behind its link reads back as the pairing text.
    settingsWindow()->requestActivate();
    QQuickItem *link = settingsItem(u"mobileRemoteQRLink"_s);
    ASSERT_TRUE(link && link->isVisible()) << "no QR link while the server runs";
    sarn::test::click(settingsWindow(), link);
    QQuickItem *frame = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            frame = settingsItem(u"mobileRemoteQRFrame"_s);
            return frame && frame->isVisible() && frame->width() == 164;
        },
        5000))
        << "the QR popover did not open";
    ASSERT_TRUE(sarn::test::settled(settingsWindow(), frame));
    const QImage shot = settingsWindow()->grabWindow();
    shot.save(QDir::current().filePath(u"viewer-remote-settings.png"_s));
    EXPECT_EQ(decodedQRCode(sarn::test::regionOf(shot, frame)), host().pairingURLString());
    EXPECT_TRUE(host().pairingURLString().startsWith(u"sarn-remote://connect?host="_s));

    // The allowed phone is remembered; revoked, it is dropped at once.
    QQuickItem *remembered = settingsItem(u"rememberedPhone_phone-1"_s);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(findItem(remembered, u"settingsRowTitle"_s)->property("text").toString(), name);
    sarn::test::click(settingsWindow(), findItem(remembered, u"revokePhoneButton"_s));
    EXPECT_TRUE(phone->isClosed());
    EXPECT_TRUE(approvals().rememberedPhones().isEmpty());

    // Switched off, the port is closed.
    sarn::test::click(settingsWindow(), settingsItem(u"mobileRemoteSwitch"_s));
    EXPECT_TRUE(sarn::test::waitUntil([] { return !host().isRunning(); }, 5000));
    EXPECT_EQ(host().statusText(), u"Remote off"_s);
    EXPECT_FALSE(SarnPreferencesStore::shared().mobileRemoteEnabled());
}

TEST_F(ViewerRemote, phonesFollowTheWindowTheUserWasInLastAndRunWhileOneIsShown)
{
    SarnPreferencesStore::shared().setMobileRemoteEnabled(true);
    PhoneRemoteWindows &windows = PhoneRemoteWindows::shared();
    EXPECT_EQ(windows.followed(), &m_content->state().current());
    EXPECT_TRUE(host().isRunning());
    {
        ContentView second(SarnPreferencesStore::shared(),
                           SarnStandaloneRuntime::bundledConfiguration());
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQuickWindow *window = sarn::loadMainWindow(engine, second);
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(windows.followed(), &second.state().current()) << "the newest window";

        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        EXPECT_EQ(windows.followed(), &m_content->state().current()) << "the window used last";
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(windows.followed(), &second.state().current());
    }
    EXPECT_EQ(windows.followed(), &m_content->state().current()) << "the window left open";
    EXPECT_TRUE(host().isRunning());
}

} // namespace viewerremote_test

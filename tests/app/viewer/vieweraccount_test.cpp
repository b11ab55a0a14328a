#include "support/logcapture.h"
#include "support/quickitems.h"
#include "support/recordedpages.h"
#include "support/windowinput.h"
#include "vieweraccounttesting.h"
#include "viewertesting.h"

#include <account/accountauthsheet.h>
#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/shell/appappearance.h>
#include <app/shell/openurlqueue.h>
#include <app/shell/windowcommand.h>
#include <home/create/homecreateflowmodel.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <settings/preferencesstore.h>

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vieweraccount_test {

class ViewerAccount : public sarn::test::MainWindowTest
{
protected:
    // Searches afresh on every call and gives null while the item does not exist, which is what
    // the waits for a screen to appear rely on.
    QQuickItem *item(const QString &name)
    {
        return sarn::test::findItem(m_window->contentItem(), name);
    }
    // Waits until the item is visible, enabled and at rest before clicking its centre, so callers
    // need no such wait for an item that already exists. One that does not exist yet fails at
    // once, which is why callers first wait for an item of a new screen. An ASSERT returns from
    // this helper only; the calling test goes on.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return target->isVisible() && target->isEnabled(); }, 10000))
            << name.toStdString() << " never became usable";
        // The card grows and shrinks with its screen: the click lands where the item rests.
        ASSERT_TRUE(sarn::test::waitUntilAtRest(target, 10000)) << name.toStdString();
        // The click is sent to the window, so the item's own centre has to be turned into scene
        // coordinates.
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    // The keys go to whatever has the focus in the window, so a field is clicked or seen to have
    // the active focus first. Characters go through Latin-1, which limits the text to that range.
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(m_window, character.toLatin1());
    }
    SarnAccountAuthSheet *sheet() const
    {
        return m_content->account() ? m_content->account()->sheet() : nullptr;
    }
    // No token or device credential handed out so far lands in the settings, the app's data or
    // the log.
    void expectNoSecretStoredOrLogged(const sarn::test::LogCapture &log) const;
};

// Everything a file in the folder holds, for a search for secrets.
QByteArray everythingUnder(const QString &folder)
{
    QByteArray all;
    // Hidden files are asked for explicitly because QDirIterator leaves them out otherwise, and a
    // store may keep its data in one. A file that cannot be opened adds nothing to the result.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// Gathers the files and the log into two long texts and looks for each issued secret in both. It
// belongs at the end of a test, as it sees only what has been stored, logged and issued by then.
void ViewerAccount::expectNoSecretStoredOrLogged(const sarn::test::LogCapture &log) const
{
    QByteArray stored = everythingUnder(sarn::test::accountSettingsFolder);
    stored +=
        everythingUnder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    stored +=
        everythingUnder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString logged;
    // The line break keeps the end of one message and the start of the next from joining into a
    // match.
    for (const QString &line : log.allMessages())
        logged += line + u'\n';
    const QStringList secrets = sarn::test::accountStandIn->auth().issuedSecrets();
    // With no secret issued the loop would pass without checking anything.
    ASSERT_FALSE(secrets.isEmpty());
    for (const QString &secret : secrets) {
        EXPECT_FALSE(stored.contains(secret.toUtf8())) << "a secret was stored";
        EXPECT_FALSE(logged.contains(secret)) << "a secret was logged";
    }
}

TEST_F(ViewerAccount, signsInWithACodeAndASecondFactorShowsThePanelAndSignsOut)
{
    sarn::test::LogCapture log;
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    // The order matters below: the authenticator app comes first and is the method offered at the
    // start, and the other two fill the menu in this order, SMS as entry 0 and the backup code as
    // entry 1.
    standIn.auth().addUser({u"user_grace"_s,
                            u"grace@example.com"_s,
                            u"secret"_s,
                            u"Grace"_s,
                            u"Hopper"_s,
                            {{u"totp"_s, QString(), QString()},
                             {u"phone_code"_s, u"phone_grace"_s, u"+1 ***42"_s},
                             {u"backup_code"_s, QString(), QString()}}});
    ASSERT_NE(m_content->account(), nullptr);
    m_content->commands()->perform(WindowCommand::Account);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"accountEmailField"_s) != nullptr; }, 10000));

    // The address as a user types it, with capitals and a space after it.
    click(u"accountEmailField"_s);
    type(u"Grace@Example.com "_s);
    click(u"accountPrimaryButton"_s);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return sheet() && sheet()->phaseName() == u"code"_s; }, 10000))
        << sheet()->errorMessage().toStdString();
    // Lower-cased and trimmed, both in the sheet and in what the service was asked to send the
    // code to.
    EXPECT_EQ(sheet()->email(), u"grace@example.com"_s);
    ASSERT_FALSE(standIn.auth().sentCodes().isEmpty());
    EXPECT_EQ(standIn.auth().sentCodes().last().address, u"grace@example.com"_s);

    // The code from the mail, typed into the six boxes: a dash and a letter go nowhere, the next
    // box is the active one with the caret, and the sixth digit submits the code.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return item(u"accountCodeField"_s) && item(u"accountCodeField"_s)->hasActiveFocus();
        },
        10000));
    EXPECT_TRUE(item(u"accountCodeBox0"_s)->property("active").toBool());
    EXPECT_EQ(item(u"accountCodeAddress"_s)->property("text").toString(), u"grace@example.com"_s);
    const QString mailed = standIn.auth().sentCodes().last().code;
    // With a mailed code of 123456 this types "12-x3". The sheet keeps "123", so boxes 0 to 2 show
    // the digits, box 3 is the active one, and boxes 4 and 5 are empty and inactive.
    type(mailed.left(2) + u"-x"_s + mailed.mid(2, 1));
    EXPECT_EQ(sheet()->code(), mailed.left(3));
    for (int box = 0; box < 6; ++box) {
        SCOPED_TRACE(box);
        const QQuickItem *shown = item(u"accountCodeBox"_s + QString::number(box));
        EXPECT_EQ(shown->property("character").toString(),
                  box < 3 ? mailed.mid(box, 1) : QString());
        EXPECT_EQ(shown->property("active").toBool(), box == 3);
    }
    EXPECT_TRUE(
        sarn::test::findItem(item(u"accountCodeBox3"_s), u"accountCodeCaret"_s)->isVisible());
    // The picture is written to the working directory for a person to look at; nothing checks it.
    m_window->grabWindow().save(u"viewer-account-code-boxes.png"_s);
    type(mailed.mid(3));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sheet() && sheet()->phaseName() == u"secondFactor"_s; }, 10000))
        << sheet()->errorMessage().toStdString();
    EXPECT_EQ(sheet()->secondFactorTitle(), u"Two-step verification"_s);

    // Two other methods: a menu of them between "or"s, and "Start over".
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const QQuickItem *menu = item(u"accountMethodMenuButton"_s);
            return menu && menu->isVisible();
        },
        5000));
    EXPECT_EQ(item(u"accountMethodMenuButton"_s)->property("text").toString(),
              u"Use another method"_s);
    EXPECT_EQ(sheet()->secondFactorLinks(), (QStringList{u"switch"_s, u"or"_s, u"startOver"_s}));
    EXPECT_FALSE(item(u"accountResendLink"_s)->isVisible());
    EXPECT_FALSE(item(u"accountMethodLink"_s)->isVisible());
    click(u"accountMethodMenuButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const QQuickItem *entry = item(u"accountMethodMenuItem-1"_s);
            return entry && entry->isVisible();
        },
        5000));
    EXPECT_EQ(item(u"accountMethodMenuItem-0"_s)->property("text").toString(),
              u"SMS code to +1 ***42"_s);
    EXPECT_EQ(item(u"accountMethodMenuItem-1"_s)->property("text").toString(), u"Backup code"_s);
    m_window->grabWindow().save(u"viewer-account-method-menu.png"_s);
    click(u"accountMethodMenuItem-1"_s);

    // The backup code, once the menu has gone: typed with spaces around it, sent trimmed.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const QQuickItem *entry = item(u"accountMethodMenuItem-0"_s);
            const QQuickItem *field = item(u"accountBackupCodeField"_s);
            return (!entry || !entry->isVisible()) && sheet()->isBackupCodeSelected() && field &&
                   field->hasActiveFocus();
        },
        10000))
        << sheet()->errorMessage().toStdString();
    EXPECT_EQ(sheet()->secondFactorTitle(), u"Enter a backup code"_s);
    EXPECT_FALSE(item(u"accountCodeBoxes"_s)->isVisible());
    EXPECT_EQ(sheet()->otherSecondFactorTitles(),
              (QStringList{u"Authenticator app"_s, u"SMS code to +1 ***42"_s}));
    type(u" 424242 "_s);
    click(u"accountPrimaryButton"_s);
    // A completed sign-in closes the sheet; opened again it shows the account.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 10000));
    EXPECT_TRUE(m_content->account()->auth().currentUser().has_value());
    m_content->commands()->perform(WindowCommand::Account);
    // Being signed in is not enough, because the panel has a state of its own; the profile and the
    // figures are read once it says loaded.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sheet() && sheet()->isSignedIn() && sheet()->panelState() == u"loaded"_s; },
        10000))
        << (sheet() ? sheet()->accountErrorMessage().toStdString() : std::string());
    EXPECT_EQ(sheet()->profileDisplayName(), u"Grace Hopper"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            auto *figure = item(u"accountLibraryFigure"_s);
            return figure && figure->property("text").toString().endsWith(u"0/25"_s);
        },
        5000));
    EXPECT_TRUE(sarn::test::waitUntilAtRest(item(u"accountLibraryFigure"_s), 5000));
    m_window->grabWindow().save(u"viewer-account-panel.png"_s);

    // The signed-in panel closes with Escape, as the sheet does, and opens again as it was.
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_window->isActive(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_Escape);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000))
        << "Escape leaves the signed-in panel open";
    m_content->commands()->perform(WindowCommand::Account);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return item(u"accountSignOutButton"_s) && sheet()->isSignedIn(); }, 10000));

    click(u"accountSignOutButton"_s);
    // Signing out keeps the sheet open and takes it back to the first phase with an empty address.
    // The session count shows that the service ended the session too, and not just the window.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sheet() && !sheet()->isSignedIn(); }, 10000));
    EXPECT_EQ(sheet()->phaseName(), u"signInEmail"_s);
    EXPECT_EQ(sheet()->email(), QString());
    EXPECT_EQ(standIn.auth().activeSessionCount(), 0);
    click(u"accountCloseButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000));

    // Comes last so that the secrets handed out during the sign-in, the second factor and the
    // sign-out are all among those searched for.
    expectNoSecretStoredOrLogged(log);
}

// TextInput's echo modes, as QML numbers them.
constexpr int normalEcho = 0;
constexpr int passwordEcho = 2;

TEST_F(ViewerAccount, revealsThePasswordAndKeepsTheCaretInIt)
{
    m_content->commands()->perform(WindowCommand::Account);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"accountEmailField"_s) != nullptr; }, 10000));
    sheet()->usePasswordInstead();
    // Kept for the whole test: the sheet stays open until the close button is clicked at the end,
    // and the pointer is not used after that.
    QQuickItem *password = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            password = item(u"accountPasswordField"_s);
            return password && password->isVisible();
        },
        5000));
    click(u"accountPasswordField"_s);
    type(u"hunter2"_s);
    EXPECT_EQ(password->property("echoMode").toInt(), passwordEcho);
    QQuickItem *reveal = item(u"accountPasswordRevealButton"_s);
    EXPECT_EQ(reveal->property("help").toString(), u"Show password"_s);

    // From another field: the password shows, and the caret is in it again.
    click(u"accountEmailField"_s);
    // Without this the later check of the focus would pass even if the reveal button did nothing
    // about it.
    ASSERT_FALSE(password->hasActiveFocus());
    click(u"accountPasswordRevealButton"_s);
    EXPECT_TRUE(sheet()->isPasswordVisible());
    EXPECT_EQ(password->property("echoMode").toInt(), normalEcho);
    EXPECT_TRUE(password->hasActiveFocus());
    EXPECT_EQ(reveal->property("help").toString(), u"Hide password"_s);
    // Typed without clicking the field: the result "hunter2!" shows that the caret is back at the
    // end and that the old text was neither selected nor replaced.
    type(u"!"_s);
    EXPECT_EQ(sheet()->password(), u"hunter2!"_s);
    m_window->grabWindow().save(u"viewer-account-password-shown.png"_s);

    click(u"accountPasswordRevealButton"_s);
    EXPECT_FALSE(sheet()->isPasswordVisible());
    EXPECT_EQ(password->property("echoMode").toInt(), passwordEcho);
    click(u"accountCloseButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000));
}

// The sheet over the home's create flow: the home beneath takes no pointer (its buttons neither
// light up nor show their tips through the sheet), and Escape closes the sheet alone, then the
// flow.
TEST_F(ViewerAccount, escapeClosesTheSheetAloneAndTheHomeBeneathShowsNoTip)
{
    HomeCreateFlowModel &flow = *m_content->home()->create();
    // The keys go to the window the user is in.
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_window->isActive(); }, 5000));
    m_content->home()->selectPage(int(HomeNavigationModel::Page::OpenCreate));
    click(u"homeCreateCard-credits"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return flow.selectedFlow() == u"credits"_s; }, 10000));
    QQuickItem *settings = item(u"homeSettingsButton"_s);
    ASSERT_TRUE(settings);
    const QPoint overSettings =
        settings->mapToScene(QPointF(settings->width() / 2, settings->height() / 2)).toPoint();
    // The pointer on the settings button lights it up, while nothing covers the home.
    QTest::mouseMove(m_window, overSettings);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return settings->property("hovered").toBool(); }, 5000))
        << "the settings button takes no hover at all";
    // Takes the pointer off the button before the sheet opens, so that the later move is a fresh
    // entry and not a hover left over from here.
    QTest::mouseMove(m_window, QPoint(m_window->width() / 2, 8));

    m_content->commands()->perform(WindowCommand::Account);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"accountEmailField"_s) != nullptr; }, 10000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(item(u"accountSheetCard"_s), 5000));
    QTest::mouseMove(m_window, overSettings);
    // A fixed wait: what it proves is that the button beneath never lights up nor shows its tip
    // (its tip comes after the pointer rests 600 ms).
    EXPECT_FALSE(
        sarn::test::waitUntil([&] { return settings->property("hovered").toBool(); }, 1200))
        << "the home beneath the sheet takes the pointer";

    // One Escape per layer: the first must close the sheet and leave the flow on "credits", the
    // second empties the selected flow. Checking the flow between the two is what catches an
    // Escape that both layers act on.
    QTest::keyClick(m_window, Qt::Key_Escape);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000))
        << "Escape leaves the sheet open";
    EXPECT_EQ(flow.selectedFlow(), u"credits"_s) << "Escape closed the flow behind the sheet";
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return flow.selectedFlow().isEmpty(); }, 5000))
        << "with the sheet gone, Escape closes the flow";
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        // Undoes the gamma curve of an sRGB channel in the range 0 to 1; below the threshold the
        // curve is a straight line.
        const auto linear = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
               0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top whichever way round the two are given, so the result runs
    // from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ViewerAccount, theSheetTakesTheAppearanceAndSaysASignInWithoutAKeyringIsForThisRun)
{
    // This program keeps the credential in memory, as a desktop without a keyring does.
    SarnAppAppearance::shared();
    // Each pass opens the sheet and has to close it again, so that the next one opens it under the
    // new appearance.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SarnPreferencesStore::shared().setAppearanceModeRawValue(dark ? u"dark"_s : u"light"_s);
        m_content->commands()->perform(WindowCommand::Account);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return item(u"accountCredentialStoreNote"_s) != nullptr; }, 10000));
        const QQuickItem *note = item(u"accountCredentialStoreNote"_s);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->property("text").toString().contains(u"No keyring"_s))
            << note->property("text").toString().toStdString();

        const QColor card = item(u"accountSheetCard"_s)->property("color").value<QColor>();
        // Lightness runs from 0 to 255, so below 128 is the dark half.
        EXPECT_EQ(card.lightness() < 128, dark) << card.name().toStdString();
        sheet()->switchPhase(u"signUpDetails"_s);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return item(u"accountTermsLine"_s) && item(u"accountTermsLine"_s)->isVisible(); },
            5000));
        const QColor link = item(u"accountTermsLine"_s)->property("linkColor").value<QColor>();
        EXPECT_NE(link, QColor(Qt::blue)) << "the default link colour";
        // The card is rebuilt from its red, green and blue alone, which drops any transparency,
        // since contrast() works on opaque colours. 4.5 is WCAG's minimum for normal text at level
        // AA.
        EXPECT_GE(contrast(link, QColor(card.red(), card.green(), card.blue())), 4.5)
            << link.name().toStdString() << " on " << card.name().toStdString();
        m_window->grabWindow().save(dark ? u"viewer-account-sheet-dark.png"_s
                                         : u"viewer-account-sheet-light.png"_s);
        // A click on the card stays on it; one on the dimmed backdrop closes the sheet.
        const QQuickItem *cardItem = item(u"accountSheetCard"_s);
        const QPoint onCard = cardItem->mapToScene({cardItem->width() / 2, 20}).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, onCard);
        EXPECT_TRUE(m_content->account()->isAccountAuthPresented());
        // Twelve to the left of the card's edge. In a window too narrow for that the point would
        // lie outside it, so the test stops before a click that could prove nothing.
        const QPoint beside = cardItem->mapToScene({-12, cardItem->height() / 2}).toPoint();
        ASSERT_GT(beside.x(), 0);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, beside);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000));
    }
    // The preferences store is shared by the whole program, so the last forced appearance must not
    // stay on for the tests that follow.
    SarnPreferencesStore::shared().setAppearanceModeRawValue(u"auto"_s);
}

TEST_F(ViewerAccount, signsInWithGoogleThroughTheBrowserAndShowsThePanel)
{
    sarn::test::LogCapture log;
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    AuthClient &auth = m_content->account()->auth();
    // Collects the addresses the client asks to have opened, so that the test can fetch them
    // itself in the browser's place.
    sarn::test::RecordedPages pages;
    const QList<QUrl> &opened = pages.opened;
    auth.setURLOpener(pages);
    m_content->commands()->perform(WindowCommand::Account);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"accountGoogleButton"_s) != nullptr; }, 10000));
    EXPECT_EQ(item(u"accountGoogleButton"_s)->property("text").toString(),
              u"Continue with Google"_s);
    click(u"accountGoogleButton"_s);

    // While the browser shows the provider's page the button waits and says why.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(item(u"accountGoogleButton"_s)->property("text").toString(),
              u"Waiting for Google..."_s);
    EXPECT_FALSE(item(u"accountGoogleButton"_s)->isEnabled());
    ASSERT_NE(item(u"accountGoogleHint"_s), nullptr);
    EXPECT_TRUE(item(u"accountGoogleHint"_s)->isVisible());
    EXPECT_EQ(item(u"accountGoogleHint"_s)->property("text").toString(),
              u"Approve the Google prompt to continue."_s);
    EXPECT_EQ(opened[0].host(), u"127.0.0.1"_s);
    EXPECT_EQ(opened[0].port(), standIn.port());
    EXPECT_TRUE(sarn::test::waitUntilAtRest(item(u"accountGoogleHint"_s), 5000));
    m_window->grabWindow().save(u"viewer-account-google-waiting.png"_s);

    // The user approves: the browser follows the provider back to the app.
    QNetworkAccessManager browser;
    // The request runs while the wait below turns the event loop, and the sign-in completes once
    // it has been led back to the app.
    QNetworkReply *page = browser.get(QNetworkRequest(opened[0]));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 10000))
        << "a completed sign-in closes the sheet";
    EXPECT_TRUE(m_content->account()->auth().currentUser().has_value());
    m_content->commands()->perform(WindowCommand::Account);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return sheet() && sheet()->isSignedIn() && sheet()->panelState() == u"loaded"_s; },
        10000));
    // The reply may still be arriving when the sheet has already closed, so it needs a wait of its
    // own before it is read.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return page->isFinished(); }, 5000));
    EXPECT_TRUE(page->readAll().contains("You can return to Sarn.Kelm"));
    page->deleteLater();
    EXPECT_EQ(sheet()->profileDisplayName(), u"Ada Lovelace"_s);
    EXPECT_EQ(sheet()->errorMessage(), QString());

    click(u"accountSignOutButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return sheet() && !sheet()->isSignedIn(); }, 10000));
    click(u"accountCloseButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000));
    // Takes the place of the recorder, which goes away with this test. Being static, this one
    // lives on for the client to use after the test has ended.
    static sarn::test::RecordedPages refused(false);
    auth.setURLOpener(refused);
    expectNoSecretStoredOrLogged(log);
    // Nor the random state of the address the browser came back to.
    const auto created = standIn.requests(u"POST"_s, u"/v1/client/sign_ins"_s);
    ASSERT_FALSE(created.isEmpty());
    // The body is a form whose redirect_url is itself an address with a query. It has to be fully
    // decoded first, turning state%3Dabc back into state=abc, before the second query can find the
    // state.
    const QString back = QUrlQuery(QString::fromUtf8(created.last().body))
                             .queryItemValue(u"redirect_url"_s, QUrl::FullyDecoded);
    ASSERT_FALSE(back.isEmpty());
    const QString state = QUrlQuery(QUrl(back)).queryItemValue(u"state"_s);
    ASSERT_FALSE(state.isEmpty());
    for (const QString &line : log.allMessages())
        EXPECT_FALSE(line.contains(state)) << line.toStdString();
}

TEST_F(ViewerAccount, aFileWaitsForASignInAndClosingTheSheetDropsIt)
{
    ASSERT_FALSE(m_content->account()->auth().currentUser().has_value());
    m_content->openSarnFile(
        QUrl::fromLocalFile(sarn::test::sourcePath(u"resources/samples/shader-flow.sarn"_s)));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_content->account()->isAccountAuthPresented(); }, 10000));
    // Fixed, for what must not happen: a document opened without the sign-in would open meanwhile.
    sarn::test::runEventLoop(200);
    EXPECT_FALSE(m_content->hasDocument());
    click(u"accountCloseButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->account()->isAccountAuthPresented(); }, 5000));
    // Fixed, for what must not happen: a document still waiting would open meanwhile.
    sarn::test::runEventLoop(200);
    EXPECT_FALSE(m_content->hasDocument());
}

// A window started with a file while no one is signed in: the sheet asks first, over the home
// screen (the window is never left with neither home nor document), and closing it leaves the
// home screen.
TEST_F(ViewerAccount, aWindowStartedWithAFileAsksForASignInOverTheHomeScreen)
{
    ASSERT_FALSE(m_content->account()->auth().currentUser().has_value());
    // A second view beside the fixture's own, because the fixture's window is already up and a
    // launch file has to be there before the window is.
    ContentView started(SarnPreferencesStore::shared(),
                        SarnStandaloneRuntime::bundledConfiguration());
    SarnViewerOpenURLQueue::enqueue(QUrl::fromLocalFile(sarn::test::stillToolCopy()));
    started.openLaunchFiles();
    // Declared after the view, so it is destroyed first and no QML is left that refers to a view
    // already gone.
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQuickWindow *window = sarn::loadMainWindow(engine, started);
    ASSERT_TRUE(window);
    const auto homeShows = [&] {
        const auto *home = window->findChild<QQuickItem *>(u"homeView"_s);
        return home && home->isVisible();
    };
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return started.account() && started.account()->isAccountAuthPresented(); }, 10000));
    ASSERT_TRUE(sarn::test::waitUntil(homeShows, 30000)) << "nothing behind the sheet";
    // A file held back for the sign-in does not count as being opened, even though it came with
    // the launch.
    EXPECT_FALSE(started.isOpeningLaunchFile());
    EXPECT_FALSE(started.hasDocument());
    started.account()->sheet()->dismiss();
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return !started.account()->isAccountAuthPresented(); }, 5000));
    // Checked at once and without a wait: the home was already there behind the sheet, so closing
    // the sheet has nothing to bring up.
    EXPECT_TRUE(homeShows());
    EXPECT_FALSE(started.hasDocument());
    window->close();
}

} // namespace vieweraccount_test

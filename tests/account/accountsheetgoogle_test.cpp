#include "authclientfixture.h"

#include <account/accountauthsheet.h>
#include <account/windowaccount.h>

#include <QNetworkReply>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::AuthClientTest;

namespace accountsheetgoogle_test {

class AccountSheetGoogle : public AuthClientTest, public SarnPageOpener
{
protected:
    AccountSheetGoogle() { m_client.setURLOpener(*this); }
    bool openPage(const QUrl &page) override
    {
        m_opened.append(page);
        if (m_browserVisits) {
            QNetworkReply *reply = m_network.get(QNetworkRequest(page));
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        }
        return true;
    }
    SarnDesktopServiceEndpoint endpoint()
    {
        SarnDesktopServiceEndpoint made;
        made.baseURL = m_standIn.baseURL();
        made.network = &m_network;
        made.clock = &m_clock;
        return made;
    }

    WindowAccount m_window{m_client, SarnDesktopAccountClient(endpoint()),
                           m_standIn.baseURL().toString()};
    QList<QUrl> m_opened;
    bool m_browserVisits = true;
};

struct GoogleCase
{
    const char *name;
    SarnStandInProviderAccount account;
    bool browserVisits;
    // What the sheet shows afterwards.
    bool signedIn;
    QString phase;
    QString email;
    QString firstName;
    QString errorMessage;
};

TEST_F(AccountSheetGoogle, theGoogleButtonSignsInOrFillsTheSignUpForm)
{
    const QString unfinished =
        u"This account needs another sign-in step. Use email code instead."_s;
    const QList<GoogleCase> cases{
        {"knownAccount",
         {u"ada@example.com"_s, u"Ada"_s, u"Lovelace"_s},
         true,
         true,
         u"signInEmail"_s,
         QString(),
         QString(),
         QString()},
        {"newAccount",
         {u"alan@example.com"_s, u"Alan"_s, u"Turing"_s},
         true,
         true,
         u"signInEmail"_s,
         QString(),
         QString(),
         QString()},
        {"newAccountNeedingMore",
         {u"edsger@example.com"_s, u"Edsger"_s, u"Dijkstra"_s, false},
         true,
         false,
         u"signUpDetails"_s,
         u"edsger@example.com"_s,
         u"Edsger"_s,
         unfinished},
        {"browserNeverBack",
         {u"ada@example.com"_s, u"Ada"_s, u"Lovelace"_s},
         false,
         false,
         u"signInEmail"_s,
         QString(),
         QString(),
         u"Google sign-in was cancelled. Try again when you're ready."_s},
    };
    for (const GoogleCase &row : cases) {
        SCOPED_TRACE(row.name);
        m_standIn.auth().setProviderAccount(row.account);
        m_browserVisits = row.browserVisits;
        m_opened.clear();
        SarnAccountAuthSheet sheet(m_client, m_window, SarnDesktopAccountClient(endpoint()),
                                   m_standIn.baseURL().toString());
        QSignalSpy authenticated(&sheet, &SarnAccountAuthSheet::authenticated);
        sheet.setCode(u"12"_s);
        sheet.startGoogleSignIn();
        EXPECT_EQ(sheet.loadingActionName(), u"google"_s);
        EXPECT_EQ(sheet.code(), QString());
        // A second tap while it runs does nothing.
        sheet.startGoogleSignIn();
        ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_opened.isEmpty(); }, 10000));
        if (!row.browserVisits)
            m_clock.advance(5min);
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return sheet.loadingActionName().isEmpty(); }, 10000));
        EXPECT_EQ(m_opened.size(), 1);
        EXPECT_EQ(sheet.isSignedIn(), row.signedIn);
        EXPECT_EQ(authenticated.count(), row.signedIn ? 1 : 0);
        EXPECT_EQ(sheet.phaseName(), row.phase);
        EXPECT_EQ(sheet.email(), row.email);
        EXPECT_EQ(sheet.firstName(), row.firstName);
        EXPECT_EQ(sheet.errorMessage(), row.errorMessage);
        if (row.signedIn) {
            ASSERT_TRUE(m_client.currentUser());
            EXPECT_EQ(m_client.currentUser()->primaryEmailAddress, row.account.email);
            const auto signedOut = run<AuthDone>([&](auto done) { m_client.signOut(done); });
            ASSERT_TRUE(signedOut && signedOut->ok());
        }
        m_standIn.clearLog();
    }
}

TEST_F(AccountSheetGoogle, closingTheSheetEndsItsWaitForTheBrowser)
{
    m_browserVisits = false;
    std::optional<SarnAccountAuthSheet> sheet;
    sheet.emplace(m_client, m_window, SarnDesktopAccountClient(endpoint()),
                  m_standIn.baseURL().toString());
    sheet->startGoogleSignIn();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_opened.isEmpty(); }, 10000));
    sheet.reset();
    // The browser comes back too late: the listener went with the sheet, and nobody is signed in.
    QNetworkReply *late = m_network.get(QNetworkRequest(m_opened.last()));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return late->isFinished(); }, 10000));
    EXPECT_NE(late->error(), QNetworkReply::NoError);
    late->deleteLater();
    // Fixed, for what must not happen: a sign-in from the late answer would come meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_EQ(m_client.currentUser(), std::nullopt);
}

} // namespace accountsheetgoogle_test

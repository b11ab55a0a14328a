#include "windowaccount.h"

#include "accountauthsheet.h"
#include "authclient.h"

#include <QPointer>

namespace {

void deleteSheet(SarnAccountAuthSheet *sheet)
{
    // A flow of the closed sheet may still be on its way back: the sheet goes once its own
    // events are done, and its flows' answers find it gone.
    if (sheet)
        sheet->deleteLater();
}

} // namespace

WindowAccount::WindowAccount(AuthClient &auth, SarnDesktopAccountClient webAPI, QString siteURL,
                             QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_webAPI(std::move(webAPI))
    , m_siteURL(std::move(siteURL))
    , m_sheet(nullptr, &deleteSheet)
{
    // A sign-in that happens while an open waits lets it go ahead. The record follows the user:
    // dropped at a sign-out, fetched anew for another user.
    connect(&m_auth, &AuthClient::currentUserChanged, this, [this] {
        refreshDesktopAccount(false);
        if (m_auth.currentUser() && m_hasPendingOpen && m_auth.currentSession()) {
            m_hasPendingOpen = false;
            dismissSheet();
            Q_EMIT pendingOpenAdmitted();
        }
    });
    connect(&m_auth, &AuthClient::sessionEnded, this, &WindowAccount::sessionEnded);
}

WindowAccount::~WindowAccount() = default;

void WindowAccount::presentAccountSheet()
{
    if (m_sheet)
        return;
    m_sheet.reset(new SarnAccountAuthSheet(m_auth, *this, m_webAPI, m_siteURL));
    connect(m_sheet.get(), &SarnAccountAuthSheet::authenticated, this,
            &WindowAccount::sheetAuthenticated);
    connect(m_sheet.get(), &SarnAccountAuthSheet::dismissRequested, this,
            &WindowAccount::sheetDismissed);
    m_sheet->handleAppear();
    Q_EMIT presentedChanged();
}

void WindowAccount::dismissSheet()
{
    if (!m_sheet)
        return;
    m_sheet.reset();
    Q_EMIT presentedChanged();
}

void WindowAccount::sheetAuthenticated()
{
    // A completed sign-in closes the sheet: what waited for it goes on.
    dismissSheet();
    refreshDesktopAccount(true);
    if (m_hasPendingOpen) {
        m_hasPendingOpen = false;
        Q_EMIT pendingOpenAdmitted();
    }
}

void WindowAccount::sheetDismissed()
{
    dismissSheet();
    if (m_hasPendingOpen) {
        m_hasPendingOpen = false;
        Q_EMIT pendingOpenDropped();
    }
    refreshDesktopAccount(true);
}

void WindowAccount::setDesktopAccountSnapshot(std::optional<SarnDesktopAccount> snapshot)
{
    // Every write counts: the record has no equality.
    m_snapshot = std::move(snapshot);
    Q_EMIT snapshotChanged();
}

void WindowAccount::setIsLoadingDesktopAccountSnapshot(bool loading)
{
    if (m_isLoadingSnapshot == loading)
        return;
    m_isLoadingSnapshot = loading;
    Q_EMIT loadingSnapshotChanged();
}

bool WindowAccount::admitsOpen()
{
    if (m_auth.currentUser() && m_auth.currentSession())
        return true;
    m_hasPendingOpen = true;
    presentAccountSheet();
    return false;
}

void WindowAccount::requireSessionToken(SarnDesktopCallback<QString> done)
{
    if (!m_auth.currentSession()) {
        presentAccountSheet();
        done(m_auth.hasSessionEnded() ? SarnDesktopAccountError::sessionEnded()
                                      : SarnDesktopAccountError::missingSession());
        return;
    }
    QPointer<WindowAccount> self(this);
    m_auth.getToken(
        [self, done = std::move(done)](const AuthResult<std::optional<QString>> &token) {
            if (!self)
                return;
            // The service answered that it no longer knows the session.
            if (!token.ok() && !self->m_auth.currentSession() && self->m_auth.hasSessionEnded()) {
                self->presentAccountSheet();
                done(SarnDesktopAccountError::sessionEnded());
                return;
            }
            if (!token.ok()) {
                done(SarnDesktopAccountError::transport(QNetworkReply::UnknownNetworkError,
                                                        token.error().description()));
                return;
            }
            if (!token.value() || token.value()->isEmpty()) {
                self->presentAccountSheet();
                done(SarnDesktopAccountError::missingToken());
                return;
            }
            done(*token.value());
        });
}

void WindowAccount::refreshDesktopAccount(bool force, std::function<void()> done)
{
    const auto finish = [done] {
        if (done)
            done();
    };
    const auto user = m_auth.currentUser();
    if (!user) {
        // A fetch still on its way belongs to nobody now.
        ++m_snapshotGeneration;
        setDesktopAccountSnapshot(std::nullopt);
        setIsLoadingDesktopAccountSnapshot(false);
        return finish();
    }
    if (m_snapshot && m_snapshot->clerkUserId != user->id)
        setDesktopAccountSnapshot(std::nullopt);
    // A fetch on its way for this user answers an unforced refresh; a forced one, or one for
    // another user, supersedes it.
    const bool fetchingForUser = m_isLoadingSnapshot && m_loadingUserID == user->id;
    if ((!force && (m_snapshot || fetchingForUser)) || !m_auth.currentSession())
        return finish();
    const quint64 generation = ++m_snapshotGeneration;
    m_loadingUserID = user->id;
    setIsLoadingDesktopAccountSnapshot(true);
    const QString userID = user->id;
    QPointer<WindowAccount> self(this);
    const auto stop = [self, generation, finish] {
        if (!self)
            return;
        if (generation == self->m_snapshotGeneration) {
            const auto &now = self->m_auth.currentUser();
            if (self->m_snapshot && (!now || self->m_snapshot->clerkUserId != now->id))
                self->setDesktopAccountSnapshot(std::nullopt);
            self->setIsLoadingDesktopAccountSnapshot(false);
        }
        finish();
    };
    m_auth.getToken([self, userID, generation,
                     stop](const AuthResult<std::optional<QString>> &token) {
        if (!self)
            return;
        if (!token.ok() || !token.value() || token.value()->isEmpty())
            return stop();
        self->m_webAPI.fetchAccount(*token.value(), 1, std::nullopt, self,
                                    [self, userID, generation,
                                     stop](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                                        // Stored only when no newer fetch began and the same user
                                        // is signed in.
                                        const auto &now = self->m_auth.currentUser();
                                        if (r.ok() && generation == self->m_snapshotGeneration &&
                                            now && now->id == userID &&
                                            r.value().account.clerkUserId == userID)
                                            self->setDesktopAccountSnapshot(r.value().account);
                                        stop();
                                    });
    });
}

/*
 * Runs the account sheet's requests and writes their answers into the sheet's private state. A
 * first step (password, e-mail code or Google) yields a sign-in or sign-up attempt; a session id
 * in it leads to activate(), while a sign-in that needs a second factor goes through
 * beginSecondFactor(). The sheet holds the current attempt between screens, and starting a flow of
 * one kind clears the attempt of the other. While the sheet lives, each action path ends in
 * endAction() or fail(), which is what lets the next action start. The account refresh runs beside
 * these actions, with its own loading flag and error text.
 */
#include "accountsheetrequests.h"

#include "accountauthsheet.h"
#include "accountpaneltext.h"
#include "authsecondfactors.h"
#include "windowaccount.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
using Phase = SarnAccountAuthSheet::Phase;

namespace {

const QString missingAttempt = u"Start again to request a fresh verification code."_s;
const QString missingSecondFactor =
    u"This account needs another verification step, but no supported method is available here."_s;
const QString unsupportedSecondFactor =
    u"This verification method is not supported here. Use email code instead."_s;
const QString unfinishedFlow =
    u"This account needs another sign-in step. Use email code instead."_s;

// Both statuses lead to the same second-factor screen.
bool needsSecondFactor(const AuthSignInAttempt &attempt)
{
    return attempt.status == u"needs_second_factor"_s || attempt.status == u"needs_client_trust"_s;
}

// The kind is compared as well, so an error raised by the client itself does not match by its
// code.
bool isServiceError(const AuthError &error, const QString &code, const QString &otherCode)
{
    return error.kind() == AuthError::Kind::Service &&
           (error.code() == code || error.code() == otherCode);
}

} // namespace

// Wraps the success step of a request: nothing happens if the sheet was destroyed meanwhile, and a
// failure goes to the sheet's fail(). The step therefore gets a live sheet and a good record, but
// it has to end the action itself or start a further request that does.
template<class Record>
AuthCallback<Record>
AccountSheetRequests::whenDone(SarnAccountAuthSheet &sheet,
                               std::function<void(SarnAccountAuthSheet &, const Record &)> then)
{
    return [self = QPointer<SarnAccountAuthSheet>(&sheet),
            then = std::move(then)](const AuthResult<Record> &result) {
        if (!self)
            return;
        if (!result.ok())
            return self->fail(result.error());
        then(*self, result.value());
    };
}

// Keeps the attempt as the service last returned it, since later steps send that one. With
// showsSecondFactor the screen changes once the method is prepared; a resend passes false and
// stays where it is.
AuthCallback<AuthSignInAttempt> AccountSheetRequests::storingSignIn(SarnAccountAuthSheet &sheet,
                                                                    bool showsSecondFactor)
{
    return whenDone<AuthSignInAttempt>(
        sheet, [showsSecondFactor](SarnAccountAuthSheet &self, const AuthSignInAttempt &prepared) {
            self.m_signIn = prepared;
            if (showsSecondFactor)
                self.m_phase = Phase::SecondFactor;
            self.endAction();
        });
}

// The browser's answer is either a sign-in or a sign-up. Each can already carry a session and is
// then activated; a sign-up without one falls back to the details form.
void AccountSheetRequests::signInWithGoogle(SarnAccountAuthSheet &sheet)
{
    const auto finished = whenDone<AuthTransferResult>(
        sheet, [](SarnAccountAuthSheet &self, const AuthTransferResult &transfer) {
            if (const auto &signIn = transfer.signIn) {
                self.m_signIn = signIn;
                self.m_signUp.reset();
                if (signIn->createdSessionId)
                    activate(self, *signIn->createdSessionId);
                else
                    self.fail(AuthError::client(unfinishedFlow));
                return;
            }
            // With neither record in the answer an empty attempt is used, which has no session and
            // ends on the sign-up form with the unfinished message.
            const AuthSignUpAttempt signUp = transfer.signUp.value_or(AuthSignUpAttempt{});
            self.m_signUp = signUp;
            self.m_signIn.reset();
            if (signUp.createdSessionId) {
                activate(self, *signUp.createdSessionId);
                return;
            }
            // The provider's details fill the sign-up form, which the user finishes by e-mail
            // code.
            if (signUp.emailAddress)
                self.m_email = *signUp.emailAddress;
            // Names the provider leaves out do not overwrite what the sheet already holds.
            if (signUp.firstName)
                self.m_firstName = *signUp.firstName;
            if (signUp.lastName)
                self.m_lastName = *signUp.lastName;
            self.m_phase = Phase::SignUpDetails;
            self.fail(AuthError::client(unfinishedFlow));
        });
    QPointer<SarnAccountAuthSheet> self(&sheet);
    // The number is kept so that the sheet can cancel the browser sign-in. This wrapper clears it
    // before the shared handler runs, because that handler treats success and failure differently
    // and the number has to go in both cases.
    sheet.m_webSignIn = sheet.m_auth.signInWithOAuth(
        [self, finished](const AuthResult<AuthTransferResult> &result) {
            // The sign-in is over, whatever its answer: nothing is left to cancel.
            if (self)
                self->m_webSignIn.reset();
            finished(result);
        });
}

// Does not use whenDone, because one kind of failure is a normal step here: an unknown address
// leads to sign-up.
void AccountSheetRequests::startEmailCodeSignIn(SarnAccountAuthSheet &sheet, const QString &email)
{
    QPointer<SarnAccountAuthSheet> self(&sheet);
    sheet.m_auth.signInWithEmailCode(email, [self](const AuthResult<AuthSignInAttempt> &result) {
        if (!self)
            return;
        if (result.ok()) {
            self->m_signIn = result.value();
            // Leaves one attempt on the sheet; verifyCode() and resendCode() choose their request
            // by which one is set.
            self->m_signUp.reset();
            self->m_phase = Phase::Code;
            self->endAction();
            return;
        }
        const AuthError &error = result.error();
        if (isServiceError(error, u"form_identifier_not_found"_s,
                           u"invitation_account_not_exists"_s)) {
            // No account for the address: the sign-up form, with the address filled in.
            self->m_signIn.reset();
            self->m_signUp.reset();
            self->m_phase = Phase::SignUpDetails;
            self->endAction();
            return;
        }
        self->fail(error);
    });
}

// Takes two requests: create the sign-up, then send its code. The attempt is stored and the code
// screen shown after the second succeeds, so a failed sending leaves the form in place.
void AccountSheetRequests::startSignUp(SarnAccountAuthSheet &sheet, const QString &email,
                                       const QString &first, const QString &last)
{
    QPointer<SarnAccountAuthSheet> self(&sheet);
    // Uses the sheet without a check, so both callers test that it still exists first.
    const auto fallBack = [self, email](const AuthError &error) {
        if (isServiceError(error, u"form_identifier_exists"_s, u"identifier_already_exists"_s)) {
            // The address has an account: sign in to it by e-mail code instead.
            startEmailCodeSignIn(*self, email);
            return;
        }
        self->fail(error);
    };
    const auto sent = [self, fallBack](const AuthResult<AuthSignUpAttempt> &result) {
        if (!self)
            return;
        if (!result.ok())
            return fallBack(result.error());
        self->m_signUp = result.value();
        self->m_signIn.reset();
        self->m_phase = Phase::Code;
        self->endAction();
    };
    // The sign-up form shows the terms the user accepts by creating the account.
    sheet.m_auth.signUp(email, first, last, true,
                        [self, fallBack, sent](const AuthResult<AuthSignUpAttempt> &created) {
                            if (!self)
                                return;
                            if (!created.ok())
                                return fallBack(created.error());
                            self->m_auth.sendEmailCode(created.value(), sent);
                        });
}

// Creates the sign-in for the address first, then tries the password on it. The attempt is stored
// in between, and a wrong password arrives as the second request's failure.
void AccountSheetRequests::signInWithPassword(SarnAccountAuthSheet &sheet, const QString &email,
                                              const QString &password)
{
    sheet.m_auth.createSignIn(
        email, whenDone<AuthSignInAttempt>(sheet, [password](SarnAccountAuthSheet &self,
                                                             const AuthSignInAttempt &created) {
            self.m_signIn = created;
            self.m_signUp.reset();
            self.m_auth.attemptPassword(created, password,
                                        whenDone<AuthSignInAttempt>(self, &completeSignIn));
        }));
}

// The common end of the password, e-mail code and second-factor answers. A session id is looked at
// first and settles the matter whatever the status says; without one the attempt is stored, as the
// second factor builds on it.
void AccountSheetRequests::completeSignIn(SarnAccountAuthSheet &sheet,
                                          const AuthSignInAttempt &attempt)
{
    if (attempt.createdSessionId) {
        activate(sheet, *attempt.createdSessionId);
        return;
    }
    sheet.m_signIn = attempt;
    if (needsSecondFactor(attempt)) {
        beginSecondFactor(sheet, attempt);
        return;
    }
    sheet.fail(AuthError::client(unfinishedFlow));
}

// The sign-in counts as finished once the client has made the session active. The action ends
// after finishAuthentication(), so the sheet stays busy until that has run.
void AccountSheetRequests::activate(SarnAccountAuthSheet &sheet, const QString &sessionId)
{
    sheet.m_auth.setActiveSession(
        sessionId, whenDone<AuthDone>(sheet, [](SarnAccountAuthSheet &self, const AuthDone &) {
            self.finishAuthentication();
            self.endAction();
        }));
}

void AccountSheetRequests::beginSecondFactor(SarnAccountAuthSheet &sheet,
                                             const AuthSignInAttempt &attempt)
{
    // A missing list is treated like an empty one: no method can be chosen and the user is told
    // so.
    const std::optional<AuthFactor> chosen =
        sarn::preferredSecondFactor(attempt.supportedSecondFactors.value_or(QList<AuthFactor>()));
    if (!chosen) {
        sheet.fail(AuthError::client(missingSecondFactor));
        return;
    }
    sheet.m_selectedSecondFactor = chosen;
    // The code typed for the first step would otherwise still stand in the second factor's input.
    sheet.m_code.clear();
    sheet.m_errorMessage.reset();
    prepareFactor(sheet, *chosen, attempt, storingSignIn(sheet, true));
}

// Calls done once on every branch. An authenticator or backup code needs nothing sent, so done
// runs at once, before this returns; for phone and e-mail it runs with the service's answer. A
// factor without an id is sent with an empty one.
void AccountSheetRequests::prepareFactor(SarnAccountAuthSheet &sheet, const AuthFactor &factor,
                                         const AuthSignInAttempt &attempt,
                                         AuthCallback<AuthSignInAttempt> done)
{
    if (factor.strategy == u"totp"_s || factor.strategy == u"backup_code"_s)
        done(attempt);
    else if (factor.strategy == u"phone_code"_s)
        sheet.m_auth.preparePhoneCodeSecondFactor(attempt, factor.phoneNumberId.value_or(QString()),
                                                  std::move(done));
    else if (factor.strategy == u"email_code"_s)
        sheet.m_auth.prepareEmailCodeSecondFactor(
            attempt, factor.emailAddressId.value_or(QString()), std::move(done));
    else
        done(AuthError::client(unsupportedSecondFactor));
}

// Needs a stored sign-in attempt: it is dereferenced without a test, so the caller has to check.
void AccountSheetRequests::prepareSecondFactor(SarnAccountAuthSheet &sheet,
                                               const AuthFactor &factor)
{
    prepareFactor(sheet, factor, *sheet.m_signIn, storingSignIn(sheet, true));
}

// Needs both a chosen factor and a stored sign-in. The new attempt replaces the old one, and the
// screen does not change.
void AccountSheetRequests::resendSecondFactorCode(SarnAccountAuthSheet &sheet)
{
    prepareFactor(sheet, *sheet.m_selectedSecondFactor, *sheet.m_signIn,
                  storingSignIn(sheet, false));
}

// One code screen serves both flows, so the stored attempt tells which request to send. A sign-in
// may still go on to a second factor; a sign-up either has its session now or ends with the
// unfinished message. With no attempt at all the action just ends, without an error.
void AccountSheetRequests::verifyCode(SarnAccountAuthSheet &sheet, const QString &code)
{
    if (sheet.m_signIn) {
        sheet.m_auth.attemptFirstFactorCode(*sheet.m_signIn, code,
                                            whenDone<AuthSignInAttempt>(sheet, &completeSignIn));
        return;
    }
    if (sheet.m_signUp) {
        sheet.m_auth.attemptEmailCode(
            *sheet.m_signUp, code,
            whenDone<AuthSignUpAttempt>(
                sheet, [](SarnAccountAuthSheet &self, const AuthSignUpAttempt &attempted) {
                    if (attempted.createdSessionId) {
                        activate(self, *attempted.createdSessionId);
                        return;
                    }
                    // Keeps the service's newest state of the sign-up, so another try or a resend
                    // starts from it.
                    self.m_signUp = attempted;
                    self.fail(AuthError::client(unfinishedFlow));
                }));
        return;
    }
    sheet.endAction();
}

// Stores the attempt that comes back, since the next verification has to refer to it, and leaves
// the phase alone. Without an attempt the action ends quietly.
void AccountSheetRequests::resendCode(SarnAccountAuthSheet &sheet)
{
    if (sheet.m_signIn) {
        sheet.m_auth.prepareEmailCodeFirstFactor(*sheet.m_signIn, storingSignIn(sheet, false));
    } else if (sheet.m_signUp) {
        sheet.m_auth.sendEmailCode(
            *sheet.m_signUp, whenDone<AuthSignUpAttempt>(sheet, [](SarnAccountAuthSheet &self,
                                                                   const AuthSignUpAttempt &sent) {
                self.m_signUp = sent;
                self.endAction();
            }));
    } else {
        sheet.endAction();
    }
}

// A strategy with no matching kind is refused here, before any request goes out. A good answer
// takes the same path as a first step, so a sign-in that still asks for a factor begins the second
// step again.
void AccountSheetRequests::verifySecondFactor(SarnAccountAuthSheet &sheet, const QString &code)
{
    if (!sheet.m_signIn || !sheet.m_selectedSecondFactor) {
        sheet.fail(AuthError::client(missingAttempt));
        return;
    }
    const auto kind = sarn::secondFactorKind(sheet.m_selectedSecondFactor->strategy);
    if (!kind) {
        sheet.fail(AuthError::client(unsupportedSecondFactor));
        return;
    }
    sheet.m_auth.attemptSecondFactor(*sheet.m_signIn, *kind, code,
                                     whenDone<AuthSignInAttempt>(sheet, &completeSignIn));
}

// Fetches the user's account record in two hops, token then account, and gives it to both the
// sheet and the window. Errors go to the account's own message, not to the sign-in error, and a
// call during a running refresh is ignored.
void AccountSheetRequests::refreshAccountSnapshot(SarnAccountAuthSheet &sheet)
{
    if (sheet.m_isLoadingAccount)
        return;
    const auto user = sheet.m_auth.currentUser();
    if (user) {
        // Records of another user are dropped before the request starts, so they are not shown
        // while the new one loads or if it fails.
        if (sheet.m_desktopAccount && sheet.m_desktopAccount->clerkUserId != user->id)
            sheet.m_desktopAccount.reset();
        const auto &snapshot = sheet.m_window.desktopAccountSnapshot();
        if (snapshot && snapshot->clerkUserId != user->id)
            sheet.m_window.setDesktopAccountSnapshot(std::nullopt);
    }
    sheet.m_isLoadingAccount = true;
    sheet.m_accountErrorMessage.reset();
    Q_EMIT sheet.changed();
    // Each callback compares this number with the sheet's current one. If it has moved on, the
    // callback leaves without touching anything, the loading flag included, so the code that moves
    // the number has to lower that flag for a new refresh to start.
    const quint64 generation = sheet.m_refreshGeneration;
    QPointer<SarnAccountAuthSheet> self(&sheet);
    const auto failed = [self, generation](const QString &message) {
        if (!self || generation != self->m_refreshGeneration)
            return;
        self->m_accountErrorMessage = message;
        self->m_isLoadingAccount = false;
        Q_EMIT self->changed();
    };
    // Without a session the refresh fails right here, before returning, and no token is asked for.
    if (!sheet.m_auth.currentSession()) {
        failed(SarnDesktopAccountError::missingSession().errorDescription());
        return;
    }
    sheet.m_auth.getToken(
        [self, generation, failed](const AuthResult<std::optional<QString>> &token) {
            if (!self || generation != self->m_refreshGeneration)
                return;
            if (!token.ok())
                return failed(sarn::authErrorMessage(token.error()));
            // A successful answer can still hold no token or an empty one; both are reported as
            // missing instead of being sent.
            if (!token.value() || token.value()->isEmpty())
                return failed(SarnDesktopAccountError::missingToken().errorDescription());
            // Remembered before the fetch to compare with the user at its end. If A starts the
            // refresh and B is signed in when it arrives, B's id differs from A's and the record
            // is dropped without an error.
            const QString userID =
                self->m_auth.currentUser() ? self->m_auth.currentUser()->id : QString();
            self->m_webAPI.fetchAccount(
                *token.value(), 8, std::nullopt, self,
                [self, generation, failed,
                 userID](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                    if (!self || generation != self->m_refreshGeneration)
                        return;
                    if (!r.ok())
                        return failed(sarn::authErrorMessage(r.error()));
                    // A record that arrives after a sign-out or for another user is dropped.
                    const auto &now = self->m_auth.currentUser();
                    if (!now || now->id != userID || r.value().account.clerkUserId != userID) {
                        self->m_isLoadingAccount = false;
                        Q_EMIT self->changed();
                        return;
                    }
                    self->m_desktopAccount = r.value().account;
                    self->m_window.setDesktopAccountSnapshot(r.value().account);
                    self->m_isLoadingAccount = false;
                    Q_EMIT self->changed();
                });
        });
}

// The local records are cleared after the service has confirmed the sign-out; if it fails, they
// stay and the error is shown.
void AccountSheetRequests::signOut(SarnAccountAuthSheet &sheet)
{
    sheet.m_auth.signOut(
        whenDone<AuthDone>(sheet, [](SarnAccountAuthSheet &self, const AuthDone &) {
            self.m_desktopAccount.reset();
            self.m_window.setDesktopAccountSnapshot(std::nullopt);
            self.m_window.setIsLoadingDesktopAccountSnapshot(false);
            // Passes false for keepingIdentity, then ends the action as the last step, when the
            // records are already gone.
            self.resetAuthFlow(false);
            self.endAction();
        }));
}

#include "accountauthsheet.h"

#include "authclient.h"
#include "windowaccount.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using Phase = SarnAccountAuthSheet::Phase;
using Action = SarnAccountAuthSheet::LoadingAction;

namespace {

const QString missingAttempt = u"Start again to request a fresh verification code."_s;
const QString missingSecondFactor =
    u"This account needs another verification step, but no supported method is available here."_s;
const QString unsupportedSecondFactor =
    u"This verification method is not supported here. Use email code instead."_s;
const QString unfinishedFlow =
    u"This account needs another sign-in step. Use email code instead."_s;

int preferenceRank(const QString &strategy)
{
    if (strategy == u"totp"_s)
        return 0;
    if (strategy == u"phone_code"_s)
        return 1;
    if (strategy == u"email_code"_s)
        return 2;
    if (strategy == u"backup_code"_s)
        return 3;
    return 99;
}

bool isSupported(const AuthFactor &factor)
{
    return preferenceRank(factor.strategy) < 99;
}

bool needsSecondFactor(const AuthSignInAttempt &attempt)
{
    return attempt.status == u"needs_second_factor"_s || attempt.status == u"needs_client_trust"_s;
}

QString phaseText(Phase phase)
{
    switch (phase) {
    case Phase::SignInEmail:
        return u"signInEmail"_s;
    case Phase::SignInPassword:
        return u"signInPassword"_s;
    case Phase::SignUpDetails:
        return u"signUpDetails"_s;
    case Phase::Code:
        return u"code"_s;
    case Phase::SecondFactor:
        return u"secondFactor"_s;
    }
    return {};
}

} // namespace

SarnAccountAuthSheet::SarnAccountAuthSheet(AuthClient &auth, WindowAccount &window,
                                           SarnDesktopAccountClient webAPI, QString siteURL,
                                           QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_window(window)
    , m_webAPI(std::move(webAPI))
    , m_siteURL(std::move(siteURL))
{
    m_didStartSignedOut = !m_auth.currentUser().has_value();
    m_lastUserID = m_auth.currentUser() ? m_auth.currentUser()->id : QString();
    connect(&m_auth, &AuthClient::currentUserChanged, this,
            &SarnAccountAuthSheet::handleUserChange);
    connect(&m_auth, &AuthClient::currentSessionChanged, this, &SarnAccountAuthSheet::handleAppear);
    connect(&m_window, &WindowAccount::snapshotChanged, this, &SarnAccountAuthSheet::changed);
    connect(&m_window, &WindowAccount::loadingSnapshotChanged, this, [this] {
        Q_EMIT changed();
        if (!m_window.isLoadingDesktopAccountSnapshot())
            handleAppear();
    });
}

void SarnAccountAuthSheet::setEmail(const QString &text)
{
    if (m_email != text) {
        m_email = text;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::setFirstName(const QString &text)
{
    if (m_firstName != text) {
        m_firstName = text;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::setLastName(const QString &text)
{
    if (m_lastName != text) {
        m_lastName = text;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::setPassword(const QString &text)
{
    if (m_password != text) {
        m_password = text;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::setCode(const QString &text)
{
    if (m_code != text) {
        m_code = text;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::setIsPasswordVisible(bool visible)
{
    if (m_isPasswordVisible != visible) {
        m_isPasswordVisible = visible;
        Q_EMIT changed();
    }
}

QString SarnAccountAuthSheet::phaseName() const
{
    return phaseText(m_phase);
}

QString SarnAccountAuthSheet::loadingActionName() const
{
    if (!m_loading)
        return {};
    static const QStringList names{u"emailCode"_s,           u"password"_s,
                                   u"signUpEmail"_s,         u"google"_s,
                                   u"verifyCode"_s,          u"resendCode"_s,
                                   u"verifySecondFactor"_s,  u"resendSecondFactorCode"_s,
                                   u"prepareSecondFactor"_s, u"signOut"_s};
    return names.value(int(*m_loading));
}

bool SarnAccountAuthSheet::isSignedIn() const
{
    return m_auth.currentUser().has_value();
}

QString SarnAccountAuthSheet::normalizedEmail() const
{
    return m_email.trimmed().toLower();
}

QString SarnAccountAuthSheet::emailCodeDigits() const
{
    // Decimal digits of any script, each as its ASCII digit: other numeric characters (a
    // fraction, a Roman numeral) can never be part of a code the service accepts.
    QString digits;
    for (const QChar character : m_code) {
        if (digits.size() == 6)
            break;
        if (character.category() == QChar::Number_DecimalDigit)
            digits.append(QChar(u'0' + character.digitValue()));
    }
    return digits;
}

QString SarnAccountAuthSheet::secondFactorCodeValue() const
{
    return isBackupCodeSelected() ? m_code.trimmed() : emailCodeDigits();
}

bool SarnAccountAuthSheet::isBackupCodeSelected() const
{
    return m_selectedSecondFactor && m_selectedSecondFactor->strategy == u"backup_code"_s;
}

bool SarnAccountAuthSheet::selectedFactorSendsCode() const
{
    return m_selectedSecondFactor && (m_selectedSecondFactor->strategy == u"email_code"_s ||
                                      m_selectedSecondFactor->strategy == u"phone_code"_s);
}

bool SarnAccountAuthSheet::canVerifySecondFactor() const
{
    if (m_loading)
        return false;
    const QString value = secondFactorCodeValue();
    return isBackupCodeSelected() ? !value.isEmpty() : value.size() == 6;
}

QString SarnAccountAuthSheet::secondFactorTitle() const
{
    const QString strategy = m_selectedSecondFactor ? m_selectedSecondFactor->strategy : QString();
    if (strategy == u"email_code"_s)
        return u"Check your email"_s;
    if (strategy == u"phone_code"_s)
        return u"Check your phone"_s;
    if (strategy == u"totp"_s)
        return u"Two-step verification"_s;
    if (strategy == u"backup_code"_s)
        return u"Enter a backup code"_s;
    return u"Verification required"_s;
}

QString SarnAccountAuthSheet::secondFactorSubtitle() const
{
    const QString strategy = m_selectedSecondFactor ? m_selectedSecondFactor->strategy : QString();
    const auto sentTo = [this](const QString &fallback) {
        const auto &identifier = m_selectedSecondFactor->safeIdentifier;
        return identifier ? u"Enter the code sent to "_s + *identifier + u"."_s : fallback;
    };
    if (strategy == u"email_code"_s)
        return sentTo(u"Enter the code sent to your email."_s);
    if (strategy == u"phone_code"_s)
        return sentTo(u"Enter the code sent to your phone."_s);
    if (strategy == u"totp"_s)
        return u"Enter the code from your authenticator app."_s;
    if (strategy == u"backup_code"_s)
        return u"Use one of the backup codes saved when two-step verification was set up."_s;
    return u"Use email code instead if this account cannot be opened here."_s;
}

void SarnAccountAuthSheet::sortSecondFactors(QList<AuthFactor> &factors)
{
    std::stable_sort(factors.begin(), factors.end(), [](const AuthFactor &a, const AuthFactor &b) {
        return preferenceRank(a.strategy) < preferenceRank(b.strategy);
    });
}

QList<AuthFactor> SarnAccountAuthSheet::otherSecondFactors() const
{
    QList<AuthFactor> others;
    if (m_signIn && m_signIn->supportedSecondFactors) {
        for (const AuthFactor &factor : *m_signIn->supportedSecondFactors) {
            if (factor != m_selectedSecondFactor && isSupported(factor))
                others.append(factor);
        }
    }
    sortSecondFactors(others);
    return others;
}

QString SarnAccountAuthSheet::secondFactorMethodTitle(const AuthFactor &factor)
{
    if (factor.strategy == u"email_code"_s)
        return factor.safeIdentifier ? u"Email code to "_s + *factor.safeIdentifier
                                     : u"Email code"_s;
    if (factor.strategy == u"phone_code"_s)
        return factor.safeIdentifier ? u"SMS code to "_s + *factor.safeIdentifier : u"SMS code"_s;
    if (factor.strategy == u"totp"_s)
        return u"Authenticator app"_s;
    if (factor.strategy == u"backup_code"_s)
        return u"Backup code"_s;
    return u"Another method"_s;
}

QStringList SarnAccountAuthSheet::otherSecondFactorTitles() const
{
    QStringList titles;
    for (const AuthFactor &factor : otherSecondFactors())
        titles.append(secondFactorMethodTitle(factor));
    return titles;
}

std::optional<SarnDesktopAccount> SarnAccountAuthSheet::displayedAccount() const
{
    const auto &user = m_auth.currentUser();
    if (!user)
        return std::nullopt;
    if (m_desktopAccount && m_desktopAccount->clerkUserId == user->id)
        return m_desktopAccount;
    const auto &snapshot = m_window.desktopAccountSnapshot();
    if (snapshot && snapshot->clerkUserId == user->id)
        return snapshot;
    return std::nullopt;
}

QString SarnAccountAuthSheet::panelState() const
{
    if (displayedAccount())
        return u"loaded"_s;
    if (m_isLoadingAccount || m_window.isLoadingDesktopAccountSnapshot())
        return u"loading"_s;
    return u"bare"_s;
}

QString SarnAccountAuthSheet::profileSecondLine() const
{
    const auto &user = m_auth.currentUser();
    if (!user)
        return {};
    const auto account = displayedAccount();
    if (account && account->profile.primaryEmail)
        return *account->profile.primaryEmail;
    if (user->primaryEmailAddress)
        return *user->primaryEmailAddress;
    if (!user->emailAddresses.isEmpty())
        return user->emailAddresses.first();
    return user->id;
}

QString SarnAccountAuthSheet::profileDisplayName() const
{
    const auto &user = m_auth.currentUser();
    if (!user)
        return {};
    const auto account = displayedAccount();
    if (account && account->profile.displayName && !account->profile.displayName->isEmpty())
        return *account->profile.displayName;
    QStringList names;
    if (user->firstName)
        names.append(*user->firstName);
    if (user->lastName)
        names.append(*user->lastName);
    const QString joined = names.join(u' ').trimmed();
    if (!joined.isEmpty())
        return joined;
    std::optional<QString> email;
    if (account && account->profile.primaryEmail)
        email = account->profile.primaryEmail;
    else if (user->primaryEmailAddress)
        email = user->primaryEmailAddress;
    else if (!user->emailAddresses.isEmpty())
        email = user->emailAddresses.first();
    if (email && !email->isEmpty())
        return *email;
    return u"Sarn.Kelm user"_s;
}

QVariantMap SarnAccountAuthSheet::accountFigures() const
{
    const auto account = displayedAccount();
    if (!account)
        return {};
    const auto &credits = account->credits;
    const auto &library = account->library;
    const QString remaining =
        QString::number(std::max<qint64>(credits.monthlyRemaining, 0)) + u" left"_s;
    const QString spent = u"Spent "_s + QString::number(credits.monthlyUsed);
    const QString libraryFigure =
        library.itemLimit < 1
            ? QString::number(library.usedItems)
            : QString::number(library.usedItems) + u'/' + QString::number(library.itemLimit);
    return {{u"remainingText"_s, remaining},
            {u"spentText"_s, spent},
            {u"monthlyIncluded"_s, double(credits.monthlyIncluded)},
            {u"monthlyUsed"_s, double(credits.monthlyUsed)},
            {u"freeRemaining"_s, QString::number(credits.freeRemaining)},
            {u"showsFree"_s, credits.freeRemaining >= 1},
            {u"purchasedRemaining"_s, QString::number(credits.purchasedRemaining)},
            {u"showsPurchased"_s, credits.purchasedRemaining >= 1},
            {u"libraryFigure"_s, libraryFigure}};
}

double SarnAccountAuthSheet::monthlyCreditsFillWidth(double included, double used,
                                                     double trackWidth)
{
    if (included < 1)
        return 0;
    const double counted = used < 1 ? 0 : std::min(used, included);
    const double fraction = counted / included;
    if (fraction <= 0)
        return 0;
    if (fraction > 1)
        return std::max(8.0, trackWidth);
    return std::max(8.0, trackWidth * fraction);
}

QString SarnAccountAuthSheet::authErrorMessage(const AuthError &error)
{
    switch (error.kind()) {
    case AuthError::Kind::WebSignInCancelled:
        return u"Google sign-in was cancelled. Try again when you're ready."_s;
    case AuthError::Kind::Service:
        if (error.code() == u"form_identifier_not_found"_s ||
            error.code() == u"invitation_account_not_exists"_s)
            return u"Could not find a Sarn.Kelm account for this email."_s;
        if (error.code() == u"form_password_incorrect"_s)
            return u"Password is incorrect. Try again, or use an email code."_s;
        if (error.longMessage())
            return *error.longMessage();
        if (error.message())
            return *error.message();
        return u"Authentication failed. Please try again."_s;
    case AuthError::Kind::Client:
        return error.description();
    }
    return {};
}

QString SarnAccountAuthSheet::authErrorMessage(const SarnDesktopAccountError &error)
{
    return error.errorDescription();
}

bool SarnAccountAuthSheet::startAction(LoadingAction action, bool)
{
    // There is no haptic feedback on this desktop.
    if (m_loading)
        return false;
    m_loading = action;
    m_errorMessage.reset();
    m_accountErrorMessage.reset();
    Q_EMIT changed();
    return true;
}

void SarnAccountAuthSheet::endAction()
{
    m_loading.reset();
    Q_EMIT changed();
}

void SarnAccountAuthSheet::fail(const AuthError &error)
{
    m_errorMessage = authErrorMessage(error);
    endAction();
}

SarnAccountAuthSheet::~SarnAccountAuthSheet()
{
    if (m_webSignIn)
        m_auth.cancelWebSignIn(*m_webSignIn);
}

void SarnAccountAuthSheet::startGoogleSignIn()
{
    if (!startAction(Action::Google))
        return;
    m_code.clear();
    Q_EMIT changed();
    signInWithGoogle();
}

void SarnAccountAuthSheet::signInWithGoogle()
{
    QPointer<SarnAccountAuthSheet> self(this);
    m_webSignIn = m_auth.signInWithOAuth([self](const AuthResult<AuthTransferResult> &result) {
        if (!self)
            return;
        self->m_webSignIn.reset();
        if (!result.ok()) {
            self->fail(result.error());
            return;
        }
        if (const auto &signIn = result.value().signIn) {
            self->m_signIn = signIn;
            self->m_signUp.reset();
            if (signIn->createdSessionId)
                self->activate(*signIn->createdSessionId);
            else
                self->fail(AuthError::client(unfinishedFlow));
            return;
        }
        const AuthSignUpAttempt signUp = result.value().signUp.value_or(AuthSignUpAttempt{});
        self->m_signUp = signUp;
        self->m_signIn.reset();
        if (signUp.createdSessionId) {
            self->activate(*signUp.createdSessionId);
            return;
        }
        // The provider's details fill the sign-up form, which the user finishes by e-mail code.
        if (signUp.emailAddress)
            self->m_email = *signUp.emailAddress;
        if (signUp.firstName)
            self->m_firstName = *signUp.firstName;
        if (signUp.lastName)
            self->m_lastName = *signUp.lastName;
        self->m_phase = Phase::SignUpDetails;
        self->fail(AuthError::client(unfinishedFlow));
    });
}

void SarnAccountAuthSheet::continueWithEmailCode()
{
    const QString email = normalizedEmail();
    if (m_loading || email.isEmpty())
        return;
    startAction(Action::EmailCode);
    m_code.clear();
    m_email = email;
    Q_EMIT changed();
    startEmailCodeSignIn(email);
}

void SarnAccountAuthSheet::usePasswordInstead()
{
    m_errorMessage.reset();
    m_accountErrorMessage.reset();
    m_signIn.reset();
    m_signUp.reset();
    m_selectedSecondFactor.reset();
    m_password.clear();
    m_code.clear();
    m_email = normalizedEmail();
    m_phase = Phase::SignInPassword;
    Q_EMIT changed();
}

void SarnAccountAuthSheet::submitPassword()
{
    const QString email = normalizedEmail();
    if (m_loading || email.isEmpty() || m_password.isEmpty())
        return;
    startAction(Action::Password);
    m_selectedSecondFactor.reset();
    m_code.clear();
    m_email = email;
    Q_EMIT changed();
    signInWithPassword(email, m_password);
}

void SarnAccountAuthSheet::submitSignUp()
{
    const QString email = normalizedEmail();
    const QString first = m_firstName.trimmed();
    const QString last = m_lastName.trimmed();
    if (m_loading || email.isEmpty() || first.isEmpty() || last.isEmpty())
        return;
    startAction(Action::SignUpEmail);
    m_code.clear();
    m_email = email;
    Q_EMIT changed();
    startSignUp(email, first, last);
}

void SarnAccountAuthSheet::switchPhase(const QString &to)
{
    for (Phase phase : {Phase::SignInEmail, Phase::SignInPassword, Phase::SignUpDetails,
                        Phase::Code, Phase::SecondFactor}) {
        if (phaseText(phase) != to)
            continue;
        m_errorMessage.reset();
        m_accountErrorMessage.reset();
        m_signIn.reset();
        m_signUp.reset();
        m_selectedSecondFactor.reset();
        m_password.clear();
        m_code.clear();
        m_phase = phase;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::resetAuthFlow(bool keepingIdentity)
{
    m_phase = Phase::SignInEmail;
    if (!keepingIdentity) {
        m_email.clear();
        m_firstName.clear();
        m_lastName.clear();
    }
    m_code.clear();
    m_signIn.reset();
    m_signUp.reset();
    m_selectedSecondFactor.reset();
    m_password.clear();
    m_errorMessage.reset();
    Q_EMIT changed();
}

void SarnAccountAuthSheet::startEmailCodeSignIn(const QString &email)
{
    QPointer<SarnAccountAuthSheet> self(this);
    m_auth.signInWithEmailCode(email, [self](const AuthResult<AuthSignInAttempt> &result) {
        if (!self)
            return;
        if (result.ok()) {
            self->m_signIn = result.value();
            self->m_signUp.reset();
            self->m_phase = Phase::Code;
            self->endAction();
            return;
        }
        const AuthError &error = result.error();
        if (error.kind() == AuthError::Kind::Service &&
            (error.code() == u"form_identifier_not_found"_s ||
             error.code() == u"invitation_account_not_exists"_s)) {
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

void SarnAccountAuthSheet::startSignUp(const QString &email, const QString &first,
                                       const QString &last)
{
    QPointer<SarnAccountAuthSheet> self(this);
    const auto fallBack = [self, email](const AuthError &error) {
        if (error.kind() == AuthError::Kind::Service &&
            (error.code() == u"form_identifier_exists"_s ||
             error.code() == u"identifier_already_exists"_s)) {
            // The address has an account: sign in to it by e-mail code instead.
            self->startEmailCodeSignIn(email);
            return;
        }
        self->fail(error);
    };
    // The sign-up form shows the terms the user accepts by creating the account.
    m_auth.signUp(
        email, first, last, true, [self, fallBack](const AuthResult<AuthSignUpAttempt> &created) {
            if (!self)
                return;
            if (!created.ok()) {
                fallBack(created.error());
                return;
            }
            self->m_auth.sendEmailCode(created.value(),
                                       [self, fallBack](const AuthResult<AuthSignUpAttempt> &sent) {
                                           if (!self)
                                               return;
                                           if (!sent.ok()) {
                                               fallBack(sent.error());
                                               return;
                                           }
                                           self->m_signUp = sent.value();
                                           self->m_signIn.reset();
                                           self->m_phase = Phase::Code;
                                           self->endAction();
                                       });
        });
}

void SarnAccountAuthSheet::signInWithPassword(const QString &email, const QString &password)
{
    QPointer<SarnAccountAuthSheet> self(this);
    m_auth.createSignIn(email, [self, password](const AuthResult<AuthSignInAttempt> &created) {
        if (!self)
            return;
        if (!created.ok()) {
            self->fail(created.error());
            return;
        }
        self->m_signIn = created.value();
        self->m_signUp.reset();
        self->m_auth.attemptPassword(created.value(), password,
                                     [self](const AuthResult<AuthSignInAttempt> &attempted) {
                                         if (!self)
                                             return;
                                         if (!attempted.ok()) {
                                             self->fail(attempted.error());
                                             return;
                                         }
                                         self->completeSignIn(attempted.value(), [self] {
                                             if (self)
                                                 self->endAction();
                                         });
                                     });
    });
}

void SarnAccountAuthSheet::completeSignIn(const AuthSignInAttempt &attempt,
                                          std::function<void()> finished)
{
    if (attempt.createdSessionId) {
        activate(*attempt.createdSessionId);
        return;
    }
    m_signIn = attempt;
    if (needsSecondFactor(attempt)) {
        beginSecondFactor(attempt, std::move(finished));
        return;
    }
    fail(AuthError::client(unfinishedFlow));
}

void SarnAccountAuthSheet::activate(const QString &sessionId)
{
    QPointer<SarnAccountAuthSheet> self(this);
    m_auth.setActiveSession(sessionId, [self](const AuthResult<AuthDone> &result) {
        if (!self)
            return;
        if (!result.ok()) {
            self->fail(result.error());
            return;
        }
        self->finishAuthentication();
        self->endAction();
    });
}

void SarnAccountAuthSheet::finishAuthentication()
{
    resetAuthFlow(false);
    if (!m_didNotify) {
        m_didNotify = true;
        Q_EMIT authenticated();
    }
}

void SarnAccountAuthSheet::beginSecondFactor(const AuthSignInAttempt &attempt,
                                             std::function<void()> finished)
{
    const QList<AuthFactor> factors = attempt.supportedSecondFactors.value_or(QList<AuthFactor>());
    std::optional<AuthFactor> chosen;
    for (const QString &strategy :
         {u"totp"_s, u"phone_code"_s, u"email_code"_s, u"backup_code"_s}) {
        for (const AuthFactor &factor : factors) {
            if (factor.strategy == strategy) {
                chosen = factor;
                break;
            }
        }
        if (chosen)
            break;
    }
    if (!chosen) {
        fail(AuthError::client(missingSecondFactor));
        return;
    }
    m_selectedSecondFactor = chosen;
    m_code.clear();
    m_errorMessage.reset();
    QPointer<SarnAccountAuthSheet> self(this);
    prepareFactor(
        *chosen, attempt,
        [self, finished = std::move(finished)](const AuthResult<AuthSignInAttempt> &prepared) {
            if (!self)
                return;
            if (!prepared.ok()) {
                self->fail(prepared.error());
                return;
            }
            self->m_signIn = prepared.value();
            self->m_phase = Phase::SecondFactor;
            finished();
        });
}

void SarnAccountAuthSheet::prepareFactor(
    const AuthFactor &factor, const AuthSignInAttempt &attempt,
    std::function<void(const AuthResult<AuthSignInAttempt> &)> done)
{
    if (factor.strategy == u"totp"_s || factor.strategy == u"backup_code"_s)
        done(attempt);
    else if (factor.strategy == u"phone_code"_s)
        m_auth.preparePhoneCodeSecondFactor(attempt, factor.phoneNumberId.value_or(QString()),
                                            std::move(done));
    else if (factor.strategy == u"email_code"_s)
        m_auth.prepareEmailCodeSecondFactor(attempt, factor.emailAddressId.value_or(QString()),
                                            std::move(done));
    else
        done(AuthError::client(unsupportedSecondFactor));
}

void SarnAccountAuthSheet::submitEmailCode()
{
    const QString digits = emailCodeDigits();
    if (m_loading || digits.size() != 6)
        return;
    startAction(Action::VerifyCode, false);
    verifyCode(digits);
}

void SarnAccountAuthSheet::verifyCode(const QString &code)
{
    QPointer<SarnAccountAuthSheet> self(this);
    if (m_signIn) {
        m_auth.attemptFirstFactorCode(*m_signIn, code,
                                      [self](const AuthResult<AuthSignInAttempt> &r) {
                                          if (!self)
                                              return;
                                          if (!r.ok()) {
                                              self->fail(r.error());
                                              return;
                                          }
                                          self->completeSignIn(r.value(), [self] {
                                              if (self)
                                                  self->endAction();
                                          });
                                      });
        return;
    }
    if (m_signUp) {
        m_auth.attemptEmailCode(*m_signUp, code, [self](const AuthResult<AuthSignUpAttempt> &r) {
            if (!self)
                return;
            if (!r.ok()) {
                self->fail(r.error());
                return;
            }
            if (r.value().createdSessionId) {
                self->activate(*r.value().createdSessionId);
                return;
            }
            self->m_signUp = r.value();
            self->fail(AuthError::client(unfinishedFlow));
        });
        return;
    }
    endAction();
}

void SarnAccountAuthSheet::resendCodeTapped()
{
    if (m_loading || (!m_signIn && !m_signUp))
        return;
    startAction(Action::ResendCode);
    m_code.clear();
    Q_EMIT changed();
    resendCode();
}

void SarnAccountAuthSheet::resendCode()
{
    QPointer<SarnAccountAuthSheet> self(this);
    if (m_signIn) {
        m_auth.prepareEmailCodeFirstFactor(*m_signIn,
                                           [self](const AuthResult<AuthSignInAttempt> &r) {
                                               if (!self)
                                                   return;
                                               if (!r.ok())
                                                   return self->fail(r.error());
                                               self->m_signIn = r.value();
                                               self->endAction();
                                           });
    } else if (m_signUp) {
        m_auth.sendEmailCode(*m_signUp, [self](const AuthResult<AuthSignUpAttempt> &r) {
            if (!self)
                return;
            if (!r.ok())
                return self->fail(r.error());
            self->m_signUp = r.value();
            self->endAction();
        });
    } else {
        endAction();
    }
}

void SarnAccountAuthSheet::submitSecondFactor()
{
    if (!canVerifySecondFactor())
        return;
    const QString value = secondFactorCodeValue();
    startAction(Action::VerifySecondFactor, false);
    verifySecondFactor(value);
}

void SarnAccountAuthSheet::verifySecondFactor(const QString &code)
{
    if (!m_signIn || !m_selectedSecondFactor) {
        fail(AuthError::client(missingAttempt));
        return;
    }
    const QString strategy = m_selectedSecondFactor->strategy;
    AuthClient::SecondFactorKind kind;
    if (strategy == u"phone_code"_s)
        kind = AuthClient::SecondFactorKind::PhoneCode;
    else if (strategy == u"email_code"_s)
        kind = AuthClient::SecondFactorKind::EmailCode;
    else if (strategy == u"totp"_s)
        kind = AuthClient::SecondFactorKind::AuthenticatorCode;
    else if (strategy == u"backup_code"_s)
        kind = AuthClient::SecondFactorKind::BackupCode;
    else {
        fail(AuthError::client(unsupportedSecondFactor));
        return;
    }
    QPointer<SarnAccountAuthSheet> self(this);
    m_auth.attemptSecondFactor(*m_signIn, kind, code,
                               [self](const AuthResult<AuthSignInAttempt> &r) {
                                   if (!self)
                                       return;
                                   if (!r.ok())
                                       return self->fail(r.error());
                                   self->completeSignIn(r.value(), [self] {
                                       if (self)
                                           self->endAction();
                                   });
                               });
}

void SarnAccountAuthSheet::resendSecondFactorCodeTapped()
{
    if (m_loading || !selectedFactorSendsCode() || !m_signIn)
        return;
    startAction(Action::ResendSecondFactorCode);
    m_code.clear();
    Q_EMIT changed();
    QPointer<SarnAccountAuthSheet> self(this);
    prepareFactor(*m_selectedSecondFactor, *m_signIn,
                  [self](const AuthResult<AuthSignInAttempt> &r) {
                      if (!self)
                          return;
                      if (!r.ok())
                          return self->fail(r.error());
                      self->m_signIn = r.value();
                      self->endAction();
                  });
}

void SarnAccountAuthSheet::chooseSecondFactor(int otherIndex)
{
    const QList<AuthFactor> others = otherSecondFactors();
    if (m_loading || !m_signIn || otherIndex < 0 || otherIndex >= others.size())
        return;
    const AuthFactor factor = others[otherIndex];
    startAction(Action::PrepareSecondFactor);
    m_selectedSecondFactor = factor;
    m_code.clear();
    Q_EMIT changed();
    QPointer<SarnAccountAuthSheet> self(this);
    prepareFactor(factor, *m_signIn, [self](const AuthResult<AuthSignInAttempt> &r) {
        if (!self)
            return;
        if (!r.ok())
            return self->fail(r.error());
        self->m_signIn = r.value();
        self->m_phase = Phase::SecondFactor;
        self->endAction();
    });
}

void SarnAccountAuthSheet::handleUserChange()
{
    const QString now = m_auth.currentUser() ? m_auth.currentUser()->id : QString();
    const QString before = std::exchange(m_lastUserID, now);
    Q_EMIT changed();
    if (m_didStartSignedOut && before.isEmpty() && !now.isEmpty() && !m_didNotify) {
        m_didNotify = true;
        Q_EMIT authenticated();
    }
}

void SarnAccountAuthSheet::handleAppear()
{
    // A refresh of an earlier run (another session) stores nothing.
    ++m_refreshGeneration;
    m_isLoadingAccount = false;
    if (!m_auth.currentUser()) {
        m_desktopAccount.reset();
        m_window.setDesktopAccountSnapshot(std::nullopt);
        m_window.setIsLoadingDesktopAccountSnapshot(false);
        m_accountErrorMessage.reset();
        Q_EMIT changed();
        return;
    }
    if (const auto found = displayedAccount()) {
        m_desktopAccount = found;
        m_accountErrorMessage.reset();
        Q_EMIT changed();
        return;
    }
    if (!m_window.isLoadingDesktopAccountSnapshot())
        refreshAccountSnapshot();
}

void SarnAccountAuthSheet::refreshAccountSnapshot()
{
    if (m_isLoadingAccount)
        return;
    const auto user = m_auth.currentUser();
    if (user) {
        if (m_desktopAccount && m_desktopAccount->clerkUserId != user->id)
            m_desktopAccount.reset();
        const auto &snapshot = m_window.desktopAccountSnapshot();
        if (snapshot && snapshot->clerkUserId != user->id)
            m_window.setDesktopAccountSnapshot(std::nullopt);
    }
    m_isLoadingAccount = true;
    m_accountErrorMessage.reset();
    Q_EMIT changed();
    const quint64 generation = m_refreshGeneration;
    QPointer<SarnAccountAuthSheet> self(this);
    const auto failed = [self, generation](const QString &message) {
        if (!self || generation != self->m_refreshGeneration)
            return;
        self->m_accountErrorMessage = message;
        self->m_isLoadingAccount = false;
        Q_EMIT self->changed();
    };
    if (!m_auth.currentSession()) {
        failed(SarnDesktopAccountError::missingSession().errorDescription());
        return;
    }
    m_auth.getToken([self, generation, failed](const AuthResult<std::optional<QString>> &token) {
        if (!self || generation != self->m_refreshGeneration)
            return;
        if (!token.ok())
            return failed(authErrorMessage(token.error()));
        if (!token.value() || token.value()->isEmpty())
            return failed(SarnDesktopAccountError::missingToken().errorDescription());
        const QString userID =
            self->m_auth.currentUser() ? self->m_auth.currentUser()->id : QString();
        self->m_webAPI.fetchAccount(
            *token.value(), 8, std::nullopt, self,
            [self, generation, failed,
             userID](const SarnDesktopResult<SarnDesktopAccountResponse> &r) {
                if (!self || generation != self->m_refreshGeneration)
                    return;
                if (!r.ok())
                    return failed(authErrorMessage(r.error()));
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

void SarnAccountAuthSheet::signOutTapped()
{
    if (m_loading || m_isLoadingAccount)
        return;
    startAction(Action::SignOut);
    signOut();
}

void SarnAccountAuthSheet::signOut()
{
    QPointer<SarnAccountAuthSheet> self(this);
    m_auth.signOut([self](const AuthResult<AuthDone> &r) {
        if (!self)
            return;
        if (!r.ok())
            return self->fail(r.error());
        self->m_desktopAccount.reset();
        self->m_window.setDesktopAccountSnapshot(std::nullopt);
        self->m_window.setIsLoadingDesktopAccountSnapshot(false);
        self->resetAuthFlow(false);
        self->endAction();
    });
}

void SarnAccountAuthSheet::openExternalLink(const QString &path)
{
    const QUrl url(m_siteURL + path);
    if (url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s))
        QDesktopServices::openUrl(url);
}

void SarnAccountAuthSheet::dismiss()
{
    Q_EMIT dismissRequested();
}

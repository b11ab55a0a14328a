/*
 * Holds the state behind the account sheet: the typed fields, the current phase of signing in or
 * up, and the account to show once a user is present. A submitting method returns early while
 * another action runs or its input is incomplete, then marks its action through startAction() and
 * hands the work to AccountSheetRequests. The mark stays until endAction(), so actions do not
 * overlap. Separately, signals of AuthClient and WindowAccount lead to handleUserChange() and
 * handleAppear(), which keep the shown account in step with the current user. Views learn of all
 * this through changed() and then read the getters again.
 */
#include "accountauthsheet.h"

#include "accountpaneltext.h"
#include "accountsheetrequests.h"
#include "authclient.h"
#include "authcodeinput.h"
#include "authsecondfactors.h"
#include "windowaccount.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QStyleHints>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using Phase = SarnAccountAuthSheet::Phase;
using Action = SarnAccountAuthSheet::LoadingAction;

namespace {

QString phaseText(Phase phase)
{
    // There is no default case, so a compiler that checks enum switches can point out a phase
    // added without a name. switchPhase() matches against these same texts, so each has to stay
    // unique.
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

// The note about the missing keyring is decided once, here, and is empty when the sign-in is kept
// across runs.
SarnAccountAuthSheet::SarnAccountAuthSheet(AuthClient &auth, WindowAccount &window,
                                           SarnDesktopAccountClient webAPI, QString siteURL,
                                           QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_window(window)
    , m_webAPI(std::move(webAPI))
    , m_siteURL(std::move(siteURL))
    , m_credentialStoreNote(m_auth.keepsSignInAcrossRuns()
                                ? QString()
                                : u"No keyring is available, so you will need to sign in again "
                                  "the next time Sarn.Kelm starts."_s)
{
    // Both values are taken before the signals are connected, since handleUserChange() compares
    // against them to tell a fresh sign-in from a user who was already there.
    m_didStartSignedOut = !m_auth.currentUser().has_value();
    m_lastUserID = m_auth.currentUser() ? m_auth.currentUser()->id : QString();
    connect(&m_auth, &AuthClient::currentUserChanged, this,
            &SarnAccountAuthSheet::handleUserChange);
    connect(&m_auth, &AuthClient::currentSessionChanged, this, &SarnAccountAuthSheet::handleAppear);
    connect(&m_window, &WindowAccount::snapshotChanged, this, &SarnAccountAuthSheet::changed);
    // The end of the window's load runs handleAppear() again: it takes over the snapshot if it
    // belongs to the current user, and otherwise starts a refresh of its own.
    connect(&m_window, &WindowAccount::loadingSnapshotChanged, this, [this] {
        Q_EMIT changed();
        if (!m_window.isLoadingDesktopAccountSnapshot())
            handleAppear();
    });
}

// Signals only on a real change, so a view that writes back the value it has just read does not
// set off another round of updates.
template<class Value>
void SarnAccountAuthSheet::setField(Value &field, const Value &value)
{
    if (field != value) {
        field = value;
        Q_EMIT changed();
    }
}

void SarnAccountAuthSheet::setEmail(const QString &text)
{
    setField(m_email, text);
}

void SarnAccountAuthSheet::setFirstName(const QString &text)
{
    setField(m_firstName, text);
}

void SarnAccountAuthSheet::setLastName(const QString &text)
{
    setField(m_lastName, text);
}

void SarnAccountAuthSheet::setPassword(const QString &text)
{
    setField(m_password, text);
}

void SarnAccountAuthSheet::setCode(const QString &text)
{
    setField(m_code, text);
}

void SarnAccountAuthSheet::setIsPasswordVisible(bool visible)
{
    setField(m_isPasswordVisible, visible);
}

QString SarnAccountAuthSheet::phaseName() const
{
    return phaseText(m_phase);
}

QString SarnAccountAuthSheet::loadingActionName() const
{
    if (!m_loading)
        return {};
    // Indexed by the numeric value of LoadingAction, so the order here must follow the enum: index
    // 3 gives "google". An action past the end of the list would get an empty name.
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

// The field itself keeps what was typed. The submitting methods work with this form and write it
// back, so " ANA " becomes "ana" in the field as well.
QString SarnAccountAuthSheet::normalizedEmail() const
{
    return m_email.trimmed().toLower();
}

QString SarnAccountAuthSheet::emailCodeDigits() const
{
    // The digits the code input keeps, each as its ASCII digit.
    QString digits;
    // digitValue() also understands digits of other scripts: an Arabic-Indic three has the value
    // 3, and 48 + 3 is 51, the ASCII "3".
    for (const QChar character : sarn::authCodeInputText(m_code))
        digits.append(QChar(u'0' + character.digitValue()));
    return digits;
}

// A backup code is not reduced to digits, only trimmed, because it need not be numeric. The other
// factors use the same digits as the email code.
QString SarnAccountAuthSheet::secondFactorCodeValue() const
{
    return isBackupCodeSelected() ? m_code.trimmed() : emailCodeDigits();
}

bool SarnAccountAuthSheet::isBackupCodeSelected() const
{
    return sarn::isBackupCode(m_selectedSecondFactor);
}

bool SarnAccountAuthSheet::selectedFactorSendsCode() const
{
    return sarn::secondFactorSendsCode(m_selectedSecondFactor);
}

bool SarnAccountAuthSheet::canVerifySecondFactor() const
{
    if (m_loading)
        return false;
    const QString value = secondFactorCodeValue();
    // A backup code has no fixed length here, so one character is enough. Other codes need exactly
    // six digits: "12345" keeps the action disabled.
    return isBackupCodeSelected() ? !value.isEmpty() : value.size() == 6;
}

QString SarnAccountAuthSheet::secondFactorTitle() const
{
    return sarn::secondFactorTitle(m_selectedSecondFactor);
}

QString SarnAccountAuthSheet::secondFactorSubtitle() const
{
    return sarn::secondFactorSubtitle(m_selectedSecondFactor);
}

void SarnAccountAuthSheet::sortSecondFactors(QList<AuthFactor> &factors)
{
    sarn::sortSecondFactors(factors);
}

QList<AuthFactor> SarnAccountAuthSheet::otherSecondFactors() const
{
    QList<AuthFactor> others;
    if (m_signIn && m_signIn->supportedSecondFactors) {
        for (const AuthFactor &factor : *m_signIn->supportedSecondFactors) {
            // With no factor selected the comparison holds for every factor, since an empty
            // optional equals no value, and all supported ones are listed.
            if (factor != m_selectedSecondFactor && sarn::isSupportedSecondFactor(factor))
                others.append(factor);
        }
    }
    sortSecondFactors(others);
    return others;
}

QString SarnAccountAuthSheet::secondFactorMethodTitle(const AuthFactor &factor)
{
    return sarn::secondFactorMethodTitle(factor);
}

QStringList SarnAccountAuthSheet::otherSecondFactorTitles() const
{
    QStringList titles;
    for (const AuthFactor &factor : otherSecondFactors())
        titles.append(secondFactorMethodTitle(factor));
    return titles;
}

QString SarnAccountAuthSheet::secondFactorSwitchTitle() const
{
    return sarn::secondFactorSwitchTitle(otherSecondFactors());
}

QStringList SarnAccountAuthSheet::secondFactorLinks() const
{
    return sarn::secondFactorLinkRow(m_selectedSecondFactor, otherSecondFactors());
}

int SarnAccountAuthSheet::caretBlinkPhase() const
{
    return sarn::caretBlinkPhaseMs(QGuiApplication::styleHints()->cursorFlashTime()).value_or(0);
}

QString SarnAccountAuthSheet::codeInputText(const QString &typed)
{
    return sarn::authCodeInputText(typed);
}

// An account counts only if its ID is that of the current user, so one left over from an earlier
// user is not shown. The sheet's own copy goes first: if it belongs to another user but the
// window's snapshot matches, the snapshot is returned.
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
    // A known account wins over a running load, so a refresh in the background does not replace
    // the shown details with a loading state.
    if (displayedAccount())
        return u"loaded"_s;
    if (m_isLoadingAccount || m_window.isLoadingDesktopAccountSnapshot())
        return u"loading"_s;
    return u"bare"_s;
}

QString SarnAccountAuthSheet::profileSecondLine() const
{
    const auto &user = m_auth.currentUser();
    return user ? sarn::profileSecondLine(*user, displayedAccount()) : QString();
}

QString SarnAccountAuthSheet::profileDisplayName() const
{
    const auto &user = m_auth.currentUser();
    return user ? sarn::profileDisplayName(*user, displayedAccount()) : QString();
}

QVariantMap SarnAccountAuthSheet::accountFigures() const
{
    const auto account = displayedAccount();
    return account ? sarn::accountFigures(*account) : QVariantMap();
}

double SarnAccountAuthSheet::monthlyCreditsFillWidth(double included, double used,
                                                     double trackWidth)
{
    return sarn::monthlyCreditsFillWidth(included, used, trackWidth);
}

QString SarnAccountAuthSheet::authErrorMessage(const AuthError &error)
{
    return sarn::authErrorMessage(error);
}

QString SarnAccountAuthSheet::authErrorMessage(const SarnDesktopAccountError &error)
{
    return sarn::authErrorMessage(error);
}

// The gate for all actions: it returns false and changes nothing while one is running. On success
// it also clears both error messages, so an old failure does not stand beside the new attempt.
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
    // Set before endAction(), whose changed() then announces the message and the end of loading
    // together.
    m_errorMessage = authErrorMessage(error);
    endAction();
}

// A web sign-in still pending is cancelled with the sheet that began it.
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
    AccountSheetRequests::signInWithGoogle(*this);
}

void SarnAccountAuthSheet::continueWithEmailCode()
{
    const QString email = normalizedEmail();
    // Checked before startAction(), so a press with an empty field neither clears the shown error
    // nor enters the loading state. The other submitting methods keep this order too.
    if (m_loading || email.isEmpty())
        return;
    startAction(Action::EmailCode);
    m_code.clear();
    m_email = email;
    Q_EMIT changed();
    AccountSheetRequests::startEmailCodeSignIn(*this, email);
}

void SarnAccountAuthSheet::usePasswordInstead()
{
    m_email = normalizedEmail();
    showPhaseAfresh(Phase::SignInPassword);
}

// Email and names survive, so moving between signing in and signing up needs no retyping. The
// attempts, the chosen factor and the secrets are dropped, so a later code cannot be applied to an
// attempt begun in another phase.
void SarnAccountAuthSheet::showPhaseAfresh(Phase phase)
{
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

void SarnAccountAuthSheet::submitPassword()
{
    const QString email = normalizedEmail();
    // The password is checked for emptiness but not trimmed, as spaces may be part of it.
    if (m_loading || email.isEmpty() || m_password.isEmpty())
        return;
    startAction(Action::Password);
    m_selectedSecondFactor.reset();
    m_code.clear();
    m_email = email;
    Q_EMIT changed();
    AccountSheetRequests::signInWithPassword(*this, email, m_password);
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
    AccountSheetRequests::startSignUp(*this, email, first, last);
}

// A name that matches no phase leaves the sheet as it is.
void SarnAccountAuthSheet::switchPhase(const QString &to)
{
    for (Phase phase : {Phase::SignInEmail, Phase::SignInPassword, Phase::SignUpDetails,
                        Phase::Code, Phase::SecondFactor}) {
        if (phaseText(phase) == to)
            showPhaseAfresh(phase);
    }
}

// With keepingIdentity the email and names stay for another try. The password, the code and any
// unfinished attempt go in either case.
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

void SarnAccountAuthSheet::finishAuthentication()
{
    resetAuthFlow(false);
    // handleUserChange() shares this flag. Both paths can see the same sign-in, and whichever
    // comes second stays silent.
    if (!m_didNotify) {
        m_didNotify = true;
        Q_EMIT authenticated();
    }
}

void SarnAccountAuthSheet::submitEmailCode()
{
    const QString digits = emailCodeDigits();
    if (m_loading || digits.size() != 6)
        return;
    startAction(Action::VerifyCode, false);
    AccountSheetRequests::verifyCode(*this, digits);
}

void SarnAccountAuthSheet::resendCodeTapped()
{
    // A code can be sent again only for an attempt already begun, whether a sign-in or a sign-up.
    if (m_loading || (!m_signIn && !m_signUp))
        return;
    startAction(Action::ResendCode);
    m_code.clear();
    Q_EMIT changed();
    AccountSheetRequests::resendCode(*this);
}

void SarnAccountAuthSheet::submitSecondFactor()
{
    // This covers the loading check too, so startAction() below is not refused.
    if (!canVerifySecondFactor())
        return;
    const QString value = secondFactorCodeValue();
    startAction(Action::VerifySecondFactor, false);
    AccountSheetRequests::verifySecondFactor(*this, value);
}

void SarnAccountAuthSheet::resendSecondFactorCodeTapped()
{
    if (m_loading || !selectedFactorSendsCode() || !m_signIn)
        return;
    startAction(Action::ResendSecondFactorCode);
    m_code.clear();
    Q_EMIT changed();
    AccountSheetRequests::resendSecondFactorCode(*this);
}

// The index refers to otherSecondFactors(), the same filtered and sorted list that gives the
// titles. The selected factor is not in it, so positions shift after each choice and an old index
// must not be reused.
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
    AccountSheetRequests::prepareSecondFactor(*this, factor);
}

void SarnAccountAuthSheet::handleUserChange()
{
    const QString now = m_auth.currentUser() ? m_auth.currentUser()->id : QString();
    const QString before = std::exchange(m_lastUserID, now);
    Q_EMIT changed();
    // Only a step from no user to a user counts, and only if the sheet began signed out. From ""
    // to "u1" reports a sign-in; from "u1" to "u2", or back to "", does not.
    if (m_didStartSignedOut && before.isEmpty() && !now.isEmpty() && !m_didNotify) {
        m_didNotify = true;
        Q_EMIT authenticated();
    }
}

// Brings the account up to date for the current user: clears it when there is none, takes over a
// matching one already loaded, or else asks for it.
void SarnAccountAuthSheet::handleAppear()
{
    // A refresh of an earlier run (another session) stores nothing.
    ++m_refreshGeneration;
    // Cleared for the run just outdated, which would otherwise keep the panel loading and hold
    // back signOutTapped().
    m_isLoadingAccount = false;
    if (!m_auth.currentUser()) {
        m_desktopAccount.reset();
        // The window's copy is cleared along with the sheet's own, since displayedAccount() falls
        // back on it.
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
    // If the window is already loading, no second request is made; the handler connected in the
    // constructor returns here when that load ends.
    if (!m_window.isLoadingDesktopAccountSnapshot())
        AccountSheetRequests::refreshAccountSnapshot(*this);
}

void SarnAccountAuthSheet::signOutTapped()
{
    // Signing out also waits for an account refresh, not just for a running action.
    if (m_loading || m_isLoadingAccount)
        return;
    startAction(Action::SignOut);
    AccountSheetRequests::signOut(*this);
}

void SarnAccountAuthSheet::openExternalLink(const QString &path)
{
    // The two parts are joined as plain text, so the slash between them must come from one of
    // them. QUrl lowercases the scheme, which lets the check below compare exactly; other schemes
    // are not passed to the desktop.
    const QUrl url(m_siteURL + path);
    if (url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s))
        QDesktopServices::openUrl(url);
}

void SarnAccountAuthSheet::dismiss()
{
    Q_EMIT dismissRequested();
}

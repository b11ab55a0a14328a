// The account sheet's state and flows: sign-in by e-mail code or password, sign-up confirmed by
// an e-mail code, the second factor, the signed-in panel with its account record, its refresh
// and sign-out. One sheet per showing: a new one starts from its first screen. Its flows run
// over the sign-in client and the web API; at most one action runs at a time, and a second tap
// while one runs is ignored. Every text from the service is shown as plain text.
#pragma once

#include "authclient.h"
#include "authrecords.h"

#include <service/desktopaccount.h>
#include <service/desktopaccountclient.h>

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthClient;
class WindowAccount;

class SarnAccountAuthSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window makes one per showing.")

    // clang-format off
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool isPasswordVisible READ isPasswordVisible WRITE setIsPasswordVisible NOTIFY changed)
    // "signInEmail", "signInPassword", "signUpDetails", "code", "secondFactor".
    Q_PROPERTY(QString phase READ phaseName NOTIFY changed)
    // The running action's name; empty while idle.
    Q_PROPERTY(QString loadingAction READ loadingActionName NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString accountErrorMessage READ accountErrorMessage NOTIFY changed)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(QString normalizedEmail READ normalizedEmail NOTIFY changed)
    Q_PROPERTY(QString emailCodeDigits READ emailCodeDigits NOTIFY changed)
    Q_PROPERTY(bool isBackupCodeSelected READ isBackupCodeSelected NOTIFY changed)
    Q_PROPERTY(bool selectedFactorSendsCode READ selectedFactorSendsCode NOTIFY changed)
    Q_PROPERTY(bool canVerifySecondFactor READ canVerifySecondFactor NOTIFY changed)
    Q_PROPERTY(QString secondFactorTitle READ secondFactorTitle NOTIFY changed)
    Q_PROPERTY(QString secondFactorSubtitle READ secondFactorSubtitle NOTIFY changed)
    // [{title}] of the other methods, in the order of preference.
    Q_PROPERTY(QStringList otherSecondFactorTitles READ otherSecondFactorTitles NOTIFY changed)
    // The link naming the one other method, or the menu's label when there are more.
    Q_PROPERTY(QString secondFactorSwitchTitle READ secondFactorSwitchTitle NOTIFY changed)
    // The second-factor screen's links: "resend", "or", "switch", "startOver" (see
    // sarn::secondFactorLinkRow).
    Q_PROPERTY(QStringList secondFactorLinks READ secondFactorLinks NOTIFY changed)
    // How long the code input's caret is shown, then hidden, in ms; 0: it does not blink.
    Q_PROPERTY(int caretBlinkPhase READ caretBlinkPhase CONSTANT)
    // "loaded", "loading" or "bare".
    Q_PROPERTY(QString panelState READ panelState NOTIFY changed)
    Q_PROPERTY(QString profileDisplayName READ profileDisplayName NOTIFY changed)
    Q_PROPERTY(QString profileSecondLine READ profileSecondLine NOTIFY changed)
    // The credit and library figures of the shown record, as plain digits.
    Q_PROPERTY(QVariantMap accountFigures READ accountFigures NOTIFY changed)
    Q_PROPERTY(QString siteURL READ siteURL CONSTANT)
    // Said where the user signs in when the sign-in would last for this run alone; else empty.
    Q_PROPERTY(QString credentialStoreNote READ credentialStoreNote CONSTANT)
    // clang-format on

public:
    enum class Phase { SignInEmail, SignInPassword, SignUpDetails, Code, SecondFactor };
    enum class LoadingAction {
        EmailCode,
        Password,
        SignUpEmail,
        Google,
        VerifyCode,
        ResendCode,
        VerifySecondFactor,
        ResendSecondFactorCode,
        PrepareSecondFactor,
        SignOut,
    };

    SarnAccountAuthSheet(AuthClient &auth, WindowAccount &window, SarnDesktopAccountClient webAPI,
                         QString siteURL, QObject *parent = nullptr);
    // A Google sign-in still waiting for the browser ends with the sheet.
    ~SarnAccountAuthSheet() override;

    QString email() const { return m_email; }
    void setEmail(const QString &text);
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &text);
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    QString code() const { return m_code; }
    void setCode(const QString &text);
    bool isPasswordVisible() const { return m_isPasswordVisible; }
    void setIsPasswordVisible(bool visible);

    Phase phase() const { return m_phase; }
    QString phaseName() const;
    std::optional<LoadingAction> loadingAction() const { return m_loading; }
    QString loadingActionName() const;
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    QString accountErrorMessage() const { return m_accountErrorMessage.value_or(QString()); }
    bool isSignedIn() const;
    QString siteURL() const { return m_siteURL; }
    QString credentialStoreNote() const { return m_credentialStoreNote; }
    const std::optional<SarnDesktopAccount> &desktopAccount() const { return m_desktopAccount; }
    bool didNotifyAuthenticationCompletion() const { return m_didNotify; }

    QString normalizedEmail() const;
    // The first six numeric characters of the code, as ASCII digits.
    QString emailCodeDigits() const;
    QString secondFactorCodeValue() const;
    bool isBackupCodeSelected() const;
    bool selectedFactorSendsCode() const;
    bool canVerifySecondFactor() const;
    QString secondFactorTitle() const;
    QString secondFactorSubtitle() const;
    QList<AuthFactor> otherSecondFactors() const;
    QStringList otherSecondFactorTitles() const;
    QString secondFactorSwitchTitle() const;
    QStringList secondFactorLinks() const;
    int caretBlinkPhase() const;
    // What the code input keeps of a typed or pasted text (sarn::authCodeInputText).
    Q_INVOKABLE static QString codeInputText(const QString &typed);
    QString panelState() const;
    QString profileDisplayName() const;
    QString profileSecondLine() const;
    QVariantMap accountFigures() const;
    // The record to show: the sheet's own, else the window's, only when it is the user's.
    std::optional<SarnDesktopAccount> displayedAccount() const;

    static void sortSecondFactors(QList<AuthFactor> &factors);
    static QString secondFactorMethodTitle(const AuthFactor &factor);
    static QString authErrorMessage(const AuthError &error);
    static QString authErrorMessage(const SarnDesktopAccountError &error);
    Q_INVOKABLE static double monthlyCreditsFillWidth(double included, double used,
                                                      double trackWidth);

    // The screens' actions.
    Q_INVOKABLE void continueWithEmailCode();
    Q_INVOKABLE void usePasswordInstead();
    Q_INVOKABLE void submitPassword();
    Q_INVOKABLE void submitSignUp();
    // to: a phase name.
    Q_INVOKABLE void switchPhase(const QString &to);
    Q_INVOKABLE void resetAuthFlow(bool keepingIdentity);
    Q_INVOKABLE void submitEmailCode();
    Q_INVOKABLE void resendCodeTapped();
    Q_INVOKABLE void submitSecondFactor();
    Q_INVOKABLE void resendSecondFactorCodeTapped();
    Q_INVOKABLE void chooseSecondFactor(int otherIndex);
    Q_INVOKABLE void signOutTapped();
    // The Google button: the sign-in in the desktop's browser.
    Q_INVOKABLE void startGoogleSignIn();
    Q_INVOKABLE void openExternalLink(const QString &path);
    // The close button: reported to the host, which decides.
    Q_INVOKABLE void dismiss();
    // The sheet came on screen, or the session changed.
    void handleAppear();

Q_SIGNALS:
    void changed();
    // A sign-in of this sheet finished, once per sheet.
    void authenticated();
    void dismissRequested();

private:
    // The flows' requests and their answers live in their own class.
    friend class AccountSheetRequests;

    template<class Value>
    void setField(Value &field, const Value &value);
    bool startAction(LoadingAction action, bool haptic = true);
    void endAction();
    void fail(const AuthError &error);
    // The phase's screen with no attempt, password, code or error left from before.
    void showPhaseAfresh(Phase phase);
    void finishAuthentication();
    void handleUserChange();

    AuthClient &m_auth;
    WindowAccount &m_window;
    SarnDesktopAccountClient m_webAPI;
    QString m_siteURL;
    // Asked once per showing: the keyring is looked for on the session bus.
    QString m_credentialStoreNote;
    QString m_email;
    QString m_firstName;
    QString m_lastName;
    QString m_password;
    QString m_code;
    Phase m_phase = Phase::SignInEmail;
    std::optional<AuthSignInAttempt> m_signIn;
    std::optional<AuthSignUpAttempt> m_signUp;
    std::optional<AuthFactor> m_selectedSecondFactor;
    bool m_isPasswordVisible = false;
    std::optional<LoadingAction> m_loading;
    std::optional<QString> m_errorMessage;
    std::optional<SarnDesktopAccount> m_desktopAccount;
    bool m_isLoadingAccount = false;
    std::optional<QString> m_accountErrorMessage;
    bool m_didStartSignedOut = false;
    bool m_didNotify = false;
    QString m_lastUserID;
    // Moves on with each appear run: a refresh of an older run stores nothing.
    quint64 m_refreshGeneration = 0;
    // The sign-in client's number of this sheet's Google sign-in while it runs.
    std::optional<quint64> m_webSignIn;
};

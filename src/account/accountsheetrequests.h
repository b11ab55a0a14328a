// The account sheet's requests to the sign-in service and the web API, each with what its answer
// does to the sheet: the sign-in by e-mail code, password or Google, the sign-up, the codes, the
// second factor, the account record's refresh and the sign-out. Every answer that comes after
// the sheet is gone is dropped.
#pragma once

#include "authclient.h"
#include "authrecords.h"

#include <functional>

class SarnAccountAuthSheet;

class AccountSheetRequests
{
public:
    AccountSheetRequests() = delete;

    static void signInWithGoogle(SarnAccountAuthSheet &sheet);
    static void startEmailCodeSignIn(SarnAccountAuthSheet &sheet, const QString &email);
    // The e-mail code sign-in instead when the address already has an account.
    static void startSignUp(SarnAccountAuthSheet &sheet, const QString &email, const QString &first,
                            const QString &last);
    static void signInWithPassword(SarnAccountAuthSheet &sheet, const QString &email,
                                   const QString &password);
    static void verifyCode(SarnAccountAuthSheet &sheet, const QString &code);
    static void resendCode(SarnAccountAuthSheet &sheet);
    static void verifySecondFactor(SarnAccountAuthSheet &sheet, const QString &code);
    // Switches to another factor: its code sent when the service sends one, then its screen.
    static void prepareSecondFactor(SarnAccountAuthSheet &sheet, const AuthFactor &factor);
    // The chosen factor's code, sent again.
    static void resendSecondFactorCode(SarnAccountAuthSheet &sheet);
    static void refreshAccountSnapshot(SarnAccountAuthSheet &sheet);
    static void signOut(SarnAccountAuthSheet &sheet);

private:
    static void completeSignIn(SarnAccountAuthSheet &sheet, const AuthSignInAttempt &attempt);
    static void activate(SarnAccountAuthSheet &sheet, const QString &sessionId);
    static void beginSecondFactor(SarnAccountAuthSheet &sheet, const AuthSignInAttempt &attempt);
    static void prepareFactor(SarnAccountAuthSheet &sheet, const AuthFactor &factor,
                              const AuthSignInAttempt &attempt,
                              AuthCallback<AuthSignInAttempt> done);
    // Stores the answered sign-in and ends the action, showing the second factor's screen.
    static AuthCallback<AuthSignInAttempt> storingSignIn(SarnAccountAuthSheet &sheet,
                                                         bool showsSecondFactor);
    // An answer's handler that ends the action with the sheet's error when the request failed,
    // else runs then with the record.
    template<class Record>
    static AuthCallback<Record>
    whenDone(SarnAccountAuthSheet &sheet,
             std::function<void(SarnAccountAuthSheet &, const Record &)> then);
};

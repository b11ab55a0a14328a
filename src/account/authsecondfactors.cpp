/*
 * Turns a factor's strategy string into an order of preference, a client kind and the words on
 * screen. Everything here is stateless and works by comparing that one string, so a new strategy
 * must be added to the rank, the preference list, the kind and each text. An absent factor is read
 * as an empty strategy, which matches no branch and gets the same general answer as an unknown
 * one.
 */
#include "authsecondfactors.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A lower rank is preferred. 99 both sorts unknown strategies last and marks them as unsupported,
// so a supported strategy must rank below it.
int secondFactorRank(const QString &strategy)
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

QString factorStrategy(const std::optional<AuthFactor> &factor)
{
    return factor ? factor->strategy : QString();
}

} // namespace

bool sarn::isSupportedSecondFactor(const AuthFactor &factor)
{
    return secondFactorRank(factor.strategy) < 99;
}

void sarn::sortSecondFactors(QList<AuthFactor> &factors)
{
    // Unknown strategies are kept, behind the known ones: "email_code", an unknown one, "totp"
    // have ranks 2, 99, 0 and become "totp", "email_code", the unknown one.
    std::stable_sort(factors.begin(), factors.end(), [](const AuthFactor &a, const AuthFactor &b) {
        return secondFactorRank(a.strategy) < secondFactorRank(b.strategy);
    });
}

std::optional<AuthFactor> sarn::preferredSecondFactor(const QList<AuthFactor> &factors)
{
    // Strategies are the outer loop, so preference beats list position: from "email_code", "totp"
    // the second is returned, and the list need not be sorted. The order repeats secondFactorRank
    // and must change together with it.
    for (const QString &strategy :
         {u"totp"_s, u"phone_code"_s, u"email_code"_s, u"backup_code"_s}) {
        for (const AuthFactor &factor : factors) {
            if (factor.strategy == strategy)
                return factor;
        }
    }
    return std::nullopt;
}

std::optional<AuthClient::SecondFactorKind> sarn::secondFactorKind(const QString &strategy)
{
    if (strategy == u"phone_code"_s)
        return AuthClient::SecondFactorKind::PhoneCode;
    if (strategy == u"email_code"_s)
        return AuthClient::SecondFactorKind::EmailCode;
    if (strategy == u"totp"_s)
        return AuthClient::SecondFactorKind::AuthenticatorCode;
    if (strategy == u"backup_code"_s)
        return AuthClient::SecondFactorKind::BackupCode;
    // An unknown strategy has no kind, so the caller has to check the result before using it.
    return std::nullopt;
}

bool sarn::secondFactorSendsCode(const std::optional<AuthFactor> &factor)
{
    const QString strategy = factorStrategy(factor);
    return strategy == u"email_code"_s || strategy == u"phone_code"_s;
}

bool sarn::isBackupCode(const std::optional<AuthFactor> &factor)
{
    return factorStrategy(factor) == u"backup_code"_s;
}

QString sarn::secondFactorMethodTitle(const AuthFactor &factor)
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

QString sarn::secondFactorSwitchTitle(const QList<AuthFactor> &others)
{
    if (others.isEmpty())
        return QString();
    if (others.size() > 1)
        return u"Use another method"_s;
    const QString &strategy = others.first().strategy;
    if (strategy == u"email_code"_s)
        return u"Use email code instead"_s;
    if (strategy == u"phone_code"_s)
        return u"Use SMS instead"_s;
    if (strategy == u"totp"_s)
        return u"Use authenticator instead"_s;
    if (strategy == u"backup_code"_s)
        return u"Use backup code"_s;
    // A single other factor of an unknown strategy is worded like the menu of several.
    return u"Use another method"_s;
}

QStringList sarn::secondFactorLinkRow(const std::optional<AuthFactor> &selected,
                                      const QList<AuthFactor> &others)
{
    // With both a resend and a switch the row is resend, or, switch, or, startOver; with just one
    // of them it is that one, or, startOver; with neither, startOver alone.
    const bool sendsCode = secondFactorSendsCode(selected);
    const bool switches = !others.isEmpty();
    QStringList row;
    if (sendsCode)
        row << u"resend"_s;
    if (sendsCode && switches)
        row << u"or"_s;
    if (switches)
        row << u"switch"_s;
    if (sendsCode || switches)
        row << u"or"_s;
    row << u"startOver"_s;
    return row;
}

QString sarn::secondFactorTitle(const std::optional<AuthFactor> &factor)
{
    const QString strategy = factorStrategy(factor);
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

QString sarn::secondFactorSubtitle(const std::optional<AuthFactor> &factor)
{
    const QString strategy = factorStrategy(factor);
    // Dereferences the factor unchecked, so it may be called only in the e-mail and phone
    // branches, which an absent factor with its empty strategy cannot reach. The fallback serves a
    // factor without an identifier.
    const auto sentTo = [&factor](const QString &fallback) {
        const auto &identifier = factor->safeIdentifier;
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

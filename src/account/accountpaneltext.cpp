/*
 * Turns the records of a signed-in user and the errors of failed requests into the texts and
 * numbers the account sheet displays. Each function works from its arguments alone and keeps no
 * state, so the calls need no order. Both profile lines share one address lookup, and the account
 * record is asked before the sign-in user.
 */
#include "accountpaneltext.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Presence decides here, not content: an address that is set but empty ends the search and is
// returned. A caller that needs visible text has to test for that itself, as profileDisplayName
// does.
std::optional<QString> shownEmail(const AuthUser &user,
                                  const std::optional<SarnDesktopAccount> &account)
{
    if (account && account->profile.primaryEmail)
        return account->profile.primaryEmail;
    if (user.primaryEmailAddress)
        return user.primaryEmailAddress;
    if (!user.emailAddresses.isEmpty())
        return user.emailAddresses.first();
    return std::nullopt;
}

} // namespace

QString sarn::profileSecondLine(const AuthUser &user,
                                const std::optional<SarnDesktopAccount> &account)
{
    return shownEmail(user, account).value_or(user.id);
}

QString sarn::profileDisplayName(const AuthUser &user,
                                 const std::optional<SarnDesktopAccount> &account)
{
    if (account && account->profile.displayName && !account->profile.displayName->isEmpty())
        return *account->profile.displayName;
    QStringList names;
    if (user.firstName)
        names.append(*user.firstName);
    if (user.lastName)
        names.append(*user.lastName);
    // Names that are set but blank join to spaces alone; trimming makes them empty, so the search
    // goes on to the address.
    const QString joined = names.join(u' ').trimmed();
    if (!joined.isEmpty())
        return joined;
    const std::optional<QString> email = shownEmail(user, account);
    if (email && !email->isEmpty())
        return *email;
    return u"Sarn.Kelm user"_s;
}

QVariantMap sarn::accountFigures(const SarnDesktopAccount &account)
{
    const auto &credits = account.credits;
    const auto &library = account.library;
    // A balance below zero reads as "0 left".
    const QString remaining =
        QString::number(std::max<qint64>(credits.monthlyRemaining, 0)) + u" left"_s;
    const QString spent = u"Spent "_s + QString::number(credits.monthlyUsed);
    // A limit below 1 counts as no limit, so the bare count is shown: 12 items give "12" with
    // limit 0 and "12/50" with limit 50.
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

// Fills in proportion, capped at the full track and at least 8 wide once one credit is used. On a
// track of 200, 25 of 100 gives 50, 1 of 1000 gives 0.2 and is raised to 8, and 130 of 100 gives
// 200. An allowance below 1 returns 0 before the division.
double sarn::monthlyCreditsFillWidth(double included, double used, double trackWidth)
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

QString sarn::authErrorMessage(const AuthError &error)
{
    switch (error.kind()) {
    case AuthError::Kind::WebSignInCancelled:
        return u"Google sign-in was cancelled. Try again when you're ready."_s;
    case AuthError::Kind::Service:
        // These codes get the sheet's own wording before the service's texts are looked at; for
        // other codes the long message wins over the short one.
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

QString sarn::authErrorMessage(const SarnDesktopAccountError &error)
{
    return error.errorDescription();
}

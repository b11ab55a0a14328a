// What the account sheet shows of the signed-in account and of a failed request: the profile's
// two lines, the credit and library figures and the service's errors as sentences.
#pragma once

#include "authrecords.h"

#include <service/desktopaccount.h>
#include <service/desktopaccountclient.h>

#include <QString>
#include <QVariantMap>

#include <optional>

namespace sarn {

// The account's display name, else the user's names, else an address, else a stand-in.
QString profileDisplayName(const AuthUser &user, const std::optional<SarnDesktopAccount> &account);
// The account's address, else the user's, else the user's id.
QString profileSecondLine(const AuthUser &user, const std::optional<SarnDesktopAccount> &account);
// The credit and library figures, as plain digits.
QVariantMap accountFigures(const SarnDesktopAccount &account);
double monthlyCreditsFillWidth(double included, double used, double trackWidth);

QString authErrorMessage(const AuthError &error);
QString authErrorMessage(const SarnDesktopAccountError &error);

} // namespace sarn

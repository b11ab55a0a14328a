// The second factors the sign-in service may ask for: which of them this app can take, in which
// order it offers them, what each is called on screen and how the client sends its code.
#pragma once

#include "authclient.h"
#include "authrecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace sarn {

// Whether the app can take the factor: an authenticator, a phone or e-mail code, a backup code.
bool isSupportedSecondFactor(const AuthFactor &factor);
// Stable: factors of one kind keep their order.
void sortSecondFactors(QList<AuthFactor> &factors);
// The first factor of the most preferred supported kind; none when no kind is supported.
std::optional<AuthFactor> preferredSecondFactor(const QList<AuthFactor> &factors);
std::optional<AuthClient::SecondFactorKind> secondFactorKind(const QString &strategy);
// Whether the service sends the factor's code (by e-mail or SMS), so that it can be sent again.
bool secondFactorSendsCode(const std::optional<AuthFactor> &factor);
bool isBackupCode(const std::optional<AuthFactor> &factor);

// The method's name in the list of other methods.
QString secondFactorMethodTitle(const AuthFactor &factor);
// The screen's title and subtitle for the chosen factor.
QString secondFactorTitle(const std::optional<AuthFactor> &factor);
QString secondFactorSubtitle(const std::optional<AuthFactor> &factor);

} // namespace sarn

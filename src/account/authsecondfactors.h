// The second factors the sign-in service may ask for: which of them this app can take, in which
// order it offers them, what each is called on screen and how the client sends its code.
#pragma once

#include "authclient.h"
#include "authrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// The switch to another method: with one, a link naming it ("Use SMS instead"); with more, the
// menu's label, "Use another method"; empty with none.
QString secondFactorSwitchTitle(const QList<AuthFactor> &others);
// The second-factor screen's links, left to right, of "resend", "or", "switch" and "startOver":
// a resend where the chosen method sends its code, the switch where there is another method,
// an "or" between each two, and "Start over" always.
QStringList secondFactorLinkRow(const std::optional<AuthFactor> &selected,
                                const QList<AuthFactor> &others);
// The screen's title and subtitle for the chosen factor.
QString secondFactorTitle(const std::optional<AuthFactor> &factor);
QString secondFactorSubtitle(const std::optional<AuthFactor> &factor);

} // namespace sarn

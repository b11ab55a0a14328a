// The soak's actions on the account: signing in through the sheet as a person does (the
// address typed, the code from the mail typed into its boxes, through the X server), the
// signed-in panel opened and closed, and at times a sign-out, after which the next action that
// needs the account signs in again.
#pragma once

#include "soakcontext.h"

namespace sarn::soak {

class SoakAccountActions
{
public:
    explicit SoakAccountActions(SoakContext &context)
        : m_context(context)
    {}

    static const QString &email();

    bool isSignedIn() const;
    // Through the sheet, which it opens unless it shows; answers what happened.
    SoakOutcome signIn();
    // The panel of the signed-in account shown and closed, or (rarely) a sign-out from it.
    SoakOutcome account();
    // Waits until the desktop's keyring answers with the sign-in, as the next launch reads it.
    bool waitUntilKept();
    // Closes the sheet if it shows.
    bool closeSheet();

private:
    bool openSheet();

    SoakContext &m_context;
};

} // namespace sarn::soak

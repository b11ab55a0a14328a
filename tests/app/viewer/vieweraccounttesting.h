// What the account GUI tests share with their main: the stand-in and the settings folder, and
// signing the window in and out as the stand-in's user.
#pragma once

#include "support/eventloopwait.h"
#include "support/privatesessionbus.h"

#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/contentview.h>
#include <standin.h>
#include <standinauth.h>

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace sarn::test {

extern SarnServiceStandIn *accountStandIn;
extern QString accountSettingsFolder;
// The bus the windows' desktop notices go to; a test serves the notification service there.
extern PrivateSessionBus *accountNotificationBus;

// Signs the window's account in as Ada with her password, as the sheet does.
inline void signInAsAda(ContentView &content)
{
    using namespace Qt::Literals::StringLiterals;
    AuthClient &auth = content.account()->auth();
    std::optional<AuthResult<AuthSignInAttempt>> attempt;
    auth.createSignIn(u"ada@example.com"_s, [&](const auto &created) {
        if (!created.ok()) {
            attempt = created;
            return;
        }
        auth.attemptPassword(created.value(), u"correct horse battery"_s,
                             [&](const auto &tried) { attempt = tried; });
    });
    ASSERT_TRUE(waitUntil([&] { return attempt.has_value(); }, 20000));
    ASSERT_TRUE(attempt->ok() && attempt->value().createdSessionId);
    bool active = false;
    auth.setActiveSession(*attempt->value().createdSessionId,
                          [&](const AuthResult<AuthDone> &done) { active = done.ok(); });
    ASSERT_TRUE(waitUntil([&] { return active; }, 20000));
}

inline void signOut(ContentView &content)
{
    bool signedOut = false;
    content.account()->auth().signOut([&](const AuthResult<AuthDone> &) { signedOut = true; });
    waitUntil([&] { return signedOut; }, 10000);
}

} // namespace sarn::test

#include "soakaccountactions.h"

#include "soakui.h"
#include "soakxinput.h"

#include <account/accountauthsheet.h>
#include <account/accountservices.h>
#include <account/authclient.h>
#include <account/authcredentialstore.h>
#include <account/windowaccount.h>
#include <app/contentview.h>
#include <app/shell/commandregistry.h>
#include <app/shell/windowcommand.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

const QString &SoakAccountActions::email()
{
    static const QString address = u"ada@example.com"_s;
    return address;
}

bool SoakAccountActions::isSignedIn() const
{
    const WindowAccount *account = m_context.content.account();
    return account && account->auth().currentUser() && account->auth().currentSession();
}

bool SoakAccountActions::openSheet()
{
    WindowAccount *account = m_context.content.account();
    if (!account)
        return false;
    if (!account->isAccountAuthPresented()) {
        activate(m_context.window);
        // The home's account button when it shows, else the command.
        QPointer<QQuickItem> button = item(m_context.window, u"homeAccountButton"_s);
        if (!isClickable(m_context.window, button) || !SoakXInput::click(m_context.window, button))
            m_context.content.commands()->perform(WindowCommand::Account);
    }
    return waitUntil(
        [&] {
            QPointer<QQuickItem> card = item(m_context.window, u"accountSheetCard"_s);
            return account->isAccountAuthPresented() && card && card->isVisible();
        },
        10000);
}

bool SoakAccountActions::closeSheet()
{
    WindowAccount *account = m_context.content.account();
    if (!account || !account->isAccountAuthPresented())
        return true;
    QPointer<QQuickItem> close = item(m_context.window, u"accountCloseButton"_s);
    if (!isClickable(m_context.window, close) || !SoakXInput::click(m_context.window, close))
        SoakXInput::key(u"Escape"_s);
    return waitUntil([&] { return !account->isAccountAuthPresented(); }, 10000);
}

SoakOutcome SoakAccountActions::signIn()
{
    if (isSignedIn())
        return SoakOutcome::skipped(u"signed in already"_s);
    if (!openSheet())
        return SoakOutcome::noEffect(u"the account sheet did not open"_s);
    WindowAccount *account = m_context.content.account();
    const auto phase = [&] { return account->sheet() ? account->sheet()->phaseName() : QString(); };
    QPointer<QQuickItem> field;
    if (!waitUntil(
            [&] {
                field = item(m_context.window, u"accountEmailField"_s);
                return isClickable(m_context.window, field);
            },
            10000))
        return SoakOutcome::noEffect(u"no address field (phase "_s + phase() + u')');
    if (!SoakXInput::click(m_context.window, field) ||
        !waitUntil([&] { return field->hasActiveFocus(); }, 5000))
        return SoakOutcome::noEffect(u"the address field took no focus"_s);
    SoakXInput::key(u"ctrl+a"_s);
    SoakXInput::type(email());
    if (!waitUntil(
            [&] { return account->sheet() && account->sheet()->normalizedEmail() == email(); },
            5000))
        return SoakOutcome::noEffect(u"the typed address did not arrive"_s);
    QPointer<QQuickItem> primary = item(m_context.window, u"accountPrimaryButton"_s);
    if (!SoakXInput::click(m_context.window, primary))
        SoakXInput::key(u"Return"_s);
    if (!waitUntil([&] { return phase() == u"code"_s; }, 20000))
        return SoakOutcome::noEffect(
            u"no code was asked for (phase "_s + phase() + u", "_s +
            (account->sheet() ? account->sheet()->errorMessage() : QString()) + u')');
    // The code boxes take the digits; the sixth sends the code.
    waitUntil(
        [&] {
            QPointer<QQuickItem> code = item(m_context.window, u"accountCodeField"_s);
            return code && code->hasActiveFocus();
        },
        10000);
    SoakXInput::type(u"424242"_s);
    if (!waitUntil([&] { return isSignedIn(); }, 30000))
        return SoakOutcome::noEffect(
            u"the code signed nobody in (phase "_s + phase() + u", "_s +
            (account->sheet() ? account->sheet()->errorMessage() : QString()) + u')');
    closeSheet();
    return SoakOutcome::done(u"signed in as "_s + email());
}

bool SoakAccountActions::waitUntilKept()
{
    const SarnAccountServices *services = SarnAccountServices::shared();
    if (!services)
        return false;
    const std::unique_ptr<AuthCredentialStore> reader =
        SarnAccountServices::deviceCredentialStore(services->settings());
    QObject context;
    return waitUntil(
        [&] {
            std::optional<std::optional<QString>> stored;
            reader->load(&context, [&](std::optional<QString> credential) { stored = credential; });
            waitUntil([&] { return stored.has_value(); }, 5000);
            return stored && *stored && !(*stored)->isEmpty();
        },
        20000);
}

SoakOutcome SoakAccountActions::account()
{
    if (!isSignedIn())
        return signIn();
    if (!openSheet())
        return SoakOutcome::noEffect(u"the account panel did not open"_s);
    WindowAccount *account = m_context.content.account();
    const bool shown = waitUntil(
        [&] {
            return isClickable(m_context.window, item(m_context.window, u"accountProfileName"_s));
        },
        10000);
    if (!shown)
        return SoakOutcome::noEffect(
            u"the panel shows no profile (phase "_s +
            (account->sheet() ? account->sheet()->phaseName() : QString()) + u')');
    if (m_context.chance(0.15)) {
        QPointer<QQuickItem> signOut = item(m_context.window, u"accountSignOutButton"_s);
        if (!SoakXInput::click(m_context.window, signOut))
            return SoakOutcome::noEffect(u"no sign-out button"_s);
        if (!waitUntil([&] { return !isSignedIn(); }, 15000))
            return SoakOutcome::noEffect(u"the sign-out did not end the session"_s);
        closeSheet();
        return SoakOutcome::done(u"signed out"_s);
    }
    if (!closeSheet())
        return SoakOutcome::noEffect(u"the panel did not close"_s);
    return SoakOutcome::done(u"the panel shown and closed"_s);
}

} // namespace sarn::soak

// The code screens' rules: what the six-box input keeps of a typed or pasted text, the caret's
// rhythm, and the second-factor screen's links row with its switch to another method.
#include <account/authcodeinput.h>
#include <account/authsecondfactors.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace authsecondfactors_test {

// Checks the rules behind the code screens through tables of cases, each row passed straight to a
// function without a client or an event loop. The first two tests cover the text the code input
// keeps and the caret's blink time. The other two build their methods with factor() and check what
// the second-factor screen offers for them: the links, the switch's title and the names in the
// menu.
TEST(AuthCodeInput, keepsTheFirstSixDigitsOfAnyScriptAsTyped)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *kept;
    } cases[] = {
        {u"", u""},
        {u"12-34 56", u"123456"},
        {u"123456789", u"123456"},
        {u"Your code is 424242.", u"424242"},
        {u"abc", u""},
        // Digits of other scripts stay as they were typed; the code sent is their ASCII.
        {u"\u0661\u0662\u0663", u"\u0661\u0662\u0663"},
        {u"\uFF11\uFF12", u"\uFF11\uFF12"},
        // Numbers that are no digits are never part of a code.
        {u"1\u00BD2\u2163", u"12"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(sarn::authCodeInputText(typed), QString::fromUtf16(c.kept))
            << typed.toStdString();
    }
}

// The phase is half the flash time but at least 50 ms: 1060 gives 530, while 60 would give 30 and
// is raised to 50. Zero and negative times give nullopt, for a caret that does not blink.
TEST(AuthCodeInput, blinksAtHalfTheDesktopsFlashTimeOrNotAtAll)
{
    const struct
    {
        int flashTime;
        std::optional<int> phase;
    } cases[] = {
        {1000, 500}, {1060, 530}, {60, 50}, {1, 50}, {0, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sarn::caretBlinkPhaseMs(c.flashTime), c.phase) << c.flashTime;
}

AuthFactor factor(const QString &strategy, const QString &identifier = {})
{
    AuthFactor made;
    made.strategy = strategy;
    // Without an identifier the field stays as AuthFactor makes it, which is how the menu test
    // gets its titles without an address.
    if (!identifier.isEmpty())
        made.safeIdentifier = identifier;
    return made;
}

// Resend appears only when the selected method is an e-mail or SMS code, the switch only when
// there are other methods, and startOver in every row, with "or" between neighbours. An e-mail
// code with an SMS besides thus gives resend, or, switch, or, startOver.
TEST(SecondFactorLinks, offerTheResendTheSwitchAndStartOverByTheMethodsAtHand)
{
    const AuthFactor email = factor(u"email_code"_s, u"g***@example.com"_s);
    const AuthFactor phone = factor(u"phone_code"_s, u"+1 ***42"_s);
    const AuthFactor app = factor(u"totp"_s);
    const AuthFactor backup = factor(u"backup_code"_s);
    const AuthFactor passkey = factor(u"passkey"_s);
    const struct
    {
        const char *name;
        std::optional<AuthFactor> selected;
        QList<AuthFactor> others;
        QStringList row;
        // Follows from the other methods alone: empty for none, named after a single known one,
        // and the general "Use another method" for two or for an unknown one such as web3.
        QString switchTitle;
    } cases[] = {
        {"authenticator alone", app, {}, {u"startOver"_s}, QString()},
        {"authenticator, an e-mail code besides",
         app,
         {email},
         {u"switch"_s, u"or"_s, u"startOver"_s},
         u"Use email code instead"_s},
        {"e-mail code, two besides",
         email,
         {phone, backup},
         {u"resend"_s, u"or"_s, u"switch"_s, u"or"_s, u"startOver"_s},
         u"Use another method"_s},
        {"SMS alone", phone, {}, {u"resend"_s, u"or"_s, u"startOver"_s}, QString()},
        {"e-mail code, an SMS besides",
         email,
         {phone},
         {u"resend"_s, u"or"_s, u"switch"_s, u"or"_s, u"startOver"_s},
         u"Use SMS instead"_s},
        {"backup code, an authenticator besides",
         backup,
         {app},
         {u"switch"_s, u"or"_s, u"startOver"_s},
         u"Use authenticator instead"_s},
        {"authenticator, a backup code besides",
         app,
         {backup},
         {u"switch"_s, u"or"_s, u"startOver"_s},
         u"Use backup code"_s},
        {"a method the app cannot take, one besides",
         passkey,
         {factor(u"web3"_s)},
         {u"switch"_s, u"or"_s, u"startOver"_s},
         u"Use another method"_s},
        {"nothing chosen", std::nullopt, {}, {u"startOver"_s}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sarn::secondFactorLinkRow(c.selected, c.others), c.row);
        EXPECT_EQ(sarn::secondFactorSwitchTitle(c.others), c.switchTitle);
    }
}

// For e-mail and SMS codes the identifier follows the word "to", and both are dropped when there
// is none. A strategy without a title of its own, here passkey, becomes "Another method".
TEST(SecondFactorLinks, nameEachMethodOfTheMenuWithItsSafeIdentifier)
{
    const struct
    {
        AuthFactor factor;
        QString title;
    } cases[] = {
        {factor(u"email_code"_s, u"g***@example.com"_s), u"Email code to g***@example.com"_s},
        {factor(u"email_code"_s), u"Email code"_s},
        {factor(u"phone_code"_s, u"+1 ***42"_s), u"SMS code to +1 ***42"_s},
        {factor(u"phone_code"_s), u"SMS code"_s},
        {factor(u"totp"_s), u"Authenticator app"_s},
        {factor(u"backup_code"_s), u"Backup code"_s},
        {factor(u"passkey"_s), u"Another method"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sarn::secondFactorMethodTitle(c.factor), c.title)
            << c.factor.strategy.toStdString();
}

} // namespace authsecondfactors_test

/*
 * Takes a generation request from its checks to a tracked job, and fetches the skill package's
 * link by a similar route. Both paths refuse early without a client or a session, then get a token
 * through withToken and call the service. A submission holds isSubmitting from the moment its
 * checks pass until the service answers or no token comes. Errors pass through fail, which feeds
 * both the errorMessage property and the failed signal.
 */
#include "generationsubmission.h"

#include "homeaccountstatus.h"
#include "homeactions.h"
#include "homenavigationmodel.h"

#include <home/gallery/mysarnsstore.h>
#include <home/gallery/sessiontokensource.h>

#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

HomeGenerationSubmission::HomeGenerationSubmission(std::optional<SarnDesktopAccountClient> client,
                                                   SarnSessionTokenSource &tokens,
                                                   HomeActions &actions, HomeAccountStatus &status,
                                                   SarnMySarnsStore &library,
                                                   HomeNavigationModel &navigation, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_tokens(tokens)
    , m_actions(actions)
    , m_status(status)
    , m_library(library)
    , m_navigation(navigation)
{}

void HomeGenerationSubmission::setSubmitting(bool submitting)
{
    if (m_isSubmitting == submitting)
        return;
    m_isSubmitting = submitting;
    Q_EMIT isSubmittingChanged();
}

void HomeGenerationSubmission::fail(const QString &message)
{
    // The property signals only a new text, but failed is emitted every time, so the same error
    // twice in a row is still reported twice.
    if (m_errorMessage != message) {
        m_errorMessage = message;
        Q_EMIT errorMessageChanged();
    }
    Q_EMIT failed(message);
}

void HomeGenerationSubmission::clearError()
{
    if (m_errorMessage.isEmpty())
        return;
    m_errorMessage.clear();
    Q_EMIT errorMessageChanged();
}

void HomeGenerationSubmission::withToken(std::function<void(const QString &)> then)
{
    m_tokens.sessionToken(false, this, [this, then](const std::optional<QString> &token) {
        // An empty token is treated like none: the continuation is dropped and never runs.
        if (!token || token->isEmpty()) {
            m_actions.presentAccountSheet();
            setSubmitting(false);
            fail(SarnDesktopAccountError::missingToken().errorDescription());
            return;
        }
        then(*token);
    });
}

void HomeGenerationSubmission::submitPrompt(const QString &prompt, int variantCount)
{
    SarnDesktopGenerateValue value;
    value.prompt = prompt;
    value.variantCount = variantCount;
    submit(value);
}

void HomeGenerationSubmission::submit(const SarnDesktopGenerateValue &value)
{
    // The refusals from here down to the empty-prompt check return before isSubmitting is set, so
    // they have nothing to undo.
    if (m_isSubmitting)
        return;
    if (!m_client) {
        fail(u"Building a tool needs the Sarn.Kelm account service, which this build does not "
             u"use."_s);
        return;
    }
    if (!m_actions.isSignedIn() || !m_tokens.hasSession()) {
        m_actions.presentAccountSheet();
        fail(SarnDesktopAccountError::missingToken().errorDescription());
        return;
    }
    // A prompt of blanks alone counts as empty, but a reference image is enough without any
    // prompt.
    if (value.prompt.trimmed().isEmpty() && !value.reference) {
        fail(u"Add a prompt or reference image first."_s);
        return;
    }
    // Set before the token is asked for, so a second submit during the wait for token or service
    // stops at the first check.
    setSubmitting(true);
    clearError();
    // Never more variants than the account allows, whoever made the request.
    SarnDesktopGenerateValue sent = value;
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires. With an
    // allowance of 2, a request for 5 sends 2 and a request for 0 sends 1.
    sent.variantCount =
        std::clamp<qint64>(value.variantCount, 1, std::max(1, m_status.maxVariantCount()));
    withToken([this, value = std::move(sent)](const QString &token) {
        m_client->createGenerationJob(
            token, value, this,
            [this](const SarnDesktopResult<SarnDesktopGenerationJobEnvelope> &result) {
                // Cleared before either outcome is announced, so a listener to failed or submitted
                // can start the next submission at once.
                setSubmitting(false);
                if (!result.ok()) {
                    fail(result.error().errorDescription());
                    return;
                }
                const SarnDesktopGenerationJob job = result.value().job;
                // The create page's draft holds no local assets (its reference image went in
                // the request): the job is followed with none to embed.
                m_library.trackSubmittedJob(job, SarnAssetState::defaultState());
                // The library is given the job before the page turns to it, and submitted comes
                // last, when both are done.
                m_navigation.select(HomeNavigationModel::Page::MySarns);
                m_library.loadIfNeeded();
                Q_EMIT submitted(job);
            });
    });
}

void HomeGenerationSubmission::downloadSkillPackage()
{
    if (!m_client)
        return;
    // Unlike submit, a missing session here only opens the sheet and sets no error message.
    if (!m_actions.isSignedIn() || !m_tokens.hasSession()) {
        m_actions.presentAccountSheet();
        return;
    }
    withToken([this](const QString &token) {
        m_client->requestSkillDownloadTicket(
            token, this, [this](const SarnDesktopResult<SarnDesktopSkillDownloadResponse> &r) {
                if (!r.ok()) {
                    // A refused session is answered with the sign-in sheet alone; other errors are
                    // shown as text.
                    if (r.error().kind() == SarnDesktopAccountError::Kind::Unauthorized)
                        m_actions.presentAccountSheet();
                    else
                        fail(r.error().errorDescription());
                    return;
                }
                // The ticket is the server's text: only an https address leaves for the
                // browser, which downloads it; nothing here runs it.
                const QUrl url(r.value().url, QUrl::StrictMode);
                if (!url.isValid() || url.scheme() != "https"_L1 || url.host().isEmpty()) {
                    fail(SarnDesktopAccountError::invalidURL().errorDescription());
                    return;
                }
                m_actions.openOutsideLink(url);
            });
    });
}

#include "generationsubmission.h"

#include "homeaccountstatus.h"
#include "homeactions.h"
#include "homenavigationmodel.h"

#include <home/gallery/mysarnsstore.h>
#include <home/gallery/sessiontokensource.h>

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

bool SarnGenerationRequest::hasContent() const
{
    return !prompt.trimmed().isEmpty() || reference.has_value();
}

SarnDesktopGenerateValue SarnGenerationRequest::value(int maxVariantCount) const
{
    SarnDesktopGenerateValue value;
    value.prompt = prompt;
    value.variantCount = std::clamp(variantCount, 1, std::max(1, maxVariantCount));
    if (reference) {
        const QString base64 = QString::fromLatin1(reference->data.toBase64());
        value.reference =
            SarnDesktopReferencePayload{u"image"_s, reference->mimeType, reference->name,
                                        u"data:"_s + reference->mimeType + u";base64,"_s + base64};
        value.sessionSource = SarnDesktopSessionSourcePayload{u"image"_s, reference->name,
                                                              reference->mimeType, base64};
    }
    return value;
}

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
    submit(SarnGenerationRequest{prompt, variantCount, std::nullopt});
}

void HomeGenerationSubmission::submit(const SarnGenerationRequest &request)
{
    if (m_isSubmitting)
        return;
    if (!m_client) {
        fail(u"Building a tool needs the Sarn.Kelm account service, which this build does not "
             u"use."_s);
        return;
    }
    if (!m_actions.isSignedIn() || !m_tokens.hasSession()) {
        m_actions.presentAccountSheet();
        return;
    }
    if (!request.hasContent()) {
        fail(u"Add a prompt or reference image first."_s);
        return;
    }
    setSubmitting(true);
    clearError();
    const SarnDesktopGenerateValue value = request.value(m_status.maxVariantCount());
    withToken([this, value](const QString &token) {
        m_client->createGenerationJob(
            token, value, this,
            [this](const SarnDesktopResult<SarnDesktopGenerationJobEnvelope> &result) {
                setSubmitting(false);
                if (!result.ok()) {
                    fail(result.error().errorDescription());
                    return;
                }
                const SarnDesktopGenerationJob job = result.value().job;
                m_library.trackSubmittedJob(job);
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
    if (!m_actions.isSignedIn() || !m_tokens.hasSession()) {
        m_actions.presentAccountSheet();
        return;
    }
    withToken([this](const QString &token) {
        m_client->requestSkillDownloadTicket(
            token, this, [this](const SarnDesktopResult<SarnDesktopSkillDownloadResponse> &r) {
                if (!r.ok()) {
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

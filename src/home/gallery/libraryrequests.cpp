/*
 * Fetches a token for one request at a time and uses the epoch to tell whether the user who asked
 * is still the current one.
 */
#include "libraryrequests.h"

#include "sessiontokensource.h"

SarnLibraryRequests::SarnLibraryRequests(SarnSessionTokenSource *tokens)
    : m_tokens(tokens)
    , m_context(std::make_unique<QObject>())
{}

SarnLibraryRequests::~SarnLibraryRequests() = default;

void SarnLibraryRequests::reset()
{
    // Bumped before the old context is deleted, so code that runs during the deletion already
    // counts as outdated.
    ++m_epoch;
    m_context = std::make_unique<QObject>();
}

void SarnLibraryRequests::withToken(std::function<void(const QString &)> then,
                                    std::function<void(const SarnDesktopAccountError &)> failed)
{
    // This failure is reported before withToken() returns, the later one from the token's answer.
    if (!m_tokens || !m_tokens->hasSession()) {
        if (failed)
            failed(SarnDesktopAccountError::missingSession());
        return;
    }
    const quint64 epoch = m_epoch;
    m_tokens->sessionToken(false, context(),
                           [this, epoch, then = std::move(then),
                            failed = std::move(failed)](const std::optional<QString> &token) {
                               // The user changed while the token was fetched: neither then nor
                               // failed runs.
                               if (!isCurrent(epoch))
                                   return;
                               if (!token || token->isEmpty()) {
                                   if (failed)
                                       failed(SarnDesktopAccountError::missingToken());
                                   return;
                               }
                               then(*token);
                           });
}

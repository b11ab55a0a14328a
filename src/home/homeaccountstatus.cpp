/*
 * Derives the home's credits line, variant limit and generation cost from the sign-in flag,
 * loading flag and account record that update replaces together.
 */
#include "homeaccountstatus.h"

using namespace Qt::Literals::StringLiterals;

QString HomeAccountStatus::creditsFooterText() const
{
    // A record at hand wins over the loading flag, so the number stays visible while a newer
    // record loads.
    if (m_record) {
        const qint64 credits = m_record->credits.totalRemaining;
        return credits == 1 ? u"1 Credit"_s : QString::number(credits) + u" Credits"_s;
    }
    if (m_isLoadingRecord)
        return u"Loading Credits"_s;
    return m_isSignedIn ? u"Credits"_s : u"Sign in for Credits"_s;
}

int HomeAccountStatus::maxVariantCount() const
{
    // Always ends between 1 and maxPromptGenerationCount: an allowance of 5 gives 3, while 0 or no
    // record gives 1.
    const qint64 most = m_record ? m_record->generation.maxVariantsPerGenerate : 1;
    return int(std::min<qint64>(most >= 2 ? most : 1, maxPromptGenerationCount));
}

int HomeAccountStatus::generateCreditCost() const
{
    return m_record ? int(m_record->credits.costGenerate) : -1;
}

void HomeAccountStatus::update(bool isSignedIn, bool isLoadingRecord,
                               std::optional<SarnDesktopAccount> record)
{
    m_isSignedIn = isSignedIn;
    m_isLoadingRecord = isLoadingRecord;
    // A record never outlives its user's sign-in.
    m_record = isSignedIn ? std::move(record) : std::nullopt;
    Q_EMIT changed();
}

void HomeAccountStatus::setShowsLoginConfirmation(bool shows)
{
    if (m_showsConfirmation == shows)
        return;
    m_showsConfirmation = shows;
    Q_EMIT changed();
}

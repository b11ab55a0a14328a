/*
 * Classifies generation jobs and words their cards. Status and stage are normalized and looked up
 * in two word sets, which together with dates and variant counts decide finished and failed;
 * isVisible() combines those answers with the dismissed ids, the listed items and the age of a
 * failure. The current time is passed in, so one pass can judge all its jobs against the same
 * moment. A job can be finished and failed at once, for example status "done" with stage "error",
 * so the order of the checks matters.
 */
#include "generationjobrules.h"

#include "gallerydates.h"

#include <document/texttools.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QSet<QString> &finishedStatuses()
{
    // Words here must be spelled as normalizedState() returns them, lower-case and with "-" for
    // blanks, or they never match.
    static const QSet<QString> words{u"complete"_s, u"completed"_s, u"done"_s,     u"finished"_s,
                                     u"ready"_s,    u"success"_s,   u"succeeded"_s};
    return words;
}

const QSet<QString> &failureStates()
{
    static const QSet<QString> words{u"canceled"_s, u"cancelled"_s, u"error"_s,
                                     u"errored"_s,  u"failed"_s,    u"failure"_s};
    return words;
}

std::optional<QDateTime> jobDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return sarn::parseGalleryDate(*text);
}

bool variantsComplete(const SarnDesktopGenerationJob &job)
{
    // The larger count is the goal: with 3 requested and 2 effective, 2 generated are not enough.
    // A goal of 0 or 1 still needs one generated variant.
    const qint64 target = std::max(job.requestedVariantCount, job.effectiveVariantCount);
    if (target <= 1)
        return job.generatedVariantCount > 0;
    return job.generatedVariantCount >= target;
}

} // namespace

namespace sarn::generation {

QString normalizedState(const QString &word)
{
    QString state = word.trimmed().toLower();
    state.replace(u'_', u'-');
    state.replace(u' ', u'-');
    return state;
}

QString normalizedTitle(const QString &title)
{
    // Case and accents do not tell two titles apart.
    const QString decomposed = title.trimmed().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    // Decomposition has split "é" into "e" and a combining mark, which is dropped here, so "Café"
    // and "CAFE" both end as "cafe".
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded().toLower();
}

bool isFailed(const SarnDesktopGenerationJob &job)
{
    return failureStates().contains(normalizedState(job.status)) ||
           failureStates().contains(normalizedState(job.stage));
}

bool isFinished(const SarnDesktopGenerationJob &job)
{
    if (finishedStatuses().contains(normalizedState(job.status)))
        return true;
    // Tested before the failure words: a job whose item exists with all its variants is finished
    // even if its status or stage reports an error.
    if (job.libraryItemId && !job.libraryItemId->isEmpty() && variantsComplete(job))
        return true;
    // A failed job may carry a completion date too, so the date below counts only once failure is
    // ruled out.
    if (isFailed(job))
        return false;
    return jobDate(job.completedAt).has_value();
}

bool isTerminal(const SarnDesktopGenerationJob &job)
{
    return isFinished(job) || isFailed(job);
}

bool isRunning(const SarnDesktopGenerationJob &job)
{
    return !isTerminal(job);
}

bool itemMatchesJob(const SarnGalleryItem &item, const QString &normalizedJobTitle,
                    const QDateTime &jobCreatedAt)
{
    if (normalizedTitle(item.title) != normalizedJobTitle)
        return false;
    const std::optional<QDateTime> created = sarn::parseGalleryDate(item.createdAt);
    if (!created)
        return false;
    // Positive when the item is younger than the job. For a job created at 12:00:00, items from
    // 11:59:00 to 12:45:00 match, both ends included.
    const qint64 difference = jobCreatedAt.msecsTo(*created);
    return difference >= -60'000 && difference <= 2'700'000;
}

bool hasMatchingLibraryItem(const SarnDesktopGenerationJob &job,
                            const QList<SarnGalleryItem> &items)
{
    QSet<QString> ids;
    for (const SarnGalleryItem &item : items) {
        if (item.libraryItemID)
            ids.insert(*item.libraryItemID);
    }
    if (!ids.isEmpty()) {
        if (job.libraryItemId && ids.contains(*job.libraryItemId))
            return true;
        if (job.libraryItem && ids.contains(job.libraryItem->id))
            return true;
    }
    // Without a shared id, title and creation time decide, even when the job names a library item
    // that is not listed.
    const std::optional<QDateTime> created = sarn::parseGalleryDate(job.createdAt);
    if (!created || !job.title)
        return false;
    const QString title = normalizedTitle(*job.title);
    // A blank title would otherwise match every untitled item created in the same time window.
    if (title.isEmpty())
        return false;
    return std::any_of(items.begin(), items.end(), [&](const SarnGalleryItem &item) {
        return itemMatchesJob(item, title, *created);
    });
}

bool isExpiredFailure(const SarnDesktopGenerationJob &job, const QDateTime &now)
{
    if (!isFailed(job))
        return false;
    // With no readable date the reference stays at now, the age is 0, and the failure does not
    // expire by this rule.
    QDateTime reference = now;
    if (const auto date = jobDate(job.completedAt))
        reference = *date;
    else if (const auto updated = sarn::parseGalleryDate(job.updatedAt))
        reference = *updated;
    else if (const auto created = sarn::parseGalleryDate(job.createdAt))
        reference = *created;
    // The limit is inclusive: a failure dated 12:00:00 is expired from 13:00:00 on. A date in the
    // future gives a negative age and keeps the job.
    return reference.secsTo(now) >= failedJobRetentionSeconds;
}

bool isVisible(const SarnDesktopGenerationJob &job, const QList<SarnGalleryItem> &items,
               const QSet<QString> &dismissedIDs, const QDateTime &now)
{
    // What passes is a running job or a recent failure that is neither dismissed nor already
    // represented by an item.
    return !dismissedIDs.contains(job.id) && !isFinished(job) &&
           !hasMatchingLibraryItem(job, items) && !isExpiredFailure(job, now);
}

QList<SarnDesktopGenerationJob> visibleJobs(const QList<SarnDesktopGenerationJob> &jobs,
                                            const QList<SarnGalleryItem> &items,
                                            const QSet<QString> &dismissedIDs, const QDateTime &now)
{
    QList<SarnDesktopGenerationJob> visible;
    for (const SarnDesktopGenerationJob &job : jobs) {
        if (isVisible(job, items, dismissedIDs, now))
            visible.append(job);
    }
    return visible;
}

QString jobStageLabel(const SarnDesktopGenerationJob &job)
{
    // Failure goes first, since the stage may still name the step at which the job stopped.
    if (isFailed(job))
        return u"Failed"_s;
    if (job.stage == u"planning"_s)
        return u"Planning"_s;
    if (job.stage == u"assembling"_s)
        return u"Assembling"_s;
    return u"Generating"_s;
}

QString jobDisplayTitle(const SarnDesktopGenerationJob &job)
{
    const QString title = job.title.value_or(QString()).trimmed();
    if (title.isEmpty())
        return {};
    // A failed job that does not count as finished keeps the prefix as well.
    if (job.requestedVariantCount >= 2 && !isFinished(job))
        return QString::number(job.requestedVariantCount) + u"x "_s + title;
    return title;
}

QString jobStatusText(double elapsedSeconds, bool failed)
{
    if (failed)
        return u"FAILED"_s;
    // Negative times count as 0 and show "2:00MIN"; 61.7 s is cut to 61, leaves 59 and shows
    // "0:59MIN".
    const qint64 elapsed = qint64(std::floor(std::max(0.0, elapsedSeconds)));
    const qint64 remaining = 120 - elapsed;
    if (remaining > 0)
        return QString::number(remaining / 60) + u':' +
               QString::number(remaining % 60).rightJustified(2, u'0') + u"MIN"_s;
    // At 120 s, 120 / 8 = 15 is odd and gives "Last Details..."; at 128 s, 16 is even and gives
    // "Almost done...".
    return (elapsed / 8) % 2 == 1 ? u"Last Details..."_s : u"Almost done..."_s;
}

QString jobFailureReason(const SarnDesktopGenerationJob &job)
{
    if (!isFailed(job) || !job.errorMessage)
        return {};
    QString reason;
    // Only a bound on the memory reserved up front; a longer message is still read to its end.
    reason.reserve(std::min<qsizetype>(job.errorMessage->size(), 4 * maxJobFailureCharacters));
    for (const QChar character : *job.errorMessage) {
        // Line breaks and tabs become spaces, other control characters are left out.
        if (character.isSpace())
            reason.append(u' ');
        else if (character.category() != QChar::Other_Control)
            reason.append(character);
    }
    reason = reason.simplified();
    // Counting to one past the limit is enough to notice an overlong text. The cut keeps 159
    // characters so that the ellipsis makes 160, and trimming avoids a blank before it.
    if (sarn::characterCount(reason, maxJobFailureCharacters + 1) > maxJobFailureCharacters)
        return sarn::firstCharacters(reason, maxJobFailureCharacters - 1).trimmed() + u"\u2026"_s;
    return reason;
}

} // namespace sarn::generation

// The one set of rules that turns the generation jobs the service reports (through the create
// answer, the job's polling and the library sync) and the listed library items into the jobs the
// cloud library shows: when a job counts as finished or failed, when a listed item already stands
// for it, when a failure is old enough to drop. Pure functions of their inputs; every store path
// that lists, keeps or drops a job asks them, and nothing else decides.
#pragma once

#include "galleryrecords.h"

#include <service/desktopgenerationrecords.h>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace sarn::generation {

// A failure is dropped an hour after it happened.
inline constexpr qint64 failedJobRetentionSeconds = 3600;

// Trimmed, lower-cased, "_" and blanks as "-".
QString normalizedState(const QString &word);
QString normalizedTitle(const QString &title);

bool isFinished(const SarnDesktopGenerationJob &job);
bool isFailed(const SarnDesktopGenerationJob &job);
// Finished or failed: nothing more will happen to it.
bool isTerminal(const SarnDesktopGenerationJob &job);
// Neither finished nor failed: still being made, polled.
bool isRunning(const SarnDesktopGenerationJob &job);

bool itemMatchesJob(const SarnGalleryItem &item, const QString &normalizedJobTitle,
                    const QDateTime &jobCreatedAt);
bool hasMatchingLibraryItem(const SarnDesktopGenerationJob &job,
                            const QList<SarnGalleryItem> &items);
bool isExpiredFailure(const SarnDesktopGenerationJob &job, const QDateTime &now);
bool isVisible(const SarnDesktopGenerationJob &job, const QList<SarnGalleryItem> &items,
               const QSet<QString> &dismissedIDs, const QDateTime &now);
QList<SarnDesktopGenerationJob> visibleJobs(const QList<SarnDesktopGenerationJob> &jobs,
                                            const QList<SarnGalleryItem> &items,
                                            const QSet<QString> &dismissedIDs,
                                            const QDateTime &now);

// The job card's words: "Failed", "Planning", "Assembling" or "Generating"; the trimmed title,
// "3x " in front while three variants are being made; the corner's two-minute countdown
// ("1:59MIN"), then "Last Details..." and "Almost done..." by turns every eight seconds.
QString jobStageLabel(const SarnDesktopGenerationJob &job);
QString jobDisplayTitle(const SarnDesktopGenerationJob &job);
QString jobStatusText(double elapsedSeconds, bool failed);

// The most a failed job's card shows of the service's reason, in user-perceived characters.
inline constexpr qsizetype maxJobFailureCharacters = 160;
// Why a failed job failed, in the service's words, for its card: on one line, control characters
// left out, cut with "…" past maxJobFailureCharacters; empty for a job that did not fail or whose
// service gave no reason. Shown as plain text.
QString jobFailureReason(const SarnDesktopGenerationJob &job);

} // namespace sarn::generation

// The create page's seam to whatever sends a generation request: the page asks with the
// request's value (HomeCreateFlowModel::submitRequested) and is told how it ended
// (HomeCreateFlowModel::submissionEnded) with one of these.
#pragma once

#include <service/desktopgenerationrequests.h>

#include <QMetaType>
#include <QString>

struct HomeCreateSubmissionOutcome
{
    // A job was created: the page folds back to its landing and the draft starts empty.
    bool created = false;
    // Shown under the controls when no job was created.
    QString errorMessage;

    static HomeCreateSubmissionOutcome jobCreated() { return {true, {}}; }
    static HomeCreateSubmissionOutcome failed(const QString &message) { return {false, message}; }
};

Q_DECLARE_METATYPE(HomeCreateSubmissionOutcome)

// Why a recording step failed: one of the capture errors, or the system's own reason (a file that
// could not be created or written), with the sentence people are shown either way.
#pragma once

#include "captureerror.h"

#include <QMetaType>
#include <QString>

#include <optional>

struct SarnRecordingFailure
{
    // Set for the capture errors; empty for a failure the system reported.
    std::optional<CaptureError::Kind> captureError;
    // What people are shown.
    QString message;

    static SarnRecordingFailure of(CaptureError::Kind kind);
    static SarnRecordingFailure system(const QString &message);

    bool is(CaptureError::Kind kind) const { return captureError == kind; }
    bool operator==(const SarnRecordingFailure &) const = default;
};

Q_DECLARE_METATYPE(SarnRecordingFailure)

// Puts a finished recording in place: the temporary file it was written to (private while being
// written) gets the permissions any new file of the user gets, then replaces the target in one
// step, so there is never a moment without a complete file there.
#pragma once

#include <QString>

#include <optional>

namespace sarn {

// Answers the reason when the file could not be put in place; the temporary file is left as it
// was then.
std::optional<QString> moveRecordingIntoPlace(const QString &temporaryPath,
                                              const QString &targetPath);

} // namespace sarn

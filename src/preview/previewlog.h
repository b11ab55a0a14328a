// The previewer's log, category "kelm.sarn.preview": one line per event of a preview,
// on by default, so a user who runs the previewer from a terminal sees why it fell back.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcPreview)

namespace sarn {

// One line of the previewer's log; a text from the page is cut, so that a tool cannot flood it.
void logPreview(const QString &line);

} // namespace sarn

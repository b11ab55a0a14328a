// What every file name made from a title (a document's, a tool's or a server's) holds to, in one
// place: whatever else each name drops, none may begin with a dot, a dash or a blank.
#pragma once

#include <QString>

namespace sarn {

// The text without its leading dots, dashes and white space: a leading dot hides the file from the
// file manager and the open panel, "." and ".." name no file of their own, and a leading dash is
// read as an option by command-line tools ("-rf", "--help").
QString withoutLeadingNameMarks(const QString &name);

} // namespace sarn

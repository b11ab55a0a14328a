// Identifiers of the records exchanged with the renderer: random UUIDs, written in upper case.
#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace sarn {

// A fresh random identifier.
QUuid newRecordIdentifier();

// The 36-character upper-case text of an identifier ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString recordIdentifierText(const QUuid &identifier);

// An identifier read from its 36-character hyphenated text, in either letter case; braces,
// other lengths and misplaced hyphens are refused.
std::optional<QUuid> recordIdentifierFromText(const QString &text);

} // namespace sarn

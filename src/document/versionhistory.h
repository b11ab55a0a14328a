// Building history entries and the texts of new versions.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace sarn {

// The document's history entries. Throws SarnDocumentReadError (MissingHistoryVersion) when it
// has none.
QJsonArray usableHistory(const QJsonObject &root);
// Gives the entry its identifier as "id" when it has none, or one written with white space
// around it, so that every later reader finds it by the same text; the identifier.
QString settleIdentifier(QJsonArray &entries, qsizetype index);

// A history entry built from a state object (the root or an entry) at a 0-based index.
QJsonObject historyEntry(const QJsonObject &state, qsizetype index,
                         const QDateTime &now = QDateTime::currentDateTime());

// "hh:mm AM" in the 12-hour clock, whatever the user's locale.
QString historyTimeLabel(const QDateTime &time);

// "Version 03", "Version 12".
QString historyVersionTitle(qint64 number);

// False when the instruction asks for a reset (in English or Portuguese, in any letter case):
// one of the reset words as a word of its own, not inside a longer one.
bool instructionKeepsControlValues(const QString &instruction);

} // namespace sarn

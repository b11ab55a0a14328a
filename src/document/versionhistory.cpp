// Selecting, deleting and adding versions of a document.

#include "versionhistory.h"

#include "activeversion.h"
#include "documentrewrite.h"
#include "recordidentifier.h"
#include "sarndocument.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QJsonArray usableHistory(const QJsonObject &root)
{
    const auto entries = SarnSessionMetadata::historyEntries(root);
    if (!entries)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::MissingHistoryVersion);
    return *entries;
}

// Gives the entry its identifier as "id" when it has none, or one written with white space
// around it, so that every later reader finds it by the same text. Number ids stay numbers.
QString settleIdentifier(QJsonArray &entries, qsizetype index)
{
    QJsonObject entry = entries.at(index).toObject();
    const QString identifier = documentHistoryEntryID(entry, index);
    const QJsonValue stored = entry.value(u"id");
    if (!(stored.isDouble() || stored.isBool()) && stored != QJsonValue(identifier)) {
        entry.insert(u"id"_s, identifier);
        entries.replace(index, entry);
    }
    return identifier;
}

QString historyTimeLabel(const QDateTime &time)
{
    return QLocale::c().toString(time.toLocalTime().time(), u"hh:mm AP"_s);
}

QString historyVersionTitle(qint64 number)
{
    return u"Version "_s + (number >= 0 && number < 10 ? u"0"_s : QString()) +
           QString::number(number);
}

bool instructionKeepsControlValues(const QString &instruction)
{
    // Whole words only: "preset" or "defaulted" ask for no reset, "defaults" and "resets" do.
    static const QRegularExpression kResetWords = [] {
        const QStringList words = {
            u"reset"_s,     u"resetar"_s,  u"reseta"_s,  u"redefinir"_s,    u"redefina"_s,
            u"reiniciar"_s, u"reinicie"_s, u"default"_s, u"from scratch"_s, u"start over"_s,
            u"do zero"_s,   u"padrão"_s,   u"padrao"_s,
        };
        QStringList escaped;
        for (const QString &word : words)
            escaped.append(QRegularExpression::escape(word));
        return QRegularExpression(u"(?<![\\p{L}\\p{M}\\p{N}_])(?:"_s + escaped.join(u'|') +
                                      u")s?(?![\\p{L}\\p{M}\\p{N}_])"_s,
                                  QRegularExpression::UseUnicodePropertiesOption);
    }();
    // Composed form, so that an accent typed as a combining mark still spells "padrão".
    const QString text = instruction.trimmed().toLower().normalized(QString::NormalizationForm_C);
    if (text.isEmpty())
        return true;
    return !kResetWords.match(text).hasMatch();
}

QJsonObject historyEntry(const QJsonObject &state, qsizetype index, const QDateTime &now)
{
    const auto textOf = [&state](const QString &key) {
        return untrimmedStringValue(state.value(key));
    };
    const auto valueOrNull = [&state](const QString &key) {
        return state.contains(key) ? state.value(key) : QJsonValue(QJsonValue::Null);
    };
    QJsonObject entry{
        {u"id"_s, textOf(u"id"_s).value_or(u"version-"_s + QString::number(index + 1))},
        {u"time"_s, textOf(u"time"_s).value_or(historyTimeLabel(now))},
        {u"title"_s, textOf(u"title"_s).value_or(historyVersionTitle(index + 1))},
        {u"code"_s, textOf(u"code"_s).value_or(QString())},
        {u"cfg"_s, valueOrNull(u"cfg"_s)},
        {u"defaults"_s, valueOrNull(u"defaults"_s)},
        {u"ratio"_s, textOf(u"ratio"_s).value_or(u"free"_s)},
        {u"thumbnail"_s, valueOrNull(u"thumbnail"_s)},
    };
    static const QStringList kFirstEight = {u"code"_s, u"cfg"_s, u"defaults"_s, u"ratio"_s};
    for (const QString &key : SarnSessionMetadata::versionStateKeys()) {
        if (!kFirstEight.contains(key) && state.contains(key))
            entry.insert(key, state.value(key));
    }
    return entry;
}

} // namespace sarn

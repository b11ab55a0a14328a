// Strict reading of the phone remote's JSON records.
//
// A required value must be present, not null, and of its JSON type; an optional one that is
// missing or null has no value, but one of another type still fails. An integer is a JSON number
// with a whole value inside the 64-bit range; a flag is true or false; a date is ISO 8601 text.
// Unlisted keys are never looked at. Every failure throws SarnRemoteDecodingError naming the
// offending path, so one broken field anywhere rejects the whole message.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

struct SarnRemoteDecodingError
{
    QString path; // where the fault sits, for the log line
};

class SarnRemoteRecordReader
{
public:
    // A value that must be an object.
    static SarnRemoteRecordReader fromValue(const QJsonValue &value, const QString &path);

    const QString &path() const { return m_path; }
    QJsonValue required(QStringView key) const;
    // The value of a key that must be there, null included (a control value reads null as the
    // empty text).
    QJsonValue member(QStringView key) const;
    // Undefined when the key is missing or null.
    QJsonValue present(QStringView key) const;

    QString text(QStringView key) const;
    std::optional<QString> optionalText(QStringView key) const;
    qint64 integer(QStringView key) const;
    double number(QStringView key) const;
    std::optional<double> optionalNumber(QStringView key) const;
    bool flag(QStringView key) const;
    std::optional<bool> optionalFlag(QStringView key) const;
    QDateTime date(QStringView key) const;
    QStringList textList(QStringView key) const;

    // A nested record, read by its fromJson(const SarnRemoteRecordReader &).
    template<class Record>
    Record record(QStringView key) const
    {
        return Record::fromJson(child(key, required(key)));
    }
    template<class Record>
    std::optional<Record> optionalRecord(QStringView key) const
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        return Record::fromJson(child(key, value));
    }
    template<class Record>
    QList<Record> list(QStringView key) const
    {
        return records<Record>(key, required(key));
    }
    template<class Record>
    std::optional<QList<Record>> optionalList(QStringView key) const
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        return records<Record>(key, value);
    }

    [[noreturn]] void fail(QStringView key) const;

private:
    SarnRemoteRecordReader(QJsonObject object, QString path);

    QString pathOf(QStringView key) const;
    SarnRemoteRecordReader child(QStringView key, const QJsonValue &value) const;
    QJsonArray array(QStringView key, const QJsonValue &value) const;

    template<class Record>
    QList<Record> records(QStringView key, const QJsonValue &value) const
    {
        const QJsonArray elements = array(key, value);
        QList<Record> result;
        result.reserve(elements.size());
        for (qsizetype index = 0; index < elements.size(); ++index)
            result.append(Record::fromJson(
                fromValue(elements.at(index), pathOf(key) + u'[' + QString::number(index) + u']')));
        return result;
    }

    QJsonObject m_object;
    QString m_path;
};

namespace sarn {

// The protocol's date text: ISO 8601 in UTC, whole seconds, "Z".
QString remoteDateText(const QDateTime &date);

} // namespace sarn

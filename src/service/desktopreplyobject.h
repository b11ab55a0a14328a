// Strict reading of the JSON objects in replies of the hosted web API.
//
// A required value must be present, not null, and of its JSON type; an optional one that is
// missing or null has no value, but one of another type still fails. Nothing is coerced: an
// integer is a JSON number with a whole value, a flag is true or false, a text is a string.
// Unlisted keys are never looked at. Every failure throws SarnDesktopDecodingError with the
// path of the offending value, so one broken field fails the whole reply.
#pragma once

#include "desktopdecodingerror.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace sarn {

class DesktopReplyObject
{
public:
    // The reply body: one JSON object, nothing after it.
    static DesktopReplyObject fromBody(const QByteArray &body);
    // The reply body's record, read by its fromReply(const DesktopReplyObject &).
    template<class Record>
    static Record recordFromBody(const QByteArray &body)
    {
        return Record::fromReply(fromBody(body));
    }

    DesktopReplyObject(QJsonObject object, QString path);

    const QString &path() const { return m_path; }

    QString text(QStringView key) const;
    std::optional<QString> optionalText(QStringView key) const;
    qint64 integer(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;
    // Any JSON number; whole numbers read as their decimal value.
    std::optional<double> optionalDecimal(QStringView key) const;
    bool flag(QStringView key) const;
    std::optional<bool> optionalFlag(QStringView key) const;
    // A JSON object of texts, name to text.
    std::optional<QMap<QString, QString>> optionalTextMap(QStringView key) const;
    // A list of texts; one that is not a text fails the list.
    QStringList textList(QStringView key) const;
    std::optional<QStringList> optionalTextList(QStringView key) const;

    // A nested record, read by its fromReply(const DesktopReplyObject &).
    template<class Record>
    Record record(QStringView key) const
    {
        return Record::fromReply(object(key, required(key)));
    }
    template<class Record>
    std::optional<Record> optionalRecord(QStringView key) const
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        return Record::fromReply(object(key, value));
    }
    // A list of records; one broken element fails the list.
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

    // A list of lists of records, as a list's entries made of runs of text.
    template<class Record>
    std::optional<QList<QList<Record>>> optionalNestedList(QStringView key) const
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        const QJsonArray rows = array(key, value);
        QList<QList<Record>> result;
        result.reserve(rows.size());
        for (qsizetype index = 0; index < rows.size(); ++index) {
            const QString rowKey = key + u'[' + QString::number(index) + u']';
            const QJsonValue row = rows.at(index);
            if (row.isNull())
                throw SarnDesktopDecodingError(SarnDesktopDecodingError::Kind::MissingValue,
                                               keyPath(rowKey));
            result.append(records<Record>(rowKey, row));
        }
        return result;
    }

private:
    // The value of a required key; throws when it is missing or null.
    QJsonValue required(QStringView key) const;
    // The value of an optional key, Undefined when it is missing or null.
    QJsonValue present(QStringView key) const;
    [[noreturn]] void wrongType(QStringView key) const;
    QString keyPath(QStringView key) const;
    DesktopReplyObject object(QStringView key, const QJsonValue &value) const;
    QJsonArray array(QStringView key, const QJsonValue &value) const;
    QStringList texts(QStringView key, const QJsonValue &value) const;

    template<class Record>
    QList<Record> records(QStringView key, const QJsonValue &value) const
    {
        const QJsonArray elements = array(key, value);
        QList<Record> result;
        result.reserve(elements.size());
        const QString listPath = keyPath(key);
        for (qsizetype index = 0; index < elements.size(); ++index) {
            const QString elementPath = listPath + u'[' + QString::number(index) + u']';
            const QJsonValue element = elements.at(index);
            if (element.isNull())
                throw SarnDesktopDecodingError(SarnDesktopDecodingError::Kind::MissingValue,
                                               elementPath);
            if (!element.isObject())
                throw SarnDesktopDecodingError(SarnDesktopDecodingError::Kind::WrongType,
                                               elementPath);
            result.append(Record::fromReply(DesktopReplyObject(element.toObject(), elementPath)));
        }
        return result;
    }

    QJsonObject m_object;
    QString m_path;
};

} // namespace sarn

// Lets GoogleTest print Qt values readably in failure messages (force-included in every test).
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QJsonValue &value, std::ostream *out)
{
    if (value.isObject())
        *out << QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    else if (value.isArray())
        *out << QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    else if (value.isString())
        PrintTo(value.toString(), out);
    else if (value.isUndefined())
        *out << "undefined";
    else
        *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// Small JSON fixtures written inline in tests.
#pragma once

#include <document/jsontext.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace sarn::test {

inline QString qs(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Any JSON value, a bare scalar included.
inline QJsonValue json(const char *utf8)
{
    return sarn::parseJson(QStringLiteral("[") + qs(utf8) + QStringLiteral("]")).toArray().at(0);
}

inline QJsonObject rootOf(const QString &text)
{
    return sarn::parseJson(text).toObject();
}

inline QJsonObject rootOf(const QByteArray &utf8)
{
    return sarn::parseJson(utf8).toObject();
}

} // namespace sarn::test

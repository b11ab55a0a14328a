/*
 * Reads and writes the client and session records, with the same keys in both directions.
 */
#include "remotesessionrecords.h"

using namespace Qt::Literals::StringLiterals;

SarnRemoteClientInfo SarnRemoteClientInfo::fromJson(const SarnRemoteRecordReader &json)
{
    // The values fill the fields in declaration order. All four are texts, so a swapped pair would
    // still compile; keep this list and the struct in step.
    return {json.text(u"id"), json.text(u"name"), json.text(u"platform"), json.text(u"appVersion")};
}

QJsonObject SarnRemoteClientInfo::toJson() const
{
    return {
        {u"id"_s, id}, {u"name"_s, name}, {u"platform"_s, platform}, {u"appVersion"_s, appVersion}};
}

SarnRemoteSessionInfo SarnRemoteSessionInfo::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"id"), json.text(u"title"), json.text(u"hostName"),
            json.flag(u"isDocumentLoaded")};
}

QJsonObject SarnRemoteSessionInfo::toJson() const
{
    return {{u"id"_s, id},
            {u"title"_s, title},
            {u"hostName"_s, hostName},
            {u"isDocumentLoaded"_s, isDocumentLoaded}};
}

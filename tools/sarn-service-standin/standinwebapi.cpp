#include "standinwebapi.h"

#include "standin.h"
#include "standinauth.h"

#include <service/serviceclock.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

SarnStandInReply ok(const QJsonObject &object)
{
    return SarnStandInReply::json(200, compact(object));
}

QJsonObject merged(QJsonObject base, const QJsonObject &over)
{
    for (auto entry = over.begin(); entry != over.end(); ++entry) {
        if (entry.value().isObject() && base.value(entry.key()).isObject())
            base.insert(entry.key(),
                        merged(base.value(entry.key()).toObject(), entry.value().toObject()));
        else
            base.insert(entry.key(), entry.value());
    }
    return base;
}

QString stamp(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

SarnStandInWebAPI::SarnStandInWebAPI(SarnServiceStandIn &standIn)
    : m_standIn(standIn)
{}

qint64 SarnStandInWebAPI::storedBlobSize(const QString &pathname) const
{
    return m_blobs.contains(pathname) ? m_blobs.value(pathname).size() : -1;
}

QJsonObject SarnStandInWebAPI::makeItem(const QString &id, const QString &title) const
{
    const QString base = m_standIn.baseURL().toString();
    const QString now = stamp(m_standIn.clock().nowMs());
    return {{u"id"_s, id},
            {u"title"_s, title},
            {u"sarnUrl"_s, QString(base + u"storage/library/items/"_s + id + u".sarn"_s)},
            {u"openUrl"_s, QString(base + u"open/"_s + id)},
            {u"createdAt"_s, now},
            {u"updatedAt"_s, now}};
}

QJsonObject SarnStandInWebAPI::page(int limit) const
{
    QJsonArray items;
    for (const QJsonObject &item : m_items) {
        if (items.size() >= limit)
            break;
        items.append(item);
    }
    return {{u"items"_s, items}, {u"syncCursor"_s, qint64(m_items.size())}};
}

SarnStandInReply SarnStandInWebAPI::account(const QString &userID,
                                            const SarnStandInRequest &request) const
{
    const SarnStandInUser *user = m_standIn.auth().user(userID);
    const QJsonObject profile{
        {u"primaryEmail"_s, user ? user->email : QString()},
        {u"displayName"_s,
         user ? QString(user->firstName + u' ' + user->lastName).trimmed() : QString()}};
    QJsonObject account{
        {u"clerkUserId"_s, userID},
        {u"profile"_s, profile},
        {u"role"_s, u"member"_s},
        {u"accountStatus"_s, u"active"_s},
        {u"credits"_s, QJsonObject{{u"monthlyRemaining"_s, 120},
                                   {u"monthlyIncluded"_s, 150},
                                   {u"monthlyUsed"_s, 30},
                                   {u"freeRemaining"_s, 3},
                                   {u"purchasedRemaining"_s, 0},
                                   {u"costGenerate"_s, 4},
                                   {u"costUpdate"_s, 1},
                                   {u"totalRemaining"_s, 123}}},
        {u"library"_s, QJsonObject{{u"usedItems"_s, qint64(m_items.size())},
                                   {u"itemLimit"_s, 25},
                                   {u"maxFileSizeMb"_s, 30}}},
        {u"generation"_s,
         QJsonObject{{u"maxVariantsPerGenerate"_s, 4}, {u"maxAssetsPerSarn"_s, 12}}},
        {u"byok"_s,
         QJsonObject{{u"available"_s, false}, {u"hasKey"_s, false}, {u"active"_s, false}}}};
    account = merged(account, m_accountOverrides);
    const int limit = request.query.queryItemValue(u"limit"_s).toInt();
    return ok({{u"version"_s, 1},
               {u"generatedAt"_s, stamp(m_standIn.clock().nowMs())},
               {u"account"_s, account},
               {u"mySarns"_s, page(limit > 0 ? limit : 8)},
               {u"generationJobs"_s, QJsonArray()}});
}

SarnStandInReply SarnStandInWebAPI::saveInline(const QString &, const QString &itemID,
                                               const QJsonObject &body)
{
    const QString id = itemID.isEmpty() ? u"item-"_s + QString::number(m_nextID++) : itemID;
    if (!itemID.isEmpty() && !m_items.contains(id))
        return SarnStandInReply::error(404, u"No such item."_s);
    m_blobs.insert(u"library/items/"_s + id + u".sarn"_s,
                   body.value(u"sarnText"_s).toString().toUtf8());
    QJsonObject item = makeItem(id, body.value(u"title"_s).toString());
    if (body.contains(u"aspectRatio"_s))
        item.insert(u"aspectRatio"_s, body.value(u"aspectRatio"_s));
    m_items.insert(id, item);
    return ok({{u"version"_s, 1}, {u"item"_s, item}});
}

SarnStandInReply SarnStandInWebAPI::commit(const QString &userID, const QString &itemID,
                                           const QJsonObject &body)
{
    const QString prefix = u"library/"_s + userID + u'/';
    const QString blob = body.value(u"sarnBlobPath"_s).toString();
    if (!blob.startsWith(prefix) || !m_blobs.contains(blob))
        return SarnStandInReply::error(400, u"The document was not uploaded."_s);
    const QString id = itemID.isEmpty() ? u"item-"_s + QString::number(m_nextID++) : itemID;
    QJsonObject item = m_items.value(id, makeItem(id, body.value(u"title"_s).toString()));
    item.insert(u"updatedAt"_s, stamp(m_standIn.clock().nowMs()));
    m_items.insert(id, item);
    return ok({{u"id"_s, id}, {u"url"_s, item.value(u"openUrl"_s)}});
}

SarnStandInReply SarnStandInWebAPI::job(const QString &id) const
{
    if (!m_jobs.contains(id))
        return SarnStandInReply::error(404, u"No such job."_s);
    QJsonObject record = m_jobs.value(id);
    if (m_standIn.clock().nowMs() >= m_jobEnds.value(id)) {
        record.insert(u"status"_s, u"completed"_s);
        record.insert(u"stage"_s, u"done"_s);
        record.insert(u"generatedVariantCount"_s, record.value(u"effectiveVariantCount"_s));
        record.insert(u"html"_s, u"<!doctype html><title>made</title>"_s);
        record.insert(u"completedAt"_s, stamp(m_jobEnds.value(id)));
    }
    return ok({{u"version"_s, 1}, {u"job"_s, record}});
}

SarnStandInReply SarnStandInWebAPI::answer(const SarnStandInRequest &request)
{
    const QString &path = request.path;
    const QString &method = request.method;
    if (path.startsWith(u"/storage/"_s)) {
        const QString pathname = path.mid(9);
        if (method != u"PUT"_s || !m_standIn.auth().takeUploadSignature(
                                      pathname, request.query.queryItemValue(u"signature"_s)))
            return SarnStandInReply::error(403, u"The upload address is not valid."_s);
        m_blobs.insert(pathname, request.body);
        return SarnStandInReply::json(200, "{}");
    }
    if (!path.startsWith(u"/api/"_s))
        return SarnStandInReply::error(404, u"No such route."_s);
    const QByteArray bearer = request.header("authorization").mid(7);
    const std::optional<QString> userID = m_standIn.auth().userOfToken(QString::fromUtf8(bearer));
    if (!userID)
        return SarnStandInReply::error(401, u"The session token is not valid."_s);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    static const QRegularExpression itemPath(u"^/api/desktop/my-sarns/([^/]+)(/[a-z-]+)?$"_s);
    static const QRegularExpression libraryPath(u"^/api/library/([^/]+)$"_s);
    static const QRegularExpression jobPath(u"^/api/desktop/generation-jobs/([^/]+)$"_s);

    if (method == u"GET"_s && path == u"/api/desktop/me"_s)
        return account(*userID, request);
    if (method == u"GET"_s && path == u"/api/desktop/my-sarns/sync"_s) {
        QJsonArray items;
        for (const QJsonObject &item : m_items)
            items.append(item);
        return ok({{u"cursor"_s, qint64(m_items.size())},
                   {u"items"_s, items},
                   {u"removedIds"_s, QJsonArray()}});
    }
    if (method == u"POST"_s && path == u"/api/desktop/my-sarns"_s)
        return saveInline(*userID, QString(), body);
    if (const auto match = itemPath.match(path); match.hasMatch()) {
        const QString id = match.captured(1);
        const QString action = match.captured(2);
        if (action.isEmpty() && method == u"PATCH"_s) {
            if (body.contains(u"sarnText"_s))
                return saveInline(*userID, id, body);
            if (!m_items.contains(id))
                return SarnStandInReply::error(404, u"No such item."_s);
            QJsonObject item = m_items.value(id);
            item.insert(u"title"_s, body.value(u"title"_s));
            m_items.insert(id, item);
            return ok({{u"version"_s, 1}, {u"item"_s, item}});
        }
        if (action.isEmpty() && method == u"DELETE"_s) {
            if (m_items.remove(id) == 0)
                return SarnStandInReply::error(404, u"No such item."_s);
            return SarnStandInReply{204, {}, {}, std::nullopt, false};
        }
        if (!m_items.contains(id))
            return SarnStandInReply::error(404, u"No such item."_s);
        if (action == u"/duplicate"_s && method == u"POST"_s) {
            const QString copyID = u"item-"_s + QString::number(m_nextID++);
            QJsonObject copy =
                makeItem(copyID, m_items.value(id).value(u"title"_s).toString() + u" copy"_s);
            m_items.insert(copyID, copy);
            return ok({{u"item"_s, copy}});
        }
        if (action == u"/public-link"_s && method == u"POST"_s) {
            QJsonObject item = m_items.value(id);
            const QString url = m_standIn.baseURL().toString() + u"p/"_s + id;
            item.insert(u"publicUrl"_s, url);
            m_items.insert(id, item);
            return ok({{u"publicSlug"_s, id}, {u"publicUrl"_s, url}, {u"item"_s, item}});
        }
    }
    if (method == u"POST"_s && path == u"/api/library/upload-token"_s) {
        const QString pathname = body.value(u"pathname"_s).toString();
        // Every upload stays inside the caller's own folder.
        if (!pathname.startsWith(u"library/"_s + *userID + u'/') || pathname.contains(u".."_s))
            return SarnStandInReply::error(403, u"That storage path is not yours."_s);
        const QString signature = m_standIn.auth().issueUploadSignature(pathname);
        const QString storage = m_standIn.baseURL().toString() + u"storage/"_s + pathname;
        return ok({{u"uploadUrl"_s, QString(storage + u"?signature="_s + signature)},
                   {u"pathname"_s, pathname},
                   {u"url"_s, storage}});
    }
    if (method == u"POST"_s && path == u"/api/library"_s)
        return commit(*userID, QString(), body);
    if (const auto match = libraryPath.match(path); match.hasMatch() && method == u"PATCH"_s)
        return commit(*userID, match.captured(1), body);
    if (method == u"POST"_s && path == u"/api/desktop/generation-jobs"_s) {
        const QJsonObject value = body.value(u"value"_s).toObject();
        const QString id = u"job-"_s + QString::number(m_nextID++);
        const qint64 now = m_standIn.clock().nowMs();
        const qint64 variants = value.value(u"variantCount"_s).toInteger(1);
        QJsonObject record{{u"id"_s, id},
                           {u"status"_s, u"running"_s},
                           {u"stage"_s, u"generating"_s},
                           {u"prompt"_s, value.value(u"prompt"_s)},
                           {u"requestedVariantCount"_s, variants},
                           {u"effectiveVariantCount"_s, variants},
                           {u"generatedVariantCount"_s, 0},
                           {u"perVariantCost"_s, 4},
                           {u"creditsCharged"_s, 4 * variants},
                           {u"creditsRefunded"_s, 0},
                           {u"createdAt"_s, stamp(now)},
                           {u"updatedAt"_s, stamp(now)},
                           {u"startedAt"_s, stamp(now)}};
        m_jobs.insert(id, record);
        m_jobEnds.insert(id, now + m_jobDurationMs);
        return job(id);
    }
    if (const auto match = jobPath.match(path); match.hasMatch()) {
        if (method == u"GET"_s)
            return job(match.captured(1));
        if (method == u"DELETE"_s) {
            if (m_jobs.remove(match.captured(1)) == 0)
                return SarnStandInReply::error(404, u"No such job."_s);
            return SarnStandInReply{204, {}, {}, std::nullopt, false};
        }
    }
    if (method == u"POST"_s && path == u"/api/desktop/sarn-generator/update"_s) {
        const QString html = u"<!-- updated: "_s + body.value(u"prompt"_s).toString() +
                             u" -->\n"_s + body.value(u"currentCode"_s).toString();
        return ok({{u"html"_s, html}, {u"creditsCharged"_s, 1}});
    }
    if (method == u"POST"_s && path == u"/api/desktop/skill-download-ticket"_s)
        return ok({{u"version"_s, 1},
                   {u"url"_s, u"https://downloads.invalid/skill.zip"_s},
                   {u"expiresAt"_s, stamp(m_standIn.clock().nowMs() + 600'000)},
                   {u"fileName"_s, u"sarn-skill.zip"_s},
                   {u"sizeBytes"_s, 2048}});
    return SarnStandInReply::error(404, u"No such route."_s);
}

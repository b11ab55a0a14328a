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

// Lays one object over another, going down only where both sides hold an object under the same
// key; otherwise the value from over replaces the one in base whole, arrays included. The base is
// taken by value, so the caller's object stays as it was.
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
    , m_library(standIn)
{}

// Returns -1 for a path that holds nothing, which tells it apart from a stored blob of 0 bytes;
// storedBlob() gives empty bytes for both.
qint64 SarnStandInWebAPI::storedBlobSize(const QString &pathname) const
{
    return m_library.hasBlob(pathname) ? m_library.blob(pathname).size() : -1;
}

SarnStandInReply SarnStandInWebAPI::account(const QString &userID,
                                            const SarnStandInRequest &request)
{
    const SarnStandInUser *user = m_standIn.auth().user(userID);
    // A null user still gets a profile, with empty strings. The trim drops the space left over
    // when one of the two names is empty.
    const QJsonObject profile{
        {u"primaryEmail"_s, user ? user->email : QString()},
        {u"displayName"_s,
         user ? QString(user->firstName + u' ' + user->lastName).trimmed() : QString()}};
    // toInt() gives 0 for a limit that is missing or not a number, so those, 0 and negative values
    // all fall back to 8.
    const int limit = request.query.queryItemValue(u"limit"_s).toInt();
    const QJsonObject page =
        m_library.page(userID, limit > 0 ? limit : 8, request.query.queryItemValue(u"cursor"_s));
    qint64 used = 0;
    // items() holds the items of all users together, so each one is checked for its owner. The
    // count covers the user's whole library, not just the page returned beside it.
    for (const QJsonObject &item : m_library.items())
        used += m_library.owns(userID, item.value(u"id"_s).toString()) ? 1 : 0;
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
        {u"library"_s,
         QJsonObject{{u"usedItems"_s, used}, {u"itemLimit"_s, 25}, {u"maxFileSizeMb"_s, 30}}},
        {u"generation"_s,
         QJsonObject{{u"maxVariantsPerGenerate"_s, 4}, {u"maxAssetsPerSarn"_s, 12}}},
        {u"byok"_s,
         QJsonObject{{u"available"_s, false}, {u"hasKey"_s, false}, {u"active"_s, false}}}};
    // Merged last so that the overrides win, and on each request, so a change shows in the next
    // answer. Overriding only freeRemaining with 0 keeps the other credit fields, and
    // totalRemaining stays at 123 because nothing is added up again; override it too if the sum
    // matters.
    account = merged(account, m_accountOverrides);
    return ok({{u"version"_s, 1},
               {u"generatedAt"_s, stamp(m_standIn.clock().nowMs())},
               {u"account"_s, account},
               {u"mySarns"_s, page},
               {u"generationJobs"_s, m_library.jobs(userID)}});
}

// An empty itemID creates an item, any other replaces the document of an item the user owns. The
// record starts afresh from makeItem(), where commit() goes on from the stored one.
SarnStandInReply SarnStandInWebAPI::saveInline(const QString &userID, const QString &itemID,
                                               const QJsonObject &body)
{
    const QString id = itemID.isEmpty() ? m_library.newItemID() : itemID;
    // itemAction() calls this before its own ownership check, so the check has to be made here,
    // ahead of the first setBlob().
    if (!itemID.isEmpty() && !m_library.owns(userID, id))
        return SarnStandInReply::error(404, u"No such item."_s);
    const QString path = u"library/items/"_s + id + u".sarn"_s;
    m_library.setBlob(path, body.value(u"sarnText"_s).toString().toUtf8());
    QJsonObject item = m_library.makeItem(id, body.value(u"title"_s).toString(), path);
    if (body.contains(u"aspectRatio"_s))
        item.insert(u"aspectRatio"_s, body.value(u"aspectRatio"_s));
    // The cover and preview sent with the document are stored and served beside it.
    static const std::pair<QString, QString> media[] = {
        {u"coverImageBase64"_s, u"coverImageUrl"_s}, {u"coverVideoBase64"_s, u"coverVideoUrl"_s}};
    for (const auto &[bytesKey, urlKey] : media) {
        if (!body.value(bytesKey).isString())
            continue;
        // The field name doubles as the end of the storage path: item a1 keeps its cover at
        // library/items/a1-coverImageUrl, apart from its document at library/items/a1.sarn.
        const QString mediaPath = u"library/items/"_s + id + u'-' + urlKey;
        m_library.setBlob(mediaPath,
                          QByteArray::fromBase64(body.value(bytesKey).toString().toLatin1()));
        // The files part is joined on without a slash, so the base address must end in one.
        item.insert(urlKey, QString(m_standIn.baseURL().toString() + u"files/"_s + mediaPath));
    }
    // Put once, after the media fields are in, so the change feed moves a single time and never
    // points at a half-filled record.
    m_library.put(userID, item);
    return ok({{u"version"_s, 1}, {u"item"_s, item}});
}

// Last step of a direct upload: turns blobs already in storage into an item. The checks all come
// before newItemID() and put(), so a refused commit uses up no id and leaves the library
// unchanged.
SarnStandInReply SarnStandInWebAPI::commit(const QString &userID, const QString &itemID,
                                           const QJsonObject &body)
{
    // The closing slash matters: for user u1 the prefix is library/u1/, which library/u12/x does
    // not match.
    const QString prefix = u"library/"_s + userID + u'/';
    const QString blob = body.value(u"sarnBlobPath"_s).toString();
    if (!blob.startsWith(prefix) || !m_library.hasBlob(blob))
        return SarnStandInReply::error(400, u"The document was not uploaded."_s);
    // Only an id that belongs to another user is refused. An id the library does not know passes
    // and becomes a new item under that id, whereas saveInline() answers 404 for it.
    if (!itemID.isEmpty() && m_library.items().contains(itemID) && !m_library.owns(userID, itemID))
        return SarnStandInReply::error(404, u"No such item."_s);
    // The cover and preview the save uploaded beside the document become the item's media.
    static const std::pair<QString, QString> media[] = {{u"coverImagePath"_s, u"coverImageUrl"_s},
                                                        {u"coverVideoPath"_s, u"coverVideoUrl"_s}};
    for (const auto &[pathKey, urlKey] : media) {
        const QString path = body.value(pathKey).toString();
        // A media key may be left out, but once present it must name an uploaded blob: null or an
        // empty string fails the prefix test and gives 400.
        if (body.contains(pathKey) && (!path.startsWith(prefix) || !m_library.hasBlob(path)))
            return SarnStandInReply::error(400, u"The cover media was not uploaded."_s);
    }
    const QString id = itemID.isEmpty() ? m_library.newItemID() : itemID;
    // An existing record is carried on, so fields such as publicUrl survive a new document. The
    // title in the body is used only when the record is new.
    QJsonObject item = m_library.items().value(
        id, m_library.makeItem(id, body.value(u"title"_s).toString(), blob));
    // Needed for an existing record, which still points at the blob of its previous save.
    item.insert(u"sarnUrl"_s, QString(m_standIn.baseURL().toString() + u"files/"_s + blob));
    for (const auto &[pathKey, urlKey] : media) {
        if (body.contains(pathKey))
            item.insert(urlKey, QString(m_standIn.baseURL().toString() + u"files/"_s +
                                        body.value(pathKey).toString()));
    }
    // Only a number is taken; null or a string leaves the stored ratio alone.
    if (body.value(u"aspectRatio"_s).isDouble())
        item.insert(u"aspectRatio"_s, body.value(u"aspectRatio"_s));
    item.insert(u"updatedAt"_s, stamp(m_standIn.clock().nowMs()));
    m_library.put(userID, item);
    return ok({{u"id"_s, id}, {u"url"_s, item.value(u"openUrl"_s)}});
}

// Takes no user, since the page is open to anyone. An item counts as published once its record has
// a publicUrl, which the public-link action sets; an unknown id gives an empty record and so the
// same 404.
SarnStandInReply SarnStandInWebAPI::publicPage(const QString &itemID) const
{
    const QJsonObject item = m_library.items().value(itemID);
    if (!item.contains(u"publicUrl"_s))
        return SarnStandInReply::error(404, u"No such public Sarn."_s);
    // Titles are free text placed in markup, so a < becomes &lt;. The addresses below are escaped
    // as well because they stand inside double-quoted attributes.
    const QString title = item.value(u"title"_s).toString().toHtmlEscaped();
    QString page = u"<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>"_s +
                   title + u"</title></head>\n<body><h1>"_s + title + u"</h1>\n"_s;
    if (const QString cover = item.value(u"coverImageUrl"_s).toString(); !cover.isEmpty())
        page += u"<img alt=\"\" src=\""_s + cover.toHtmlEscaped() + u"\">\n"_s;
    page += u"<p><a href=\""_s + item.value(u"sarnUrl"_s).toString().toHtmlEscaped() +
            u"\">Download the .sarn</a></p>\n</body></html>\n"_s;
    return SarnStandInReply{
        200, page.toUtf8(), {{"content-type", "text/html; charset=utf-8"}}, std::nullopt, false};
}

SarnStandInReply SarnStandInWebAPI::job(const QString &userID, const QString &id)
{
    const std::optional<QJsonObject> record = m_library.job(userID, id);
    if (!record)
        return SarnStandInReply::error(404, u"No such job."_s);
    return ok({{u"version"_s, 1}, {u"job"_s, *record}});
}

// The action is empty for the item itself, or carries its leading slash, as in /duplicate. Pairs
// of action and method that no branch takes end in the 404 at the bottom.
SarnStandInReply SarnStandInWebAPI::itemAction(const QString &userID, const QString &id,
                                               const QString &action, const QString &method,
                                               const QJsonObject &body)
{
    // Has to come before the rename branch, which has the same empty action and method: a PATCH
    // with sarnText replaces the document, one without it changes the title.
    if (action.isEmpty() && method == u"PATCH"_s && body.contains(u"sarnText"_s))
        return saveInline(userID, id, body);
    if (!m_library.owns(userID, id))
        return SarnStandInReply::error(404, u"No such item."_s);
    if (action.isEmpty() && method == u"PATCH"_s) {
        QJsonObject item = m_library.items().value(id);
        item.insert(u"title"_s, body.value(u"title"_s));
        item.insert(u"updatedAt"_s, stamp(m_standIn.clock().nowMs()));
        m_library.put(userID, item);
        return ok({{u"version"_s, 1}, {u"item"_s, item}});
    }
    if (action.isEmpty() && method == u"DELETE"_s) {
        // The result can be ignored because ownership was checked above.
        m_library.remove(userID, id);
        return SarnStandInReply{204, {}, {}, std::nullopt, false};
    }
    if (action == u"/duplicate"_s && method == u"POST"_s) {
        const QJsonObject original = m_library.items().value(id);
        const QString copyID = m_library.newItemID();
        const QString path = u"library/items/"_s + copyID + u".sarn"_s;
        // Turns the document's address back into its storage path by cutting the base address and
        // the 6 characters of "files/": with a base of 23 characters, 29 are dropped. This relies
        // on sarnUrl being built exactly as commit() builds it.
        const QString source =
            original.value(u"sarnUrl"_s).toString().mid(m_standIn.baseURL().toString().size() + 6);
        // The bytes go under the copy's own path, so a later inline save of the original does not
        // change the copy.
        m_library.setBlob(path, m_library.blob(source));
        QJsonObject copy =
            m_library.makeItem(copyID, original.value(u"title"_s).toString() + u" copy"_s, path);
        // The cover is shared by address, not copied. The publicUrl is not carried over, so
        // duplicating a published item does not publish the copy.
        for (const QString &key : {u"coverImageUrl"_s, u"aspectRatio"_s, u"coverBlurDataUrl"_s}) {
            if (original.contains(key))
                copy.insert(key, original.value(key));
        }
        m_library.put(userID, copy);
        return ok({{u"item"_s, copy}});
    }
    if (action == u"/public-link"_s && method == u"POST"_s) {
        QJsonObject item = m_library.items().value(id);
        // The item's id serves as the slug, which is what the /p/ route looks up, so publishing
        // again gives the same address.
        const QString url = m_standIn.baseURL().toString() + u"p/"_s + id;
        item.insert(u"publicUrl"_s, url);
        m_library.put(userID, item);
        return ok({{u"publicSlug"_s, id}, {u"publicUrl"_s, url}, {u"item"_s, item}});
    }
    return SarnStandInReply::error(404, u"No such route."_s);
}

// Routes are tried from top to bottom and the first match answers, so their order is part of the
// behaviour. Uploads are let in by their signature instead of a session token, which is why they
// are handled before the token check.
SarnStandInReply SarnStandInWebAPI::answer(const SarnStandInRequest &request)
{
    const QString &path = request.path;
    const QString &method = request.method;
    if (path.startsWith(u"/storage/"_s)) {
        // 9 is the length of "/storage/"; the files route likewise cuts 7 and the public page 3.
        // What remains is the blob's key or the item's id.
        const QString pathname = path.mid(9);
        // The method is tested first, so a request that is not a PUT never reaches
        // takeUploadSignature().
        if (method != u"PUT"_s || !m_standIn.auth().takeUploadSignature(
                                      pathname, request.query.queryItemValue(u"signature"_s)))
            return SarnStandInReply::error(403, u"The upload address is not valid."_s);
        m_library.setBlob(pathname, request.body);
        return SarnStandInReply::json(200, "{}");
    }
    // The library's documents, fetched like any public file.
    if (path.startsWith(u"/files/"_s)) {
        const QString pathname = path.mid(7);
        if (method != u"GET"_s || !m_library.hasBlob(pathname))
            return SarnStandInReply::error(404, u"No such file."_s);
        return SarnStandInReply{200,
                                m_library.blob(pathname),
                                {{"content-type", "application/octet-stream"}},
                                std::nullopt,
                                false};
    }
    // A published item's public page, as anyone with the link opens it.
    if (path.startsWith(u"/p/"_s) && method == u"GET"_s)
        return publicPage(path.mid(3));
    if (!path.startsWith(u"/api/"_s))
        return SarnStandInReply::error(404, u"No such route."_s);
    // Skips the 7 characters of "Bearer ". A missing header leaves an empty token.
    const QByteArray bearer = request.header("authorization").mid(7);
    const std::optional<QString> userID = m_standIn.auth().userOfToken(QString::fromUtf8(bearer));
    if (!userID)
        return SarnStandInReply::error(401, u"The session token is not valid."_s);
    // A body that is empty, malformed or not an object becomes an empty object, so handlers see
    // missing fields instead of a parse error.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // For /api/desktop/my-sarns/a1/duplicate the captures are a1 and /duplicate; without an action
    // the second is empty.
    static const QRegularExpression itemPath(u"^/api/desktop/my-sarns/([^/]+)(/[a-z-]+)?$"_s);
    static const QRegularExpression libraryPath(u"^/api/library/([^/]+)$"_s);
    static const QRegularExpression jobPath(u"^/api/desktop/generation-jobs/([^/]+)$"_s);

    if (method == u"GET"_s && path == u"/api/desktop/me"_s)
        return account(*userID, request);
    // Must stay above the itemPath match, which would otherwise take "sync" for an item id.
    if (method == u"GET"_s && path == u"/api/desktop/my-sarns/sync"_s) {
        const int limit = request.query.queryItemValue(u"limit"_s).toInt();
        // The limit falls back to 80, and a cursor that is missing or not a number reads as 0.
        return ok(m_library.sync(*userID, limit > 0 ? limit : 80,
                                 request.query.queryItemValue(u"cursor"_s).toLongLong()));
    }
    if (method == u"POST"_s && path == u"/api/desktop/my-sarns"_s)
        return saveInline(*userID, QString(), body);
    // Taken for any method, so a matching path never reaches the routes below.
    if (const auto match = itemPath.match(path); match.hasMatch())
        return itemAction(*userID, match.captured(1), match.captured(2), method, body);
    if (method == u"POST"_s && path == u"/api/library/upload-token"_s) {
        const QString pathname = body.value(u"pathname"_s).toString();
        // Every upload stays inside the caller's own folder.
        if (!pathname.startsWith(u"library/"_s + *userID + u'/') || pathname.contains(u".."_s))
            return SarnStandInReply::error(403, u"That storage path is not yours."_s);
        // The signature is issued for this exact pathname; the storage route cuts its prefix, gets
        // the same name back and hands both over to be matched.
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
        const QJsonObject record = m_library.createJob(*userID, body.value(u"value"_s).toObject());
        return ok({{u"version"_s, 1}, {u"job"_s, record}});
    }
    // Methods other than GET and DELETE fall through to the final 404.
    if (const auto match = jobPath.match(path); match.hasMatch()) {
        if (method == u"GET"_s)
            return job(*userID, match.captured(1));
        if (method == u"DELETE"_s) {
            if (!m_library.removeJob(*userID, match.captured(1)))
                return SarnStandInReply::error(404, u"No such job."_s);
            return SarnStandInReply{204, {}, {}, std::nullopt, false};
        }
    }
    if (method == u"POST"_s && path == u"/api/desktop/sarn-generator/update"_s) {
        // The result is predictable: the prompt in an HTML comment, then the code as it was sent.
        // The charge of 1 equals the default costUpdate but is not taken off the account's
        // credits, which change only through the overrides.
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

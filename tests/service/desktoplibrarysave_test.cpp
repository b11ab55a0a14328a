/*
 * Drives the account client's saveMySarn against a local service that logs requests and can be
 * given scripted replies, and checks both the outcome and the requests made. Two roads come up:
 * the upload one asks for the account, gets a ticket for each file, puts the file into storage,
 * commits and renames, while the inline one posts document and cover in a single JSON body. The
 * fixture starts a save, waits for its outcome and then reads the request log. That log grows
 * until clearLog(), so tests that check a later save's requests empty it first.
 */
#include "support/loopbackhttpserver.h"
#include "support/servicestandin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;
using Kind = SarnDesktopAccountError::Kind;

namespace desktoplibrarysave_test {

class DesktopLibrarySave : public sarn::test::ServiceStandInTest
{
protected:
    // The callback takes input by reference, which holds because run hands back the outcome before
    // this method returns and its parameter goes away. Tests look at the optional first and at
    // ok() second: an empty optional means no outcome at all, a filled one may still carry an
    // error.
    std::optional<SarnDesktopResult<SarnDesktopMySarnMutationResponse>>
    save(SarnDesktopSaveInput input)
    {
        return run<SarnDesktopMySarnMutationResponse>(
            [&](auto done) { client().saveMySarn(input, m_token, &m_context, done); }, 60000);
    }
    // Without an itemID the save adds a new item; a test that wants an update sets one afterwards.
    // The title is checked again later in the heading of the public page.
    static SarnDesktopSaveInput input(QByteArray document)
    {
        SarnDesktopSaveInput made;
        made.title = u"Waves"_s;
        made.document = SarnDesktopSaveDocument::fromBytes(std::move(document));
        return made;
    }
    // Gives the log as "METHOD path" in the order of arrival, so that one comparison covers which
    // requests were made, their order and that there were no others.
    QStringList steps() const
    {
        QStringList made;
        for (const SarnStandInRequest &request : m_standIn.requests()) {
            QString path = request.path;
            // The client picks a fresh UUID as the folder of a new item, so the expected lists
            // can't name it. Query strings are left out as well and need a check of their own.
            path.replace(QRegularExpression(
                             u"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s),
                         u"<uuid>"_s);
            made.append(request.method + u' ' + path);
        }
        return made;
    }
    // What a plain GET of the address answers: its status and body.
    std::pair<int, QByteArray> fetch(const QString &address)
    {
        QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(address)));
        sarn::test::waitUntil([&] { return reply->isFinished(); }, 20000);
        // Without an HTTP answer the attribute is an invalid QVariant, which converts to 0 and so
        // matches none of the expected statuses.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return {status, body};
    }
    // Takes the last match, so after several saves it is the newest body that counts. The path is
    // a pattern that has to fit the whole request path: "/api/library" does not find
    // "/api/library/upload-token".
    QJsonObject bodyOf(const QString &method, const QString &path) const
    {
        const auto found = m_standIn.requests(method, path);
        // With no such request, or a body that is not an object, the caller gets an empty object
        // and its comparisons fail instead of reading past an empty list.
        return found.isEmpty() ? QJsonObject()
                               : QJsonDocument::fromJson(found.last().body).object();
    }
};

TEST_F(DesktopLibrarySave, uploadsThenCommitsAndRenamesANewItem)
{
    SarnDesktopSaveInput made = input(R"({"doc":true})");
    // Capitals and a parameter in the type must not keep the client from seeing a PNG: the file is
    // still stored under the name cover.png.
    made.coverImage = SarnDesktopUploadMedia{"png-bytes", u"image/PNG; charset=x"_s};
    made.coverVideo = SarnDesktopUploadMedia{"webm-bytes", u"video/webm"_s};
    made.aspectRatio = 1.5;
    const auto result = save(made);
    ASSERT_TRUE(result && result->ok()) << result->error().errorDescription().toStdString();
    // Each file gets its own ticket right before its PUT, the document going first. The commit
    // follows the last PUT, so it never names a file that is not stored yet, and the rename needs
    // the id that the commit answers. That id is compared as it is, so it must not have the UUID
    // shape that steps() replaces.
    EXPECT_EQ(steps(), (QStringList{
                           u"GET /api/desktop/me"_s,
                           u"POST /api/library/upload-token"_s,
                           u"PUT /storage/library/user_ada/<uuid>/source.sarn"_s,
                           u"POST /api/library/upload-token"_s,
                           u"PUT /storage/library/user_ada/<uuid>/cover.png"_s,
                           u"POST /api/library/upload-token"_s,
                           u"PUT /storage/library/user_ada/<uuid>/cover.webm"_s,
                           u"POST /api/library"_s,
                           u"PATCH /api/desktop/my-sarns/"_s + result->value().item.id,
                       }));
    EXPECT_EQ(m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s)[0].query.toString(), u"limit=1"_s);
    // The cover keeps its type as given; storage gets neither the token nor accept.
    const auto puts = m_standIn.requests(u"PUT"_s, u".*"_s);
    EXPECT_EQ(puts[1].header("content-type"), "image/PNG; charset=x");
    EXPECT_EQ(puts[0].body, R"({"doc":true})");
    const QJsonObject commit = bodyOf(u"POST"_s, u"/api/library"_s);
    // "/source.sarn" has 12 characters; without them the folder shared by all three files is left.
    const QString folder = commit.value(u"sarnBlobPath"_s).toString().chopped(12);
    EXPECT_TRUE(folder.startsWith(u"library/user_ada/"_s));
    // "library/user_ada/" has 17 characters and a UUID written with hyphens has 36, so nothing
    // else may stand in the folder's path.
    EXPECT_EQ(folder.size(), 17 + 36) << folder.toStdString();
    EXPECT_EQ(commit.value(u"coverImagePath"_s).toString(), folder + u"/cover.png"_s);
    EXPECT_EQ(commit.value(u"coverVideoPath"_s).toString(), folder + u"/cover.webm"_s);
    // Counts the document's bytes alone, {"doc":true} being 12; the 9 and 10 bytes of the covers
    // are not added.
    EXPECT_EQ(commit.value(u"sizeBytes"_s).toInteger(), 12);
    EXPECT_EQ(commit.value(u"aspectRatio"_s).toDouble(), 1.5);
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u'\n').toStdString();

    // The item shows what was uploaded for it, as the library lists it.
    const SarnDesktopLibraryItem &item = result->value().item;
    // Both addresses are dereferenced below, so the test has to stop here if one is missing.
    ASSERT_TRUE(item.coverImageUrl && item.coverVideoUrl);
    EXPECT_EQ(fetch(*item.coverImageUrl), std::pair(200, QByteArray("png-bytes")));
    EXPECT_EQ(fetch(*item.coverVideoUrl), std::pair(200, QByteArray("webm-bytes")));
    EXPECT_EQ(item.aspectRatio, 1.5);

    // Its public address leads nowhere until it is published, then to its page.
    const QString page = m_standIn.baseURL().toString() + u"p/"_s + item.id;
    EXPECT_EQ(fetch(page).first, 404);
    // Creating the link is what publishes the item: the same address that just answered 404 gives
    // the page afterwards.
    const auto link = run<SarnDesktopPublicLinkResponse>(
        [&](auto done) { client().createPublicLink(m_token, item.id, &m_context, done); });
    ASSERT_TRUE(link && link->ok());
    EXPECT_EQ(link->value().publicUrl, page);
    const auto [status, html] = fetch(page);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(html.contains("<h1>Waves</h1>")) << html.toStdString();
    EXPECT_TRUE(html.contains(item.coverImageUrl->toUtf8())) << html.toStdString();
}

// An update differs from a new item in two places: the folder is named after the item's id instead
// of a fresh UUID, and the commit is a PATCH of that item instead of a POST.
TEST_F(DesktopLibrarySave, updatesAnItemInItsOwnFolder)
{
    ASSERT_TRUE(save(input("{}"))->ok());
    // The first key is the item just saved only while the service holds no other.
    const QString id = m_standIn.webAPI().items().firstKey();
    // Drops the first save's requests but not the stored item, so index 0 below is the PUT of the
    // update.
    m_standIn.clearLog();
    SarnDesktopSaveInput made = input(R"({"v":2})");
    made.itemID = id;
    ASSERT_TRUE(save(made)->ok());
    EXPECT_EQ(m_standIn.requests(u"PUT"_s, u".*"_s)[0].path,
              u"/storage/library/user_ada/"_s + id + u"/source.sarn"_s);
    EXPECT_EQ(m_standIn.requests(u"PATCH"_s, u"/api/library/"_s + id).size(), 1);
    // The rename follows an update just as it follows a new item, as a second PATCH on another
    // path.
    EXPECT_EQ(m_standIn.requests(u"PATCH"_s, u"/api/desktop/my-sarns/"_s + id).size(), 1);
}

TEST_F(DesktopLibrarySave, savesADocumentOfExactlyTheLimitAndRefusesOneByteMoreUnsent)
{
    // A run of letters between two quotes is one JSON string, so the document is valid JSON and
    // has exactly the limit's size.
    QByteArray document(SarnDesktopAccountClient::documentSizeLimit, 'a');
    document[0] = '"';
    document[document.size() - 1] = '"';
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(document);
    // Closing writes out what is still buffered, and the client then opens the file by name. The
    // file is removed together with its QTemporaryFile object, which therefore has to outlive the
    // save.
    file.close();
    SarnDesktopSaveInput made = input({});
    made.document = SarnDesktopSaveDocument::fromFile(file.fileName());
    const auto saved = save(made);
    ASSERT_TRUE(saved && saved->ok()) << saved->error().errorDescription().toStdString();
    // The folder is random, so the commit's body is the place to learn where the document was
    // stored.
    const QString blob = bodyOf(u"POST"_s, u"/api/library"_s).value(u"sarnBlobPath"_s).toString();
    EXPECT_EQ(m_standIn.webAPI().storedBlobSize(blob), SarnDesktopAccountClient::documentSizeLimit);

    m_standIn.clearLog();
    // A space after a JSON value is allowed, so the text stays valid and its size is the one thing
    // that can get it refused. This time it comes from bytes instead of a file.
    document.append(' ');
    const auto refused = save(input(document));
    ASSERT_TRUE(refused && !refused->ok());
    // The client makes up this 413 itself, so that callers can treat it like the service's own
    // refusal. No service was asked, hence no message from one.
    EXPECT_EQ(refused->error().status(), 413);
    EXPECT_TRUE(refused->error().isSarnFileTooLarge());
    EXPECT_FALSE(refused->error().message().has_value());
    // Fixed, for what must not happen: a request for the refused document would come meanwhile.
    sarn::test::runEventLoop(100);
    EXPECT_TRUE(m_standIn.requests().isEmpty());
}

TEST_F(DesktopLibrarySave, goesInlineWithBase64CoversWhenNoUploadIsOffered)
{
    // The 501 says that the service offers no uploads. The client takes it as a reason to go
    // inline, not as a failure of the save.
    m_standIn.script(u"POST"_s, u"/api/library/upload-token"_s, SarnStandInReply::json(501, ""));
    // In a raw string the escape stays six plain characters. Had the document been parsed and
    // written again on its way, it could come out as a single letter; the check below wants the
    // same text back.
    SarnDesktopSaveInput made = input(R"({"q":"\u00e9"})");
    made.coverImage = SarnDesktopUploadMedia{"\x01\x02\x03\xff", u"image/jpeg"_s};
    const auto result = save(made);
    ASSERT_TRUE(result && result->ok()) << result->error().errorDescription().toStdString();
    // No rename follows, as the inline body already carries the title.
    EXPECT_EQ(steps(), (QStringList{u"GET /api/desktop/me"_s, u"POST /api/library/upload-token"_s,
                                    u"POST /api/desktop/my-sarns"_s}));
    const QJsonObject body = bodyOf(u"POST"_s, u"/api/desktop/my-sarns"_s);
    // QJsonObject sorts its keys, hence the alphabetical order. The list is complete: a save
    // without a video must not send empty fields for one.
    EXPECT_EQ(body.keys(), (QStringList{u"coverImageBase64"_s, u"coverImageContentType"_s,
                                        u"sarnText"_s, u"title"_s}));
    EXPECT_EQ(body.value(u"sarnText"_s).toString(), uR"({"q":"\u00e9"})"_s);
    // The bytes 01 02 03 become "AQID" and the lone ff becomes "/w==". As ff can't occur in UTF-8,
    // a cover handled as text would not give this result.
    EXPECT_EQ(body.value(u"coverImageBase64"_s).toString(), u"AQID/w=="_s);
}

// A GIF cover decides the road before the first request: neither the account nor a ticket is asked
// for.
TEST_F(DesktopLibrarySave, sendsACoverOfAnotherTypeInlineBeforeUploadingAnything)
{
    SarnDesktopSaveInput made = input("{}");
    made.coverImage = SarnDesktopUploadMedia{"GIF89a", u"image/gif"_s};
    ASSERT_TRUE(save(made)->ok());
    // No stored document is left behind by a save that goes another way.
    EXPECT_EQ(steps(), QStringList{u"POST /api/desktop/my-sarns"_s});
    EXPECT_EQ(bodyOf(u"POST"_s, u"/api/desktop/my-sarns"_s).value(u"coverImageContentType"_s),
              u"image/gif"_s);
}

// A missing header map and an empty one mean different things: without a map the PUT names the
// media's own type, with an empty one it names none.
TEST_F(DesktopLibrarySave, putsExactlyTheTicketsHeadersOrElseTheContentType)
{
    const QString pattern = u"/api/library/upload-token"_s;
    // The stand-in's own ticket carries no header map: the PUT says the media's type.
    ASSERT_TRUE(save(input("{}"))->ok());
    EXPECT_EQ(m_standIn.requests(u"PUT"_s, u".*"_s)[0].header("content-type"), "application/json");
    m_standIn.clearLog();
    // This is plain http on the service's own host and port, which the client accepts as a place
    // for uploads.
    const QString storage = m_standIn.baseURL().toString() + u"storage/elsewhere"_s;
    m_standIn.script(
        u"POST"_s, pattern,
        SarnStandInReply::json(200, QJsonDocument(QJsonObject{{u"uploadUrl"_s, storage},
                                                              {u"headers"_s, QJsonObject()}})
                                        .toJson()));
    m_standIn.script(u"PUT"_s, u"/storage/elsewhere"_s, SarnStandInReply::json(200, "{}"));
    // The id in this answer is where the rename goes next, so the scripted PATCH below has to use
    // the same one.
    m_standIn.script(u"POST"_s, u"/api/library"_s,
                     SarnStandInReply::json(200, R"({"id":"item-x"})"));
    m_standIn.script(u"PATCH"_s, u"/api/desktop/my-sarns/item-x"_s,
                     SarnStandInReply::json(200, R"({"item":{"id":"item-x","title":"Waves",
                         "sarnUrl":"s","openUrl":"o","createdAt":"","updatedAt":""}})"));
    ASSERT_TRUE(save(input("{}"))->ok());
    const auto puts = m_standIn.requests(u"PUT"_s, u"/storage/elsewhere"_s);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_FALSE(puts[0].headers.contains("content-type"));
}

// Covers a failure on either side of the commit: before it nothing is added to the library, after
// it the item exists although the save reports an error.
TEST_F(DesktopLibrarySave, failsWithStoragesRefusalAndWithTheRenamesAfterTheCommit)
{
    m_standIn.script(u"PUT"_s, u"/storage/.*"_s,
                     SarnStandInReply::error(403, u"Signature expired."_s));
    auto result = save(input("{}"));
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().status(), 403);
    EXPECT_EQ(result->error().errorDescription(), u"Signature expired."_s);
    // A refused PUT ends the save. It neither commits a document that storage lacks nor falls back
    // to the inline road.
    EXPECT_TRUE(m_standIn.requests(u"POST"_s, u"/api/library"_s).isEmpty());

    // The document is stored once the commit answered: the failure says under which item, so
    // a retry updates it instead of adding a second one.
    m_standIn.script(u"PATCH"_s, u"/api/desktop/my-sarns/.*"_s,
                     SarnStandInReply::error(500, u"Rename failed."_s));
    // The scripted 403 was used up by the first save, so this one gets through upload and commit
    // and fails at the rename.
    result = save(input("{}"));
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().errorDescription(), u"Rename failed."_s);
    ASSERT_TRUE(result->error().storedItemID().has_value());
    EXPECT_TRUE(m_standIn.webAPI().items().contains(*result->error().storedItemID()));
}

TEST_F(DesktopLibrarySave, takesAnUploadAddressInTheClearAsNoUpload)
{
    m_standIn.script(
        u"POST"_s, u"/api/library/upload-token"_s,
        SarnStandInReply::json(200, R"({"uploadUrl":"http://storage.example.com/x"})"));
    // The save still succeeds, and the list below has no PUT: the ticket is dropped and the
    // document travels inline.
    ASSERT_TRUE(save(input("{}"))->ok());
    EXPECT_EQ(steps(), (QStringList{u"GET /api/desktop/me"_s, u"POST /api/library/upload-token"_s,
                                    u"POST /api/desktop/my-sarns"_s}));
}

// A ticket from a hostile service names where the document goes: this computer or the local
// network over plain http is no upload (the save goes inline, to the service itself), an https
// address is reached only through the checked road (none here: the save fails, saying so), and
// of the ticket's headers only those of the upload protocol are sent.
TEST_F(DesktopLibrarySave, sendsTheDocumentOnlyWhereUploadsGoAndOnlyTheUploadsHeaders)
{
    // Both servers answer 200, so an upload that did reach them would pass for a success; it is
    // their connection counts that tell.
    sarn::test::LoopbackHttpServer elsewhere([](const sarn::test::HttpExchange &) {
        return sarn::test::HttpReply{200, "{}"};
    });
    sarn::test::LoopbackHttpServer secondLoopback(
        [](const sarn::test::HttpExchange &) {
            return sarn::test::HttpReply{200, "{}"};
        },
        QHostAddress(u"127.0.0.2"_s));
    ASSERT_TRUE(elsewhere.isListening());
    ASSERT_TRUE(secondLoopback.isListening());
    const QString port = QString::number(elsewhere.port());
    const struct
    {
        QString uploadUrl;
        // True when the ticket is ignored and the save succeeds inline, false when the save has to
        // fail.
        bool goesInline;
    } cases[] = {
        {u"http://127.0.0.2:%1/storage/x"_s.arg(secondLoopback.port()), true},
        {u"http://localhost:"_s + port + u"/storage/x"_s, true},
        {u"http://127.0.0.1:"_s + port + u"/storage/x"_s, true},
        {u"http://[::1]:"_s + port + u"/storage/x"_s, true},
        {u"ftp://127.0.0.1:"_s + port + u"/x"_s, true},
        {u"https://uploads.example.test:"_s + port + u"/x"_s, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.uploadUrl.toStdString());
        // Leaves just this row's requests for steps() to compare.
        m_standIn.clearLog();
        m_standIn.script(
            u"POST"_s, u"/api/library/upload-token"_s,
            SarnStandInReply::json(200, QJsonDocument(QJsonObject{
                                                          {u"uploadUrl"_s, row.uploadUrl},
                                                      })
                                            .toJson()));
        const auto result = save(input(R"({"secret":true})"));
        ASSERT_TRUE(result);
        if (row.goesInline) {
            ASSERT_TRUE(result->ok()) << result->error().errorDescription().toStdString();
            EXPECT_EQ(steps(),
                      (QStringList{u"GET /api/desktop/me"_s, u"POST /api/library/upload-token"_s,
                                   u"POST /api/desktop/my-sarns"_s}));
        } else {
            ASSERT_FALSE(result->ok());
            // The text has to say that the address was refused, so this can't be mistaken for some
            // other failure of the save.
            EXPECT_TRUE(result->error().errorDescription().contains(u"refused"_s))
                << result->error().errorDescription().toStdString();
        }
    }
    // Counts connections over all rows and not requests, so even one that was opened and never
    // used would show.
    EXPECT_EQ(elsewhere.connections(), 0);
    EXPECT_EQ(secondLoopback.connections(), 0);

    m_standIn.clearLog();
    const QString storage = m_standIn.baseURL().toString() + u"storage/elsewhere"_s;
    // Three of these must vanish, Host must give way to the real address, and the last two must
    // arrive as given.
    const QJsonObject headers{{u"Authorization"_s, u"Bearer not-yours"_s},
                              {u"Cookie"_s, u"session=stolen"_s},
                              {u"Host"_s, u"evil.example"_s},
                              {u"x-sarn-desktop-key"_s, u"k"_s},
                              {u"Content-Type"_s, u"application/x-sarn"_s},
                              {u"x-amz-meta-owner"_s, u"ada"_s}};
    m_standIn.script(
        u"POST"_s, u"/api/library/upload-token"_s,
        SarnStandInReply::json(
            200, QJsonDocument(QJsonObject{{u"uploadUrl"_s, storage}, {u"headers"_s, headers}})
                     .toJson()));
    m_standIn.script(u"PUT"_s, u"/storage/elsewhere"_s, SarnStandInReply::json(200, "{}"));
    m_standIn.script(u"POST"_s, u"/api/library"_s,
                     SarnStandInReply::json(200, R"({"id":"item-x"})"));
    m_standIn.script(u"PATCH"_s, u"/api/desktop/my-sarns/item-x"_s,
                     SarnStandInReply::json(200, R"({"item":{"id":"item-x","title":"Waves",
                         "sarnUrl":"s","openUrl":"o","createdAt":"","updatedAt":""}})"));
    const auto saved = save(input("{}"));
    ASSERT_TRUE(saved && saved->ok()) << saved->error().errorDescription().toStdString();
    const auto puts = m_standIn.requests(u"PUT"_s, u"/storage/elsewhere"_s);
    ASSERT_EQ(puts.size(), 1);
    // Rules out the ticket's value and the client's own token alike: storage gets no authorization
    // header at all.
    EXPECT_FALSE(puts[0].headers.contains("authorization"));
    EXPECT_FALSE(puts[0].headers.contains("cookie"));
    EXPECT_FALSE(puts[0].headers.contains("x-sarn-desktop-key"));
    EXPECT_EQ(puts[0].header("host"), "127.0.0.1:" + QByteArray::number(m_standIn.port()));
    // The ticket's type wins over the application/json that a document is sent with otherwise.
    EXPECT_EQ(puts[0].header("content-type"), "application/x-sarn");
    EXPECT_EQ(puts[0].header("x-amz-meta-owner"), "ada");
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u'\n').toStdString();
}

} // namespace desktoplibrarysave_test

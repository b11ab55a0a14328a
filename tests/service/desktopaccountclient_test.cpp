#include "support/servicestandin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Kind = SarnDesktopAccountError::Kind;

namespace desktopaccountclient_test {

class DesktopAccountClient : public sarn::test::ServiceStandInTest
{
protected:
    // Every token a call was refused with, as the sign-in client hears of it.
    struct HeardRefusals final : SarnBearerTokenRefusals
    {
        // Appends without removing repeats, so a refusal reported twice for one call shows up in
        // the count.
        void bearerTokenRefused(const QString &token) override { tokens.append(token); }
        QStringList tokens;
    };
    // Builds a new client per call. The tests use it as a temporary that is destroyed once the
    // operation has started, so an operation must carry whatever it needs until its answer
    // arrives. The endpoint holds a plain pointer to m_refusals, which the fixture keeps alive for
    // the whole test.
    SarnDesktopAccountClient client()
    {
        SarnDesktopServiceEndpoint hearing = endpoint();
        hearing.refusals = &m_refusals;
        return SarnDesktopAccountClient(hearing);
    }
    std::optional<SarnDesktopResult<SarnDesktopAccountResponse>>
    fetch(int limit = 8, std::optional<QString> cursor = {})
    {
        // The optional is empty when no answer came, so callers test the optional before they test
        // ok().
        return run<SarnDesktopAccountResponse>(
            [&](auto done) { client().fetchAccount(m_token, limit, cursor, &m_context, done); });
    }
    QJsonObject bodyOf(const SarnStandInRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }
    // The error one operation ends in; none for a success.
    template<class Record, class Start>
    std::optional<SarnDesktopAccountError> errorOf(Start start)
    {
        const auto result = run<Record>(start);
        if (!result) {
            // An empty optional means success to the callers, so a missing answer must not return
            // one. The failure is recorded and some error is returned, which stops the caller from
            // taking silence for success.
            ADD_FAILURE() << "no answer";
            return SarnDesktopAccountError::missingToken();
        }
        return result->ok() ? std::nullopt : std::optional(result->error());
    }

    // Keeps its tokens across the calls of one test. The loop over all operations empties it after
    // each operation.
    HeardRefusals m_refusals;
};

// One scripted answer and what the client must make of it. The flag is separate from the kind
// because a Server error may or may not mean that the saved file was too large.
struct RefusalCase
{
    int status;
    QByteArray body;
    Kind kind;
    QString description;
    bool tooLarge;
};

TEST_F(DesktopAccountClient, turnsEveryRefusalIntoItsErrorAndText)
{
    // The client's own text for a file over the limit. It is expected for status 413 unless the
    // service's message concerns a cover.
    const QString tooLarge =
        u"This Sarn is too large to save to My Sarns because the embedded assets put the .sarn "
        u"over the 30 MB limit. Try a smaller video/audio file or remove some assets."_s;
    // Status 413 splits in two. Messages about a cover image or cover video keep the service's
    // words and leave the flag unset, while an empty body or "Payload too large" gives the fixed
    // text and sets it. The rows for 299 and 300 pin the edge of success: 299 is still read as a
    // success and fails on its body, whereas 300 is reported as a server error by its number.
    const QList<RefusalCase> cases{
        {401, R"({"error":"Session expired."})", Kind::Unauthorized, u"Session expired."_s, false},
        {401, "", Kind::Unauthorized, u"This computer's session is not authorized."_s, false},
        {401, "<html>", Kind::Unauthorized, u"This computer's session is not authorized."_s, false},
        // An empty text would show an empty line: the default text takes its place.
        {401, R"({"error":""})", Kind::Unauthorized,
         u"This computer's session is not authorized."_s, false},
        {413, R"({"error":"The Cover Image is too big."})", Kind::Server,
         u"The Cover Image is too big."_s, false},
        {413, R"({"error":"cover video over 60 MB"})", Kind::Server, u"cover video over 60 MB"_s,
         false},
        {413, "", Kind::Server, tooLarge, true},
        {413, R"({"error":"Payload too large"})", Kind::Server, tooLarge, true},
        {500, "", Kind::Server, u"The Sarn.Kelm account API returned status 500."_s, false},
        {500, R"({"error":""})", Kind::Server, u"The Sarn.Kelm account API returned status 500."_s,
         false},
        {500, R"({"code":"boom"})", Kind::Server,
         u"The Sarn.Kelm account API returned status 500."_s, false},
        {300, "", Kind::Server, u"The Sarn.Kelm account API returned status 300."_s, false},
        {404, R"({"error":"Not here","code":"missing"})", Kind::Server, u"Not here"_s, false},
        // A success whose body lacks a required key.
        {200, R"({"version":1})", Kind::InvalidResponse,
         u"The Sarn.Kelm account response was unexpected."_s, false},
        {299, "[]", Kind::InvalidResponse, u"The Sarn.Kelm account response was unexpected."_s,
         false},
    };
    for (const RefusalCase &row : cases) {
        SCOPED_TRACE(row.status);
        SCOPED_TRACE(row.body.toStdString());
        // Scripted before the fetch so that the answer is in place when the request arrives. The
        // path is the same for every row, and only the status and body change.
        m_standIn.script(u"GET"_s, u"/api/desktop/me"_s,
                         SarnStandInReply::json(row.status, row.body));
        const auto result = fetch();
        ASSERT_TRUE(result && !result->ok());
        EXPECT_EQ(result->error().kind(), row.kind);
        EXPECT_EQ(result->error().errorDescription(), row.description);
        EXPECT_EQ(result->error().isSarnFileTooLarge(), row.tooLarge);
    }
}

TEST_F(DesktopAccountClient, fetchesTheSnapshotWithItsQueryAndHeaders)
{
    auto result = fetch(8, u""_s);
    ASSERT_TRUE(result && result->ok()) << result->error().errorDescription().toStdString();
    EXPECT_EQ(result->value().account.clerkUserId, u"user_ada"_s);
    // The library's item limit of 25 comes from the answer and is a different number from the page
    // limit of 8 that was sent.
    EXPECT_EQ(result->value().account.library.itemLimit, 25);

    // An empty cursor sends only the limit; a cursor's "+" arrives as a plus, not a space.
    result = fetch(1, u"a+b c"_s);
    ASSERT_TRUE(result && result->ok());
    // Both fetches are in the log in the order they were made, so index 0 is the empty cursor and
    // index 1 the one with a plus.
    const auto requests = m_standIn.requests(u"GET"_s, u"/api/desktop/me"_s);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].query.toString(), u"limit=8"_s);
    EXPECT_EQ(requests[1].query.queryItemValue(u"limit"_s), u"1"_s);
    // Decoded fully before comparing, so the check is on the text the service would receive and
    // leaves the choice of percent-escapes open.
    EXPECT_EQ(requests[1].query.queryItemValue(u"cursor"_s, QUrl::FullyDecoded), u"a+b c"_s);
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + m_token.toUtf8());
    EXPECT_EQ(requests[0].header("accept"), "application/json");
    // A GET sends no body, so it must not announce a type for one.
    EXPECT_FALSE(requests[0].headers.contains("content-type"));
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u'\n').toStdString();
}

TEST_F(DesktopAccountClient, sendsEachOperationToItsEndpointWithItsBody)
{
    // Items to act on.
    const auto saved = run<SarnDesktopMySarnMutationResponse>([&](auto done) {
        SarnDesktopSaveInput input;
        input.title = u"First"_s;
        input.document = SarnDesktopSaveDocument::fromBytes(R"({"a":1})");
        client().saveMySarn(input, m_token, &m_context, done);
    });
    ASSERT_TRUE(saved && saved->ok()) << saved->error().errorDescription().toStdString();
    // The service assigns the id, so it is taken from the answer and used to build the expected
    // paths further down.
    const QString id = saved->value().item.id;
    // Drops the save from the log, so that the rename becomes entry 0 and the log lines up with
    // the expected list.
    m_standIn.clearLog();

    const auto renamed = run<SarnDesktopMySarnMutationResponse>(
        [&](auto done) { client().renameMySarn(m_token, id, u"Renamed"_s, &m_context, done); });
    ASSERT_TRUE(renamed && renamed->ok());
    EXPECT_EQ(renamed->value().item.title, u"Renamed"_s);
    const auto copy = run<SarnDesktopMySarnMutationResponse>(
        [&](auto done) { client().duplicateMySarn(m_token, id, &m_context, done); });
    ASSERT_TRUE(copy && copy->ok());
    // A copy must get an id of its own. It is the copy that is deleted later, which leaves the
    // original in place.
    EXPECT_NE(copy->value().item.id, id);
    const auto link = run<SarnDesktopPublicLinkResponse>(
        [&](auto done) { client().createPublicLink(m_token, id, &m_context, done); });
    ASSERT_TRUE(link && link->ok());
    EXPECT_EQ(link->value().publicSlug, id);
    const auto synced = run<SarnDesktopMySarnsSyncResponse>(
        [&](auto done) { client().syncMySarns(m_token, 80, 0, &m_context, done); });
    ASSERT_TRUE(synced && synced->ok());
    // The two items are the saved one and its copy, so this step has to stay after the duplication
    // and before the deletion.
    EXPECT_EQ(synced->value().items.size(), 2);
    const auto deleted = run<SarnDesktopDone>([&](auto done) {
        client().deleteMySarn(m_token, copy->value().item.id, &m_context, done);
    });
    ASSERT_TRUE(deleted && deleted->ok()); // 204 with an empty body

    SarnDesktopGenerateValue value;
    value.prompt = u"a clock"_s;
    value.variantCount = 2;
    const auto created = run<SarnDesktopGenerationJobEnvelope>(
        [&](auto done) { client().createGenerationJob(m_token, value, &m_context, done); });
    ASSERT_TRUE(created && created->ok());
    m_clock.advance(10s); // the stand-in's job is done by now
    const auto polled = run<SarnDesktopGenerationJobEnvelope>([&](auto done) {
        client().fetchGenerationJob(m_token, created->value().job.id, &m_context, done);
    });
    ASSERT_TRUE(polled && polled->ok());
    EXPECT_EQ(polled->value().job.status, u"completed"_s);
    const auto dismissed = run<SarnDesktopDone>([&](auto done) {
        client().deleteGenerationJob(m_token, created->value().job.id, &m_context, done);
    });
    ASSERT_TRUE(dismissed && dismissed->ok());
    // The same deletion again: the 404 shows that the first one really removed the job, and that a
    // deletion can report an error too. Both requests appear in the expected list.
    const auto gone = run<SarnDesktopDone>([&](auto done) {
        client().deleteGenerationJob(m_token, created->value().job.id, &m_context, done);
    });
    ASSERT_TRUE(gone && !gone->ok());
    EXPECT_EQ(gone->error().status(), 404);
    // The two empty fields must leave no trace in the request: the expected body holds just
    // cfgContext, currentCode and prompt.
    SarnDesktopUpdateSarnRequest update{u"bluer"_s, u"<p>"_s, std::nullopt, std::nullopt, u"cfg"_s};
    const auto updated = run<SarnDesktopUpdateSarnResponse>(
        [&](auto done) { client().updateSarn(m_token, update, &m_context, done); });
    ASSERT_TRUE(updated && updated->ok());
    EXPECT_TRUE(updated->value().html.endsWith(u"<p>"_s));
    const auto ticket = run<SarnDesktopSkillDownloadResponse>(
        [&](auto done) { client().requestSkillDownloadTicket(m_token, &m_context, done); });
    ASSERT_TRUE(ticket && ticket->ok());

    struct Expected
    {
        QString method;
        QString path;
        QByteArray contentType;
        QString body;
    };
    // One row per request in the order the calls were made, eleven in all, so a new call above
    // needs its row at the same position. Bodies are compared as exact text, and their keys are in
    // alphabetical order because QJsonObject sorts them. The last row announces JSON although its
    // body is empty, while the other POST requests without a body send no content type.
    const QList<Expected> expected{
        {u"PATCH"_s, u"/api/desktop/my-sarns/"_s + id, "application/json",
         u"{\"title\":\"Renamed\"}"_s},
        {u"POST"_s, u"/api/desktop/my-sarns/"_s + id + u"/duplicate"_s, "", {}},
        {u"POST"_s, u"/api/desktop/my-sarns/"_s + id + u"/public-link"_s, "", {}},
        {u"GET"_s, u"/api/desktop/my-sarns/sync"_s, "", {}},
        {u"DELETE"_s, u"/api/desktop/my-sarns/"_s + copy->value().item.id, "", {}},
        {u"POST"_s, u"/api/desktop/generation-jobs"_s, "application/json",
         uR"({"value":{"prompt":"a clock","sessionAssets":{"fields":{},"items":[],"lastMode":"none","mode":"none","revision":0},"variantCount":2}})"_s},
        {u"GET"_s, u"/api/desktop/generation-jobs/"_s + created->value().job.id, "", {}},
        {u"DELETE"_s, u"/api/desktop/generation-jobs/"_s + created->value().job.id, "", {}},
        {u"DELETE"_s, u"/api/desktop/generation-jobs/"_s + created->value().job.id, "", {}},
        {u"POST"_s, u"/api/desktop/sarn-generator/update"_s, "application/json",
         uR"({"cfgContext":"cfg","currentCode":"<p>","prompt":"bluer"})"_s},
        {u"POST"_s, u"/api/desktop/skill-download-ticket"_s, "application/json", {}},
    };
    const auto &log = m_standIn.requests();
    // The sizes are asserted first because the loop uses one index for both lists.
    ASSERT_EQ(log.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].path.toStdString());
        EXPECT_EQ(log[index].method, expected[index].method);
        EXPECT_EQ(log[index].path, expected[index].path);
        EXPECT_EQ(log[index].header("content-type"), expected[index].contentType);
        EXPECT_EQ(QString::fromUtf8(log[index].body), expected[index].body);
    }
    // Entry 3 is the sync. A cursor of 0 is a real value and has to be sent, unlike an absent one.
    EXPECT_EQ(log[3].query.toString(), u"limit=80&cursor=0"_s);
    EXPECT_TRUE(m_standIn.violations().isEmpty())
        << m_standIn.violations().join(u'\n').toStdString();
}

// Ties an operation to the request it is expected to make. The method and path are used both to
// script the answers and to count the requests, so they must match what the call really sends.
struct OperationCase
{
    const char *name;
    QString method;
    QString path;
    // Whether a success must carry a record: one without it is refused.
    bool answersARecord;
    // Starts the operation afresh on each use. The test calls it three times, once for each
    // scripted answer, and an empty optional means success.
    std::function<std::optional<SarnDesktopAccountError>()> call;
};

TEST_F(DesktopAccountClient, everyOperationReportsARefusalAndABrokenAnswer)
{
    using Error = std::optional<SarnDesktopAccountError>;
    // The calls in the list capture this and the update request by reference, so both have to
    // outlive the loop that runs them.
    SarnDesktopGenerateValue value;
    value.prompt = u"a clock"_s;
    const SarnDesktopUpdateSarnRequest update{u"p"_s, u"c"_s, {}, {}, {}};
    // The ids item-1 and job-1 appear both in a row's path and in its call, and have to be changed
    // together. They need no matching record in the service, since the answers are scripted.
    const QList<OperationCase> operations{
        {"sync", u"GET"_s, u"/api/desktop/my-sarns/sync"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopMySarnsSyncResponse>([&](auto done) {
                 client().syncMySarns(m_token, 80, std::nullopt, &m_context, done);
             });
         }},
        {"rename", u"PATCH"_s, u"/api/desktop/my-sarns/item-1"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopMySarnMutationResponse>([&](auto done) {
                 client().renameMySarn(m_token, u"item-1"_s, u"T"_s, &m_context, done);
             });
         }},
        {"duplicate", u"POST"_s, u"/api/desktop/my-sarns/item-1/duplicate"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopMySarnMutationResponse>([&](auto done) {
                 client().duplicateMySarn(m_token, u"item-1"_s, &m_context, done);
             });
         }},
        {"delete", u"DELETE"_s, u"/api/desktop/my-sarns/item-1"_s, false,
         [&]() -> Error {
             return errorOf<SarnDesktopDone>(
                 [&](auto done) { client().deleteMySarn(m_token, u"item-1"_s, &m_context, done); });
         }},
        {"publicLink", u"POST"_s, u"/api/desktop/my-sarns/item-1/public-link"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopPublicLinkResponse>([&](auto done) {
                 client().createPublicLink(m_token, u"item-1"_s, &m_context, done);
             });
         }},
        {"createJob", u"POST"_s, u"/api/desktop/generation-jobs"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopGenerationJobEnvelope>([&](auto done) {
                 client().createGenerationJob(m_token, value, &m_context, done);
             });
         }},
        {"fetchJob", u"GET"_s, u"/api/desktop/generation-jobs/job-1"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopGenerationJobEnvelope>([&](auto done) {
                 client().fetchGenerationJob(m_token, u"job-1"_s, &m_context, done);
             });
         }},
        {"deleteJob", u"DELETE"_s, u"/api/desktop/generation-jobs/job-1"_s, false,
         [&]() -> Error {
             // The two deletions ask for SarnDesktopDone, which carries no record, and are
             // therefore the rows marked false.
             return errorOf<SarnDesktopDone>([&](auto done) {
                 client().deleteGenerationJob(m_token, u"job-1"_s, &m_context, done);
             });
         }},
        {"toolUpdate", u"POST"_s, u"/api/desktop/sarn-generator/update"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopUpdateSarnResponse>(
                 [&](auto done) { client().updateSarn(m_token, update, &m_context, done); });
         }},
        {"skillTicket", u"POST"_s, u"/api/desktop/skill-download-ticket"_s, true,
         [&]() -> Error {
             return errorOf<SarnDesktopSkillDownloadResponse>([&](auto done) {
                 client().requestSkillDownloadTicket(m_token, &m_context, done);
             });
         }},
    };
    // Each operation goes through three rounds: a refused token with a message, a server failure
    // without a body, and a success whose body has the wrong shape.
    for (const OperationCase &operation : operations) {
        SCOPED_TRACE(operation.name);
        m_standIn.script(operation.method, operation.path,
                         SarnStandInReply::json(401, R"({"error":"Session expired."})"));
        Error error = operation.call();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::Unauthorized);
        EXPECT_EQ(error->errorDescription(), u"Session expired."_s);
        // Comparing with a list of one token checks both that the refusal was passed on and that
        // it was passed on once.
        EXPECT_EQ(m_refusals.tokens, QStringList{m_token}) << "the refused token went unheard";

        // With an empty body there is no message to quote, so the text falls back to naming the
        // status.
        m_standIn.script(operation.method, operation.path, SarnStandInReply::json(503, ""));
        error = operation.call();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::Server);
        EXPECT_EQ(error->errorDescription(), u"The Sarn.Kelm account API returned status 503."_s);

        // This is valid JSON but an array where a record is an object, so it tests the reading of
        // the record and not the parsing. Deletions have nothing to read and still succeed.
        m_standIn.script(operation.method, operation.path, SarnStandInReply::json(200, "[]"));
        error = operation.call();
        if (operation.answersARecord) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), Kind::InvalidResponse);
        } else {
            EXPECT_FALSE(error) << error->errorDescription().toStdString();
        }
        // Each answer came from its own endpoint; only the 401 refused the token.
        EXPECT_EQ(m_standIn.requests(operation.method, operation.path).size(), 3);
        EXPECT_EQ(m_refusals.tokens.size(), 1);
        // The recorder and the log are both emptied so that the next operation again counts one
        // token and three requests.
        m_refusals.tokens.clear();
        m_standIn.clearLog();
    }
}

TEST_F(DesktopAccountClient, escapesAnIdAsOneSegmentAndRefusesDotSegments)
{
    // The pattern matches any path, so a request that slipped out of its intended folder would
    // still be answered and logged, and the check on its raw path would show where it went.
    m_standIn.script(u"PATCH"_s, u".*"_s, SarnStandInReply::error(404, u"No such item."_s));
    auto result = run<SarnDesktopMySarnMutationResponse>([&](auto done) {
        client().renameMySarn(m_token, u"a/../../library?x#y"_s, u"T"_s, &m_context, done);
    });
    ASSERT_TRUE(result && !result->ok());
    const auto requests = m_standIn.requests(u"PATCH"_s, u".*"_s);
    ASSERT_EQ(requests.size(), 1);
    // Checked in raw form, because decoding would hide the difference between an escaped slash and
    // a real one. The slashes become %2F, the question mark %3F and the hash %23, while the dots
    // stay as they are and are harmless inside a longer segment.
    EXPECT_EQ(requests[0].rawPath, u"/api/desktop/my-sarns/a%2F..%2F..%2Flibrary%3Fx%23y"_s);
    // An unescaped question mark in the id would have started a query here.
    EXPECT_TRUE(requests[0].query.isEmpty());
    // Escaping cannot help these three: an empty id would address the collection itself, and URL
    // handling resolves . and .. as path steps even when their dots are percent-encoded. They have
    // to be refused as InvalidURL.
    for (const QString &id : {u""_s, u"."_s, u".."_s}) {
        result = run<SarnDesktopMySarnMutationResponse>(
            [&](auto done) { client().renameMySarn(m_token, id, u"T"_s, &m_context, done); });
        ASSERT_TRUE(result && !result->ok());
        EXPECT_EQ(result->error().kind(), Kind::InvalidURL);
    }
    // Still the one request from the first rename, so the three refused ids were turned down
    // before anything was sent.
    EXPECT_EQ(m_standIn.requests().size(), 1);
}

TEST_F(DesktopAccountClient, givesUpOnAStalledRouteAfterItsTimeOutOnTheClock)
{
    // A stalled reply leaves its request unanswered, so the client's own time-out is what can end
    // these calls.
    SarnStandInReply stall;
    stall.stalls = true;
    m_standIn.script(u"GET"_s, u"/api/desktop/me"_s, stall);
    m_standIn.script(u"POST"_s, u"/api/desktop/sarn-generator/update"_s, stall);
    std::optional<SarnDesktopResult<SarnDesktopAccountResponse>> account;
    // Started directly and not through run, because two calls have to be pending at once while the
    // test moves the clock. The callbacks write to locals, which therefore have to live until both
    // calls have ended.
    client().fetchAccount(m_token, 8, std::nullopt, &m_context,
                          [&](const auto &outcome) { account = outcome; });
    std::optional<SarnDesktopResult<SarnDesktopUpdateSarnResponse>> update;
    client().updateSarn(m_token, {u"p"_s, u"c"_s, {}, {}, {}}, &m_context,
                        [&](const auto &outcome) { update = outcome; });
    // Both requests must have reached the service before the clock moves, so that the time added
    // below counts against calls that are really under way.
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_standIn.requests().size() == 2; }, 10000));
    m_clock.advance(59s);
    // Fixed, for what must not happen: a time-out before the minute would come meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_FALSE(account.has_value());
    // This brings the clock to 60 s, the limit for the account route.
    m_clock.advance(1s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return account.has_value(); }, 5000));
    ASSERT_FALSE(account->ok());
    EXPECT_EQ(account->error().kind(), Kind::Transport);
    EXPECT_EQ(account->error().networkError(), QNetworkReply::TimeoutError);
    // The tool update waits 200 s since its last byte moved (its body went out at the start,
    // or at the latest when the clock stood at 60 s).
    m_clock.advance(139s);
    // Fixed, for what must not happen: a time-out before the 200 s would come meanwhile.
    sarn::test::runEventLoop(50);
    EXPECT_FALSE(update.has_value());
    // This makes 260 s, which is 200 s after the latest moment the body can have gone out, so the
    // time-out is due whichever start applies.
    m_clock.advance(61s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return update.has_value(); }, 5000));
    EXPECT_EQ(update->error().networkError(), QNetworkReply::TimeoutError);
    // Lets go of the two held replies once both outcomes are in.
    m_standIn.releaseStalled();
}

TEST_F(DesktopAccountClient, dropsTheAnswerOfACallWhoseContextIsGone)
{
    // A context of its own, since the test destroys it halfway; the fixture's m_context has to
    // survive.
    auto context = std::make_unique<QObject>();
    bool called = false;
    client().fetchAccount(m_token, 8, std::nullopt, context.get(),
                          [&](const auto &) { called = true; });
    // Destroyed before the event loop runs again, so the answer cannot have been delivered before
    // the context was gone.
    context.reset();
    // The outcome of this wait is not checked: a client may cancel the call before the request
    // goes out, and that is fine too. What counts is that the callback stays silent.
    sarn::test::waitUntil([&] { return !m_standIn.requests().isEmpty(); }, 2000);
    // Fixed, for what must not happen: the answer to a gone context would come meanwhile.
    sarn::test::runEventLoop(200);
    EXPECT_FALSE(called);
}

// A public link is copied to be pasted and opened elsewhere: whatever else a hostile service
// answers is refused, saying why, and nothing is handed on to copy.
TEST_F(DesktopAccountClient, takesOnlyAWebAddressWithAHostAsAPublicLink)
{
    // The second column holds a fragment of the expected reason. The rows cover other schemes, a
    // missing host, a missing scheme, a user name before the host and a leading space, which is
    // refused and not trimmed. The two data: rows show that the wording depends on the escaping:
    // the percent-encoded one is refused by its scheme, the one with raw angle brackets as not a
    // web address.
    const struct
    {
        QString publicUrl;
        QString refusal; // empty: taken
    } cases[] = {
        {u"https://sarn.example.com/p/waves"_s, QString()},
        {u"http://sarn.example.com/p/waves?from=app"_s, QString()},
        {u"javascript:alert(document.cookie)"_s, u"it is a javascript: address"_s},
        {u"file:///etc/passwd"_s, u"it is a file: address"_s},
        {u"data:text/html,%3Cscript%3Ealert(1)%3C/script%3E"_s, u"it is a data: address"_s},
        {u"data:text/html,<script>alert(1)</script>"_s, u"not a web address"_s},
        {u"sarn://open?file=/etc/passwd"_s, u"it is a sarn: address"_s},
        {u"https://"_s, u"it names no host"_s},
        {u"//evil.example.com/p"_s, u"not a web address"_s},
        {u"https://ada@evil.example.com/p"_s, u"a user name"_s},
        {u" https://sarn.example.com/p"_s, u"not a web address"_s},
        {QString(), u"it is empty"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.publicUrl.toStdString());
        // Building the body with QJsonDocument escapes the address where JSON needs it, so the
        // client receives exactly the text in the row.
        m_standIn.script(
            u"POST"_s, u"/api/desktop/my-sarns/item-1/public-link"_s,
            SarnStandInReply::json(200, QJsonDocument(QJsonObject{{u"publicSlug"_s, u"waves"_s},
                                                                  {u"publicUrl"_s, row.publicUrl}})
                                            .toJson()));
        const auto link = run<SarnDesktopPublicLinkResponse>(
            [&](auto done) { client().createPublicLink(m_token, u"item-1"_s, &m_context, done); });
        ASSERT_TRUE(link);
        if (row.refusal.isEmpty()) {
            ASSERT_TRUE(link->ok()) << link->error().errorDescription().toStdString();
            // An accepted address must come back unchanged, including its query.
            EXPECT_EQ(link->value().publicUrl, row.publicUrl);
        } else {
            ASSERT_FALSE(link->ok());
            // The fixed opening and the reason are checked separately, so the wording around the
            // reason may change without touching the table.
            EXPECT_TRUE(link->error().errorDescription().startsWith(
                u"The public link the service sent was refused: "_s));
            EXPECT_TRUE(link->error().errorDescription().contains(row.refusal))
                << link->error().errorDescription().toStdString();
        }
    }
}

} // namespace desktopaccountclient_test

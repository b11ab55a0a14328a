/*
 * Decodes JSON texts into the account records and checks what comes through and what is refused.
 * Two fixed bodies cover the extremes, everything present and only the required keys. The two
 * tables then change one place of the full body in each row, write it out as text again and decode
 * that: accepted rows run their own check on the records, rejected rows compare the kind and path
 * of the error thrown. The remaining tests cover bodies that are no object at all and the equality
 * of items and jobs, on which the list comparisons here rest.
 */
#include <document/jsontext.h>
#include <service/desktopaccount.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using Kind = SarnDesktopDecodingError::Kind;

namespace {

// Every field present, and keys the records do not list at several levels.
constexpr char kFullBody[] = R"({
  "version": 3, "generatedAt": "2025-03-01T10:20:30.123Z", "serverExtra": {"x": 1},
  "account": {
    "clerkUserId": "user_1", "role": "member", "accountStatus": "active", "plan": "pro",
    "profile": {"primaryEmail": "a@example.com", "displayName": "Ada",
                "avatarUrl": "https://example.com/a.png"},
    "credits": {"monthlyRemaining": 40, "monthlyIncluded": 50, "monthlyUsed": 10,
                "freeRemaining": 0, "freeExpiresAt": "2025-04-01T00:00:00Z",
                "freeDepletedAt": "2025-03-02T00:00:00Z", "purchasedRemaining": 5,
                "purchasedDepletedAt": "2025-02-01T00:00:00Z", "costGenerate": 4,
                "costUpdate": 1, "totalRemaining": 45, "bonus": 9},
    "library": {"usedItems": 2, "itemLimit": 100, "maxFileSizeMb": 30},
    "generation": {"maxVariantsPerGenerate": 4, "maxAssetsPerSarn": 12},
    "byok": {"available": true, "hasKey": true, "provider": "openai", "keyPreview": "sk-…abcd",
             "validatedAt": "2025-03-01T00:00:00Z", "active": false}
  },
  "mySarns": {
    "items": [
      {"id": "item-1", "title": "Waves", "coverImageUrl": "https://example.com/c.jpg",
       "coverVideoUrl": "https://example.com/c.mp4", "coverBlurDataUrl": "data:image/png;base64,AA",
       "aspectRatio": 1.5, "sarnUrl": "https://example.com/1.sarn", "openUrl": "https://example.com/o/1",
       "publicUrl": "https://example.com/p/1", "createdAt": "2025-01-01T00:00:00Z",
       "updatedAt": "2025-01-02T00:00:00Z", "tags": ["x"]},
      {"id": "item-2", "title": "", "sarnUrl": "s", "openUrl": "o", "createdAt": "",
       "updatedAt": ""}
    ],
    "nextCursor": "c2", "syncCursor": 17
  },
  "generationJobs": [
    {"id": "job-1", "status": "completed", "stage": "done", "prompt": "a clock", "title": "Clock",
     "requestedVariantCount": 2, "effectiveVariantCount": 2, "generatedVariantCount": 1,
     "perVariantCost": 4, "creditsCharged": 8, "creditsRefunded": 4, "libraryItemId": "item-2",
     "html": "<p>", "sessionText": "{}", "errorMessage": "one failed",
     "createdAt": "2025-03-01T10:00:00Z", "updatedAt": "2025-03-01T10:05:00Z",
     "startedAt": "2025-03-01T10:00:01Z", "completedAt": "2025-03-01T10:05:00Z",
     "libraryItem": {"id": "item-2", "title": "", "sarnUrl": "s", "openUrl": "o",
                     "createdAt": "", "updatedAt": ""}}
  ]
})";

// Only what is required: every optional key left out and an empty profile.
constexpr char kMinimalBody[] = R"({
  "version": 1, "generatedAt": "",
  "account": {
    "clerkUserId": "", "profile": {}, "role": "", "accountStatus": "",
    "credits": {"monthlyRemaining": 0, "monthlyIncluded": 0, "monthlyUsed": 0,
                "freeRemaining": 0, "purchasedRemaining": 0, "costGenerate": 0,
                "costUpdate": 0, "totalRemaining": 0},
    "library": {"usedItems": 0, "itemLimit": 0, "maxFileSizeMb": 0},
    "generation": {"maxVariantsPerGenerate": 1, "maxAssetsPerSarn": 0},
    "byok": {"available": false, "hasKey": false, "active": false}
  },
  "mySarns": {"items": []}
})";

// Parses the text anew on each call, so one row's edit can't leak into another's.
QJsonObject fullObject()
{
    return sarn::parseJson(QByteArray(kFullBody)).toObject();
}

// Sets (or, without a value, removes) the member at a "/"-separated path of keys and indices.
QJsonValue edited(const QJsonValue &node, QStringList path, const std::optional<QJsonValue> &to)
{
    // The list is passed by value and loses its first step here, so each level of the recursion
    // sees just the rest. It must not be empty on entry; splitting a text always yields at least
    // one part.
    const QString step = path.takeFirst();
    // The node decides how a step is read: "0" is an index in an array but would be a key in an
    // object.
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const qsizetype index = step.toLongLong();
        // Elements can be replaced but not removed: a path that ends in an index needs a value,
        // and the index has to exist already.
        array[index] = path.isEmpty() ? *to : edited(array.at(index), path, to);
        return array;
    }
    // A value that is no object turns into an empty one here. A misspelt key in a path therefore
    // raises no error; it adds a new branch and leaves the member that was meant as it was.
    QJsonObject object = node.toObject();
    // Removal happens at the last step alone; the levels above are rebuilt around the smaller
    // object. A JSON null is a value like any other and is set, not removed.
    if (path.isEmpty() && !to)
        object.remove(step);
    else
        object[step] = path.isEmpty() ? *to : edited(object.value(step), path, to);
    return object;
}

// A null pointer for json removes the member, while the text "null" sets it to JSON null. The body
// is parsed, edited and written again, so the decoder sees the rewritten text and not the spelling
// used in the row.
QByteArray fullBodyWith(const char *path, const char *json)
{
    std::optional<QJsonValue> value;
    // Rows hold bare values such as 5.5 or null. Brackets turn them into a document with an array
    // on top, whose one element is the value.
    if (json)
        value = sarn::parseJson(u"["_s + QString::fromUtf8(json) + u"]"_s).toArray().at(0);
    // "mySarns/items/0/aspectRatio" becomes four steps, the third of which is an index.
    const QJsonValue body = edited(fullObject(), QString::fromUtf8(path).split(u'/'), value);
    return sarn::compactJsonText(body)->toUtf8();
}

// Matches the short items of the full body, which have "s" and "o" as addresses and empty texts
// for title and times. Those texts are left unset here, as QString counts a null and an empty text
// as equal.
SarnDesktopLibraryItem bareItem(const char *id)
{
    SarnDesktopLibraryItem item;
    item.id = QString::fromUtf8(id);
    item.sarnUrl = u"s"_s;
    item.openUrl = u"o"_s;
    return item;
}

} // namespace

// Also shows that unknown keys do no harm: the body carries extras at the top, in the credits and
// in an item, and still decodes.
TEST(AccountSnapshot, aFullBodyFillsEveryRecord)
{
    const auto response = SarnDesktopAccountResponse::fromBody(kFullBody);
    EXPECT_EQ(response.version, 3);
    EXPECT_EQ(response.generatedAt, u"2025-03-01T10:20:30.123Z"_s);

    const SarnDesktopAccount &account = response.account;
    EXPECT_EQ(account.clerkUserId, u"user_1"_s);
    EXPECT_EQ(account.role, u"member"_s);
    EXPECT_EQ(account.accountStatus, u"active"_s);
    EXPECT_EQ(account.profile.primaryEmail, u"a@example.com"_s);
    EXPECT_EQ(account.profile.displayName, u"Ada"_s);
    EXPECT_EQ(account.profile.avatarUrl, u"https://example.com/a.png"_s);

    const SarnDesktopAccountCredits &credits = account.credits;
    // All eight numbers differ, so two fields swapped by the decoder would show. Comparing them as
    // lists prints the whole set on a failure.
    EXPECT_EQ(
        (std::vector<qint64>{credits.monthlyRemaining, credits.monthlyIncluded, credits.monthlyUsed,
                             credits.freeRemaining, credits.purchasedRemaining,
                             credits.costGenerate, credits.costUpdate, credits.totalRemaining}),
        (std::vector<qint64>{40, 50, 10, 0, 5, 4, 1, 45}));
    EXPECT_EQ(credits.freeExpiresAt, u"2025-04-01T00:00:00Z"_s);
    EXPECT_EQ(credits.freeDepletedAt, u"2025-03-02T00:00:00Z"_s);
    EXPECT_EQ(credits.purchasedDepletedAt, u"2025-02-01T00:00:00Z"_s);
    EXPECT_EQ(account.library.usedItems, 2);
    EXPECT_EQ(account.library.itemLimit, 100);
    EXPECT_EQ(account.library.maxFileSizeMb, 30);
    EXPECT_EQ(account.generation.maxVariantsPerGenerate, 4);
    EXPECT_EQ(account.generation.maxAssetsPerSarn, 12);
    EXPECT_TRUE(account.byok.available);
    EXPECT_TRUE(account.byok.hasKey);
    EXPECT_FALSE(account.byok.active);
    EXPECT_EQ(account.byok.provider, u"openai"_s);
    EXPECT_EQ(account.byok.keyPreview, u"sk-…abcd"_s);
    EXPECT_EQ(account.byok.validatedAt, u"2025-03-01T00:00:00Z"_s);

    // Filled by position, in the order in which the record declares its fields. Most of them are
    // texts, so a changed order there would still compile and put values into the wrong fields.
    const SarnDesktopLibraryItem first{u"item-1"_s,
                                       u"Waves"_s,
                                       u"https://example.com/c.jpg"_s,
                                       u"https://example.com/c.mp4"_s,
                                       u"data:image/png;base64,AA"_s,
                                       1.5,
                                       u"https://example.com/1.sarn"_s,
                                       u"https://example.com/o/1"_s,
                                       u"https://example.com/p/1"_s,
                                       u"2025-01-01T00:00:00Z"_s,
                                       u"2025-01-02T00:00:00Z"_s};
    // The second item has none of the optional keys, so the comparison also proves that its
    // optional fields stay without a value.
    EXPECT_EQ(response.mySarns.items, (QList{first, bareItem("item-2")}));
    EXPECT_EQ(response.mySarns.nextCursor, u"c2"_s);
    EXPECT_EQ(response.mySarns.syncCursor, 17);

    // Filled by position too. The six numbers in a row are the requested, effective and generated
    // counts, the cost per variant, and the credits charged and refunded: 2 variants at 4 credits
    // make 8, and the one that failed gives 4 back.
    SarnDesktopGenerationJob job{u"job-1"_s,
                                 u"completed"_s,
                                 u"done"_s,
                                 u"a clock"_s,
                                 u"Clock"_s,
                                 2,
                                 2,
                                 1,
                                 4,
                                 8,
                                 4,
                                 u"item-2"_s,
                                 u"<p>"_s,
                                 u"{}"_s,
                                 u"one failed"_s,
                                 u"2025-03-01T10:00:00Z"_s,
                                 u"2025-03-01T10:05:00Z"_s,
                                 u"2025-03-01T10:00:01Z"_s,
                                 u"2025-03-01T10:05:00Z"_s,
                                 bareItem("item-2")};
    EXPECT_EQ(response.generationJobs, QList{job});
}

// The other extreme: empty texts and zeros are valid values for required keys, and an optional key
// that is left out gives no value instead of an empty text or 0.
TEST(AccountSnapshot, aMinimalBodyLeavesEveryOptionalFieldWithoutValue)
{
    const auto response = SarnDesktopAccountResponse::fromBody(kMinimalBody);
    const SarnDesktopAccount &account = response.account;
    EXPECT_FALSE(account.profile.primaryEmail || account.profile.displayName ||
                 account.profile.avatarUrl);
    EXPECT_FALSE(account.credits.freeExpiresAt || account.credits.freeDepletedAt ||
                 account.credits.purchasedDepletedAt);
    EXPECT_FALSE(account.byok.provider || account.byok.keyPreview || account.byok.validatedAt);
    EXPECT_EQ(account.generation.maxVariantsPerGenerate, 1);
    // The item list is required but may be empty.
    EXPECT_TRUE(response.mySarns.items.isEmpty());
    EXPECT_FALSE(response.mySarns.nextCursor || response.mySarns.syncCursor);
    // Without the key there is no list at all, which callers can tell from a list without jobs.
    EXPECT_FALSE(response.generationJobs);
}

// One change to the full body that must still decode, with the check that belongs to it.
struct AcceptedEdit
{
    const char *name;
    // Keys and array indices separated by slashes, as edited() reads them.
    const char *path;
    const char *json; // removes the member when null
    // Runs after decoding succeeded and looks at the field that was changed; the rest of the
    // records is not compared again.
    std::function<void(const SarnDesktopAccountResponse &)> check;
};

// GoogleTest finds this overload through the type's namespace and shows the row's name in its
// messages. Without it a failing row would be printed as raw bytes.
void PrintTo(const AcceptedEdit &row, std::ostream *out)
{
    *out << row.name;
}

class AcceptedEdits : public testing::TestWithParam<AcceptedEdit>
{};

TEST_P(AcceptedEdits, stillDecodeTheSnapshot)
{
    const AcceptedEdit &row = GetParam();
    // There is no try here on purpose of the table: if decoding throws, GoogleTest reports the
    // exception as a failure of this row.
    row.check(SarnDesktopAccountResponse::fromBody(fullBodyWith(row.path, row.json)));
}

// Both helpers return a copy and need the element to exist. The second one also dereferences the
// optional job list, so it suits just those rows that leave the list in place.
const auto firstItem = [](const SarnDesktopAccountResponse &r) { return r.mySarns.items.at(0); };
const auto firstJob = [](const SarnDesktopAccountResponse &r) { return r.generationJobs->at(0); };

// For an optional key, null and absence come to the same: no value. An empty list or an empty
// object is a value, though. Numbers are judged by their value, so a whole one may fill a
// fractional field, and texts that hold a time are not checked for their form.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedEdits,
    testing::Values(
        AcceptedEdit{"no job list", "generationJobs", nullptr,
                     [](const auto &r) { EXPECT_FALSE(r.generationJobs); }},
        AcceptedEdit{"a null job list is no list", "generationJobs", "null",
                     [](const auto &r) { EXPECT_FALSE(r.generationJobs); }},
        AcceptedEdit{
            "an empty job list", "generationJobs", "[]",
            [](const auto &r) { EXPECT_EQ(r.generationJobs, QList<SarnDesktopGenerationJob>()); }},
        AcceptedEdit{"an empty profile", "account/profile", "{}",
                     [](const auto &r) { EXPECT_FALSE(r.account.profile.displayName); }},
        AcceptedEdit{"a null optional text", "account/profile/displayName", "null",
                     [](const auto &r) { EXPECT_FALSE(r.account.profile.displayName); }},
        AcceptedEdit{
            "a timestamp text is kept as it came", "account/credits/freeExpiresAt",
            R"("next Tuesday")",
            [](const auto &r) { EXPECT_EQ(r.account.credits.freeExpiresAt, u"next Tuesday"_s); }},
        AcceptedEdit{"an integral aspect ratio", "mySarns/items/0/aspectRatio", "1",
                     [](const auto &r) { EXPECT_EQ(firstItem(r).aspectRatio, 1.0); }},
        AcceptedEdit{"a whole number written with a fraction", "account/credits/monthlyRemaining",
                     "40.0",
                     [](const auto &r) { EXPECT_EQ(r.account.credits.monthlyRemaining, 40); }},
        AcceptedEdit{"the largest integer", "account/credits/totalRemaining", "9223372036854775807",
                     [](const auto &r) {
                         // This is 2^63 - 1, which a double can't hold exactly: it would round up
                         // to 2^63. The number has to stay an integer all the way from text to
                         // record.
                         EXPECT_EQ(r.account.credits.totalRemaining,
                                   std::numeric_limits<qint64>::max());
                     }},
        AcceptedEdit{"a negative balance", "account/credits/purchasedRemaining", "-3",
                     [](const auto &r) { EXPECT_EQ(r.account.credits.purchasedRemaining, -3); }},
        AcceptedEdit{"an item without its own address", "mySarns/items/0/publicUrl", "null",
                     [](const auto &r) { EXPECT_FALSE(firstItem(r).publicUrl); }},
        AcceptedEdit{"a job without its library item", "generationJobs/0/libraryItem", "null",
                     [](const auto &r) { EXPECT_FALSE(firstJob(r).libraryItem); }},
        AcceptedEdit{"a job without a result", "generationJobs/0/html", nullptr,
                     [](const auto &r) { EXPECT_FALSE(firstJob(r).html); }}));

// One change to the full body that must make decoding fail, and the error expected for it.
struct RejectedEdit
{
    const char *name;
    const char *path;
    const char *json; // removes the member when null
    // MissingValue stands for a required value that is absent or null, WrongType for one that is
    // present but does not fit.
    Kind kind;
    // Written the way the error reports it, with dots and bracketed indices: the edit at
    // mySarns/items/1/sarnUrl is reported as mySarns.items[1].sarnUrl.
    const char *failurePath;
};

// Same purpose as the overload above; each row type needs its own.
void PrintTo(const RejectedEdit &row, std::ostream *out)
{
    *out << row.name;
}

class RejectedEdits : public testing::TestWithParam<RejectedEdit>
{};

// One bad value anywhere fails the whole decoding: there is no partial result with the bad item or
// job left out.
TEST_P(RejectedEdits, failTheWholeSnapshotNamingTheValue)
{
    const RejectedEdit &row = GetParam();
    try {
        SarnDesktopAccountResponse::fromBody(fullBodyWith(row.path, row.json));
        // Reached only if nothing was thrown. The macro records a failure without throwing, so the
        // handler below does not catch it.
        ADD_FAILURE() << "decoded";
    } catch (const SarnDesktopDecodingError &error) {
        EXPECT_EQ(error.kind(), row.kind);
        EXPECT_EQ(error.path(), QString::fromUtf8(row.failurePath));
        // The text is the same for all rows. What went wrong, and where, is told by kind and path
        // alone.
        EXPECT_EQ(error.message(), u"The Sarn.Kelm account response was unexpected."_s);
    }
}

// The rows follow a few rules. Nothing is converted between types, so "5" is no integer and 1 is
// no flag. An integer field takes neither a fraction such as 5.5 nor a number beyond 64 bits such
// as 1e30. An optional value may be absent, but if it is there its type has to fit. A list element
// that is null counts as missing, while one of another type counts as wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedEdits,
    testing::Values(
        RejectedEdit{"no account", "account", nullptr, Kind::MissingValue, "account"},
        RejectedEdit{"no profile", "account/profile", nullptr, Kind::MissingValue,
                     "account.profile"},
        RejectedEdit{"a null role", "account/role", "null", Kind::MissingValue, "account.role"},
        RejectedEdit{"a quoted integer", "account/credits/monthlyRemaining", R"("5")",
                     Kind::WrongType, "account.credits.monthlyRemaining"},
        RejectedEdit{"a fraction", "account/credits/monthlyRemaining", "5.5", Kind::WrongType,
                     "account.credits.monthlyRemaining"},
        RejectedEdit{"an integer beyond 64 bits", "version", "1e30", Kind::WrongType, "version"},
        RejectedEdit{"a flag as a number", "account/byok/available", "1", Kind::WrongType,
                     "account.byok.available"},
        RejectedEdit{"a flag as a text", "account/byok/active", R"("true")", Kind::WrongType,
                     "account.byok.active"},
        RejectedEdit{"a timestamp as a number", "generatedAt", "1740824430", Kind::WrongType,
                     "generatedAt"},
        RejectedEdit{"an optional text of another type", "account/credits/freeExpiresAt", "0",
                     Kind::WrongType, "account.credits.freeExpiresAt"},
        RejectedEdit{"a record as a list", "account/library", "[]", Kind::WrongType,
                     "account.library"},
        RejectedEdit{"an item without its document address", "mySarns/items/1/sarnUrl", nullptr,
                     Kind::MissingValue, "mySarns.items[1].sarnUrl"},
        RejectedEdit{"an item without its open address", "mySarns/items/0/openUrl", nullptr,
                     Kind::MissingValue, "mySarns.items[0].openUrl"},
        RejectedEdit{"a null item", "mySarns/items/0", "null", Kind::MissingValue,
                     "mySarns.items[0]"},
        RejectedEdit{"a text among the items", "mySarns/items/1", R"("item-2")", Kind::WrongType,
                     "mySarns.items[1]"},
        RejectedEdit{"a quoted sync cursor", "mySarns/syncCursor", R"("12")", Kind::WrongType,
                     "mySarns.syncCursor"},
        RejectedEdit{"an aspect ratio as a text", "mySarns/items/0/aspectRatio", R"("1.5")",
                     Kind::WrongType, "mySarns.items[0].aspectRatio"},
        RejectedEdit{"no item list", "mySarns/items", nullptr, Kind::MissingValue, "mySarns.items"},
        RejectedEdit{"a job without its stage", "generationJobs/0/stage", nullptr,
                     Kind::MissingValue, "generationJobs[0].stage"},
        RejectedEdit{"a job with null credits", "generationJobs/0/creditsCharged", "null",
                     Kind::MissingValue, "generationJobs[0].creditsCharged"},
        RejectedEdit{"a job whose item lacks its document address",
                     "generationJobs/0/libraryItem/sarnUrl", nullptr, Kind::MissingValue,
                     "generationJobs[0].libraryItem.sarnUrl"},
        RejectedEdit{"a job list as an object", "generationJobs", "{}", Kind::WrongType,
                     "generationJobs"}));

// Covers an empty body, three values that are valid JSON but no object, an object that is cut off
// and two objects in a row. All give the same kind, so callers need not tell broken JSON from the
// wrong sort of JSON.
TEST(AccountSnapshot, aBodyThatIsNotOneJsonObjectFails)
{
    for (const char *body : {"", "null", "[]", R"("text")", "{\"version\": 1", "{} {}"}) {
        try {
            SarnDesktopAccountResponse::fromBody(body);
            ADD_FAILURE() << "decoded " << body;
        } catch (const SarnDesktopDecodingError &error) {
            EXPECT_EQ(error.kind(), Kind::NotAnObject) << body;
            // The failure concerns the body as a whole, so there is no member to name.
            EXPECT_TRUE(error.path().isEmpty()) << body;
        }
    }
}

// Changes one field at a time and goes back to an equal copy in between, so each inequality rests
// on a single difference.
TEST(DesktopRecords, itemsAndJobsAreEqualOnlyWhenEveryFieldIs)
{
    SarnDesktopLibraryItem item = bareItem("item-1");
    SarnDesktopLibraryItem touched = item;
    touched.updatedAt = u"2025-01-03T00:00:00Z"_s;
    EXPECT_NE(item, touched);
    touched = item;
    // This is a value, though an empty one, where the other item has none. The two states must not
    // compare as equal.
    touched.publicUrl = QString();
    EXPECT_NE(item, touched);

    SarnDesktopGenerationJob job;
    job.id = u"job-1"_s;
    SarnDesktopGenerationJob progressed = job;
    progressed.generatedVariantCount = 1;
    EXPECT_NE(job, progressed);
    progressed = job;
    // A job with an item differs from the same job without one.
    progressed.libraryItem = item;
    EXPECT_NE(job, progressed);
    // Both jobs have an item now, and the two items differ in publicUrl alone, so the comparison
    // has to look inside them.
    progressed.libraryItem = touched;
    job.libraryItem = item;
    EXPECT_NE(job, progressed);
    // With the same item on both sides the jobs are equal again, which shows that the differences
    // above came from the edits.
    progressed.libraryItem = item;
    EXPECT_EQ(job, progressed);
}

// The learn records, their strict decoding and cover rules, and what the views draw of a block.
#include <home/learn/learnblockview.h>
#include <home/learn/learnerror.h>
#include <home/learn/learnlayout.h>
#include <home/learn/learnrecords.h>
#include <service/desktopdecodingerror.h>
#include <service/desktopreplyobject.h>

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace learnrecords_test {

// Every field a summary needs to decode is here. The text in extra lands just before the closing
// brace, so it has to start with its own comma. It may repeat a key already given: with
// ,"readingTime":5 the object holds readingTime twice, and the page test relies on the later value
// counting. An empty cover means the default image cover.
QByteArray summaryJSON(const QByteArray &extra = {}, const QByteArray &cover = {})
{
    return R"({"id":"a1","slug":"intro","title":"Intro","description":"d","category":"getting-started","date":"2025-01-05","author":"W","readingTime":"5 min","learnCardVariant":"featureOverlay","cover":)" +
           (cover.isEmpty()
                ? QByteArray(R"({"kind":"image","src":"https://x.test/a.png","alt":""})")
                : cover) +
           extra + "}";
}

// Turns a refused body into an empty optional, so tests can compare outcomes. Only the decoding
// error is caught: an exception of another type leaves the helper and fails the test that called
// it.
template<class Record>
std::optional<Record> decode(const QByteArray &body)
{
    try {
        return sarn::DesktopReplyObject::recordFromBody<Record>(body);
    } catch (const SarnDesktopDecodingError &) {
        return std::nullopt;
    }
}

// Wraps one summary in a manifest. The two extras go to different levels: itemExtra inside the
// item, rest after the items array beside version. Both need a leading comma when they are not
// empty.
std::optional<SarnLearnManifest> page(const QByteArray &itemExtra, const QByteArray &rest = {})
{
    return decode<SarnLearnManifest>(R"({"version":1,"generatedAt":"g","items":[)" +
                                     summaryJSON(itemExtra) + "]" + rest + "}");
}

// Takes the text of a whole JSON array, which becomes the blocks member of the item. One refused
// block leaves no post at all, so callers that dereference the result directly must pass blocks
// that decode.
std::optional<SarnLearnPost> post(const QByteArray &blocks)
{
    const auto response = decode<SarnLearnPostResponse>(
        R"({"version":1,"generatedAt":"g","item":)" + summaryJSON(R"(,"blocks":)" + blocks) + "}");
    return response ? std::optional(response->item) : std::nullopt;
}

TEST(LearnRecords, failAWholePageOnOneMistypedOrMissingValue)
{
    struct Case
    {
        const char *name;
        QByteArray itemExtra;
        QByteArray rest;
        bool decodes;
    };
    // Unknown keys and null for an optional value pass at either level. A value of the wrong type
    // fails the whole page, even when the key is optional: url may be absent or null, but not 3.
    for (const Case &c : std::initializer_list<Case>{
             {"a plain page", "", "", true},
             {"an unknown key", R"(,"extra":{"x":1})", R"(,"more":[1])", true},
             {"a null cursor", "", R"(,"nextCursor":null)", true},
             {"a text total", "", R"(,"totalCount":"3")", false},
             {"a number for a text", R"(,"readingTime":5)", "", false},
             {"a null optional", R"(,"categoryLabel":null)", "", true},
             {"a number for an optional text", R"(,"url":3)", "", false},
         }) {
        EXPECT_EQ(page(c.itemExtra, c.rest).has_value(), c.decodes) << c.name;
    }
    // Required values at three depths: a version given as text, a manifest without items, and a
    // cover without alt. The default cover in summaryJSON shows that an empty alt is enough.
    EXPECT_FALSE(decode<SarnLearnManifest>(R"({"version":"1","generatedAt":"g","items":[]})"));
    EXPECT_FALSE(decode<SarnLearnManifest>(R"({"version":1,"generatedAt":"g"})"));
    EXPECT_FALSE(decode<SarnLearnManifest>(
        R"({"version":1,"generatedAt":"g","items":[)" +
        summaryJSON({}, R"({"kind":"image","src":"https://x.test/a.png"})") + "]}"));
    // The version must be a number, but its value is not checked here: 7 decodes like 1, and an
    // empty items array is a valid page.
    EXPECT_EQ(decode<SarnLearnManifest>(R"({"version":7,"generatedAt":"g","items":[]})")->items,
              QList<SarnLearnPostSummary>());
}

TEST(LearnRecords, showTheCategoryLabelElseTheCategoryWords)
{
    // One summary serves all the cases. Both fields are set on each turn, so no label is carried
    // over from the case before.
    SarnLearnPostSummary summary;
    // Without a label the category is split at its hyphens and each word gets a capital. Empty
    // parts vanish, so "ai--tools" gives one space, not two. A label with visible text is shown
    // untouched, its outer spaces included, while one of spaces only counts as missing.
    const std::tuple<QString, std::optional<QString>, QString> cases[] = {
        {u"getting-started"_s, std::nullopt, u"Getting Started"_s},
        {u"ai--tools"_s, std::nullopt, u"Ai Tools"_s},
        {QString(), std::nullopt, QString()},
        {u"x"_s, u" Tips "_s, u" Tips "_s},
        {u"fall-back"_s, u"   "_s, u"Fall Back"_s},
    };
    for (const auto &[category, label, shown] : cases) {
        summary.category = category;
        summary.categoryLabel = label;
        EXPECT_EQ(summary.displayCategory(), shown) << category.toStdString();
    }
}

TEST(LearnRecords, readCoverAddressesByKindAndOnlyFromTheWeb)
{
    // The kind decides which of the three addresses is read, so each case sets them separately,
    // and std::nullopt stands for a key the service left out.
    const auto cover = [](QString kind, std::optional<QString> src, std::optional<QString> poster,
                          std::optional<QString> thumbnail) {
        SarnLearnCover value;
        value.kind = std::move(kind);
        value.src = std::move(src);
        value.poster = std::move(poster);
        value.thumbnailSrc = std::move(thumbnail);
        return value;
    };
    const QString page = u"https://x.test/p.html"_s;
    const QString still = u"https://x.test/s.png"_s;
    // For an html cover src is a page, not a picture, so the preview has to come from the
    // thumbnail and src is offered only as the html address.
    EXPECT_EQ(cover(u"html"_s, page, std::nullopt, still).previewImageURL(), QUrl(still));
    EXPECT_EQ(cover(u"html"_s, page, std::nullopt, still).htmlURL(), QUrl(page));
    // An empty poster counts as none, and the preview does not fall back to src, which is the
    // video itself.
    EXPECT_EQ(cover(u"video"_s, page, u""_s, std::nullopt).previewImageURL(), std::nullopt);
    EXPECT_EQ(cover(u"video"_s, page, still, std::nullopt).previewImageURL(), QUrl(still));
    EXPECT_EQ(cover(u"image"_s, std::nullopt, std::nullopt, std::nullopt).previewImageURL(),
              std::nullopt);
    // Kinds are matched exactly. An unknown "gif" gives no preview although its src is a good web
    // picture, and "Video" with a capital is not a video.
    EXPECT_EQ(cover(u"gif"_s, still, std::nullopt, std::nullopt).previewImageURL(), std::nullopt);
    EXPECT_EQ(cover(u"image"_s, still, std::nullopt, std::nullopt).videoURL(), std::nullopt);
    EXPECT_EQ(cover(u"Video"_s, still, std::nullopt, std::nullopt).videoURL(), std::nullopt);
    // The service names anything; only web addresses are fetched.
    for (const QString &local : {u"file:///etc/passwd"_s, u"qrc:/x.png"_s, u"/relative.png"_s,
                                 u"data:image/png;base64,AA"_s})
        EXPECT_EQ(cover(u"image"_s, local, std::nullopt, std::nullopt).previewImageURL(),
                  std::nullopt)
            << local.toStdString();
}

TEST(LearnRecords, decodeBlocksStrictlyWithFreshIdentifiers)
{
    // One block of each awkward shape: text split into two runs, a step with both body and media,
    // a list with an empty item, and a type nobody knows. The unknown type still decodes, so the
    // count below is 5.
    const QByteArray blocks =
        R"([{"type":"paragraph","id":"ignored","children":[{"text":"Hel","marks":["b"]},{"text":"lo"}]},
            {"type":"step","number":"1","body":[{"type":"divider"}],"media":{"type":"video","src":"https://x.test/v.mp4"}},
            {"type":"list","items":[[{"text":"a"}],[]]},{"type":"sarnEmbed","interactiveOnMac":false},
            {"type":"whatever"}])";
    const auto first = post(blocks);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->blocks.size(), 5);
    EXPECT_EQ(sarn::learnPlainText(first->blocks.at(0).children), u"Hello"_s);
    EXPECT_EQ(first->blocks.at(1).media->value().type, u"video"_s);
    EXPECT_EQ(first->blocks.at(3).interactiveOnMac, false);
    // Equality includes the identifiers given while decoding. A copy keeps them and stays equal,
    // but decoding the same bytes again gives new ones, so the two posts differ. The id in the
    // JSON plays no part. With no blocks there are no identifiers, and two decodings are equal.
    EXPECT_EQ(*first, *first);
    const SarnLearnPost copy = *first;
    EXPECT_EQ(copy, *first);
    EXPECT_NE(*post(blocks), *first);
    EXPECT_EQ(*post("[]"), *post("[]"));

    // Each entry has a single fault: no type, a number where text belongs, text where a number
    // belongs, a mark that is no text, a list item that is not an array of runs, a media block
    // without a type two steps down, and a boolean given as text. The nested one shows that a
    // fault deep inside refuses the whole post.
    for (const QByteArray &broken :
         {QByteArray(R"([{"children":[]}])"), QByteArray(R"([{"type":"step","number":1}])"),
          QByteArray(R"([{"type":"heading","level":"2"}])"),
          QByteArray(R"([{"type":"paragraph","children":[{"text":"a","marks":[1]}]}])"),
          QByteArray(R"([{"type":"list","items":[{"text":"a"}]}])"),
          QByteArray(R"([{"type":"step","body":[{"type":"step","media":{"kind":"x"}}]}])"),
          QByteArray(R"([{"type":"sarnEmbed","interactiveOnMac":"true"}])")})
        EXPECT_FALSE(post(broken)) << broken.constData();
}

TEST(LearnRecords, refuseAnArticleNestedDeeperThanTheLimit)
{
    // Depth counts the divider too: depth 1 is the bare divider, and depth 3 is a step whose media
    // is a step whose media is the divider. The loop therefore starts at 1.
    const auto nested = [](int depth) -> QByteArray {
        QByteArray block = R"({"type":"divider"})";
        for (int level = 1; level < depth; ++level)
            block = QByteArray(R"({"type":"step","media":)" + block + "}");
        return "[" + block + "]";
    };
    // The limit is inclusive: exactly maximumDepth levels decode, one more is refused.
    EXPECT_TRUE(post(nested(SarnLearnBlock::maximumDepth)));
    EXPECT_FALSE(post(nested(SarnLearnBlock::maximumDepth + 1)));
    // A refused article leaves the next one to decode from the top.
    EXPECT_TRUE(post(nested(SarnLearnBlock::maximumDepth)));
    // Steps draw only so deep; what lies deeper takes no place.
    const auto article = post(nested(SarnLearnBlock::maximumDepth));
    QVariantMap view = sarn::learnBlockView(article->blocks.at(0), QUrl());
    int drawn = 0;
    // Follows the first body entry down. The steps were nested through media, so this walk also
    // relies on the view listing a step's media in its body. An empty body gives an empty map,
    // whose kind is empty, and that ends the loop.
    while (view.value(u"kind"_s).toString() == u"step"_s) {
        ++drawn;
        view = view.value(u"body"_s).toList().value(0).toMap();
    }
    // The outermost step is at depth 0 and the limit itself is still drawn, hence the one extra: a
    // limit of 2 would draw depths 0, 1 and 2, three steps. The article has to hold more steps
    // than that for the cut to show.
    EXPECT_EQ(drawn, sarn::learnRenderDepthLimit + 1);
    EXPECT_TRUE(view.value(u"kind"_s).toString().isEmpty());
}

TEST(LearnRecords, drawBlocksAsPlainTextsWithCheckedAddresses)
{
    const QUrl articles(u"https://site.test/learn"_s);
    // Draws a single block. The block has to decode, as the post is dereferenced without a check;
    // articles is the address a link without one of its own falls back to.
    const auto view = [&](const QByteArray &block) {
        return sarn::learnBlockView(post(QByteArray("[" + block + "]"))->blocks.at(0), articles);
    };
    // The runs of one item are joined before the number goes in front, and numbers start at 1: "a"
    // and "b" become "1. ab".
    EXPECT_EQ(
        view(
            R"({"type":"list","style":"number","items":[[{"text":"a"},{"text":"b"}],[{"text":"c"}]]})")
            .value(u"rows"_s),
        QStringList({u"1. ab"_s, u"2. c"_s}));
    // The style is matched exactly, so "Number" draws dashes rather than numbers.
    EXPECT_EQ(view(R"({"type":"list","style":"Number","items":[[{"text":"a"}]]})").value(u"rows"_s),
              QStringList({u"- a"_s}));
    // Only level 3 is small. Level 4 is not treated as smaller still; it draws like level 1.
    for (const auto &[level, small] : {std::pair{"1", false}, {"3", true}, {"4", false}})
        EXPECT_EQ(view(R"({"type":"heading","level":)" + QByteArray(level) + "}")
                      .value(u"isSmall"_s)
                      .toBool(),
                  small);
    EXPECT_TRUE(view(R"({"type":"Paragraph"})").value(u"kind"_s).toString().isEmpty());

    struct LinkCase
    {
        QByteArray block;
        QString title;
        QString detail;
        QString href;
    };
    // The label wins over the title, and "Open" stands in when both are missing. Detail text comes
    // from detail or description. An empty href leads to the articles page, but a refused scheme
    // gives an empty one, so a bad link never turns into a working link elsewhere. The last raw
    // string needs its own delimiter because its text contains a parenthesis followed by a quote.
    for (
        const LinkCase &c : std::initializer_list<LinkCase>{
            {R"({"type":"linkCard","href":""})", u"Open"_s, QString(), articles.toString()},
            {R"({"type":"download","title":"T","description":"D","href":"https://a.test/f"})",
             u"T"_s, u"D"_s, u"https://a.test/f"_s},
            {R"({"type":"linkCard","label":"L","title":"T","detail":"x","href":"file:///etc/passwd"})",
             u"L"_s, u"x"_s, QString()},
            {R"({"type":"linkCard","href":"smb://nas/share"})", u"Open"_s, QString(), QString()},
            {R"x({"type":"linkCard","href":"javascript:alert(1)"})x", u"Open"_s, QString(),
             QString()},
        }) {
        const QVariantMap card = view(c.block);
        // The download block is drawn with the same kind as a link card, so a view needs one case
        // for both.
        EXPECT_EQ(card.value(u"kind"_s), u"linkCard"_s);
        EXPECT_EQ(card.value(u"title"_s), c.title) << c.block.constData();
        EXPECT_EQ(card.value(u"detail"_s), c.detail) << c.block.constData();
        EXPECT_EQ(card.value(u"href"_s), c.href) << c.block.constData();
    }
    // A video shows its poster only: never the video fetched as a picture.
    EXPECT_EQ(view(R"({"type":"video","src":"https://a.test/v.mp4"})").value(u"src"_s), QString());
    EXPECT_EQ(
        view(R"({"type":"video","src":"https://a.test/v.mp4","poster":"https://a.test/p.png"})")
            .value(u"src"_s),
        u"https://a.test/p.png"_s);
    EXPECT_EQ(view(R"({"type":"image","src":"file:///home/u/secret.png"})").value(u"src"_s),
              QString());
    // Each address is checked by itself: refusing the file page leaves the thumbnail and the badge
    // in place.
    const QVariantMap embed = view(
        R"({"type":"sarnEmbed","htmlUrl":"file:///x.html","thumbnailUrl":"https://a.test/t.png"})");
    EXPECT_EQ(embed.value(u"htmlUrl"_s), QString());
    EXPECT_EQ(embed.value(u"src"_s), u"https://a.test/t.png"_s);
    EXPECT_EQ(embed.value(u"badge"_s), u"Interactive"_s);
}

TEST(LearnRecords, showDatesInTheUsersMediumStyleAndOtherTextsUnchanged)
{
    // A default QLocale copies the current default, which is put back at the end because it is
    // shared by the whole process. The checks between are EXPECT, not ASSERT, so a failing one
    // cannot skip that step.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(sarn::formattedLearnDate(u"2025-01-05"_s), u"Jan 5, 2025"_s);
    // Text that is no ISO date comes back as it was, and so does one with the right shape but a
    // month 13.
    EXPECT_EQ(sarn::formattedLearnDate(u"5 January"_s), u"5 January"_s);
    EXPECT_EQ(sarn::formattedLearnDate(u"2025-13-01"_s), u"2025-13-01"_s);
    QLocale::setDefault(previous);
}

TEST(LearnRecords, sayEachErrorInTheUsersWords)
{
    EXPECT_EQ(SarnLearnError(SarnLearnError::Kind::InvalidURL).message(),
              u"The Learn URL is invalid."_s);
    EXPECT_EQ(SarnLearnError(SarnLearnError::Kind::InvalidResponse).message(),
              u"Learn returned an unexpected response."_s);
    // The server's own words win when there are any. An empty message and a missing one both fall
    // back to the status.
    EXPECT_EQ(SarnLearnError::server(404, u"Post not found"_s).message(), u"Post not found"_s);
    EXPECT_EQ(SarnLearnError::server(503, u""_s).message(), u"Learn returned status 503."_s);
    EXPECT_EQ(SarnLearnError::server(500, std::nullopt).message(), u"Learn returned status 500."_s);
}

TEST(LearnRecords, pairStackedCardsAndSideCardsOnlyOnAMediumList)
{
    using Row = SarnLearnCardRow;
    struct Case
    {
        QStringList variants;
        double width;
        QList<Row> rows;
    };
    const QString top = u"mediaTop"_s, side = u"sideMedia"_s, feature = u"featureOverlay"_s;
    // Each row holds card indexes. Stacked cards pair up at 800, and one left without a partner
    // has -1 in the second place. Side cards pair from 520 to below 760, so 519 and 760 are the
    // nearest widths that keep them apart. In the last case "MediaTop" is not a known variant: it
    // takes its own row and splits the two stacked cards, leaving both alone.
    for (const Case &c : std::initializer_list<Case>{
             {{}, 800, {}},
             {{feature, top, top, top}, 800, {{0, {}}, {1, 2}, {3, -1}}},
             {{side, side}, 519, {{0, {}}, {1, {}}}},
             {{side, side}, 520, {{0, 1}}},
             {{side, side}, 760, {{0, {}}, {1, {}}}},
             {{top, u"MediaTop"_s, top}, 600, {{0, -1}, {1, {}}, {2, -1}}},
         }) {
        EXPECT_EQ(sarn::learnCardRows(c.variants, c.width), c.rows)
            << c.variants.join(u',').toStdString() << " at " << c.width;
    }
}

} // namespace learnrecords_test

/*
 * Checks how gallery replies become records and what the values derived from them look like,
 * without a network. Small JSON bodies are built from one valid item, decoded, and either accepted
 * whole or refused by an exception. The rest covers aspect and cover rules, counts, error texts,
 * file names and the image cache. The blur placeholder cache is shared by the whole process, so
 * its test clears it before each case.
 */
#include <home/gallery/galleryclient.h>
#include <home/gallery/galleryerror.h>
#include <home/gallery/galleryimagecache.h>
#include <home/gallery/galleryrecords.h>
#include <service/desktopdecodingerror.h>
#include <service/desktopreplyobject.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace galleryrecords_test {

// Builds the smallest item these tests decode. extra goes in before the closing brace, so it must
// bring its own leading comma. Other tests cut pieces out of this exact text with replace(); if
// the wording here changes, those replacements match nothing and the item stays valid.
QByteArray itemJSON(const QByteArray &extra = {})
{
    return R"({"id":"i","slug":"s","publicSlug":"","title":"T","authorName":"A","sarnUrl":"https://x/t.sarn","sortOrder":1,"tags":[{"slug":"a","label":"A"}],"createdAt":"c","updatedAt":"u")" +
           extra + "}";
}

// rest follows the items array and needs its own leading comma. Only a decoding error becomes
// nullopt; another exception would fail the test.
std::optional<SarnGalleryManifest> manifest(const QByteArray &rest)
{
    try {
        return sarn::DesktopReplyObject::recordFromBody<SarnGalleryManifest>(
            R"({"version":1,"generatedAt":"g","items":[)" + itemJSON() + "]" + rest + "}");
    } catch (const SarnDesktopDecodingError &) {
        return std::nullopt;
    }
}

TEST(GalleryRecords, takeTheTotalFromTheFirstKeyThatHasOne)
{
    struct Case
    {
        QByteArray rest;
        bool decodes;
        std::optional<qint64> total;
    };
    // A null counts as absent, so the search moves on to count and finds 7. totalCount is taken
    // before total, so the bad "x" behind a good 50 does no harm. A key that is reached with a
    // value of the wrong type, such as "50" or 1.5, fails the page instead of being skipped.
    for (const Case &c : std::initializer_list<Case>{
             {R"(,"total":120)", true, 120},
             {R"(,"totalCount":null,"count":7)", true, 7},
             {"", true, std::nullopt},
             {R"(,"totalCount":50,"total":"x")", true, 50},
             {R"(,"totalCount":"50")", false, std::nullopt},
             {R"(,"itemCount":1.5)", false, std::nullopt},
         }) {
        const auto decoded = manifest(c.rest);
        ASSERT_EQ(decoded.has_value(), c.decodes) << c.rest.constData();
        if (decoded) {
            EXPECT_EQ(decoded->totalCount, c.total) << c.rest.constData();
        }
    }
}

TEST(GalleryRecords, failAPageOnOneBrokenItem)
{
    const auto decodes = [](const QByteArray &item) {
        try {
            sarn::DesktopReplyObject::recordFromBody<SarnGalleryManifest>(
                R"({"version":1,"generatedAt":"g","items":[)" + item + "]}");
            return true;
        } catch (const SarnDesktopDecodingError &) {
            return false;
        }
    };
    EXPECT_TRUE(decodes(itemJSON()));
    // The comma is removed along with the key, so the text remains valid JSON and the missing
    // field is the only reason to fail.
    EXPECT_FALSE(decodes(QByteArray(itemJSON()).replace(R"("sarnUrl":"https://x/t.sarn",)", "")));
    EXPECT_FALSE(decodes(QByteArray(itemJSON()).replace(R"("sortOrder":1)", R"("sortOrder":1.5)")));
    const auto tag = sarn::DesktopReplyObject::recordFromBody<SarnGalleryTagsResponse>(
        R"({"version":1,"generatedAt":"g","tags":[{"slug":"a","label":"A"}]})");
    // A tag without a count still decodes and reads as 0.
    EXPECT_EQ(tag.tags.at(0).count, 0);
}

TEST(GalleryRecords, clampTheAspectAndTakeWebCoversOnly)
{
    SarnGalleryItem item;
    for (const auto &[aspect, shown] :
         std::initializer_list<std::pair<std::optional<double>, double>>{
             {3.0, 1.95}, {0.4, 0.62}, {std::nullopt, 1.0}, {1.2, 1.2}}) {
        item.aspectRatio = aspect;
        EXPECT_DOUBLE_EQ(item.displayAspectRatio(), shown);
    }
    for (const auto &[address, taken] :
         std::initializer_list<std::pair<std::optional<QString>, bool>>{
             {u"https://cdn.example/c.jpg"_s, true},
             {u"http://127.0.0.1:8/c.jpg"_s, true},
             {u""_s, false},
             {std::nullopt, false},
             {u"file:///etc/passwd"_s, false},
             {u"qrc:/qt/qml/Sarn/Viewer/Main.qml"_s, false},
             {u"data:image/png;base64,AAAA"_s, false},
             {u"javascript:alert(1)"_s, false},
             {u"covers/c.jpg"_s, false},
             {u"https:///nohost"_s, false}}) {
        item.coverImageUrl = address;
        item.coverVideoUrl = address;
        EXPECT_EQ(item.coverImageURL().has_value(), taken)
            << address.value_or(u"none"_s).toStdString();
        EXPECT_EQ(item.coverVideoURL().has_value(), taken);
    }
}

TEST(GalleryRecords, knowTheCountOnlyWhenItIsSettled)
{
    // Without the text in the middle, the first number is the whole count. With it there is more
    // to come, so the count is unknown unless the third value gives it: 42 loaded, 80 known.
    EXPECT_EQ((SarnGalleryCountSnapshot{42, std::nullopt, std::nullopt}.knownCount()), 42);
    EXPECT_EQ((SarnGalleryCountSnapshot{42, u"c"_s, std::nullopt}.knownCount()), std::nullopt);
    EXPECT_EQ((SarnGalleryCountSnapshot{42, u"c"_s, 80}.knownCount()), 80);
}

TEST(GalleryErrors, sayWhatWentWrongInTheGallerysWords)
{
    // A missing or empty server text falls back to the status sentence, but one of two spaces
    // counts as text and is passed on untrimmed.
    EXPECT_EQ(SarnGalleryError::server(503, std::nullopt).message(),
              u"The gallery returned status 503."_s);
    EXPECT_EQ(SarnGalleryError::server(503, u""_s).message(),
              u"The gallery returned status 503."_s);
    EXPECT_EQ(SarnGalleryError::server(400, u"  "_s).message(), u"  "_s);
    EXPECT_EQ(SarnGalleryError(SarnGalleryError::Kind::Unauthorized).message(),
              u"The desktop gallery key was rejected."_s);
}

TEST(GalleryFileNames, keepLettersDigitsAndDashesOnly)
{
    // Letters are lowercased, including those outside ASCII. A run of other characters becomes one
    // dash, and dashes at the ends are dropped, so "../../etc/passwd-" ends up with no path
    // separators. If nothing is left, a fixed name stands in.
    for (const auto &[text, name] : std::initializer_list<std::pair<QString, QString>>{
             {u"Neon Bloom-Final.Cut"_s, u"neon-bloom-final-cut"_s},
             {u"__x__-"_s, u"x"_s},
             {u"!!!-???"_s, u"gallery-sarn"_s},
             {u"ABC123-"_s, u"abc123"_s},
             {u"../../etc/passwd-"_s, u"etc-passwd"_s},
             {u"Ünïcödé-日本"_s, u"ünïcödé-日本"_s}}) {
        EXPECT_EQ(sarn::galleryFileName(text), name) << text.toStdString();
    }
}

QString blurText(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

TEST(GalleryImageCache, costsFourBytesAPixelAndEvictsTheOldestPastEitherLimit)
{
    EXPECT_EQ(SarnGalleryImageCache::cost(QImage(200, 200, QImage::Format_ARGB32)), 160000);
    // A null image has no pixels but still costs 1.
    EXPECT_EQ(SarnGalleryImageCache::cost(QImage()), 1);
    EXPECT_EQ(SarnGalleryImageCache::covers().costLimit(), 201'326'592);

    // The limits are given as entry count, then cost. The cost limit is far out of reach here, so
    // the count of 2 decides; without the find() below, a would be the oldest and would go instead
    // of b.
    SarnGalleryImageCache byCount(2, 1'000'000);
    const QImage tile(10, 10, QImage::Format_ARGB32);
    byCount.insert(u"a"_s, tile);
    byCount.insert(u"b"_s, tile);
    ASSERT_TRUE(byCount.find(u"a"_s)); // a is now the most recent
    byCount.insert(u"c"_s, tile);
    EXPECT_TRUE(byCount.contains(u"a"_s));
    EXPECT_FALSE(byCount.contains(u"b"_s));
    EXPECT_EQ(byCount.count(), 2);

    SarnGalleryImageCache byCost(0, 1000);
    byCost.insert(u"a"_s, tile); // 400
    byCost.insert(u"b"_s, tile); // 800
    byCost.insert(u"c"_s, tile); // 1200: a goes
    EXPECT_FALSE(byCost.contains(u"a"_s));
    EXPECT_LE(byCost.totalCost(), 1000);
    // 100 * 100 * 4 = 40000 is over the whole limit of 1000, so evicting others could not make
    // room for it.
    byCost.insert(u"huge"_s, QImage(100, 100, QImage::Format_ARGB32));
    EXPECT_FALSE(byCost.contains(u"huge"_s));
    EXPECT_LE(byCost.totalCost(), 1000);
}

TEST(GalleryImageCache, decodesBlurPlaceholdersOnlyFromStrictBase64)
{
    SarnGalleryImageCache::blurPlaceholders().clear();
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    SarnGalleryItem item;
    item.id = u"blur-1"_s;
    const QString good = blurText(picture);
    struct Case
    {
        QString text;
        bool decodes;
    };
    // The prefix is 22 characters long, so mid(22) is the bare payload and position 40 falls
    // inside it. QByteArray's default base64 decoding skips stray characters, so the newline and
    // the space are refused only by a strict decoder.
    for (const Case &c : std::initializer_list<Case>{
             {good, true},
             {u"data:image/png,"_s + good.mid(22), false}, // no marker
             {good.left(40) + u"\n"_s + good.mid(40), false},
             {good.left(40) + u" "_s + good.mid(40), false},
             {u"data:image/png;base64,AAAA"_s, false}, // not an image
             {u"data:image/png;base64,"_s + QString(70'000, u'A'), false}}) {
        // The entry is keyed by the item's id, not by its text, so without this the good first
        // case would answer for the later ones.
        SarnGalleryImageCache::blurPlaceholders().clear();
        item.coverBlurDataUrl = c.text;
        EXPECT_EQ(sarn::galleryBlurPlaceholder(item).has_value(), c.decodes)
            << c.text.left(60).toStdString();
        EXPECT_EQ(SarnGalleryImageCache::blurPlaceholders().contains(u"blur-1-blur"_s), c.decodes);
    }
    // Two items of one id share the entry.
    item.coverBlurDataUrl = good;
    ASSERT_TRUE(sarn::galleryBlurPlaceholder(item));
    SarnGalleryItem twin = item;
    // This text was refused in the loop above, so a value for the twin can only come from the
    // cached entry.
    twin.coverBlurDataUrl = u"data:image/png;base64,AAAA"_s;
    EXPECT_TRUE(sarn::galleryBlurPlaceholder(twin));
}

} // namespace galleryrecords_test

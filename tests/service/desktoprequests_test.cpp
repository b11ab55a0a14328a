/*
 * Each request is filled in by hand, its body serialized and parsed back, so the checks compare
 * JSON values and don't depend on key order or spacing. Two table-driven tests cover the plain
 * functions beside them: cover extensions by content type, and which URLs the service may be
 * reached at. Nothing here touches the network or shares state between tests, though within a test
 * one request is altered step by step and later checks build on earlier ones.
 */
#include <service/desktopaccountclient.h>
#include <service/desktopgenerationrequests.h>
#include <service/desktoplibraryrequests.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace desktoprequests_test {

// A parse error is recorded without stopping the test; the caller then gets an empty object, so a
// comparison with expected members fails too.
QJsonObject parsed(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << body.toStdString();
    return document.object();
}

TEST(DesktopRequests, leaveOutWhatHasNoValueAndRefuseNonFiniteRatios)
{
    // The quote, backslash and control character must come back unchanged, which holds only if the
    // body escapes them.
    SarnDesktopSaveMySarnRequest inline_{u"T\"itle"_s, "{\"a\":\"\\n\x01\"}", {}, {}, {}, {}, {}};
    // Comparing whole objects makes an unset field written as null or empty fail as an extra key.
    EXPECT_EQ(parsed(*inline_.body()),
              (QJsonObject{{u"title"_s, u"T\"itle"_s}, {u"sarnText"_s, u"{\"a\":\"\\n\x01\"}"_s}}));
    inline_.coverImageBase64 = "AA==";
    inline_.coverImageContentType = u"image/png"_s;
    inline_.aspectRatio = 0.5625;
    const QJsonObject withCover = parsed(*inline_.body());
    // QJsonObject lists its keys sorted, hence the alphabetical order here.
    EXPECT_EQ(withCover.keys(),
              (QStringList{u"aspectRatio"_s, u"coverImageBase64"_s, u"coverImageContentType"_s,
                           u"sarnText"_s, u"title"_s}));
    // 0.5625 is 9/16, exact in binary, so plain equality is enough.
    EXPECT_EQ(withCover.value(u"aspectRatio"_s).toDouble(), 0.5625);
    // JSON has no infinity or NaN, so the request yields no body at all.
    inline_.aspectRatio = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(inline_.body().has_value());

    SarnDesktopLibraryCommitRequest commit{u"T"_s, u"p"_s, {}, {}, {}, 12};
    EXPECT_EQ(
        parsed(*commit.body()),
        (QJsonObject{{u"title"_s, u"T"_s}, {u"sarnBlobPath"_s, u"p"_s}, {u"sizeBytes"_s, 12}}));
    commit.aspectRatio = std::nan("");
    EXPECT_FALSE(commit.body().has_value());
    EXPECT_EQ(parsed(SarnDesktopLibraryUploadRequest{u"a/b"_s, u"image/png"_s, 3}.body()),
              (QJsonObject{
                  {u"pathname"_s, u"a/b"_s}, {u"contentType"_s, u"image/png"_s}, {u"size"_s, 3}}));
}

TEST(DesktopRequests, carryAReferenceImageBothAsDataURLAndAsPlainBase64)
{
    SarnDesktopGenerateValue value;
    value.prompt = u"a clock"_s;
    value.variantCount = 3;
    value.reference = SarnDesktopReferencePayload{u"image"_s, u"image/png"_s, u"r.png"_s,
                                                  u"data:image/png;base64,AAAA"_s};
    value.sessionSource =
        SarnDesktopSessionSourcePayload{u"image"_s, u"r.png"_s, u"image/png"_s, u"AAAA"_s};
    const QJsonObject sent =
        parsed(SarnDesktopCreateGenerationJobRequest{value}.body()).value(u"value"_s).toObject();
    // A missing member reads as an empty string here, so its absence fails the check instead of
    // crashing.
    EXPECT_TRUE(sent.value(u"reference"_s)[u"data"_s].toString().startsWith(u"data:"_s));
    EXPECT_EQ(sent.value(u"sessionSource"_s)[u"data"_s].toString(), u"AAAA"_s);

    SarnDesktopSessionAssetItemPayload item;
    item.id = u"a1"_s;
    item.mime = u"image/png"_s;
    SarnDesktopSessionAssetFieldPayload field{u"bg"_s, u"image"_s, u"Background"_s, {}, 2, {item}};
    value.sessionAssets.fields.insert(u"bg"_s, field);
    const QJsonObject assets = parsed(SarnDesktopCreateGenerationJobRequest{value}.body())
                                   .value(u"value"_s)[u"sessionAssets"_s]
                                   .toObject();
    // A wrong step in this path gives an empty object, on which the absence check below would
    // pass; the mimeType check shows the item was really reached.
    const QJsonObject writtenItem = assets[u"fields"_s][u"bg"_s][u"items"_s][0].toObject();
    EXPECT_EQ(writtenItem.value(u"mimeType"_s), u"image/png"_s);
    EXPECT_FALSE(writtenItem.contains(u"fieldKey"_s));
    EXPECT_FALSE(assets[u"fields"_s][u"bg"_s].toObject().contains(u"role"_s));
}

TEST(DesktopRequests, pickTheCoverExtensionFromTheNormalisedType)
{
    struct Row
    {
        QString type;
        std::optional<QString> image;
        std::optional<QString> video;
    };
    // Parameters, case and outer spaces are ignored: "image/JPEG; q=1" gives jpg. An empty part
    // before the type is skipped, so ";image/png" still gives png.
    const QList<Row> rows{
        {u"image/JPEG; q=1"_s, u"jpg"_s, {}},
        {u"image/jpg"_s, u"jpg"_s, {}},
        {u";image/png"_s, u"png"_s, {}},
        {u"  image/webp \n"_s, u"webp"_s, {}},
        {u"video/mp4"_s, {}, u"mp4"_s},
        {u"VIDEO/WEBM"_s, {}, u"webm"_s},
        {u"image/gif"_s, {}, {}},
        {u""_s, {}, {}},
    };
    for (const Row &row : rows) {
        // Both functions see every row, so an image type must also give no video extension, and
        // the reverse.
        EXPECT_EQ(sarn::coverImageExtension(row.type), row.image) << row.type.toStdString();
        EXPECT_EQ(sarn::coverVideoExtension(row.type), row.video) << row.type.toStdString();
    }
}

TEST(DesktopRequests, talkOnlyToHttpsOrThisComputer)
{
    const QList<std::pair<QString, bool>> rows{
        {u"https://api.example.com/"_s, true}, {u"http://127.0.0.1:8080/"_s, true},
        {u"http://localhost:1/"_s, true},      {u"http://[::1]:9/"_s, true},
        {u"http://api.example.com/"_s, false}, {u"http://10.0.0.1/"_s, false},
        {u"ftp://127.0.0.1/"_s, false},        {u"https://user:pw@api.example.com/"_s, false},
        {u"file:///etc/passwd"_s, false},
    };
    for (const auto &[url, allowed] : rows)
        EXPECT_EQ(sarn::isAllowedServiceURL(QUrl(url)), allowed) << url.toStdString();
}

} // namespace desktoprequests_test

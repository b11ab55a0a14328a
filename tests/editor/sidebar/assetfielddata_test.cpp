// The asset field's derived values, its drop filter, its playback texts and the entry its view
// binds to.
#include <editor/sidebar/assetfielddata.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a control with the given kind, limit, item count and accept list. Later tests lean on its
// fixed values: the first item is named file0, which becomes a card title, and the key is Picture,
// the same text the playback states carry.
SarnControl assetControl(std::optional<QString> kind, std::optional<qint64> maxItems = {},
                         qsizetype itemCount = 0, const QStringList &accept = {})
{
    SarnControl control;
    control.key = u"Picture"_s;
    control.label = u"Picture"_s;
    control.type = u"asset"_s;
    control.assetKind = std::move(kind);
    control.assetMaxItems = maxItems;
    control.assetAccept = accept;
    // Items are numbered from 0, so ids and names differ within one control. With the default
    // count of 0 the list stays empty, which the tests use as a field with nothing picked yet.
    for (qsizetype i = 0; i < itemCount; ++i) {
        control.assetItems.append(SarnAssetItem(u"id"_s + QString::number(i), u"image"_s,
                                                u"picture"_s, u"file"_s + QString::number(i),
                                                u"image/png"_s, 2048, QByteArray()));
    }
    return control;
}

// One row of the table: name, kind, maxItems and itemCount go in, and the remaining members are
// what the five functions must derive from them.
struct KindCase
{
    const char *name;
    std::optional<QString> kind;
    std::optional<qint64> maxItems;
    qsizetype itemCount;
    // The limit after defaults and clamping. Without a maximum it is 20 for an image set and 1 for
    // the other kinds listed, and a maximum of 0 or -4 counts as 1.
    qint64 limit;
    SarnAssetMode mode;
    bool isImage;
    bool multiple;
    // Needs both a field that takes several files and free room. A single image field with no
    // items is therefore false, while an image set with limit 1 and no items is true.
    bool canAddMore;
};

// GoogleTest finds this through argument-dependent lookup and prints the row's name in failure
// messages. Without it a failing row would be shown as raw bytes.
void PrintTo(const KindCase &row, std::ostream *out)
{
    *out << row.name;
}

class AssetFieldKinds : public testing::TestWithParam<KindCase>
{};

// Passes one control to all five functions, so a row also shows that limit, mode and abilities
// agree with one another.
TEST_P(AssetFieldKinds, deriveLimitModeAndAbilitiesFromTheControl)
{
    const KindCase &row = GetParam();
    const SarnControl control = assetControl(row.kind, row.maxItems, row.itemCount);
    EXPECT_EQ(sarn::effectiveAssetMaxItems(control), row.limit);
    EXPECT_EQ(sarn::assetFieldMode(control), row.mode);
    EXPECT_EQ(sarn::isImageAssetKind(control), row.isImage);
    EXPECT_EQ(sarn::allowsMultipleAssets(control), row.multiple);
    EXPECT_EQ(sarn::canAddMoreAssets(control), row.canAddMore);
}

using Mode = SarnAssetMode;
// Kinds are matched after trimming and lowering the case. A limit above 1 turns the kind image
// into MultiImage, but svg with a limit of 2 stays Svg and merely takes several files. In the
// other direction, an image set with limit 0 keeps the MultiImage mode. The names become part of
// the test names, so a new row needs a unique one made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetFieldKinds,
    testing::Values(
        KindCase{"noKindIsOneImage", std::nullopt, {}, 0, 1, Mode::SingleImage, true, false, false},
        KindCase{"imageSetInCapitalsWithSpaces",
                 u"  Image-Set \n"_s,
                 {},
                 0,
                 20,
                 Mode::MultiImage,
                 true,
                 true,
                 true},
        KindCase{
            "multiImageWord", u"multi-image"_s, {}, 19, 20, Mode::MultiImage, true, true, true},
        KindCase{
            "fullSetTakesNoMore", u"image-set"_s, {}, 20, 20, Mode::MultiImage, true, true, false},
        KindCase{
            "unknownKindIsOneImage", u"pdf"_s, {}, 0, 1, Mode::SingleImage, true, false, false},
        KindCase{"zeroLimitIsOne", u"image-set"_s, 0, 0, 1, Mode::MultiImage, true, true, true},
        KindCase{"negativeLimitIsOne", u"image"_s, -4, 0, 1, Mode::SingleImage, true, false, false},
        KindCase{"imageWithThreeIsASet", u"image"_s, 3, 2, 3, Mode::MultiImage, true, true, true},
        KindCase{"imageWithThreeFull", u"image"_s, 3, 3, 3, Mode::MultiImage, true, true, false},
        KindCase{"svgWithTwoTakesSeveral", u"svg"_s, 2, 0, 2, Mode::Svg, false, true, false},
        KindCase{"audio", u"Audio"_s, {}, 0, 1, Mode::Audio, false, false, false},
        KindCase{"model", u"model3d"_s, {}, 0, 1, Mode::Model3d, false, false, false},
        KindCase{"video", u"video"_s, {}, 0, 1, Mode::Video, false, false, false}),
    [](const auto &row) { return std::string(row.param.name); });

// Entries may be extensions, with or without the dot, or MIME types. Those that resolve keep their
// order, and the mode's own types step in when none is left.
TEST(AcceptedAssetContentTypes, readTheAcceptListInOrderElseTheModesTypes)
{
    struct Row
    {
        const char *name;
        std::optional<QString> kind;
        QStringList accept;
        QStringList types;
    };
    const Row rows[] = {
        {"dottedExtension", u"image"_s, {u" .PNG "_s}, {u"image/png"_s}},
        {"bareExtensionAndMime",
         u"image"_s,
         {u"jpg"_s, u""_s, u"image/webp"_s},
         {u"image/jpeg"_s, u"image/webp"_s}},
        {"unknownEntriesSkipped", u"image"_s, {u".nosuchext"_s, u"no/such"_s}, {u"image/*"_s}},
        {"octetStreamSkipped", u"video"_s, {u"application/octet-stream"_s}, {u"video/*"_s}},
        {"emptyListImage", std::nullopt, {}, {u"image/*"_s}},
        {"emptyListSvg", u"svg"_s, {}, {u"image/svg+xml"_s}},
        {"emptyListAudio", u"audio"_s, {}, {u"audio/*"_s}},
        {"emptyListModel", u"model3d"_s, {}, {u"model/gltf-binary"_s, u"model/gltf+json"_s}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(sarn::acceptedAssetContentTypes(assetControl(row.kind, {}, 0, row.accept)),
                  row.types)
            << row.name;
    }
}

// A type conforms when it equals the accepted one, falls in its family written with a star, or is
// related to it by inheritance in the MIME database.
TEST(AssetContentTypeConforms, holdsForEqualInheritingAndFamilyTypes)
{
    struct Row
    {
        QString type;
        QString accepted;
        bool conforms;
    };
    // The last two rows belong together: text/plain inherits application/octet-stream, but a type
    // the database does not know conforms to nothing here, not even to that general type.
    const Row rows[] = {
        {u"image/tiff"_s, u"image/*"_s, true},
        {u"image/svg+xml"_s, u"image/*"_s, true},
        {u"video/mp4"_s, u"image/*"_s, false},
        {u"audio/flac"_s, u"audio/*"_s, true},
        {u"image/png"_s, u"image/png"_s, true},
        {u"image/jpeg"_s, u"image/png"_s, false},
        // Both directions of inheritance count.
        {u"image/svg+xml"_s, u"application/xml"_s, true},
        {u"application/xml"_s, u"image/svg+xml"_s, true},
        {u"text/plain"_s, u"application/octet-stream"_s, true},
        {u"no/such"_s, u"application/octet-stream"_s, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(sarn::assetContentTypeConforms(row.type, row.accepted), row.conforms)
            << row.type.toStdString() << " to " << row.accepted.toStdString();
    }
}

QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// The test creates none of these paths, so the filter has to judge a file by its name. It must
// also keep the order of the drop and leave out repeats.
TEST(FinishAssetDrop, takesLocalFilesOfTheModeOnceEachInOrder)
{
    struct Row
    {
        const char *name;
        SarnControl control;
        QList<QUrl> dropped;
        QList<QUrl> taken;
        // True when the files join those already held, which needs a field for several files that
        // has at least one item. An empty set and a filled single field both give false.
        bool append;
    };
    const QUrl png = file(u"/tmp/a.png"_s);
    // In the first row /tmp/./b/../a.png cleans to /tmp/a.png, so three dropped URLs yield one.
    // The accept list does not narrow a drop: a field listing just .png still takes photo.jpg,
    // because the mode decides.
    const Row rows[] = {
        {"sameFileTwiceOnce",
         assetControl(u"image"_s),
         {png, file(u"/tmp/./b/../a.png"_s), png},
         {png},
         false},
        {"tiffByItsType",
         assetControl(u"image"_s),
         {file(u"/tmp/scan.TIFF"_s)},
         {file(u"/tmp/scan.TIFF"_s)},
         false},
        {"jpgDespitePngOnlyAcceptList",
         assetControl(u"image"_s, {}, 0, {u".png"_s}),
         {file(u"/tmp/photo.jpg"_s)},
         {file(u"/tmp/photo.jpg"_s)},
         false},
        {"webLinksRefused",
         assetControl(u"image"_s),
         {QUrl(u"https://example.com/a.png"_s), QUrl(u"http://example.com/b.jpg"_s)},
         {},
         false},
        {"otherKindsRefused",
         assetControl(u"image"_s),
         {file(u"/tmp/song.mp3"_s), file(u"/tmp/notes.txt"_s), file(u"/tmp/noextension"_s)},
         {},
         false},
        {"audioByItsFamily",
         assetControl(u"audio"_s),
         {file(u"/tmp/voice.opus"_s), file(u"/tmp/a.png"_s)},
         {file(u"/tmp/voice.opus"_s)},
         false},
        {"emptySetReplaces", assetControl(u"image-set"_s), {png}, {png}, false},
        {"filledSetAdds", assetControl(u"image-set"_s, {}, 1), {png}, {png}, true},
        {"singleFieldAlwaysReplaces", assetControl(u"image"_s, {}, 1), {png}, {png}, false},
        {"severalSvgAdd",
         assetControl(u"svg"_s, 2, 1),
         {file(u"/tmp/x.svg"_s)},
         {file(u"/tmp/x.svg"_s)},
         true},
    };
    for (const Row &row : rows) {
        const SarnAssetDrop drop = sarn::finishAssetDrop(row.control, row.dropped);
        EXPECT_EQ(drop.urls, row.taken) << row.name;
        EXPECT_EQ(drop.append, row.append) << row.name;
    }
}

// The link comes first on purpose. If its path /tmp/a.png were noted as seen before the link is
// refused, the local file after it would be dropped as a repeat.
TEST(FinishAssetDrop, aWebLinkWithAFilesPathDoesNotHideThatFile)
{
    const QList<QUrl> dropped{QUrl(u"https://example.com/tmp/a.png"_s), file(u"/tmp/a.png"_s)};
    EXPECT_EQ(sarn::finishAssetDrop(assetControl(u"image"_s), dropped).urls,
              QList<QUrl>{file(u"/tmp/a.png"_s)});
}

// Fractions are cut off, not rounded, so 59.99 stays at 0:59. Minutes do not roll over into hours:
// 3600 seconds read 60:00.
TEST(FormatPlaybackTime, writesWholeMinutesAndSeconds)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Converting NaN or an out-of-range double to int is undefined in C++, so such values must be
    // handled before the conversion. The largest int, 2147483647, is 35791394 minutes and 7
    // seconds. NaN and negative input give zero.
    const std::pair<double, QString> rows[] = {
        {0, u"0:00"_s},
        {59.99, u"0:59"_s},
        {125.9, u"2:05"_s},
        {3600, u"60:00"_s},
        {-3, u"0:00"_s},
        {std::nan(""), u"0:00"_s},
        {-infinity, u"0:00"_s},
        // Too large to count in an int: the largest count stands in.
        {1e300, u"35791394:07"_s},
        {infinity, u"35791394:07"_s},
    };
    for (const auto &[seconds, text] : rows)
        EXPECT_EQ(sarn::formatPlaybackTime(seconds), text) << seconds;
}

TEST(AudioTransport, followsTheReportUnlessScrubbingAndReadsDashesWithoutALength)
{
    // The reported time is 12 and the length 125.9. The value 3 passed below is the slider's own
    // position, which wins while scrubbing and also when there is no report at all.
    const SarnAssetPlaybackState state(u"Picture"_s, true, 12, 125.9);
    EXPECT_EQ(sarn::displayedAudioTime(state, false, 3), 12);
    EXPECT_EQ(sarn::displayedAudioTime(state, true, 3), 3);
    EXPECT_EQ(sarn::displayedAudioTime(std::nullopt, false, 3), 3);

    // The upper bound does not go below 1, so the slider keeps a usable range without a report or
    // with a length of 0.5.
    EXPECT_EQ(sarn::audioSliderUpperBound(std::nullopt), 1);
    EXPECT_EQ(sarn::audioSliderUpperBound(SarnAssetPlaybackState(u"a"_s, false, 0, 0.5)), 1);
    EXPECT_EQ(sarn::audioSliderUpperBound(state), 125.9);

    // A length of 0 reads as not known yet, the same as no report. A known length goes through the
    // same cutting as the time, so 125.9 gives 2:05.
    EXPECT_EQ(sarn::audioLengthText(std::nullopt), u"--:--"_s);
    EXPECT_EQ(sarn::audioLengthText(SarnAssetPlaybackState(u"a"_s, false, 0, 0)), u"--:--"_s);
    EXPECT_EQ(sarn::audioLengthText(state), u"2:05"_s);
}

// The title depends on how many items are held, not on how many are allowed: a field with limit 2
// and one item shows that item's name.
TEST(AssetFileCard, titlesOneItemByNameAndSeveralByCount)
{
    const SarnControl two = assetControl(u"svg"_s, 2, 2);
    EXPECT_EQ(sarn::assetFileCardTitle(two), u"2 files"_s);
    EXPECT_EQ(sarn::assetFileCardTitle(assetControl(u"svg"_s, 2, 1)), u"file0"_s);

    // The size is joined on for a single file with a size text. With two files, or with an empty
    // size, the label stands alone and no separator is left dangling.
    EXPECT_EQ(sarn::assetFileCardSubtitle(u"SVG"_s, 2, u"2 kB"_s), u"SVG"_s);
    EXPECT_EQ(sarn::assetFileCardSubtitle(u"SVG"_s, 1, u"2 kB"_s), u"SVG · 2 kB"_s);
    EXPECT_EQ(sarn::assetFileCardSubtitle(u"Audio"_s, 1, QString()), u"Audio"_s);
}

TEST(AssetFieldData, picksTheViewAndTheTextsOfTheField)
{
    // The view follows from the items first and the mode second: no items give empty, held images
    // give grid, and held files of the svg kind give card.
    const QVariantMap twoSvgs = sarn::assetFieldData(assetControl(u"svg"_s, 2, 2), std::nullopt);
    EXPECT_EQ(twoSvgs.value(u"view"_s), u"card"_s);
    EXPECT_EQ(twoSvgs.value(u"title"_s), u"2 files"_s);
    EXPECT_EQ(twoSvgs.value(u"subtitle"_s), u"SVG"_s);
    EXPECT_EQ(twoSvgs.value(u"cardTooltip"_s), u"Drop compatible files to add"_s);
    EXPECT_TRUE(twoSvgs.value(u"allowsMultiple"_s).toBool());

    const QVariantMap emptySet = sarn::assetFieldData(assetControl(u"image-set"_s), std::nullopt);
    EXPECT_EQ(emptySet.value(u"view"_s), u"empty"_s);
    EXPECT_EQ(emptySet.value(u"emptyTitle"_s), u"Add images"_s);

    const QVariantMap single = sarn::assetFieldData(assetControl(u"image"_s, {}, 1), std::nullopt);
    EXPECT_EQ(single.value(u"view"_s), u"grid"_s);
    EXPECT_TRUE(single.value(u"canReplace"_s).toBool());
    EXPECT_EQ(single.value(u"gridTooltip"_s), u"Drop an image to replace"_s);
    // A field names the kind of its files in its own words, not the asset card's mode label.
    EXPECT_EQ(single.value(u"symbol"_s), u"photo"_s);
    EXPECT_EQ(single.value(u"kindTitle"_s), u"Image"_s);
    // Just the start is compared, so the wording of the size after the separator is left to its
    // own tests.
    EXPECT_TRUE(single.value(u"subtitle"_s).toString().startsWith(u"Image · "_s));
    EXPECT_EQ(
        sarn::assetFieldData(assetControl(u"model3d"_s, {}, 1), std::nullopt).value(u"kindTitle"_s),
        u"3D Model"_s);

    // The playback entry is a nested map that holds ready-made texts beside the raw values.
    // Reading it back must restore an equal state, and a map made from no state must read back as
    // no state.
    const QVariantMap playback =
        sarn::assetFieldData(assetControl(u"audio"_s, {}, 1),
                             SarnAssetPlaybackState(u"Picture"_s, true, 4, 3600))
            .value(u"playback"_s)
            .toMap();
    EXPECT_EQ(playback.value(u"lengthText"_s), u"60:00"_s);
    EXPECT_EQ(sarn::assetPlaybackFromData(playback),
              SarnAssetPlaybackState(u"Picture"_s, true, 4, 3600));
    EXPECT_EQ(sarn::assetPlaybackFromData(sarn::assetPlaybackData(std::nullopt)), std::nullopt);
}

TEST(AssetPreviewSource, pointsImageAndSvgItemsWithContentAtThePreviewScheme)
{
    // The id holds a space and a slash to show that it is percent-encoded. An unescaped slash
    // would split the id into two path segments of the image URL.
    SarnAssetItem item(u"a b/c"_s, u"image"_s, {}, u"a.png"_s, u"image/png"_s, 3,
                       "data:image/png;base64,AAAA"_ba);
    EXPECT_EQ(sarn::assetPreviewSource(item), u"image://sarnasset/a%20b%2Fc"_s);
    // The content is still in place here, so the empty result comes from the kind alone.
    item.kind = u"video"_s;
    EXPECT_TRUE(sarn::assetPreviewSource(item).isEmpty());
    item.kind = u"svg"_s;
    // With the data URL gone, a plain path in url does not count as content. A data URL in the
    // same member does, as the last check shows.
    item.dataUrl.clear();
    item.url = u"/home/someone/a.svg"_s;
    EXPECT_TRUE(sarn::assetPreviewSource(item).isEmpty());
    item.url = u"data:image/svg+xml;base64,AAAA"_s;
    EXPECT_FALSE(sarn::assetPreviewSource(item).isEmpty());
}

} // namespace

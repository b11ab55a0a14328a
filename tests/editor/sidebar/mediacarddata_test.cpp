// The asset card's buttons and content by state, and the camera card's status table.
#include <editor/sidebar/mediacarddata.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

SarnAssetItem item(const QString &id, const QString &kind)
{
    return SarnAssetItem(id, kind, {}, id + u".bin"_s, SarnAssetItem::defaultMime(kind), 1500,
                         QByteArray());
}

SarnAssetState state(const QString &mode, const QString &lastMode,
                     const QList<SarnAssetItem> &items,
                     const QMap<QString, SarnAssetFieldState> &fields = {})
{
    return SarnAssetState(mode, lastMode, 1, items, fields);
}

QStringList titles(const SarnAssetState &value)
{
    QStringList list;
    for (const SarnAssetModeButtonChoice &choice : sarn::assetModeButtonChoices(value))
        list.append(choice.title);
    return list;
}

TEST(AssetCard, showsButtonsAndContentByItsState)
{
    const QMap<QString, SarnAssetFieldState> filledField{
        {u"logo"_s, SarnAssetFieldState(u"logo"_s, u"image"_s, {}, {}, 0,
                                        {item(u"f"_s, u"image"_s).withFieldKey(u"logo"_s)})}};
    struct Row
    {
        const char *name;
        SarnAssetState value;
        QStringList titles;
        SarnAssetCardContent content;
    };
    const Row rows[] = {
        {"freshlyCleared",
         state(u"none"_s, u"single-image"_s, {}),
         {u"Add image"_s},
         SarnAssetCardContent::EmptyNote},
        {"emptySet",
         state(u"multi-image"_s, u"none"_s, {}),
         {u"Add images"_s},
         SarnAssetCardContent::EmptyNote},
        {"filledSet",
         state(u"multi-image"_s, u"none"_s, {item(u"a"_s, u"image"_s)}),
         {u"Add images"_s, u"Replace set"_s},
         SarnAssetCardContent::ImageSet},
        {"oneVideo",
         state(u"video"_s, u"none"_s, {item(u"v"_s, u"video"_s)}),
         {u"Replace video"_s},
         SarnAssetCardContent::SingleItem},
        {"emptySvg",
         state(u"svg"_s, u"none"_s, {}),
         {u"Add SVG"_s},
         SarnAssetCardContent::EmptyNote},
        {"noneWithItemsButEmptyFields",
         state(u"none"_s, u"audio"_s, {item(u"a"_s, u"audio"_s)}),
         {u"Replace audio"_s},
         SarnAssetCardContent::EmptyNote},
        {"noneWithItemsAndAFilledField",
         state(u"none"_s, u"model3d"_s, {item(u"m"_s, u"model3d"_s)}, filledField),
         {u"Replace model"_s},
         SarnAssetCardContent::SingleItem},
        {"noneWithOnlyAFilledField",
         state(u"none"_s, u"none"_s, {}, filledField),
         {},
         SarnAssetCardContent::Nothing},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(titles(row.value), row.titles) << row.name;
        EXPECT_EQ(sarn::assetCardContent(row.value), row.content) << row.name;
    }
}

TEST(AssetCard, addsToASetAndReplacesEverythingElse)
{
    const auto set = sarn::assetModeButtonChoices(
        state(u"multi-image"_s, u"none"_s, {item(u"a"_s, u"image"_s)}));
    EXPECT_EQ(set, (QList<SarnAssetModeButtonChoice>{
                       {u"Add images"_s, SarnAssetMode::MultiImage, true},
                       {u"Replace set"_s, SarnAssetMode::MultiImage, false}}));
    const auto audio = sarn::assetModeButtonChoices(state(u"audio"_s, u"none"_s, {}));
    EXPECT_EQ(audio,
              (QList<SarnAssetModeButtonChoice>{{u"Add audio"_s, SarnAssetMode::Audio, false}}));
}

TEST(AssetCard, offersPlaybackOnlyForAVideoOrAudioFirstItem)
{
    for (const auto &[kind, plays] : {std::pair{u"video"_s, true},
                                      {u"audio"_s, true},
                                      {u"svg"_s, false},
                                      {u"model3d"_s, false},
                                      {u"image"_s, false},
                                      {u"Video"_s, false}}) {
        const QVariantMap data =
            sarn::assetCardData(state(u"video"_s, u"none"_s, {item(u"x"_s, kind)}), false);
        EXPECT_EQ(data.value(u"content"_s), u"single"_s) << kind.toStdString();
        EXPECT_EQ(data.value(u"single"_s).toMap().value(u"showsPlayback"_s).toBool(), plays)
            << kind.toStdString();
    }
}

TEST(AssetCard, listsTheSetsItemsWithTheirIndexAndSymbol)
{
    const QVariantMap data = sarn::assetCardData(
        state(u"multi-image"_s, u"none"_s, {item(u"a"_s, u"image"_s), item(u"b"_s, u"image"_s)}),
        true);
    const QVariantList items = data.value(u"items"_s).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1).toMap().value(u"index"_s), 1);
    EXPECT_EQ(items.at(1).toMap().value(u"symbol"_s), u"photo"_s);
    EXPECT_EQ(data.value(u"summary"_s), u"2 images"_s);
    EXPECT_TRUE(data.value(u"isLoading"_s).toBool());
}

TEST(AssetThumbnailSymbol, followsTheItemKind)
{
    EXPECT_EQ(sarn::assetThumbnailSymbol(u"svg"_s), u"scribble.variable"_s);
    EXPECT_EQ(sarn::assetThumbnailSymbol(u"model3d"_s), u"cube.transparent"_s);
    EXPECT_EQ(sarn::assetThumbnailSymbol(u"video"_s), u"video.fill"_s);
    EXPECT_EQ(sarn::assetThumbnailSymbol(u"audio"_s), u"waveform"_s);
    EXPECT_EQ(sarn::assetThumbnailSymbol(u"gif"_s), u"photo"_s);
}

TEST(CameraCard, showsStatusColourButtonAndProgressByTheFirstMatchingRow)
{
    struct Row
    {
        const char *name;
        QString permission;
        bool active;
        bool busy;
        QString text;
        QString colour;
        QString button;
        QString symbol;
    };
    const Row rows[] = {
        {"busyAndActive", u"granted"_s, true, true, u"Starting camera"_s, u"green"_s, u"Turn off"_s,
         u"power"_s},
        {"busy", u"idle"_s, false, true, u"Starting camera"_s, u"orange"_s, u"Turn on"_s,
         u"camera.fill"_s},
        {"activeBeatsDenied", u"denied"_s, true, false, u"Camera live"_s, u"green"_s, u"Turn off"_s,
         u"power"_s},
        {"denied", u"denied"_s, false, false, u"Permission denied"_s, u"red"_s, u"Turn on"_s,
         u"camera.fill"_s},
        {"error", u"error"_s, false, false, u"Unavailable"_s, u"red"_s, u"Turn on"_s,
         u"camera.fill"_s},
        {"granted", u"granted"_s, false, false, u"Ready to resume"_s, u"neutral"_s, u"Turn on"_s,
         u"camera.fill"_s},
        {"caseMatters", u"Denied"_s, false, false, u"Awaiting permission"_s, u"neutral"_s,
         u"Turn on"_s, u"camera.fill"_s},
        {"neverAsked", u"idle"_s, false, false, u"Camera off"_s, u"neutral"_s, u"Turn on"_s,
         u"camera.fill"_s},
    };
    for (const Row &row : rows) {
        SarnWebcamState camera(SarnWebcamCapability{true, {}, {}, u"user"_s, false, false, false});
        camera.permission = row.permission;
        camera.active = row.active;
        camera.busy = row.busy;
        const QVariantMap data = sarn::webcamCardData(camera);
        EXPECT_EQ(data.value(u"statusText"_s), row.text) << row.name;
        EXPECT_EQ(data.value(u"statusColor"_s), row.colour) << row.name;
        EXPECT_EQ(data.value(u"buttonTitle"_s), row.button) << row.name;
        EXPECT_EQ(data.value(u"buttonSymbol"_s), row.symbol) << row.name;
        EXPECT_EQ(data.value(u"buttonEnabled"_s).toBool(), !row.busy) << row.name;
        EXPECT_EQ(data.value(u"isBusy"_s).toBool(), row.busy) << row.name;
        // The stronger outline and badge go with activity alone.
        EXPECT_EQ(data.value(u"outlineOpacity"_s).toDouble(), row.active ? 0.14 : 0.08) << row.name;
        EXPECT_EQ(data.value(u"badgeOpacity"_s).toDouble(), row.active ? 0.18 : 0.1) << row.name;
    }
}

} // namespace

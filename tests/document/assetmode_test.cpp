/*
 * Checks how asset modes are read from words, turned back into words, and adjusted to the items a
 * slot holds. Several readers interpret the same word differently, some of them also weighing the
 * number of items, so one table sets their answers side by side. The exact converter for raw
 * values is tested apart from these, since it refuses the aliases they accept. A further table
 * fixes the texts, symbols and file extensions shown for each mode.
 */
#include "assetfixtures.h"

#include <document/assetitem.h>
#include <document/assetmode.h>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace assetmode_test {

using namespace sarn;
using namespace Qt::Literals::StringLiterals;
using Mode = SarnAssetMode;

using sarn::test::qs;
using sarn::test::assets::item;

TEST(AssetMode, readsModeWordsLenientlyForEachOfItsReaders)
{
    // Each row gives one word and the answer of every reader to it. The suffixes One, Three and
    // Five are the item counts passed along, so a pair of columns that differ marks a word whose
    // meaning depends on the count.
    const struct
    {
        const char *text;
        Mode lenient;
        Mode controlOneItem;
        Mode controlFiveItems;
        const char *modeNameOne;
        const char *modeNameThree;
        const char *fieldKindOne;
        const char *fieldKindThree;
    } cases[] = {
        {"single-image", Mode::SingleImage, Mode::SingleImage, Mode::MultiImage, "single-image",
         "multi-image", "image", "image"},
        {" IMAGE\n", Mode::SingleImage, Mode::SingleImage, Mode::MultiImage, "single-image",
         "multi-image", "image", "image"},
        {"Image-Set", Mode::MultiImage, Mode::MultiImage, Mode::MultiImage, "multi-image",
         "multi-image", "image-set", "image-set"},
        {"images", Mode::MultiImage, Mode::SingleImage, Mode::SingleImage, "single-image",
         "multi-image", "image-set", "image-set"},
        {"svg", Mode::Svg, Mode::Svg, Mode::Svg, "svg", "svg", "svg", "svg"},
        {"3D-Model", Mode::Model3d, Mode::Model3d, Mode::Model3d, "model3d", "model3d", "model3d",
         "model3d"},
        {" audio ", Mode::Audio, Mode::Audio, Mode::Audio, "audio", "audio", "audio", "audio"},
        {"none", Mode::None, Mode::SingleImage, Mode::SingleImage, "single-image", "multi-image",
         "image", "image-set"},
        {"", Mode::None, Mode::SingleImage, Mode::SingleImage, "single-image", "multi-image",
         "image", "image-set"},
        {"pdf", Mode::None, Mode::SingleImage, Mode::SingleImage, "single-image", "multi-image",
         "image", "image-set"},
    };
    for (const auto &row : cases) {
        // Names the row's word in each failure below, as seven checks share the loop body.
        SCOPED_TRACE(row.text);
        const QString text = qs(row.text);
        EXPECT_EQ(assetModeFromLenientName(text), row.lenient);
        // For a control, "image" with one item is a single image and with five a set. "images" and
        // unknown words give a single image for both counts, although the lenient reader takes
        // "images" for a set.
        EXPECT_EQ(assetModeFromControlAssetKind(text, 1), row.controlOneItem);
        EXPECT_EQ(assetModeFromControlAssetKind(text, 5), row.controlFiveItems);
        // Here the count settles "images" too: one item gives "single-image", three give
        // "multi-image". "Image-Set" stays a set even with one item.
        EXPECT_EQ(assetModeName(text, 1), qs(row.modeNameOne));
        EXPECT_EQ(assetModeName(text, 3), qs(row.modeNameThree));
        // A field's kind follows the word before the count: "image" stays "image" with three items
        // and "images" is "image-set" with one. The count decides just for words that name no
        // mode, such as "pdf", "none" or the empty text.
        EXPECT_EQ(assetFieldKind(text, 1), qs(row.fieldKindOne));
        EXPECT_EQ(assetFieldKind(text, 3), qs(row.fieldKindThree));
    }
}

TEST(AssetMode, convertsRawValuesExactlyAndNamesEachMode)
{
    // A round trip through the raw value catches a mode whose written word is not read back, or
    // two modes sharing one word.
    for (Mode mode : {Mode::None, Mode::SingleImage, Mode::MultiImage, Mode::Svg, Mode::Model3d,
                      Mode::Video, Mode::Audio})
        EXPECT_EQ(assetModeFromRawValue(assetModeRawValue(mode)), mode);
    // Raw values must match to the letter: neither other capitals nor the alias "image", which the
    // lenient reader accepts, is a raw value.
    EXPECT_EQ(assetModeFromRawValue(u"Single-Image"_s), std::nullopt);
    EXPECT_EQ(assetModeFromRawValue(u"image"_s), std::nullopt);

    EXPECT_EQ(assetModeRawValue(Mode::MultiImage), u"multi-image"_s);
    EXPECT_EQ(assetModeLabel(Mode::Model3d), u"3D model"_s);
    EXPECT_EQ(assetModeSymbolName(Mode::MultiImage), u"square.grid.2x2"_s);
    // None has the neutral item kind "asset" here, although fields present it as an image.
    EXPECT_EQ(assetModeItemKind(Mode::None), u"asset"_s);
    EXPECT_EQ(assetModePickerPrompt(Mode::MultiImage), u"Add Images"_s);
    EXPECT_EQ(assetModePickerMessage(Mode::Model3d),
              u"Choose one GLB or GLTF asset for this Sarn."_s);
}

// The one table of the modes' words: the asset card's label and symbol beside what an asset
// field of the mode shows and takes (a field reads None as a single image).
TEST(AssetMode, namesWhatTheAssetCardAndAnAssetFieldOfEachModeShow)
{
    struct Row
    {
        Mode mode;
        QString label;
        QString symbol;
        QString dropTitle;
        QString fieldKindTitle;
        QString someExtension;
        qsizetype extensionCount;
    };
    // The None row has its own label and symbol but shares the drop title, field title and count
    // of eight extensions with the single image.
    const Row rows[] = {
        {Mode::None, u"None"_s, u"circle"_s, u"Add image"_s, u"Image"_s, u"heif"_s, 8},
        {Mode::SingleImage, u"Single image"_s, u"photo"_s, u"Add image"_s, u"Image"_s, u"jpeg"_s,
         8},
        {Mode::MultiImage, u"Image set"_s, u"square.grid.2x2"_s, u"Add images"_s, u"Images"_s,
         u"bmp"_s, 8},
        {Mode::Svg, u"SVG"_s, u"scribble.variable"_s, u"Add SVG"_s, u"SVG"_s, u"svg"_s, 1},
        {Mode::Model3d, u"3D model"_s, u"cube.transparent"_s, u"Add model"_s, u"3D Model"_s,
         u"gltf"_s, 2},
        {Mode::Video, u"Video"_s, u"video.fill"_s, u"Add video"_s, u"Video"_s, u"qt"_s, 5},
        {Mode::Audio, u"Audio"_s, u"waveform"_s, u"Add audio"_s, u"Audio"_s, u"oga"_s, 7},
    };
    for (const Row &row : rows) {
        const std::string mode = assetModeRawValue(row.mode).toStdString();
        EXPECT_EQ(assetModeLabel(row.mode), row.label) << mode;
        EXPECT_EQ(assetModeSymbolName(row.mode), row.symbol) << mode;
        EXPECT_EQ(assetModeDropTitle(row.mode), row.dropTitle) << mode;
        EXPECT_EQ(assetModeFieldKindTitle(row.mode), row.fieldKindTitle) << mode;
        // One known extension together with the exact count notices both a replaced list and an
        // added or dropped entry, without repeating each list.
        EXPECT_TRUE(assetModeFileExtensions(row.mode).contains(row.someExtension)) << mode;
        EXPECT_EQ(assetModeFileExtensions(row.mode).size(), row.extensionCount) << mode;
    }
    EXPECT_EQ(assetModeDropHint(Mode::Audio), u"Drop an mp3, wav, ogg, m4a, aac or flac file."_s);
}

TEST(AssetMode, adjustsToTheItemsLeftInTheGlobalSlot)
{
    const QList<SarnAssetItem> oneImage{item("1", "image")};
    const QList<SarnAssetItem> threeImages{item("1", "image"), item("2", "image"),
                                           item("3", "image")};
    // The order matters: the video stands first, and the rows using this list expect Video
    // although an image follows.
    const QList<SarnAssetItem> videoThenImage{item("1", "video"), item("2", "image")};
    // A set is kept when one image remains, but gives way to Video when a video leads the items.
    // None takes its mode from the items: one image gives a single image, three give a set, and an
    // unknown kind falls back to a single image. A single-image mode is not corrected by a video,
    // and Video without items becomes None.
    const struct
    {
        const char *name;
        Mode mode;
        QList<SarnAssetItem> items;
        Mode expected;
    } cases[] = {
        {"no items", Mode::Video, {}, Mode::None},
        {"set reduced to one image", Mode::MultiImage, oneImage, Mode::MultiImage},
        {"set holding a video", Mode::MultiImage, videoThenImage, Mode::Video},
        {"none with one image", Mode::None, oneImage, Mode::SingleImage},
        {"none with three images", Mode::None, threeImages, Mode::MultiImage},
        {"none with video first", Mode::None, videoThenImage, Mode::Video},
        {"none with unknown kind", Mode::None, {item("1", "pdf")}, Mode::SingleImage},
        {"single image keeps a video", Mode::SingleImage, {item("1", "video")}, Mode::SingleImage},
    };
    for (const auto &row : cases)
        EXPECT_EQ(adjustedAssetMode(row.mode, row.items), row.expected) << row.name;
}

} // namespace assetmode_test

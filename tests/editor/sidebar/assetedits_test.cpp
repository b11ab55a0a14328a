/*
 * Checks the functions behind the sidebar's asset cards, which take an asset state and return a
 * changed copy. A state has one slot of items for the whole document, with its mode, and a map of
 * fields, one for a control's key. An edit raises the revision of the state, and that of the field
 * it touches, by one. Field edits also return the control's new value, which is the number of
 * items as text, and whether the playback state has to go.
 */
#include <editor/sidebar/assetedits.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Items differ by id, from which the file name is made, so the tests can compare lists by their
// ids alone.
SarnAssetItem item(const QString &id, const QString &kind = u"image"_s, qint64 size = 10)
{
    return SarnAssetItem(id, kind, std::nullopt, id + u".png"_s, u"image/png"_s, size,
                         "data:image/png;base64,AA=="_ba);
}

// The label is the same for all controls made here. It shows up again in the picker's message and
// in the label of a field cleared through its control.
SarnControl assetControl(const QString &key, std::optional<QString> kind,
                         std::optional<qint64> maxItems = {})
{
    SarnControl control;
    control.key = key;
    control.label = u"Backdrop"_s;
    control.type = u"asset"_s;
    control.assetKind = kind;
    control.assetMaxItems = maxItems;
    return control;
}

QStringList ids(const QList<SarnAssetItem> &items)
{
    QStringList list;
    for (const SarnAssetItem &entry : items)
        list.append(entry.id);
    return list;
}

// A state with two global images and a field "gallery" holding two items.
SarnAssetState sampleState()
{
    // The gallery starts at revision 4, so the tests expect 5 after one edit. Its items carry the
    // field's key, as the edits are expected to keep it.
    SarnAssetFieldState gallery(
        u"gallery"_s, u"image-set"_s, u"Gallery"_s, u"backdrop"_s, 4,
        {item(u"g1"_s).withFieldKey(u"gallery"_s), item(u"g2"_s).withFieldKey(u"gallery"_s)});
    // Mode, last mode, revision, items, fields. The revision of 7 becomes 8 after one edit.
    return SarnAssetState(u"multi-image"_s, u"multi-image"_s, 7, {item(u"a"_s), item(u"b"_s)},
                          {{u"gallery"_s, gallery}});
}

// A missing limit becomes 20 for the set kinds and 1 for the others. A limit below one is raised
// to 1, and an image set stays a set even then. A plain image with room for three also takes the
// multi-image mode, but the last member stays false, since its kind is not a set.
TEST(AssetEdits, derivesWhatAControlTakes)
{
    struct Case
    {
        const char *name;
        std::optional<QString> kind;
        std::optional<qint64> maxItems;
        SarnAssetControlTarget expected;
    };
    const std::vector<Case> cases{
        {"no kind", {}, {}, {u"image"_s, 1, SarnAssetMode::SingleImage, false}},
        {"image set", u"image-set"_s, {}, {u"image-set"_s, 20, SarnAssetMode::MultiImage, true}},
        {"spaced capitals",
         u" Multi-Image "_s,
         {},
         {u"multi-image"_s, 20, SarnAssetMode::MultiImage, true}},
        {"image with room for three",
         u"image"_s,
         3,
         {u"image"_s, 3, SarnAssetMode::MultiImage, false}},
        {"limit below one",
         u"image-set"_s,
         0,
         {u"image-set"_s, 1, SarnAssetMode::MultiImage, true}},
        {"video", u"video"_s, {}, {u"video"_s, 1, SarnAssetMode::Video, false}},
    };
    for (const Case &row : cases)
        EXPECT_EQ(sarn::assetControlTarget(assetControl(u"k"_s, row.kind, row.maxItems)),
                  row.expected)
            << row.name;
}

// The control's own list is used when at least one entry can be turned into a file ending;
// otherwise the filters of the mode are offered.
TEST(AssetEdits, offersTheControlsAcceptedTypesOrElseTheModes)
{
    SarnControl control = assetControl(u"k"_s, u"image"_s);
    // Space, leading dot and capitals are removed from " .PNG", the image type yields its ending,
    // and the empty entry is dropped.
    control.assetAccept = {u" .PNG"_s, u"image/webp"_s, u""_s};
    EXPECT_EQ(sarn::controlAssetNameFilters(control, SarnAssetMode::SingleImage),
              QStringList{u"Accepted files (*.png *.webp)"_s});

    // One spelling brings in the other: a control that names "jpeg" must also offer files ending
    // in .jpg.
    control.assetAccept = {u"jpeg"_s};
    const QStringList jpeg = sarn::controlAssetNameFilters(control, SarnAssetMode::SingleImage);
    ASSERT_EQ(jpeg.size(), 1);
    EXPECT_TRUE(jpeg.first().contains(u"*.jpg"_s)) << jpeg.first().toStdString();

    // Neither entry leads to a known ending. The fallback follows the mode passed in, here video,
    // although the control's kind is image.
    control.assetAccept = {u".qqzx"_s, u"nothing/known-here"_s};
    EXPECT_EQ(sarn::controlAssetNameFilters(control, SarnAssetMode::Video),
              sarn::assetModeNameFilters(SarnAssetMode::Video));

    struct Case
    {
        SarnAssetMode mode;
        QStringList globs;
    };
    const std::vector<Case> cases{
        {SarnAssetMode::None, {u"(*)"_s}},
        {SarnAssetMode::SingleImage, {u"*.png"_s, u"*.jpg"_s, u"*.webp"_s}},
        {SarnAssetMode::MultiImage, {u"*.gif"_s}},
        {SarnAssetMode::Svg, {u"*.svg"_s}},
        {SarnAssetMode::Model3d, {u"*.glb"_s, u"*.gltf"_s}},
        {SarnAssetMode::Video, {u"*.mp4"_s, u"*.mov"_s, u"*.webm"_s}},
        {SarnAssetMode::Audio, {u"*.mp3"_s, u"*.wav"_s}},
    };
    for (const Case &row : cases) {
        // Joined so that one search covers all the filters a mode offers.
        const QString filter = sarn::assetModeNameFilters(row.mode).join(u";;"_s);
        for (const QString &glob : row.globs)
            EXPECT_TRUE(filter.contains(glob))
                << filter.toStdString() << " lacks " << glob.toStdString();
        // Checked in both directions: video must offer *.mp4 and no other mode in the list may.
        EXPECT_EQ(filter.contains(u"*.mp4"_s), row.mode == SarnAssetMode::Video)
            << sarn::assetModeRawValue(row.mode).toStdString();
    }
    EXPECT_EQ(sarn::controlAssetPickerMessage(control), u"Choose Backdrop asset."_s);
}

// Appending adds behind the items already there, while replacing drops them and takes the new
// mode. Both fill the document's own slot.
TEST(AssetEdits, loadsIntoTheDocumentsOwnSlot)
{
    const SarnAssetState before = sampleState();
    const QList<SarnAssetItem> added{item(u"c"_s), item(u"d"_s)};

    const SarnAssetState appended =
        sarn::documentAssetsLoaded(before, SarnAssetMode::MultiImage, added, true);
    EXPECT_EQ(ids(appended.items), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(appended.mode, u"multi-image"_s);
    EXPECT_EQ(appended.lastMode, u"multi-image"_s);
    EXPECT_EQ(appended.revision, 8);
    // The state before had a gallery: loading into the document's slot removes the fields.
    EXPECT_TRUE(appended.fields.isEmpty());

    const SarnAssetState replaced =
        sarn::documentAssetsLoaded(before, SarnAssetMode::Video, {item(u"v"_s, u"video"_s)}, false);
    EXPECT_EQ(ids(replaced.items), QStringList{u"v"_s});
    EXPECT_EQ(replaced.mode, u"video"_s);
}

// Two old items and three new ones make five for a limit of three, so the two oldest go, which
// here are g1 and g2. With one new item the three fit and nothing is dropped.
TEST(AssetEdits, keepsOnlyTheNewestItemsUpToTheControlsLimit)
{
    const SarnAssetState before = sampleState();
    const QList<SarnAssetItem> added{item(u"n1"_s), item(u"n2"_s), item(u"n3"_s)};
    // No kind and no role on the control, so both have to come from the field that already exists.
    SarnControl control = assetControl(u"gallery"_s, {}, 3);
    control.label = u"Pictures"_s;

    const SarnAssetFieldEdit appended =
        sarn::controlAssetsLoaded(before, control, SarnAssetMode::MultiImage, 3, added, true);
    const SarnAssetFieldState field = appended.state.fields.value(u"gallery"_s);
    EXPECT_EQ(ids(field.items), (QStringList{u"n1"_s, u"n2"_s, u"n3"_s}));
    // The added items came without a field key and must have been given one on the way in.
    for (const SarnAssetItem &kept : field.items)
        EXPECT_EQ(kept.fieldKey, u"gallery"_s);
    EXPECT_EQ(field.kind, u"image-set"_s) << "the field's kind when the control names none";
    // The control's label wins over the "Gallery" that the field had stored.
    EXPECT_EQ(field.label, u"Pictures"_s);
    EXPECT_EQ(field.role, u"backdrop"_s);
    EXPECT_EQ(field.revision, 5);
    EXPECT_EQ(appended.state.revision, 8);
    // The number of items kept, not the number loaded so far.
    EXPECT_EQ(appended.controlValue, u"3"_s);
    EXPECT_TRUE(appended.dropsPlaybackState);

    const SarnAssetFieldEdit oneMore = sarn::controlAssetsLoaded(
        before, control, SarnAssetMode::MultiImage, 3, {item(u"n1"_s)}, true);
    EXPECT_EQ(ids(oneMore.state.fields.value(u"gallery"_s).items),
              (QStringList{u"g1"_s, u"g2"_s, u"n1"_s}));

    // No field has this key yet, so the edit has to create one.
    const SarnControl fresh = assetControl(u"hero"_s, {});
    const SarnAssetFieldEdit created = sarn::controlAssetsLoaded(
        before, fresh, SarnAssetMode::SingleImage, 1, {item(u"h"_s)}, true);
    EXPECT_EQ(created.state.fields.value(u"hero"_s).kind, u"image"_s)
        << "derived from the mode when neither control nor field names a kind";
    EXPECT_EQ(created.controlValue, u"1"_s);
}

// Clearing keeps the fields themselves with their label and role, and just empties them. The last
// mode still tells what the document held before.
TEST(AssetEdits, clearingEmptiesTheSlotAndEveryField)
{
    const SarnAssetState cleared = sarn::clearedAssets(sampleState());
    EXPECT_EQ(cleared.mode, u"none"_s);
    EXPECT_EQ(cleared.lastMode, u"multi-image"_s);
    EXPECT_EQ(cleared.revision, 8);
    EXPECT_TRUE(cleared.items.isEmpty());
    const SarnAssetFieldState gallery = cleared.fields.value(u"gallery"_s);
    EXPECT_TRUE(gallery.items.isEmpty());
    EXPECT_EQ(gallery.revision, 5);
    EXPECT_EQ(gallery.label, u"Gallery"_s);
    EXPECT_EQ(gallery.role, u"backdrop"_s);
}

TEST(AssetEdits, removesADocumentItem)
{
    const SarnAssetState before = sampleState();
    // The index just before the first item and the one just past the last: both give an empty
    // result and no new state.
    for (qsizetype outside : {qsizetype(-1), qsizetype(2)})
        EXPECT_FALSE(sarn::removingAssetItem(before, outside)) << outside;

    const auto removed = sarn::removingAssetItem(before, 0);
    ASSERT_TRUE(removed);
    EXPECT_EQ(ids(removed->items), QStringList{u"b"_s});
    EXPECT_EQ(removed->mode, u"multi-image"_s) << "a set reduced to one image stays a set";
    EXPECT_EQ(removed->revision, 8);
    // Removing one of several items leaves the fields alone, unlike loading into the slot.
    EXPECT_EQ(removed->fields, before.fields);

    // The one item of this state is about to go, while the gallery still holds two.
    const SarnAssetState single(u"video"_s, u"video"_s, 2, {item(u"v"_s, u"video"_s)},
                                before.fields);
    const auto emptied = sarn::removingAssetItem(single, 0);
    ASSERT_TRUE(emptied);
    // Taking out the last item is the same as clearing, so the gallery is emptied along with the
    // slot.
    EXPECT_EQ(*emptied, sarn::clearedAssets(single));
    EXPECT_EQ(emptied->lastMode, u"video"_s);
}

// Kind, label and role come from the control when it is there, or else from the field. With
// neither, the kind is "image" and the other two stay empty.
TEST(AssetEdits, clearsAFieldFromTheControlOrWhatTheFieldKept)
{
    struct Case
    {
        const char *name;
        QString key;
        std::optional<SarnControl> control;
        QString kind;
        std::optional<QString> label;
        std::optional<QString> role;
    };
    // Differs from the stored field in kind, label and role, so each check shows which of the two
    // was used.
    SarnControl live = assetControl(u"gallery"_s, u"image"_s, 4);
    live.assetRole = u"texture"_s;
    const std::vector<Case> cases{
        {"control gone", u"gallery"_s, {}, u"image-set"_s, u"Gallery"_s, u"backdrop"_s},
        {"control present", u"gallery"_s, live, u"image"_s, u"Backdrop"_s, u"texture"_s},
        {"neither", u"stray"_s, {}, u"image"_s, {}, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnAssetFieldEdit edit =
            sarn::clearedAssetField(sampleState(), row.key, row.control);
        const SarnAssetFieldState field = edit.state.fields.value(row.key);
        EXPECT_EQ(field.key, row.key);
        EXPECT_TRUE(field.items.isEmpty());
        EXPECT_EQ(field.kind, row.kind);
        EXPECT_EQ(field.label, row.label);
        EXPECT_EQ(field.role, row.role);
        // The mode goes to none although a single field was cleared.
        EXPECT_EQ(edit.state.mode, u"none"_s);
        // An emptied field gives the control the text "0", not an empty value.
        EXPECT_EQ(edit.controlValue, u"0"_s);
        EXPECT_TRUE(edit.dropsPlaybackState);
    }
}

// A missing field and an index outside its items give no edit. Otherwise the control's value
// follows the number of items left, and the playback state is dropped when the last one goes.
TEST(AssetEdits, removesAFieldItem)
{
    const SarnAssetState before = sampleState();
    EXPECT_FALSE(sarn::removingAssetFieldItem(before, u"stray"_s, 0, {}));
    EXPECT_FALSE(sarn::removingAssetFieldItem(before, u"gallery"_s, 2, {}));
    EXPECT_FALSE(sarn::removingAssetFieldItem(before, u"gallery"_s, -1, {}));

    const auto one = sarn::removingAssetFieldItem(before, u"gallery"_s, 0, {});
    ASSERT_TRUE(one);
    EXPECT_EQ(ids(one->state.fields.value(u"gallery"_s).items), QStringList{u"g2"_s});
    EXPECT_EQ(one->controlValue, u"1"_s);
    EXPECT_FALSE(one->dropsPlaybackState);

    // Continues from the state after the first removal, where g2 has moved up to index 0.
    const auto last = sarn::removingAssetFieldItem(one->state, u"gallery"_s, 0, {});
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->state.fields.value(u"gallery"_s).items.isEmpty());
    EXPECT_EQ(last->controlValue, u"0"_s);
    EXPECT_TRUE(last->dropsPlaybackState);
}

// A document files a control's field under the normalised key ("gallery" for "Gallery"): every
// edit through the control's own key acts on that field instead of starting a second one.
TEST(AssetEdits, editsTheFieldFiledUnderTheNormalisedControlKey)
{
    struct Case
    {
        const char *name;
        // Wraps three functions with different parameters and results, so that the checks below
        // can run on the resulting state alone.
        std::function<SarnAssetState(const SarnAssetState &)> edit;
        QStringList items;
    };
    // Written with a capital, while the sample state holds the field under "gallery".
    SarnControl control = assetControl(u"Gallery"_s, u"image-set"_s, 5);
    const std::vector<Case> cases{
        {"append",
         [&](const SarnAssetState &state) {
             return sarn::controlAssetsLoaded(state, control, SarnAssetMode::MultiImage, 5,
                                              {item(u"n1"_s)}, true)
                 .state;
         },
         {u"g1"_s, u"g2"_s, u"n1"_s}},
        {"remove",
         [](const SarnAssetState &state) {
             // value() throws if the removal was refused, which fails the test at once if the
             // field is not found under the control's spelling.
             return sarn::removingAssetFieldItem(state, u"Gallery"_s, 0, {}).value().state;
         },
         {u"g2"_s}},
        {"clear",
         [&](const SarnAssetState &state) {
             return sarn::clearedAssetField(state, u"Gallery"_s, control).state;
         },
         {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const SarnAssetState after = row.edit(sampleState());
        // A single key: an edit that used the control's spelling as it stands would have added
        // "Gallery" beside it.
        EXPECT_EQ(after.fields.keys(), QStringList{u"gallery"_s});
        const SarnAssetFieldState field = after.fields.value(u"gallery"_s);
        EXPECT_EQ(ids(field.items), row.items);
        // The items carry the key the field is filed under, not the spelling of the control.
        for (const SarnAssetItem &kept : field.items)
            EXPECT_EQ(kept.fieldKey, u"gallery"_s);
        // Up from 4, so the existing field was edited once and not replaced by a fresh one.
        EXPECT_EQ(field.revision, 5);
    }
    EXPECT_EQ(sarn::assetFieldKeyOf(sampleState(), u"Stray"_s), u"Stray"_s)
        << "a key without a field keeps its own spelling";
}

} // namespace

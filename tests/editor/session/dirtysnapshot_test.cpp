#include <document/posteffects.h>
#include <editor/session/dirtysnapshot.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/recordedcommands.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace dirtysnapshot_test {

// The editor as a session holds it: the live values and the canvas record.
struct Editor
{
    EditorRuntime runtime;
    SarnCanvasRecord canvas;

    SarnDocumentDirtySnapshot dirtySnapshot() const
    {
        return sarn::makeDocumentDirtySnapshot(runtime, canvas);
    }
    SarnEditorUndoSnapshot undoSnapshot() const
    {
        return sarn::makeEditorUndoSnapshot(runtime, canvas);
    }
};

SarnAssetItem imageItem(const QString &id)
{
    SarnAssetItem item;
    item.id = id;
    item.kind = u"image"_s;
    item.fieldKey = u"photos"_s;
    item.name = id + u".png"_s;
    item.mime = u"image/png"_s;
    item.dataUrl = "data:image/png;base64,AAAA"_ba;
    return item;
}

SarnAssetState photosState(const QStringList &ids)
{
    SarnAssetState state;
    state.mode = ids.isEmpty() ? u"none"_s : u"image-set"_s;
    SarnAssetFieldState field;
    field.key = u"photos"_s;
    field.kind = u"image-set"_s;
    for (const QString &id : ids)
        field.items.append(imageItem(id));
    state.items = field.items;
    state.fields.insert(field.key, field);
    return state;
}

struct SnapshotCase
{
    const char *name;
    std::function<void(Editor &)> edit;
    bool makesDirty;
    bool isUndoable;
};

void PrintTo(const SnapshotCase &row, std::ostream *out)
{
    *out << row.name;
}

class SnapshotFields : public testing::TestWithParam<SnapshotCase>
{};

TEST_P(SnapshotFields, decideWhatMakesTheDocumentDirtyAndWhatUndoRestores)
{
    Editor editor;
    editor.canvas.aspectRatio = u"16/9"_s;
    const SarnDocumentDirtySnapshot clean = editor.dirtySnapshot();
    const SarnEditorUndoSnapshot before = editor.undoSnapshot();

    GetParam().edit(editor);

    EXPECT_EQ(sarn::isDocumentDirty(true, clean, editor.dirtySnapshot()), GetParam().makesDirty);
    EXPECT_EQ(editor.undoSnapshot() != before, GetParam().isUndoable);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SnapshotFields,
    testing::Values(
        SnapshotCase{
            "controlValue",
            [](Editor &e) {
                e.runtime.setControlValues({{u"speed"_s, SarnControlValue::fromNumber(2)}});
            },
            true, true},
        SnapshotCase{"layout", [](Editor &e) { e.canvas.controlLayout.hiddenCards = {u"ratio"_s}; },
                     true, true},
        SnapshotCase{"resolution",
                     [](Editor &e) {
                         e.canvas.renderResolution = SarnRenderResolution(
                             SarnRenderResolution::Mode::Custom, 800, 600, true);
                     },
                     true, true},
        SnapshotCase{"assets", [](Editor &e) { e.runtime.setAssetState(photosState({u"a"_s})); },
                     true, true},
        SnapshotCase{"overlay",
                     [](Editor &e) {
                         e.runtime.setOverlayState(SarnOverlayState().settingPostEffectEnabled(
                             SarnPostEffectDefinition::all().first(), true));
                     },
                     true, true},
        SnapshotCase{"cameraOn",
                     [](Editor &e) {
                         e.runtime.editWebcamState([](SarnWebcamState &s) { s.enabled = true; });
                     },
                     true, false},
        SnapshotCase{"ratioSpelledWithColon", [](Editor &e) { e.canvas.aspectRatio = u"16:9"_s; },
                     false, true},
        SnapshotCase{
            "cameraBusyIsNotPersisted",
            [](Editor &e) { e.runtime.editWebcamState([](SarnWebcamState &s) { s.busy = true; }); },
            false, false},
        SnapshotCase{"typefaceFamily",
                     [](Editor &e) {
                         e.runtime.editTypographyState(
                             [](SarnTypographyState &s) { s.family = u"Georgia"_s; });
                     },
                     true, true},
        // Which fonts this machine has is no edit of the document.
        SnapshotCase{"fontsOfThisMachineAreNotPersisted",
                     [](Editor &e) {
                         e.runtime.editTypographyState([](SarnTypographyState &s) {
                             s.localFonts = {u"DejaVu Sans"_s};
                             s.localFontsCount = 1;
                             s.localFontsLoaded = true;
                             s.localFontsBusy = true;
                         });
                     },
                     false, true}),
    [](const testing::TestParamInfo<SnapshotCase> &caseInfo) {
        return std::string(caseInfo.param.name);
    });

TEST(DocumentDirtySnapshot, keepsNoRatioAsNoRatio)
{
    Editor editor;
    EXPECT_EQ(editor.dirtySnapshot().selectedAspectRatio, std::nullopt);
    editor.canvas.aspectRatio = u" 4:3 "_s;
    EXPECT_EQ(editor.dirtySnapshot().selectedAspectRatio, u"4/3"_s);
    // The undo snapshot keeps the text as stored.
    EXPECT_EQ(editor.undoSnapshot().selectedAspectRatio, u" 4:3 "_s);
}

TEST(DocumentDirtyState, followsTheDocumentTheCleanSnapshotAndTheComparison)
{
    Editor editor;
    const SarnDocumentDirtySnapshot clean = editor.dirtySnapshot();
    editor.canvas.controlLayout.hiddenItems = {u"speed"_s};
    const SarnDocumentDirtySnapshot edited = editor.dirtySnapshot();

    EXPECT_FALSE(sarn::isDocumentDirty(false, clean, edited));
    EXPECT_FALSE(sarn::isDocumentDirty(false, std::nullopt, edited));
    EXPECT_TRUE(sarn::isDocumentDirty(true, std::nullopt, clean));
    EXPECT_TRUE(sarn::isDocumentDirty(true, clean, edited));
    // Back to the saved state by hand (or by undo): clean again, whatever happened between.
    editor.canvas.controlLayout = SarnControlLayout();
    EXPECT_FALSE(sarn::isDocumentDirty(true, clean, editor.dirtySnapshot()));
}

// Each edit counts as its own kind alone; edits of several kinds are named in one fixed order.
TEST(UnsavedChanges, nameTheKindsOfEditThatTellTheStateFromTheCleanOne)
{
    using C = SarnUnsavedChange;
    Editor editor;
    const SarnDocumentDirtySnapshot clean = editor.dirtySnapshot();
    const struct
    {
        const char *name;
        std::function<void(SarnDocumentDirtySnapshot &)> edit;
        QList<SarnUnsavedChange> changes;
    } rows[] = {
        {"nothing", [](auto &) {}, {}},
        {"a slider",
         [](auto &s) { s.controlValues[u"speed"_s] = SarnControlValue::fromNumber(7); },
         {C::ControlValues}},
        {"a card moved",
         [](auto &s) {
             s.controlLayout.cardOrder = {u"b"_s, u"a"_s};
         },
         {C::ControlOrder}},
        {"an item hidden",
         [](auto &s) { s.controlLayout.hiddenItems = {u"speed"_s}; },
         {C::HiddenItems}},
        {"a label renamed",
         [](auto &s) { s.controlLayout.itemLabels[u"speed"_s] = u"Pace"_s; },
         {C::RenamedLabels}},
        {"the ratio", [](auto &s) { s.selectedAspectRatio = u"4:3"_s; }, {C::CanvasRatio}},
        {"the resolution",
         [](auto &s) { s.selectedRenderResolution.width = 640; },
         {C::RenderResolution}},
        {"the media", [](auto &s) { s.assetState = photosState({u"a"_s}); }, {C::Assets}},
        {"the typeface", [](auto &s) { s.typographyState.family = u"Georgia"_s; }, {C::Typography}},
        {"several, named in order",
         [](auto &s) {
             s.controlValues[u"speed"_s] = SarnControlValue::fromNumber(7);
             s.controlLayout.hiddenItems = {u"speed"_s};
             s.controlLayout.groupOrder = {u"Motion"_s};
         },
         {C::ControlOrder, C::HiddenItems, C::ControlValues}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SarnDocumentDirtySnapshot current = clean;
        row.edit(current);
        EXPECT_EQ(sarn::unsavedChanges(clean, current), row.changes);
        EXPECT_EQ(sarn::isDocumentDirty(true, clean, current), !row.changes.isEmpty());
    }
    // With no clean state, what changed is not known.
    EXPECT_TRUE(sarn::unsavedChanges(std::nullopt, clean).isEmpty());
}

TEST(SchemaReport, keepsACleanDocumentCleanAndADirtyOneDirty)
{
    Editor editor;
    const SarnDocumentDirtySnapshot loaded = editor.dirtySnapshot();
    // The report brings a new control's value.
    editor.runtime.setControlValues({{u"added"_s, SarnControlValue::fromNumber(1)}});
    const SarnDocumentDirtySnapshot reported = editor.dirtySnapshot();

    const SarnSchemaReportDirtyState fromClean =
        sarn::dirtyStateAfterSchemaReport(false, loaded, reported);
    EXPECT_EQ(fromClean, (SarnSchemaReportDirtyState{reported, false}));
    EXPECT_FALSE(sarn::isDocumentDirty(true, fromClean.cleanSnapshot, reported));

    const SarnSchemaReportDirtyState fromDirty =
        sarn::dirtyStateAfterSchemaReport(true, loaded, reported);
    EXPECT_EQ(fromDirty, (SarnSchemaReportDirtyState{loaded, true}));
    // The later dirty test still compares against the state of the last load or save.
    EXPECT_TRUE(sarn::isDocumentDirty(true, fromDirty.cleanSnapshot, reported));

    // Dirty without any clean snapshot stays so.
    EXPECT_EQ(sarn::dirtyStateAfterSchemaReport(true, std::nullopt, reported),
              (SarnSchemaReportDirtyState{std::nullopt, true}));
}

class AssetEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        editor.runtime.setControlValues({{u"photos"_s, sarn::assetItemCountValue(1)}});
        editor.runtime.setAssetState(photosState({u"a"_s}));
        sarn::test::onRecord<SarnAssetUpdate>(
            editor.runtime, &editor.runtime,
            [this](const SarnAssetUpdate &update) { sent.push_back(update); });
    }

    bool apply(const SarnAssetEdit &edit)
    {
        return sarn::applyAssetEdit(editor.runtime, edit, [this] {
            ++recorded;
            undoModel.registerSnapshot(editor.undoSnapshot());
        });
    }

    Editor editor;
    ManualEditorClock clock;
    EditorUndoModel undoModel{clock};
    int recorded = 0;
    std::vector<SarnAssetUpdate> sent; // the asset updates for the renderer
};

TEST_F(AssetEdit, isUndoneWithItsItemCountInOneStep)
{
    const SarnEditorUndoSnapshot before = editor.undoSnapshot();
    const SarnAssetState added = photosState({u"a"_s, u"b"_s});

    EXPECT_TRUE(apply({added, u"photos"_s, 2}));

    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(editor.runtime.controlValues().value(u"photos"_s),
              SarnControlValue::fromText(u"2"_s));
    EXPECT_EQ(editor.runtime.assetState(), added);
    EXPECT_EQ(sent, std::vector<SarnAssetUpdate>{SarnAssetUpdate(added)});
    const std::optional<SarnEditorUndoSnapshot> undone = undoModel.undo(editor.undoSnapshot());
    ASSERT_TRUE(undone);
    EXPECT_EQ(*undone, before);
    EXPECT_EQ(undone->controlValues.value(u"photos"_s), SarnControlValue::fromText(u"1"_s));
}

TEST_F(AssetEdit, recordsNothingWhenNeitherCountNorItemsChange)
{
    EXPECT_FALSE(apply({photosState({u"a"_s}), u"photos"_s, 1}));
    EXPECT_FALSE(apply({photosState({u"a"_s}), std::nullopt, 0}));
    EXPECT_EQ(recorded, 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(AssetEdit, changesTheCountAloneWhenTheItemsStay)
{
    editor.runtime.setControlValues({});

    EXPECT_TRUE(apply({photosState({u"a"_s}), u"photos"_s, 1}));

    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(editor.runtime.controlValues().value(u"photos"_s),
              SarnControlValue::fromText(u"1"_s));
    // The items did not change, so the renderer is not sent them again.
    EXPECT_TRUE(sent.empty());
}

TEST_F(AssetEdit, clearingSetsTheCountToZero)
{
    EXPECT_TRUE(apply({photosState({}), u"photos"_s, 0}));
    EXPECT_EQ(editor.runtime.controlValues().value(u"photos"_s),
              SarnControlValue::fromText(u"0"_s));
    const std::optional<SarnEditorUndoSnapshot> undone = undoModel.undo(editor.undoSnapshot());
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->assetState, photosState({u"a"_s}));
    EXPECT_EQ(undone->controlValues.value(u"photos"_s), SarnControlValue::fromText(u"1"_s));
}

} // namespace dirtysnapshot_test

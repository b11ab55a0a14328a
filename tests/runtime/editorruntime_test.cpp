#include <runtime/editorruntime.h>

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// One spy per observed property, so a test can tell which properties notified and how often.
class NotificationCounter
{
public:
    explicit NotificationCounter(const EditorRuntime &runtime)
    {
        const QMetaObject &meta = EditorRuntime::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            m_spies.emplace(property.name(),
                            std::make_unique<QSignalSpy>(&runtime, property.notifySignal()));
        }
    }

    // Property name to notification count, for the properties that notified.
    std::map<std::string, int> counts() const
    {
        std::map<std::string, int> result;
        for (const auto &[name, spy] : m_spies) {
            if (!spy->isEmpty())
                result[name] = int(spy->count());
        }
        return result;
    }

    std::size_t propertyCount() const { return m_spies.size(); }

private:
    std::map<std::string, std::unique_ptr<QSignalSpy>> m_spies;
};

QMap<QString, SarnControlValue> controlValuesOf(double number)
{
    return {{u"speed"_s, SarnControlValue::fromNumber(number)},
            {u"label"_s, SarnControlValue::fromText(u"Hello"_s)}};
}

SarnTypographyState typographyWithAxisValue(double value)
{
    SarnTypographyState state = SarnTypographyState::defaultState();
    state.variationValues = {{u"wght"_s, value}};
    return state;
}

struct NotificationCase
{
    const char *name;
    std::function<void(EditorRuntime &)> prepare; // runs before counting starts
    std::function<void(EditorRuntime &)> act;
    std::map<std::string, int> expected; // property to count; every other property stays silent
};

void PrintTo(const NotificationCase &row, std::ostream *out)
{
    *out << row.name;
}

const auto nothing = [](EditorRuntime &) {};
const SarnControlUpdate heldControlUpdate({{u"speed"_s, SarnControlValue::fromNumber(2)}});

class EditorRuntimeNotification : public ::testing::TestWithParam<NotificationCase>
{};

TEST_P(EditorRuntimeNotification, notifiesExactlyTheExpectedProperties)
{
    EditorRuntime runtime;
    GetParam().prepare(runtime);
    const NotificationCounter counter(runtime);
    GetParam().act(runtime);
    EXPECT_EQ(counter.counts(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorRuntimeNotification,
    ::testing::Values(
        NotificationCase{"flag set to the value it has",
                         nothing,
                         [](EditorRuntime &r) { r.setIsDocumentDirty(false); },
                         {}},
        NotificationCase{"flag set twice to the other value",
                         nothing,
                         [](EditorRuntime &r) {
                             r.setIsDocumentDirty(true);
                             r.setIsDocumentDirty(true);
                         },
                         {{"isDocumentDirty", 1}}},
        NotificationCase{"text changed, then set back",
                         nothing,
                         [](EditorRuntime &r) {
                             r.setUpdatePrompt(u"Make it blue"_s);
                             r.setUpdatePrompt(QString());
                         },
                         {{"updatePrompt", 2}}},
        NotificationCase{"absent optional text becomes the empty text",
                         nothing,
                         [](EditorRuntime &r) { r.setSelectedAspectRatio(QString()); },
                         {{"selectedAspectRatio", 1}}},
        NotificationCase{"control values rebuilt with equal entries",
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(1)); },
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(1)); },
                         {}},
        NotificationCase{"one control value differs",
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(1)); },
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(2)); },
                         {{"controlValues", 1}}},
        NotificationCase{"control values holding NaN, set twice",
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(notANumber)); },
                         [](EditorRuntime &r) {
                             r.setControlValues(controlValuesOf(notANumber));
                             r.setControlValues(controlValuesOf(notANumber));
                         },
                         {{"controlValues", 2}}},
        NotificationCase{"typography axis value of NaN, set twice",
                         nothing,
                         [](EditorRuntime &r) {
                             r.setTypographyState(typographyWithAxisValue(notANumber));
                             r.setTypographyState(typographyWithAxisValue(notANumber));
                         },
                         {{"typographyState", 2}}},
        NotificationCase{"one control value rewritten in place with the value it has",
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(1)); },
                         [](EditorRuntime &r) {
                             r.editControlValues([](auto &values) {
                                 values.insert(u"speed"_s, SarnControlValue::fromNumber(1));
                             });
                         },
                         {{"controlValues", 1}}},
        NotificationCase{"in-place edits that change nothing",
                         nothing,
                         [](EditorRuntime &r) {
                             r.editExpandedSidebarCardIDs([](auto &) {});
                             r.editWebcamState([](auto &) {});
                             r.editOverlayState([](auto &) {});
                             r.editProjectorState([](auto &) {});
                         },
                         {{"expandedSidebarCardIDs", 1},
                          {"webcamState", 1},
                          {"overlayState", 1},
                          {"projectorState", 1}}},
        NotificationCase{"large states set to fresh values equal to the defaults",
                         nothing,
                         [](EditorRuntime &r) {
                             r.setOverlayState(SarnOverlayState());
                             r.setTypographyState(SarnTypographyState());
                             r.setAssetState(SarnAssetState());
                             r.setWebcamState(SarnWebcamState());
                             r.setProjectorState(SarnProjectorState());
                             r.setTypographyFontInventory(SarnTypographyFontInventory());
                         },
                         {}},
        NotificationCase{"expanded cards with the same members in another order",
                         [](EditorRuntime &r) {
                             r.setExpandedSidebarCardIDs({u"a"_s, u"b"_s});
                         },
                         [](EditorRuntime &r) {
                             r.setExpandedSidebarCardIDs({u"b"_s, u"a"_s});
                         },
                         {}},
        NotificationCase{
            "absent snapshot becomes the empty set",
            nothing,
            [](EditorRuntime &r) { r.setSidebarDragExpandedCardSnapshot(QSet<QString>()); },
            {{"sidebarDragExpandedCardSnapshot", 1}}},
        NotificationCase{"dragged card replaced by the same card, then by an item",
                         [](EditorRuntime &r) {
                             r.setDraggedSidebarEntity(SarnSidebarDragEntity::card(u"fx"_s));
                         },
                         [](EditorRuntime &r) {
                             r.setDraggedSidebarEntity(SarnSidebarDragEntity::card(u"fx"_s));
                             r.setDraggedSidebarEntity(
                                 SarnSidebarDragEntity::item(u"fx"_s, u"speed"_s));
                         },
                         {{"draggedSidebarEntity", 1}}},
        NotificationCase{"outbound record stored again with its identifier",
                         [](EditorRuntime &r) { r.setControlUpdate(heldControlUpdate); },
                         [](EditorRuntime &r) { r.setControlUpdate(heldControlUpdate); },
                         {}},
        NotificationCase{"outbound record with a new identifier and the same payload",
                         [](EditorRuntime &r) { r.setControlUpdate(heldControlUpdate); },
                         [](EditorRuntime &r) {
                             r.setControlUpdate(SarnControlUpdate(heldControlUpdate.entries));
                         },
                         {{"controlUpdate", 1}}},
        NotificationCase{"outbound records cleared while absent, then one cleared while held",
                         [](EditorRuntime &r) {
                             r.setWebcamCommand(SarnWebcamCommand(SarnWebcamCommand::Action::Flip));
                         },
                         [](EditorRuntime &r) {
                             r.setOverlayUpdate(std::nullopt);
                             r.setProjectorUpdate(std::nullopt);
                             r.setWebcamCommand(std::nullopt);
                         },
                         {{"webcamCommand", 1}}}));

TEST(EditorRuntime, startsWithDefaultsAndNoOutboundRecords)
{
    const EditorRuntime runtime;
    EXPECT_TRUE(runtime.controlValues().isEmpty());
    EXPECT_EQ(runtime.typographyState(), SarnTypographyState::defaultState());
    EXPECT_EQ(runtime.typographyFontInventory(), SarnTypographyFontInventory::empty());
    EXPECT_EQ(runtime.assetState(), SarnAssetState::defaultState());
    EXPECT_EQ(runtime.overlayState(), SarnOverlayState::defaultState());
    EXPECT_EQ(runtime.webcamState(), SarnWebcamState::defaultState());
    EXPECT_EQ(runtime.projectorState(), SarnProjectorState::defaultState());
    EXPECT_FALSE(runtime.isDocumentDirty());
    EXPECT_TRUE(runtime.expandedSidebarCardIDs().isEmpty());
    EXPECT_FALSE(runtime.sidebarDragExpandedCardSnapshot().has_value());
    EXPECT_FALSE(runtime.updateErrorMessage().has_value());

    EXPECT_FALSE(runtime.controlUpdate() || runtime.controlActionUpdate() ||
                 runtime.typographyUpdate() || runtime.assetUpdate() ||
                 runtime.assetPlaybackUpdate() || runtime.overlayUpdate() ||
                 runtime.overlayCommand() || runtime.webcamCommand() || runtime.projectorUpdate());

    EXPECT_FALSE(runtime.collapseAllSectionsID().isNull());
}

TEST(EditorRuntime, writingEveryObservedPropertyBackThroughTheMetaObjectIsSilent)
{
    EditorRuntime runtime;
    runtime.setControlValues(controlValuesOf(1));
    runtime.setAssetUpdate(SarnAssetUpdate(SarnAssetState::defaultState()));
    runtime.setSelectedAspectRatio(u"16:9"_s);
    const NotificationCounter counter(runtime);
    // 19 live and sidebar values and flags, and nine outbound records.
    ASSERT_EQ(counter.propertyCount(), 28u);

    const QMetaObject &meta = EditorRuntime::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        EXPECT_TRUE(property.write(&runtime, property.read(&runtime))) << property.name();
    }
    EXPECT_EQ(counter.counts(), (std::map<std::string, int>{}));
}

TEST(EditorRuntime, twoRuntimesStartEqualAndNeverShareChanges)
{
    EditorRuntime first;
    const EditorRuntime second;
    first.editTypographyState([](auto &state) { state.family = u"Inter"_s; });
    first.editControlValues(
        [](auto &values) { values.insert(u"speed"_s, SarnControlValue::fromNumber(4)); });
    first.setExpandedSidebarCardIDs({u"typography"_s});

    EXPECT_EQ(second.typographyState(), SarnTypographyState::defaultState());
    EXPECT_TRUE(SarnTypographyState::defaultState().family.isEmpty());
    EXPECT_TRUE(second.controlValues().isEmpty());
    EXPECT_TRUE(second.expandedSidebarCardIDs().isEmpty());
    EXPECT_NE(first.collapseAllSectionsID(), second.collapseAllSectionsID());
}

} // namespace

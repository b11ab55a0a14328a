/*
 * Pins down when EditorRuntime announces property changes and what happens to records sent through
 * it. Spies are attached to the notify signals found through the meta-object, and a test compares
 * the complete map of emission counts, so an unexpected signal fails it just as a missing one
 * does. Setters are expected to compare before they announce, while the edit functions announce
 * without comparing. A counter sees emissions from its construction on, so it has to be created
 * after any setup. Records go from send to recordReady and leave the properties silent.
 */
#include <runtime/editorruntime.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Named after the file, so files compiled together keep their helpers apart.
namespace editorruntime_test {

using namespace Qt::Literals::StringLiterals;

// NaN is unequal to itself, so a value containing it differs even from an identical copy. The rows
// using it show that such a write is announced again.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// One spy per signal of a kind, so a test can tell which of them were emitted and how often:
// the observed properties' notifications (by property name) or the commands (by signal name).
class SignalCounter
{
public:
    // Every property's notification.
    explicit SignalCounter(const EditorRuntime &runtime)
    {
        const QMetaObject &meta = EditorRuntime::staticMetaObject;
        // Starting at propertyOffset skips the properties inherited from QObject, such as
        // objectName.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            m_spies.emplace(property.name(),
                            std::make_unique<QSignalSpy>(&runtime, property.notifySignal()));
        }
    }

    // Name to emission count, for the signals emitted.
    std::map<std::string, int> counts() const
    {
        // Silent properties are left out instead of being listed with zero, so an empty map means
        // that nothing was emitted.
        std::map<std::string, int> result;
        for (const auto &[name, spy] : m_spies) {
            if (!spy->isEmpty())
                result[name] = int(spy->count());
        }
        return result;
    }

    // Counts the spied properties, whether or not they have emitted anything.
    std::size_t size() const { return m_spies.size(); }

private:
    // The spies are held by pointer because QSignalSpy is a QObject and can be neither copied nor
    // moved.
    std::map<std::string, std::unique_ptr<QSignalSpy>> m_spies;
};

// Builds a new map on each call, so two calls with the same number give equal maps that were made
// separately. Only "speed" depends on the argument; "label" stays the same, which leaves a single
// differing entry between two numbers.
QMap<QString, SarnControlValue> controlValuesOf(double number)
{
    return {{u"speed"_s, SarnControlValue::fromNumber(number)},
            {u"label"_s, SarnControlValue::fromText(u"Hello"_s)}};
}

// Differs from the default state in the variation values alone, so those decide whether two
// results compare equal.
SarnTypographyState typographyWithAxisValue(double value)
{
    SarnTypographyState state = SarnTypographyState::defaultState();
    state.variationValues = {{u"wght"_s, value}};
    return state;
}

// One row of the notification table. The rows are filled in by position, so the order of these
// fields must match them.
struct NotificationCase
{
    const char *name;
    std::function<void(EditorRuntime &)> prepare; // runs before counting starts
    std::function<void(EditorRuntime &)> act;
    std::map<std::string, int> expected; // property to count; every other property stays silent
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const NotificationCase &row, std::ostream *out)
{
    *out << row.name;
}

// The prepare step of rows that start from a newly built runtime.
const auto nothing = [](EditorRuntime &) {};
const SarnControlUpdate heldControlUpdate({{u"speed"_s, SarnControlValue::fromNumber(2)}});

class EditorRuntimeNotification : public ::testing::TestWithParam<NotificationCase>
{};

TEST_P(EditorRuntimeNotification, notifiesExactlyTheExpectedProperties)
{
    EditorRuntime runtime;
    GetParam().prepare(runtime);
    // Created between prepare and act, so signals emitted while preparing are not counted.
    const SignalCounter counter(runtime);
    GetParam().act(runtime);
    EXPECT_EQ(counter.counts(), GetParam().expected);
}

// An optional that is absent and one that holds an empty value are different: setting the empty
// text or the empty set on a new runtime is announced once.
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
                             // The flag starts out false, so the first call changes it and the
                             // second finds it already true, giving one signal.
                             r.setIsDocumentDirty(true);
                             r.setIsDocumentDirty(true);
                         },
                         {{"isDocumentDirty", 1}}},
        NotificationCase{"text changed, then set back",
                         nothing,
                         [](EditorRuntime &r) {
                             // Each write is compared with the value held at that moment, not with
                             // the one at the start. Going back to the empty text is therefore a
                             // second change.
                             r.setUpdatePrompt(u"Make it blue"_s);
                             r.setUpdatePrompt(QString());
                         },
                         {{"updatePrompt", 2}}},
        NotificationCase{"absent optional text becomes the empty text",
                         nothing,
                         [](EditorRuntime &r) { r.setUpdateErrorMessage(QString()); },
                         {{"updateErrorMessage", 1}}},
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
                             // The prepared map already holds NaN, so both writes compare as
                             // different and are announced, although the contents look the same.
                             r.setControlValues(controlValuesOf(notANumber));
                             r.setControlValues(controlValuesOf(notANumber));
                         },
                         {{"controlValues", 2}}},
        NotificationCase{"typography axis value of NaN, set twice",
                         nothing,
                         [](EditorRuntime &r) {
                             // The first write differs from the default state by having an axis
                             // value at all; the second differs only because NaN is unequal to
                             // itself.
                             r.setTypographyState(typographyWithAxisValue(notANumber));
                             r.setTypographyState(typographyWithAxisValue(notANumber));
                         },
                         {{"typographyState", 2}}},
        NotificationCase{"one control value rewritten in place with the value it has",
                         [](EditorRuntime &r) { r.setControlValues(controlValuesOf(1)); },
                         [](EditorRuntime &r) {
                             // An edit function hands out the live value and announces afterwards
                             // without comparing, so even rewriting 1 over 1 gives a signal. Use
                             // the setter where an unchanged value has to stay silent.
                             r.editControlValues([](auto &values) {
                                 values.insert(u"speed"_s, SarnControlValue::fromNumber(1));
                             });
                         },
                         {{"controlValues", 1}}},
        NotificationCase{"in-place edits that change nothing",
                         nothing,
                         [](EditorRuntime &r) {
                             // Callbacks that touch nothing still cause one signal for each of the
                             // four properties.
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
                             // A default-constructed state has to equal what the runtime starts
                             // with, or these writes would be announced.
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
                             // The property is a set, so the order in which the cards are listed
                             // does not count as a change.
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
                             // The prepared entity is the card "fx", so the first write is silent.
                             // The item has the same "fx" but is another kind of entity, which
                             // accounts for the one signal.
                             r.setDraggedSidebarEntity(SarnSidebarDragEntity::card(u"fx"_s));
                             r.setDraggedSidebarEntity(
                                 SarnSidebarDragEntity::item(u"fx"_s, u"speed"_s));
                         },
                         {{"draggedSidebarEntity", 1}}}));

TEST(EditorRuntime, startsWithDefaults)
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
    // These two optionals start absent, which is not the same as holding an empty set or an empty
    // text.
    EXPECT_FALSE(runtime.sidebarDragExpandedCardSnapshot().has_value());
    EXPECT_FALSE(runtime.updateErrorMessage().has_value());
}

TEST(EditorRuntime, writingEveryObservedPropertyBackThroughTheMetaObjectIsSilent)
{
    EditorRuntime runtime;
    // Gives two properties values other than their defaults, so the round trip also covers a
    // filled map and an optional that holds something. The number is not NaN, which would be
    // announced when written back.
    runtime.setControlValues(controlValuesOf(1));
    runtime.setUpdateErrorMessage(u"Offline"_s);
    const SignalCounter counter(runtime);
    // 17 live and sidebar values and flags.
    ASSERT_EQ(counter.size(), 17u);

    const QMetaObject &meta = EditorRuntime::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // A true result from write shows that the property is writable and accepts the type that
        // read returned. The empty counts below then show that each setter recognised its own
        // value as equal.
        EXPECT_TRUE(property.write(&runtime, property.read(&runtime))) << property.name();
    }
    EXPECT_EQ(counter.counts(), (std::map<std::string, int>{}));
}

TEST(EditorRuntime, aRecordIsHandedOnOnceAndKeptInNoProperty)
{
    // One record of each of several kinds, all converted to RendererRecord so that the same checks
    // run on them.
    const RendererRecord records[] = {
        heldControlUpdate,
        SarnControlActionUpdate(u"go"_s, u"go"_s, u"Go"_s),
        SarnTypographyUpdate(SarnTypographyState::defaultState()),
        SarnAssetUpdate(SarnAssetState::defaultState()),
        SarnAssetPlaybackUpdate(SarnAssetPlaybackUpdate::Action::Pause),
        SarnOverlayUpdate(SarnOverlayState::defaultState()),
        SarnOverlayCommand(SarnOverlayCommand::Action::ToggleLayers),
        SarnWebcamCommand(SarnWebcamCommand::Action::Flip),
    };
    for (const RendererRecord &record : records) {
        // Adds the index of the record's kind to failure messages, since all kinds share the same
        // assertions.
        SCOPED_TRACE(record.index());
        // A new runtime for each record keeps one record's deliveries and signals out of the next
        // one's check.
        EditorRuntime runtime;
        const SignalCounter properties(runtime);
        std::vector<RendererRecord> handedOn;
        // Records arrive during send itself: the check below follows without running an event
        // loop.
        QObject::connect(&runtime, &EditorRuntime::recordReady,
                         [&](const RendererRecord &sent) { handedOn.push_back(sent); });
        runtime.send(record);
        // Equal records are two records.
        runtime.send(record);
        // Two sends of the same record give two deliveries in order. Unlike the property setters,
        // send does not drop a repeated value.
        EXPECT_EQ(handedOn, (std::vector<RendererRecord>{record, record}));
        EXPECT_EQ(properties.counts(), (std::map<std::string, int>{}));
    }
}

TEST(EditorRuntime, twoRuntimesStartEqualAndNeverShareChanges)
{
    EditorRuntime first;
    const EditorRuntime second;
    // Changes the first runtime in place, which must detach any data it shares with the defaults
    // or with the second runtime.
    first.editTypographyState([](auto &state) { state.family = u"Inter"_s; });
    first.editControlValues(
        [](auto &values) { values.insert(u"speed"_s, SarnControlValue::fromNumber(4)); });
    first.setExpandedSidebarCardIDs({u"typography"_s});

    EXPECT_EQ(second.typographyState(), SarnTypographyState::defaultState());
    // Checks the default state itself as well: an edit reaching into shared data would change what
    // later runtimes start with.
    EXPECT_TRUE(SarnTypographyState::defaultState().family.isEmpty());
    EXPECT_TRUE(second.controlValues().isEmpty());
    EXPECT_TRUE(second.expandedSidebarCardIDs().isEmpty());
}

} // namespace editorruntime_test

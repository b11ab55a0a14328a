/*
 * Checks what SarnFrameMirrorState stores and announces, and how FrameMirrorController holds that
 * state next to a window controller it does not own. Where a state needs contents, updateWith
 * fills it from a Records value; where signals matter, the action runs inside recordAnnouncements
 * and the returned names are compared with an exact list, so a missing, extra or reordered signal
 * fails. The controller tests read a SignalLog instead, which has to exist before the write it
 * should see and is emptied by each take. The parameterised suite at the end gives each row a
 * fresh controller and passes both to expectNotifications.
 */
#include "notificationcases.h"

#include <runtime/framemirrorcontroller.h>

#include <QObject>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

using StateSignal = void (SarnFrameMirrorState::*)();

// The field names of the state's announcements, in the order they are emitted.
QStringList recordAnnouncements(SarnFrameMirrorState &state, const std::function<void()> &action)
{
    // Pairs each signal with the name to record. The order of this table has no effect on the
    // result: a name is appended when its signal fires, so the returned list follows the
    // emissions, and a signal fired twice appears twice.
    const std::pair<StateSignal, QString> fields[] = {
        {&SarnFrameMirrorState::titleChanged, u"title"_s},
        {&SarnFrameMirrorState::documentBase64Changed, u"documentBase64"_s},
        {&SarnFrameMirrorState::reloadIDChanged, u"reloadID"_s},
        {&SarnFrameMirrorState::previewLoadIDChanged, u"previewLoadID"_s},
        {&SarnFrameMirrorState::controlUpdateChanged, u"controlUpdate"_s},
        {&SarnFrameMirrorState::assetUpdateChanged, u"assetUpdate"_s},
        {&SarnFrameMirrorState::assetPlaybackUpdateChanged, u"assetPlaybackUpdate"_s},
        {&SarnFrameMirrorState::typographyUpdateChanged, u"typographyUpdate"_s},
        {&SarnFrameMirrorState::overlayUpdateChanged, u"overlayUpdate"_s},
        {&SarnFrameMirrorState::projectorUpdateChanged, u"projectorUpdate"_s},
        {&SarnFrameMirrorState::appearanceModeChanged, u"appearanceMode"_s},
        {&SarnFrameMirrorState::gridSettingsChanged, u"gridSettings"_s},
        {&SarnFrameMirrorState::renderResolutionChanged, u"renderResolution"_s},
        {&SarnFrameMirrorState::aspectRatioChanged, u"aspectRatio"_s},
    };
    // The connected lambdas write to this local list through a reference, so it must outlive every
    // connection made below.
    QStringList order;
    QList<QMetaObject::Connection> connections;
    for (const auto &[signal, name] : fields)
        connections.append(
            QObject::connect(&state, signal, [&order, field = name] { order.append(field); }));
    action();
    // A connection made without a receiver object lasts until the sender dies, and the state
    // outlives this call. Left in place, the lambdas would append to a destroyed list at the next
    // emission, for example when a test calls this function twice on one state.
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    return order;
}

// Expected result of one full update: the fourteen fields, each once, in emission order. A new
// field in the update needs an entry both here and in the table of recordAnnouncements, because a
// signal that is not in the table is never recorded and its absence from this list would not show.
const QStringList allFields{u"title"_s,
                            u"documentBase64"_s,
                            u"reloadID"_s,
                            u"previewLoadID"_s,
                            u"controlUpdate"_s,
                            u"assetUpdate"_s,
                            u"assetPlaybackUpdate"_s,
                            u"typographyUpdate"_s,
                            u"overlayUpdate"_s,
                            u"projectorUpdate"_s,
                            u"appearanceMode"_s,
                            u"gridSettings"_s,
                            u"renderResolution"_s,
                            u"aspectRatio"_s};

// One of each record, with payloads that differ from the defaults.
struct Records
{
    // Holds one number, one text and one bool. The reissue test counts on there being exactly
    // three entries.
    SarnControlUpdate control{{{u"speed"_s, SarnControlValue::fromNumber(2)},
                               {u"tint"_s, SarnControlValue::fromText(u"#FF2304"_s)},
                               {u"glow"_s, SarnControlValue::fromBool(true)}}};
    SarnAssetUpdate asset{SarnAssetState(u"image"_s, u"image"_s, 3, {})};
    SarnAssetPlaybackUpdate playback{SarnAssetPlaybackUpdate::Action::Seek, u"clip"_s, 4.5};
    // The lambda is called on the spot, which lets a default state be altered before it goes into
    // the record's constructor. The projector record below is built the same way.
    SarnTypographyUpdate typography{[] {
        SarnTypographyState state;
        state.enabled = true;
        state.family = u"Inter"_s;
        return state;
    }()};
    SarnOverlayUpdate overlay{SarnOverlayState()};
    SarnProjectorUpdate projector{[] {
        SarnProjectorState state;
        state.mode = true;
        return state;
    }()};
};

// Passes fixed values for everything except the records, the aspect ratio and, if given, the
// reload identifier. The identifiers are literals and not generated, so two calls with the same
// records and ratio hand over equal arguments, which the test of a repeated update depends on.
void updateWith(SarnFrameMirrorState &state, const Records &records, double aspectRatio,
                const QUuid &reloadID = QUuid(u"{0b7b0c8e-1a55-4a1e-9d51-0d1f6f3f0a01}"_s))
{
    state.update(u"Orbit Frame"_s, u"eyJ0aXRsZSI6Ik9yYml0In0="_s, reloadID,
                 QUuid(u"{0b7b0c8e-1a55-4a1e-9d51-0d1f6f3f0a02}"_s), records.control, records.asset,
                 records.playback, records.typography, records.overlay, records.projector,
                 RendererAppearance::Dark, RendererGridSettings{true, 5, 60, 3, 2},
                 SarnRenderResolution(SarnRenderResolution::Mode::Custom, 1920, 1080, true),
                 aspectRatio);
}

// The second state shows that identifiers are generated for each object: two new states differ in
// reloadID, and inside one state reloadID and previewLoadID differ as well.
TEST(SarnFrameMirrorState, startsWithoutADocumentAtSixteenByNine)
{
    const SarnFrameMirrorState state;
    const SarnFrameMirrorState other;
    EXPECT_EQ(state.title(), u"Sarn Frame"_s);
    EXPECT_EQ(state.documentBase64(), std::nullopt);
    EXPECT_FALSE(state.reloadID().isNull());
    EXPECT_FALSE(state.previewLoadID().isNull());
    EXPECT_NE(state.reloadID(), state.previewLoadID());
    EXPECT_NE(state.reloadID(), other.reloadID());
    // An optional counts as true when it holds a record, so one leftover record is enough to make
    // the whole expression true and fail the check.
    EXPECT_FALSE(state.controlUpdate() || state.assetUpdate() || state.assetPlaybackUpdate() ||
                 state.typographyUpdate() || state.overlayUpdate() || state.projectorUpdate());
    EXPECT_EQ(state.appearanceMode(), RendererAppearance::Auto);
    EXPECT_EQ(state.gridSettings(), (RendererGridSettings{false, 3, 40, 1, 1}));
    EXPECT_EQ(state.renderResolution(), SarnRenderResolution::defaultValue());
    EXPECT_EQ(state.aspectRatio(), 16.0 / 9.0);
}

TEST(SarnFrameMirrorState, updateStoresEveryFieldAndTheRecordsWithTheirIdentifiers)
{
    SarnFrameMirrorState state;
    const Records records;
    updateWith(state, records, 2.5);

    EXPECT_EQ(state.title(), u"Orbit Frame"_s);
    EXPECT_EQ(state.documentBase64(), u"eyJ0aXRsZSI6Ik9yYml0In0="_s);
    EXPECT_EQ(state.reloadID(), QUuid(u"{0b7b0c8e-1a55-4a1e-9d51-0d1f6f3f0a01}"_s));
    EXPECT_EQ(state.previewLoadID(), QUuid(u"{0b7b0c8e-1a55-4a1e-9d51-0d1f6f3f0a02}"_s));
    // Comparing an optional with a plain record also fails when the optional is empty, so these
    // lines prove that a record was stored before they say anything about its contents.
    EXPECT_EQ(state.controlUpdate(), records.control);
    EXPECT_EQ(state.assetUpdate(), records.asset);
    EXPECT_EQ(state.assetPlaybackUpdate(), records.playback);
    EXPECT_EQ(state.typographyUpdate(), records.typography);
    EXPECT_EQ(state.overlayUpdate(), records.overlay);
    EXPECT_EQ(state.projectorUpdate(), records.projector);
    EXPECT_EQ(state.appearanceMode(), RendererAppearance::Dark);
    EXPECT_EQ(state.gridSettings(), (RendererGridSettings{true, 5, 60, 3, 2}));
    EXPECT_EQ(state.renderResolution().mode, SarnRenderResolution::Mode::Custom);
    EXPECT_EQ(state.aspectRatio(), 2.5);
}

// The update emits its signals without comparing old and new values: the second call passes the
// same arguments as the first and must still yield all fourteen names. Recipients therefore have
// to tell a new record from a repeated one by its identifier.
TEST(SarnFrameMirrorState, updateAnnouncesEveryFieldInOrderEvenWhenNothingChanged)
{
    SarnFrameMirrorState state;
    const Records records;
    EXPECT_EQ(recordAnnouncements(state, [&] { updateWith(state, records, 2.5); }), allFields);
    // The same records again: assigned and announced, and their identifiers unchanged, so the
    // mirror's renderer sends nothing new.
    EXPECT_EQ(recordAnnouncements(state, [&] { updateWith(state, records, 2.5); }), allFields);
    EXPECT_EQ(state.controlUpdate()->id, records.control.id);
}

// Finite positive ratios are clamped to the range 0.05 to 20, so 0.01 becomes 0.05 and 25 becomes
// 20, while the two limits themselves are kept. Zero, negative, infinite and NaN input is not
// clamped but replaced by 16/9, so positive infinity gives 16/9 and not 20. The update and the
// direct setter must follow the same rule.
TEST(SarnFrameMirrorState, keepsTheAspectRatioFiniteAndWithinItsRange)
{
    const double sixteenByNine = 16.0 / 9.0;
    const struct
    {
        double given;
        double stored;
    } rows[] = {
        {0.01, 0.05},
        {25, 20},
        {0, sixteenByNine},
        {-1.5, sixteenByNine},
        {std::numeric_limits<double>::infinity(), sixteenByNine},
        {-std::numeric_limits<double>::infinity(), sixteenByNine},
        {std::numeric_limits<double>::quiet_NaN(), sixteenByNine},
        {2.5, 2.5},
        {0.05, 0.05},
        {20, 20},
    };
    for (const auto &row : rows) {
        SarnFrameMirrorState state;
        updateWith(state, Records(), row.given);
        EXPECT_EQ(state.aspectRatio(), row.stored) << "update with " << row.given;
        // Moves the ratio away from the value the update has just stored. Without this step the
        // row 25 would already hold 20, and a setter that ignored its argument would still pass.
        state.setAspectRatio(3);
        state.setAspectRatio(row.given);
        EXPECT_EQ(state.aspectRatio(), row.stored) << "direct write of " << row.given;
    }
}

TEST(SarnFrameMirrorState, resetForgetsTheDocumentButKeepsAppearanceAndGrid)
{
    SarnFrameMirrorState state;
    updateWith(state, Records(), 2.5);
    // Both identifiers are copied before the reset, which has to replace them with newly generated
    // ones instead of clearing them to null.
    const QUuid oldReloadID = state.reloadID();
    const QUuid oldPreviewLoadID = state.previewLoadID();

    const QStringList announced = recordAnnouncements(state, [&] { state.reset(); });

    // Twelve of the fourteen fields are announced, in the same order as in an update. The
    // appearance mode and the grid settings are missing because reset neither writes nor announces
    // them; the last two checks confirm that they still hold what updateWith stored.
    EXPECT_EQ(announced,
              QStringList({u"title"_s, u"documentBase64"_s, u"reloadID"_s, u"previewLoadID"_s,
                           u"controlUpdate"_s, u"assetUpdate"_s, u"assetPlaybackUpdate"_s,
                           u"typographyUpdate"_s, u"overlayUpdate"_s, u"projectorUpdate"_s,
                           u"renderResolution"_s, u"aspectRatio"_s}));
    EXPECT_EQ(state.title(), u"Sarn Frame"_s);
    EXPECT_EQ(state.documentBase64(), std::nullopt);
    EXPECT_NE(state.reloadID(), oldReloadID);
    EXPECT_NE(state.previewLoadID(), oldPreviewLoadID);
    EXPECT_FALSE(state.reloadID().isNull());
    EXPECT_FALSE(state.controlUpdate() || state.assetUpdate() || state.assetPlaybackUpdate() ||
                 state.typographyUpdate() || state.overlayUpdate() || state.projectorUpdate());
    EXPECT_EQ(state.renderResolution(), SarnRenderResolution::defaultValue());
    EXPECT_EQ(state.aspectRatio(), 16.0 / 9.0);
    EXPECT_EQ(state.appearanceMode(), RendererAppearance::Dark);
    EXPECT_EQ(state.gridSettings(), (RendererGridSettings{true, 5, 60, 3, 2}));
}

// Reissuing renews records that exist and must not create any, so an empty state stays empty and
// emits nothing.
TEST(SarnFrameMirrorState, reissueUpdatesOnAStateWithoutRecordsChangesNothing)
{
    SarnFrameMirrorState state;
    EXPECT_EQ(recordAnnouncements(state, [&] { state.reissueUpdates(); }), QStringList());
    EXPECT_FALSE(state.controlUpdate() || state.assetUpdate() || state.typographyUpdate() ||
                 state.overlayUpdate() || state.projectorUpdate());
}

// A reissued record keeps its payload and gets a new identifier, which makes it count as new to
// whoever compares identifiers. The playback record is left out, since a command such as the seek
// to 4.5 would otherwise be carried out a second time; it is neither announced nor altered.
TEST(SarnFrameMirrorState, reissueUpdatesRenewsIdentifiersButNeverRepeatsAPlaybackCommand)
{
    SarnFrameMirrorState state;
    const Records records;
    updateWith(state, records, 2.5);

    const QStringList announced = recordAnnouncements(state, [&] { state.reissueUpdates(); });

    EXPECT_EQ(announced, QStringList({u"controlUpdate"_s, u"assetUpdate"_s, u"typographyUpdate"_s,
                                      u"overlayUpdate"_s, u"projectorUpdate"_s}));
    // Stops the test here if the record is gone, because the next lines dereference the optional.
    ASSERT_TRUE(state.controlUpdate());
    EXPECT_EQ(state.controlUpdate()->entries, records.control.entries);
    EXPECT_EQ(state.controlUpdate()->entries.size(), 3);
    EXPECT_NE(state.controlUpdate()->id, records.control.id);
    EXPECT_EQ(state.assetUpdate()->state, records.asset.state);
    EXPECT_NE(state.assetUpdate()->id, records.asset.id);
    EXPECT_EQ(state.typographyUpdate()->state, records.typography.state);
    EXPECT_NE(state.typographyUpdate()->id, records.typography.id);
    EXPECT_EQ(state.overlayUpdate()->state, records.overlay.state);
    EXPECT_NE(state.overlayUpdate()->id, records.overlay.id);
    EXPECT_EQ(state.projectorUpdate()->state, records.projector.state);
    EXPECT_NE(state.projectorUpdate()->id, records.projector.id);
    EXPECT_EQ(state.assetPlaybackUpdate(), records.playback);
}

// The state is a QObject child of the controller and so is deleted with it. Its address is kept
// across the reset to show that reset clears the same object in place, which lets others hold on
// to the pointer while the controller lives.
TEST(FrameMirrorController, ownsOneStateForItsWholeLifeAndStartsWithoutAWindow)
{
    FrameMirrorController controller;
    SarnFrameMirrorState *const state = controller.state();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->parent(), &controller);
    EXPECT_EQ(state->title(), u"Sarn Frame"_s);
    state->reset();
    EXPECT_EQ(controller.state(), state);
    EXPECT_EQ(controller.windowController(), nullptr);
    EXPECT_EQ(controller.lastAssetPlaybackUpdateID(), std::nullopt);
}

// Setting the window controller compares pointers: a repeated pointer is silent, another one or
// null is announced once, and null after null is silent again.
TEST(FrameMirrorController, announcesOnlyAnotherWindowController)
{
    FrameMirrorController controller;
    QObject window;
    QObject otherWindow;
    SignalLog log(controller);

    controller.setWindowController(&window);
    EXPECT_EQ(log.take(), QStringList({u"windowControllerChanged"_s}));
    controller.setWindowController(&window);
    EXPECT_EQ(log.take(), QStringList());
    controller.setWindowController(&otherWindow);
    EXPECT_EQ(log.take(), QStringList({u"windowControllerChanged"_s}));
    controller.setWindowController(nullptr);
    EXPECT_EQ(log.take(), QStringList({u"windowControllerChanged"_s}));
    controller.setWindowController(nullptr);
    EXPECT_EQ(log.take(), QStringList());
}

TEST(FrameMirrorController, aWindowControllerThatIsDestroyedReadsAsNoneAndIsAnnounced)
{
    FrameMirrorController controller;
    auto window = std::make_unique<QObject>();
    QObject replaced;
    // Setting one window and then another before the destruction shows that the controller follows
    // the window set last, not the first one it was given.
    controller.setWindowController(&replaced);
    controller.setWindowController(window.get());
    // Created after both writes, so the log starts empty and the only thing it can show is the
    // destruction.
    SignalLog log(controller);

    // The unique_ptr still owns the window; the controller was given a bare pointer and has to
    // notice by itself that the object is gone. It must read as null and announce that exactly
    // once.
    window.reset();

    EXPECT_EQ(controller.windowController(), nullptr);
    EXPECT_EQ(log.take(), QStringList({u"windowControllerChanged"_s}));
    // Clearing it afterwards, as the window's close does, is then no change.
    controller.setWindowController(nullptr);
    EXPECT_EQ(log.take(), QStringList());
}

class FrameMirrorControllerNotifications : public testing::TestWithParam<NotificationCase>
{};

TEST_P(FrameMirrorControllerNotifications, announceOnlyWritesThatChangeTheValue)
{
    FrameMirrorController controller;
    expectNotifications(controller, GetParam());
}

// Wraps the identifier in an optional inside the variant, to match the type of the property it is
// written to. Text that does not parse would give an optional holding a null QUuid, which is not
// the same as an empty optional.
QVariant updateID(const QString &text)
{
    return QVariant::fromValue(std::optional<QUuid>(QUuid(text)));
}

// The first row writes one identifier in two spellings, lower case with braces and upper case
// without. Both parse to the same QUuid, so the second write is silent, which shows that values
// and not texts are compared. The second row goes from an identifier to an empty optional, and
// both writes are announced. Row names become test names and must stay unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Properties, FrameMirrorControllerNotifications,
    testing::Values(silentWhenEqual("lastAssetPlaybackUpdateID",
                                    updateID(u"{7c9e6679-7425-40de-944b-e07fc1f90ae7}"_s),
                                    updateID(u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s)),
                    notifiesWhenDifferent("lastAssetPlaybackUpdateID",
                                          updateID(u"{7c9e6679-7425-40de-944b-e07fc1f90ae7}"_s),
                                          QVariant::fromValue(std::optional<QUuid>()))),
    RowName());

} // namespace

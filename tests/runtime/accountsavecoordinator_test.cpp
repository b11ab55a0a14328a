/*
 * Checks the coordinator's state in three ways: what it holds when new, which property writes emit
 * a change signal, and how the progress phase moves through time. The notification rows pair a
 * property with the values to write, and the shared helper writes them to a fresh coordinator. The
 * timelines are lists of steps replayed on a clock moved by hand, so the delay that hides the
 * saved phase is checked to the millisecond without waiting. Each timeline also fixes how many
 * signals it emits.
 */
#include "notificationcases.h"

#include <runtime/accountsavecoordinator.h>

#include <QList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

using Phase = AccountSaveProgressPhase;

// googletest finds this through the argument's namespace, so it stands outside the unnamed
// namespace below. Failure messages then show the phase as its number.
void PrintTo(AccountSaveProgressPhase phase, std::ostream *out)
{
    *out << "phase " << int(phase);
}

namespace {

// The property holds an optional, so the record is wrapped in one before it goes into the
// QVariant; a variant holding the bare record would be of another type.
QVariant account(const QString &id)
{
    SarnDesktopAccount record;
    record.clerkUserId = id;
    return QVariant::fromValue(std::optional<SarnDesktopAccount>(record));
}

TEST(AccountSaveCoordinator, startsWithItsFlagsFalseAndNothingHeld)
{
    const AccountSaveCoordinator coordinator;
    EXPECT_FALSE(coordinator.isAccountAuthPresented());
    EXPECT_FALSE(coordinator.isSavingMySarn());
    EXPECT_FALSE(coordinator.isLoadingDesktopAccountSnapshot());
    EXPECT_EQ(coordinator.accountSaveProgressPhase(), std::nullopt);
    EXPECT_FALSE(coordinator.desktopAccountSnapshot().has_value());
    EXPECT_EQ(coordinator.accountCoverCapture(), nullptr);
    EXPECT_EQ(coordinator.accountVideoCapture(), nullptr);
}

class AccountSaveCoordinatorNotifications : public testing::TestWithParam<NotificationCase>
{};

// Each row runs on a new coordinator, so the first write always meets the initial values and rows
// cannot affect one another.
TEST_P(AccountSaveCoordinatorNotifications, followTheRuleOfEachProperty)
{
    AccountSaveCoordinator coordinator;
    expectNotifications(coordinator, GetParam());
}

// A new coordinator already has no account snapshot, so the row that writes an absent one twice
// changes nothing in either step and still expects a signal both times.
INSTANTIATE_TEST_SUITE_P(
    Values, AccountSaveCoordinatorNotifications,
    testing::Values(
        silentWhenEqual("isAccountAuthPresented", true, true),
        notifiesWhenDifferent("isAccountAuthPresented", true, false),
        silentWhenEqual("isSavingMySarn", true, true),
        silentWhenEqual("isLoadingDesktopAccountSnapshot", true, true),
        // The account record has no equality, nor have the pending captures.
        notifiesOnEveryWrite("desktopAccountSnapshot", account(u"u1"_s)),
        NotificationCase{"desktopAccountSnapshot_absentOverAbsentNotifies",
                         "desktopAccountSnapshot",
                         QVariant::fromValue(std::optional<SarnDesktopAccount>()), true,
                         QVariant::fromValue(std::optional<SarnDesktopAccount>()), true},
        notifiesOnEveryWrite("accountCoverCapture",
                             QVariant::fromValue(opaqueObject<SarnAccountCoverCaptureContext>())),
        notifiesOnEveryWrite("accountVideoCapture",
                             QVariant::fromValue(opaqueObject<SarnAccountVideoCaptureContext>()))),
    RowName());

// One step of a pill timeline: at a time after the start, an operation, or a check of the phase.
struct PillStep
{
    enum class Kind { Show, ShowSaved, Clear, Expect };
    // Counted from the start of the timeline, not from the previous step. Steps must be listed in
    // ascending order, because the replay advances by the difference; equal times are allowed.
    std::chrono::milliseconds at;
    Kind kind;
    // A Show step must have a phase, as the replay dereferences it. For an Expect step an absent
    // phase means that the pill is hidden; the other kinds ignore it.
    std::optional<Phase> phase = std::nullopt;
};

struct PillCase
{
    const char *name;
    QList<PillStep> steps;
    // Emissions of the phase's signal over the whole timeline.
    int notifications;
};

void PrintTo(const PillCase &row, std::ostream *out)
{
    *out << row.name;
}

PillStep show(std::chrono::milliseconds at, Phase phase)
{
    return {at, PillStep::Kind::Show, phase};
}

// No phase is passed, since the coordinator chooses the saved one itself.
PillStep showSaved(std::chrono::milliseconds at)
{
    return {at, PillStep::Kind::ShowSaved};
}

PillStep clear(std::chrono::milliseconds at)
{
    return {at, PillStep::Kind::Clear};
}

PillStep expect(std::chrono::milliseconds at, std::optional<Phase> phase)
{
    return {at, PillStep::Kind::Expect, phase};
}

class SavedPillTimeline : public testing::TestWithParam<PillCase>
{};

TEST_P(SavedPillTimeline, showsEachPhaseAndHidesTheSavedOneWhenItsDelayRunsOut)
{
    // The clock is declared before the coordinator that is built on it, so it is destroyed after
    // it.
    ManualEditorClock clock;
    AccountSaveCoordinator coordinator(clock);
    SignalLog log(coordinator);
    std::chrono::milliseconds now{0};
    for (const PillStep &step : GetParam().steps) {
        // Time moves before the step is played, so a hiding due at exactly this moment has already
        // run: after a saved phase at 0 ms, a check at 850 ms finds nothing shown.
        clock.advance(step.at - now);
        now = step.at;
        switch (step.kind) {
        case PillStep::Kind::Show:
            coordinator.setProgressPhase(*step.phase);
            break;
        case PillStep::Kind::ShowSaved:
            coordinator.showSavedPhase();
            break;
        case PillStep::Kind::Clear:
            coordinator.clearProgressPhase();
            break;
        case PillStep::Kind::Expect:
            EXPECT_EQ(coordinator.accountSaveProgressPhase(), step.phase)
                << "at " << step.at.count() << " ms";
            break;
        }
    }
    const QStringList emitted = log.take();
    EXPECT_EQ(emitted.size(), GetParam().notifications);
    // Together with the count above, this says that the timeline emits the phase's signal and no
    // other.
    EXPECT_EQ(emitted.count(u"accountSaveProgressPhaseChanged"_s), emitted.size());
}

// The delay is 850 ms, counted from the first showSavedPhase. In the row shown again by hand, the
// phase is set at 0, cleared at 200, set at 400 and hidden at 850 by the delay begun at 0, which
// makes four signals. A second showSavedPhase at 500 is silent and does not move the hiding to
// 1350. The full save sets five phases and hides the last at 400 + 850 = 1250, six signals in all.
INSTANTIATE_TEST_SUITE_P(
    Timelines, SavedPillTimeline,
    testing::Values(
        PillCase{"savedHidesItselfAfterItsDelay",
                 {showSaved(0ms), expect(849ms, Phase::Saved), expect(850ms, std::nullopt)},
                 2},
        PillCase{"aPhaseShownMeanwhileStays",
                 {showSaved(0ms), show(300ms, Phase::LinkCopied), expect(850ms, Phase::LinkCopied),
                  expect(5000ms, Phase::LinkCopied)},
                 2},
        PillCase{"aSecondSavedDoesNotPostponeTheFirstHiding",
                 {showSaved(0ms), showSaved(500ms), expect(849ms, Phase::Saved),
                  expect(850ms, std::nullopt), expect(1350ms, std::nullopt)},
                 2},
        PillCase{
            "savedShownAgainByHandIsHiddenByTheEarlierDelay",
            {showSaved(0ms), clear(200ms), show(400ms, Phase::Saved), expect(850ms, std::nullopt)},
            4},
        PillCase{"showingTheShownPhaseIsSilent",
                 {show(0ms, Phase::Uploading), show(10ms, Phase::Uploading),
                  expect(2000ms, Phase::Uploading)},
                 1},
        PillCase{"aSaveGoesThroughItsPhasesAndEndsHidden",
                 {show(0ms, Phase::CapturingPreview), show(100ms, Phase::PreviewDone),
                  show(200ms, Phase::Uploading), show(300ms, Phase::SavingToMySarns),
                  showSaved(400ms), expect(1249ms, Phase::Saved), expect(1250ms, std::nullopt)},
                 6},
        PillCase{"clearingAHiddenPillIsSilent", {clear(0ms), expect(0ms, std::nullopt)}, 0}),
    RowName());

} // namespace

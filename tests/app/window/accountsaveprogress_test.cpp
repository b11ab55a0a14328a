// The save pill's phases: their texts, tints and pulse, the dot at either end of the pulse, and
// "Saved" clearing itself.
#include "app/window/accountsaveprogress.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The phase table below expects this tint for a phase that is in progress and the other for one
// that is not, so moving a phase between the two groups changes its colour as well.
const QColor working = QColor::fromRgbF(1.0f, 0.26f, 0.24f);
const QColor done = QColor::fromRgbF(0.26f, 0.86f, 0.38f);

} // namespace

TEST(AccountSaveProgressPhases, nameEachPhaseAndPulseOnlyWhileWorkIsUnderWay)
{
    using P = AccountSaveProgressPhase;
    const struct
    {
        P phase;
        QString title;
        bool inProgress;
    } cases[] = {
        {P::CapturingPreview, u"Capturing Preview"_s, true},
        {P::PreviewDone, u"Preview Done"_s, false},
        {P::Uploading, u"Uploading..."_s, true},
        {P::SavingToMySarns, u"Saving to My Sarns..."_s, true},
        {P::CreatingLink, u"Creating Link..."_s, true},
        {P::Saved, u"Saved"_s, false},
        {P::LinkCopied, u"Link Copied"_s, false},
    };
    // One flag per row settles both the in-progress answer and the tint, so the two cannot drift
    // apart: Uploading must be busy and red, Preview Done neither.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_EQ(sarn::accountSaveProgressTitle(row.phase), row.title);
        EXPECT_EQ(sarn::accountSaveProgressIsInProgress(row.phase), row.inProgress);
        EXPECT_EQ(sarn::accountSaveProgressTint(row.phase), row.inProgress ? working : done);
    }
}

TEST(AccountSaveProgressPhases, restTheDotOfAFinishedPhaseAndSwingABusyOne)
{
    // With no work in progress both pulse states give the same dot, which keeps it still; a busy
    // phase goes between 0.10, 0.92, 0.54 and 0.22, 1.18, 1.0. The match is exact, with no
    // tolerance.
    const struct
    {
        bool inProgress;
        bool pulseOn;
        SarnSaveProgressDot dot;
    } cases[] = {
        {false, false, {0.16, 0.92, 1.0}},
        {false, true, {0.16, 0.92, 1.0}},
        {true, false, {0.10, 0.92, 0.54}},
        {true, true, {0.22, 1.18, 1.0}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << row.inProgress << row.pulseOn);
        EXPECT_EQ(sarn::saveProgressDot(row.inProgress, row.pulseOn), row.dot);
    }
}

TEST(AccountSaveProgress, showsSavedFor850MillisecondsUnlessAnotherPhaseComesFirst)
{
    // Time moves here only through advance, so the test can stop one millisecond short of the
    // limit without waiting. Declared before the progress object, the clock is also destroyed
    // after it.
    ManualEditorClock clock;
    AccountSaveProgress progress(clock);
    QSignalSpy changes(&progress, &AccountSaveProgress::phaseChanged);
    EXPECT_FALSE(progress.hasPhase());
    EXPECT_TRUE(progress.title().isEmpty());

    progress.setPhase(AccountSaveProgressPhase::SavingToMySarns);
    EXPECT_TRUE(progress.isInProgress());
    EXPECT_EQ(progress.haloScale(true), 1.18);
    progress.setPhase(AccountSaveProgressPhase::SavingToMySarns);
    // Setting the phase it already has emits nothing, so the count stays at one.
    EXPECT_EQ(changes.size(), 1);

    progress.setPhase(AccountSaveProgressPhase::Saved);
    EXPECT_EQ(progress.title(), u"Saved"_s);
    // With the pulse on, the halo was 1.18 while saving; a finished phase keeps 0.92 even then.
    EXPECT_EQ(progress.haloScale(true), 0.92);
    clock.advance(std::chrono::milliseconds(849));
    EXPECT_TRUE(progress.hasPhase());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(progress.hasPhase());
    // The three changes are the saving phase, Saved, and the clearing at 849 + 1 = 850 ms.
    EXPECT_EQ(changes.size(), 3);

    // A new save started while "Saved" shows keeps its own phase.
    progress.setPhase(AccountSaveProgressPhase::Saved);
    progress.setPhase(AccountSaveProgressPhase::CapturingPreview);
    // Two seconds is well past the 850 ms of Saved, so a clearing left over from it would show
    // here by wiping the newer phase.
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(progress.phase(), AccountSaveProgressPhase::CapturingPreview);
}

TEST(AccountSaveProgress, showsLinkCopiedFor1150Milliseconds)
{
    ManualEditorClock clock;
    AccountSaveProgress progress(clock);
    progress.setPhase(AccountSaveProgressPhase::LinkCopied);
    // The hold depends on the phase: at 1149 ms Saved would be long gone.
    clock.advance(std::chrono::milliseconds(1149));
    EXPECT_EQ(progress.phase(), AccountSaveProgressPhase::LinkCopied);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(progress.hasPhase());
}

// The busy flag spans the whole flow, also the phases in which nothing pulses.
TEST(AccountSaveProgress, holdsTheBusyFlagAcrossEveryPhaseOfAFlow)
{
    ManualEditorClock clock;
    AccountSaveProgress progress(clock);
    QSignalSpy changes(&progress, &AccountSaveProgress::phaseChanged);
    EXPECT_FALSE(progress.isSavingMySarn());
    progress.setIsSavingMySarn(true);
    for (const auto phase :
         {AccountSaveProgressPhase::CapturingPreview, AccountSaveProgressPhase::PreviewDone,
          AccountSaveProgressPhase::CreatingLink}) {
        progress.setPhase(phase);
        EXPECT_TRUE(progress.isSavingMySarn());
    }
    progress.setIsSavingMySarn(true);
    // Raising the flag and the three phases make four; raising it again adds none. Lowering it
    // below is the fifth, so the one signal reports both phase and flag.
    EXPECT_EQ(changes.size(), 4);
    progress.setIsSavingMySarn(false);
    EXPECT_FALSE(progress.isSavingMySarn());
    EXPECT_EQ(changes.size(), 5);
}

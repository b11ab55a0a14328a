/*
 * Checks that the results of overlapping loads are applied in the order in which the loads were
 * begun, whatever order they finish in. The tests take tickets from begin() and hand them back
 * through finish() with a lambda that records its own run, so the recorded values show which
 * results were applied and when. A result that finishes early is held until the loads begun before
 * it have finished. reset() drops whatever is still open, including results that are held.
 */
#include <editor/sidebar/assetloadsequencer.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

struct FinishOrder
{
    const char *name;
    std::vector<int> finishes;                  // load numbers (1-based, in request order)
    std::vector<std::vector<int>> appliedAfter; // what has been applied after each finish
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FinishOrder. Test output then shows the row's name.
void PrintTo(const FinishOrder &row, std::ostream *out)
{
    *out << row.name;
}

class AssetLoadSequencerOrder : public ::testing::TestWithParam<FinishOrder>
{};

TEST_P(AssetLoadSequencerOrder, appliesResultsInRequestOrder)
{
    const FinishOrder &row = GetParam();
    AssetLoadSequencer sequencer;
    std::vector<AssetLoadSequencer::Ticket> tickets;
    // All three loads are open before the first one finishes, which lets a later load overtake an
    // earlier one.
    for (size_t index = 0; index < 3; ++index)
        tickets.push_back(sequencer.begin());

    std::vector<int> applied;
    for (size_t step = 0; step < row.finishes.size(); ++step) {
        const int load = row.finishes[step];
        // Load numbers start at 1 and ticket indexes at 0. The lambda copies load because a held
        // result runs in a later step, when this step's variable is gone.
        sequencer.finish(tickets[size_t(load - 1)], [&applied, load] { applied.push_back(load); });
        // For "reversed", loads 3 and 2 leave the list empty, and finishing 1 then applies 1, 2, 3
        // in one go.
        EXPECT_EQ(applied, row.appliedAfter[step]) << "after load " << load << " finished";
    }
    EXPECT_EQ(sequencer.pendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FinishOrders, AssetLoadSequencerOrder,
    ::testing::Values(FinishOrder{"in order", {1, 2, 3}, {{1}, {1, 2}, {1, 2, 3}}},
                      FinishOrder{"reversed", {3, 2, 1}, {{}, {}, {1, 2, 3}}},
                      FinishOrder{"middle first", {2, 1, 3}, {{}, {1, 2}, {1, 2, 3}}},
                      FinishOrder{"last before middle", {1, 3, 2}, {{1}, {1}, {1, 2, 3}}}));

TEST(AssetLoadSequencer, dropsLoadsInFlightOnReset)
{
    AssetLoadSequencer sequencer;
    const auto early = sequencer.begin();
    const auto late = sequencer.begin();
    int applied = 0;
    sequencer.finish(late, [&] { ++applied; });
    // The finished but held load still counts as pending, beside the one that has not finished.
    EXPECT_EQ(sequencer.pendingCount(), 2);

    sequencer.reset();
    EXPECT_EQ(sequencer.pendingCount(), 0);
    // The ticket was dropped by the reset, so neither this result nor the held one of the later
    // load runs.
    sequencer.finish(early, [&] { ++applied; });
    EXPECT_EQ(applied, 0);

    // A load begun afterwards waits for nothing from before.
    const auto fresh = sequencer.begin();
    // Tickets are not used again after a reset; otherwise a late finish of an old load could be
    // taken for the new one.
    EXPECT_NE(fresh, early);
    EXPECT_NE(fresh, late);
    sequencer.finish(fresh, [&] { ++applied; });
    EXPECT_EQ(applied, 1);
}

TEST(AssetLoadSequencer, ignoresUnknownAndRepeatedFinishes)
{
    AssetLoadSequencer sequencer;
    const auto first = sequencer.begin();
    const auto second = sequencer.begin();
    int applied = 0;
    // A ticket that begin() never handed out.
    sequencer.finish(second + 100, [&] { applied += 100; });
    sequencer.finish(second, [&] { applied += 10; });
    sequencer.finish(second, [&] { applied += 1000; });
    sequencer.finish(first, [&] { applied += 1; });
    sequencer.finish(first, [&] { applied += 1000; });
    // Each lambda adds its own amount, so the sum tells which ones ran: 10 for second and 1 for
    // first. A repeated finish would add 1000, whether it came while the result was held or after
    // it was applied.
    EXPECT_EQ(applied, 11);
}

// An applied result may start the next load, or drop the others, from inside its apply.
TEST(AssetLoadSequencer, letsAnApplyBeginOrResetLoads)
{
    AssetLoadSequencer sequencer;
    const auto first = sequencer.begin();
    const auto second = sequencer.begin();
    std::optional<AssetLoadSequencer::Ticket> started;
    bool secondApplied = false;
    sequencer.finish(second, [&] { secondApplied = true; });
    // Applying first begins a load while second's result is still held. That result must be
    // applied all the same, which leaves the newly started load as the only pending one.
    sequencer.finish(first, [&] { started = sequencer.begin(); });
    EXPECT_TRUE(secondApplied);
    ASSERT_TRUE(started);
    EXPECT_EQ(sequencer.pendingCount(), 1);

    const auto third = sequencer.begin();
    bool thirdApplied = false;
    sequencer.finish(third, [&] { thirdApplied = true; });
    // The third result is held behind this one, so the reset comes just before its turn and it
    // must not run.
    sequencer.finish(*started, [&] { sequencer.reset(); });
    EXPECT_FALSE(thirdApplied) << "reset inside an apply drops the loads after it";
    EXPECT_EQ(sequencer.pendingCount(), 0);
}

} // namespace

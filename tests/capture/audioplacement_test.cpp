/*
 * Checks how sarn::placeAudio fits a block of sound behind the frames already written, with a
 * slack of 480 frames. Each row holds the inputs and the expected placement, and one parameterised
 * test compares them.
 */
#include <capture/audioplacement.h>

#include <gtest/gtest.h>

namespace audioplacement_test {

struct PlacementCase
{
    const char *name;
    qint64 nextFrame;
    qint64 startFrame;
    qint64 frameCount;
    // In the rows, the first number is the silence put before the block and the second the frames
    // of the block that are dropped.
    SarnAudioPlacement expected;
};

void PrintTo(const PlacementCase &c, std::ostream *out)
{
    *out << c.name;
}

class AudioPlacement : public ::testing::TestWithParam<PlacementCase>
{};

TEST_P(AudioPlacement, PlacesEachBlockAtItsTime)
{
    const PlacementCase c = GetParam();
    EXPECT_EQ(sarn::placeAudio(c.nextFrame, c.startFrame, c.frameCount, 480), c.expected);
}

// A shift of 480 is absorbed, while 481 is corrected in full, not just by the one frame above the
// slack. A cut stops at the block's length: 9600 frames of overlap drop 960. Time zero has no
// slack, so a start of -100 still cuts 100.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AudioPlacement,
    ::testing::Values(
        PlacementCase{"RightAfterTheLast", 960, 960, 960, {0, 0}},
        PlacementCase{"JitterWithinTheSlackIsAbsorbed", 960, 960 + 480, 960, {0, 0}},
        PlacementCase{"EarlyJitterWithinTheSlackIsAbsorbed", 960, 960 - 480, 960, {0, 0}},
        PlacementCase{"AHoleIsFilledWithSilence", 960, 960 + 481, 960, {481, 0}},
        PlacementCase{"AnOverlapIsCut", 4800, 4800 - 481, 960, {0, 481}},
        PlacementCase{"ABlockAlreadyWrittenIsLeftOut", 9600, 0, 960, {0, 960}},
        PlacementCase{"SoundBeforeTimeZeroIsCut", 0, -2000, 4800, {0, 2000}},
        PlacementCase{"SoundJustBeforeTimeZeroIsCutToo", 0, -100, 960, {0, 100}},
        PlacementCase{"SoundWhollyBeforeTimeZeroIsLeftOut", 0, -4800, 960, {0, 960}},
        PlacementCase{"TheFirstBlockLateStartsWithSilence", 0, 48000, 960, {48000, 0}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace audioplacement_test

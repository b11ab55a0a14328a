/*
 * Shows capture badges on a manual clock and checks that a badge's timeout removes that badge and
 * not a newer one, and that a badge shown with false as its flag never appears.
 */
#include <app/capture/capturefeedbackbadge.h>
#include <app/capture/capturerecordingcontroller.h>
#include <runtime/editorclock.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace capturefeedbackbadge_test {

TEST(CaptureFeedbackBadge, twoBadgesInQuickSuccessionEachLastHalfASecond)
{
    ManualEditorClock clock;
    CaptureRecordingController capture;
    CaptureFeedbackBadge badge(capture, clock);

    badge.show(CaptureFeedback(u"Saved PNG"_s, u"a.png"_s, u"camera.fill"_s), true);
    // Both badges have the same title, so the id is what tells them apart.
    const QUuid first = capture.captureFeedback()->id;
    clock.advance(300ms);
    badge.show(CaptureFeedback(u"Saved PNG"_s, u"b.png"_s, u"camera.fill"_s), true);
    const QUuid second = capture.captureFeedback()->id;
    EXPECT_NE(first, second);

    // The first badge's time runs out; the second stays.
    clock.advance(200ms);
    ASSERT_TRUE(capture.captureFeedback());
    EXPECT_EQ(capture.captureFeedback()->detail, u"b.png"_s);
    // The second badge came at 300 ms, so its half second ends at 800: it is still there at 799.
    clock.advance(299ms);
    EXPECT_TRUE(capture.captureFeedback());
    clock.advance(1ms);
    EXPECT_FALSE(capture.captureFeedback());

    badge.show(CaptureFeedback(u"Saved PNG"_s, u"c.png"_s, u"camera.fill"_s), false);
    EXPECT_FALSE(capture.captureFeedback());
}

} // namespace capturefeedbackbadge_test

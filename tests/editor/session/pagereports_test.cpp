// The page's reports reach the session that is open when they come, whichever one that is.
#include "glowdocument.h"

#include <editor/session/currentsession.h>
#include <runtime/renderer/renderercoordinator.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace pagereports_test {

TEST(PageReports, reachTheOpenSessionAndEveryOneThatReplacesIt)
{
    sarn::test::SessionHarness harness;
    CurrentSession current(harness.environment());
    RendererCoordinator page(harness.clock);
    current.listenTo(page);
    const auto playingClips = [&current] {
        return current.session().runtime().assetPlaybackStates().keys();
    };

    current.open(sarn::test::glowDocument(), SarnSessionLoad());
    Q_EMIT page.assetPlaybackEvent(SarnAssetPlaybackState(u"clip"_s, true, 1, 4));
    EXPECT_EQ(playingClips(), QStringList{u"clip"_s});

    // The next session starts with nothing of the last one's, and hears the page too.
    current.open(sarn::test::glowDocument(), SarnSessionLoad());
    EXPECT_TRUE(playingClips().isEmpty());
    Q_EMIT page.assetPlaybackEvent(SarnAssetPlaybackState(u"intro"_s, false, 0, 2));
    EXPECT_EQ(playingClips(), QStringList{u"intro"_s});

    current.close();
    Q_EMIT page.assetPlaybackEvent(SarnAssetPlaybackState(u"outro"_s, false, 0, 2));
    EXPECT_EQ(playingClips(), QStringList{u"outro"_s});
}

} // namespace pagereports_test

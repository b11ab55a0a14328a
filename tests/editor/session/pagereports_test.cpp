// The page's reports reach the session that is open when they come, whichever one that is; its
// rendering of a large payload lets the session's go.
#include "glowdocument.h"

#include <editor/session/currentsession.h>
#include <runtime/renderer/renderercoordinator.h>
#include <support/eventloopwait.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>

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

// Once the page has rendered a large payload, the session lets go of it; asked for it again (by a
// phone), it makes it from the document. A small payload, and one another load rendered, stay.
TEST(PageReports, aRenderedLargePayloadIsLetGoOfAndMadeAgainWhenAsked)
{
    sarn::test::SessionHarness harness;
    CurrentSession current(harness.environment());
    SarnSessionLoad small;
    small.payload = QByteArray("e30=");
    EditorSession &kept = current.open(sarn::test::glowDocument(), small);
    kept.handleDocumentRendered(small.loadID);
    EXPECT_EQ(kept.payload(), small.payload);
    EXPECT_FALSE(kept.isPayloadReleased());

    SarnSessionLoad large;
    QByteArray bytes(EditorSession::releasedPayloadBytes, 'A');
    large.payload = bytes;
    EditorSession &session = current.open(sarn::test::glowDocument(), large);
    QSignalSpy changed(&session, &EditorSession::payloadChanged);
    session.handleDocumentRendered(QUuid::createUuid());
    EXPECT_TRUE(session.payload());
    session.handleDocumentRendered(large.loadID);
    EXPECT_FALSE(session.payload());
    EXPECT_TRUE(session.isPayloadReleased());
    EXPECT_TRUE(session.hasPayload());
    EXPECT_EQ(changed.size(), 1);
    large.payload.reset();
    EXPECT_TRUE(bytes.isDetached()) << "the session still holds the payload";

    session.requirePayload();
    session.requirePayload();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return changed.size() == 2; }, 30000));
    ASSERT_TRUE(session.payload());
    EXPECT_EQ(*session.payload(), sarn::test::glowDocument().rendererPayload());
    EXPECT_FALSE(session.isPayloadReleased());
    EXPECT_EQ(session.loadID(), large.loadID);
}

// A load that comes while the payload of the one before is being made again wins: the payload
// made for the old load neither replaces the new load's nor keeps the new load's from being made.
TEST(PageReports, aNewLoadWinsOverThePayloadBeingMadeForTheOneBefore)
{
    sarn::test::SessionHarness harness;
    CurrentSession current(harness.environment());
    SarnSessionLoad first;
    first.payload = QByteArray(EditorSession::releasedPayloadBytes, 'A');
    EditorSession &session = current.open(sarn::test::glowDocument(), first);
    session.handleDocumentRendered(first.loadID);
    ASSERT_TRUE(session.isPayloadReleased());

    // Made for the first load, it lands after the second load brought its own payload.
    session.requirePayload();
    const QByteArray second(EditorSession::releasedPayloadBytes, 'B');
    const QUuid secondLoad = QUuid::createUuid();
    session.reloadRenderer(second, false, secondLoad);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(session.payload());
    EXPECT_EQ(*session.payload(), second) << "the old load's payload replaced the new one's";

    // Asked for again for a third load while the second's is still being made.
    session.handleDocumentRendered(secondLoad);
    session.requirePayload();
    const QUuid thirdLoad = QUuid::createUuid();
    session.reloadRenderer(QByteArray(EditorSession::releasedPayloadBytes, 'C'), false, thirdLoad);
    session.handleDocumentRendered(thirdLoad);
    ASSERT_TRUE(session.isPayloadReleased());
    session.requirePayload();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return session.payload().has_value(); }, 30000))
        << "the third load's payload was never made";
    EXPECT_EQ(*session.payload(), sarn::test::glowDocument().rendererPayload());
    EXPECT_EQ(session.loadID(), thirdLoad);
    EXPECT_FALSE(session.isPayloadReleased());
}

} // namespace pagereports_test

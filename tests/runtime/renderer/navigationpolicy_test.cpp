/*
 * Pins three decision functions that take an address and a few flags and return a verdict without
 * touching a web view. Navigation runs as a table of rows through one parameterised test, while
 * new windows and media capture are checked call by call. Many cases come in pairs that differ in
 * a single input, so a failure points at the rule that moved.
 */
#include <runtime/renderer/navigationpolicy.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sarn::NavigationDecision;

namespace {

struct NavigationCase
{
    // Used for failure output alone; it takes no part in the comparison.
    const char *name;
    QString url;
    bool mainFrame;
    bool linkClick;
    NavigationDecision decision;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NavigationCase; without it a failing row prints as raw bytes.
void PrintTo(const NavigationCase &row, std::ostream *out)
{
    *out << row.name;
}

class Navigation : public ::testing::TestWithParam<NavigationCase>
{};

} // namespace

TEST_P(Navigation, keepsTheViewerInTheMainFrameAndLocalFilesOutOfEveryFrame)
{
    const NavigationCase &row = GetParam();
    // The request is filled by position and holds two neighbouring bools, so swapping them would
    // still compile. An empty row.url becomes an empty QUrl.
    EXPECT_EQ(sarn::decideNavigation({QUrl(row.url), row.mainFrame, row.linkClick}), row.decision);
}

// The https address in the main frame opens externally with linkClick true and is cancelled with
// false, but a file address is cancelled even when clicked. The data address is cancelled as the
// page and allowed in a frame. An empty address is allowed, while relative/path, which has text
// but no scheme, is cancelled.
INSTANTIATE_TEST_SUITE_P(
    Urls, Navigation,
    ::testing::Values(
        NavigationCase{"no url", QString(), true, false, NavigationDecision::Allow},
        NavigationCase{"viewer page", u"sarn-viewer://viewer/index.html"_s, true, false,
                       NavigationDecision::Allow},
        NavigationCase{"blank main page", u"about:blank"_s, true, false, NavigationDecision::Allow},
        NavigationCase{"followed link", u"https://example.org/"_s, true, true,
                       NavigationDecision::OpenExternally},
        NavigationCase{"script redirect of the page", u"https://example.org/"_s, true, false,
                       NavigationDecision::Cancel},
        NavigationCase{"file as the page", u"file:///etc/passwd"_s, true, true,
                       NavigationDecision::Cancel},
        NavigationCase{"data as the page", u"data:text/html,hi"_s, true, false,
                       NavigationDecision::Cancel},
        NavigationCase{"tool frame srcdoc", u"about:srcdoc"_s, false, false,
                       NavigationDecision::Allow},
        NavigationCase{"frame blob", u"blob:sarn-viewer://viewer/1"_s, false, false,
                       NavigationDecision::Allow},
        NavigationCase{"frame data", u"data:text/html,hi"_s, false, false,
                       NavigationDecision::Allow},
        NavigationCase{"frame http", u"http://example.org/"_s, false, false,
                       NavigationDecision::Allow},
        NavigationCase{"frame file", u"file:///home/"_s, false, false, NavigationDecision::Cancel},
        NavigationCase{"frame other scheme", u"ftp://example.org/"_s, false, false,
                       NavigationDecision::Cancel},
        NavigationCase{"no scheme", u"relative/path"_s, false, false, NavigationDecision::Cancel}));

TEST(NewWindowRequests, neverOpenAWebViewAndOpenFramesOnlyForAnOwnerThatWantsThem)
{
    using sarn::NewWindowDecision;
    EXPECT_EQ(sarn::decideNewWindow(QUrl(u"about:blank"_s), false, true),
              NewWindowDecision::OpenFrameInNewWindow);
    EXPECT_EQ(sarn::decideNewWindow(QUrl(), false, true), NewWindowDecision::OpenFrameInNewWindow);
    // QUrl lowercases the scheme while parsing, so the capitals must not change the verdict.
    EXPECT_EQ(sarn::decideNewWindow(QUrl(u"DATA:text/html,x"_s), false, true),
              NewWindowDecision::OpenFrameInNewWindow);
    EXPECT_EQ(sarn::decideNewWindow(QUrl(u"about:blank"_s), true, false),
              NewWindowDecision::Ignore);
    // This call and the next differ in the second argument alone: true sends the web address
    // outside, false drops it.
    EXPECT_EQ(sarn::decideNewWindow(QUrl(u"https://example.org"_s), true, true),
              NewWindowDecision::OpenExternally);
    EXPECT_EQ(sarn::decideNewWindow(QUrl(u"https://example.org"_s), false, true),
              NewWindowDecision::Ignore);
}

TEST(MediaCapture, isTheCameraOfTheViewerOnlyWhileTheDocumentMayUseIt)
{
    using sarn::MediaCaptureKind;
    // The address has no path, unlike the viewer page in the table above, and must still count as
    // the viewer.
    const QUrl viewer(u"sarn-viewer://viewer"_s);
    EXPECT_TRUE(sarn::grantsMediaCapture(viewer, MediaCaptureKind::Video, true));
    EXPECT_FALSE(sarn::grantsMediaCapture(viewer, MediaCaptureKind::Video, false));
    EXPECT_FALSE(sarn::grantsMediaCapture(viewer, MediaCaptureKind::Audio, true));
    EXPECT_FALSE(sarn::grantsMediaCapture(viewer, MediaCaptureKind::AudioAndVideo, true));
    EXPECT_FALSE(
        sarn::grantsMediaCapture(QUrl(u"https://example.org"_s), MediaCaptureKind::Video, true));
}

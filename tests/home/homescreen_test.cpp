/*
 * Drives a real home screen, with its navigation, stores and create flow, against a recorder that
 * stands in for the surrounding application. A test calls the screen as the interface would, then
 * looks at the navigation model for the page and menus and at the recorder for what was asked of
 * the outside. The recorder also answers whether an account service exists and whether somebody is
 * signed in, so tests steer the screen by changing those two flags between calls. The stores are
 * built without services, so nothing is fetched. The last two groups test free functions for links
 * and for the menu's outline, without a screen.
 */
#include <home/gallery/sessiontokensource.h>
#include <home/homeactions.h>
#include <home/homecreatormenu.h>
#include <home/homenavigationmodel.h>
#include <home/homescreen.h>
#include <service/serviceclock.h>

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Page = HomeNavigationModel::Page;

namespace homescreen_test {

// Keeps what was asked for and does nothing else: counters where the number of calls matters,
// lists where the argument does. Tests set service and signedIn directly, and the next call to the
// screen sees the new answer. Both start as false, so a test has to opt in to having an account.
struct RecordedActions : HomeActions
{
    void openGalleryItem(const SarnGalleryItem &item) override { opened.append(item.id); }
    void openFile() override { ++openFiles; }
    void openSettings() override { ++settings; }
    void checkForUpdates() override { ++updateChecks; }
    bool hasAccountService() const override { return service; }
    bool isSignedIn() const override { return signedIn; }
    void presentAccountSheet() override { ++sheets; }
    void openOutsideLink(const QUrl &url) override { links.append(url); }
    // Shares its list with the gallery items, so an ID in it tells that something was opened but
    // not from which page.
    void openLibraryItem(const SarnGalleryItem &item) override { opened.append(item.id); }
    // Library calls are logged as one text of verb, ID and title in a single list, which keeps the
    // order between different kinds of calls.
    void renameLibraryItem(const SarnGalleryItem &item, const QString &title) override
    {
        libraryCalls.append(u"rename "_s + item.id + u' ' + title);
    }
    void duplicateLibraryItem(const SarnGalleryItem &item) override
    {
        libraryCalls.append(u"duplicate "_s + item.id);
    }
    void deleteLibraryItem(const SarnGalleryItem &item) override
    {
        libraryCalls.append(u"delete "_s + item.id);
    }
    void copyPublicLink(const SarnGalleryItem &item) override
    {
        libraryCalls.append(u"publicLink "_s + item.id);
    }
    void downloadLibraryItem(const SarnGalleryItem &item) override
    {
        libraryCalls.append(u"download "_s + item.id);
    }

    QStringList opened;
    int openFiles = 0;
    int settings = 0;
    int updateChecks = 0;
    int sheets = 0;
    bool service = false;
    bool signedIn = false;
    QList<QUrl> links;
    QStringList libraryCalls;
};

// The order of the members matters. Each is built from the ones above it and several are handed on
// by reference or address, so the clock must come before the library and the screen must come
// last. Destruction runs the other way, which ends the screen before anything it refers to.
class HomeScreenRules : public testing::Test
{
protected:
    HomeNavigationModel navigation;
    SarnGalleryStore gallery{std::nullopt, nullptr};
    SarnManualServiceClock clock;
    SarnMySarnsStore library{
        SarnMySarnsStore::Services{{}, {}, nullptr, nullptr, &clock, {}, {}, nullptr}};
    RecordedActions actions;
    HomeAccountStatus status;
    // Reports no session and leaves the callback uncalled, so code that asked for a token here
    // would wait without an answer.
    struct NoTokens : SarnSessionTokenSource
    {
        bool hasSession() const override { return false; }
        void sessionToken(bool, QObject *,
                          std::function<void(const std::optional<QString> &)>) override
        {}
    } tokens;
    HomeGenerationSubmission generation{std::nullopt, tokens, actions, status, library, navigation};
    SarnLearnStore learn{std::nullopt, nullptr, nullptr, QUrl()};
    // The links are given by position. The tests below show what each is for: none for the social
    // page, an https website, an http Instagram page, a file address for LinkedIn, a mail address
    // and a complete connector address. The unsuitable ones are deliberate, so that links which
    // must not be offered are covered too.
    HomeScreen home{navigation,
                    gallery,
                    library,
                    status,
                    generation,
                    learn,
                    actions,
                    HomeLinks{QUrl(), QUrl(u"https://maker.example/"_s),
                              QUrl(u"http://insecure.example/"_s), QUrl(u"file:///etc"_s),
                              QUrl(u"mailto:hello@maker.example?subject=Sarn"_s),
                              sarn::claudeConnectorURL(QUrl(u"https://claude.example/"_s),
                                                       QUrl(u"https://sarn.example/"_s))}};
};

TEST_F(HomeScreenRules, movesBetweenPagesAndTheTagListAsTheSidebarAsks)
{
    EXPECT_EQ(navigation.page(), Page::OpenCreate);
    QSignalSpy pages(&navigation, &HomeNavigationModel::pageChanged);
    // Called from another page, this goes to the tools and opens the list. Called again on that
    // page, it closes the list and stays.
    home.toggleAllTools();
    EXPECT_EQ(navigation.page(), Page::AllTools);
    EXPECT_TRUE(navigation.isAllToolsExpanded());
    home.toggleAllTools();
    EXPECT_EQ(navigation.page(), Page::AllTools);
    EXPECT_FALSE(navigation.isAllToolsExpanded()) << "twice returns the list to where it was";
    home.selectTag(u"motion"_s);
    // Choosing the same tag twice must not act as a toggle, neither for the list nor for the
    // selection.
    home.selectTag(u"motion"_s);
    EXPECT_TRUE(navigation.isAllToolsExpanded()) << "a tag keeps the list open";
    EXPECT_EQ(gallery.selectedTagSlug(), u"motion"_s);
    home.selectPage(int(Page::Learn));
    EXPECT_EQ(navigation.page(), Page::Learn);
    EXPECT_FALSE(navigation.isAllToolsExpanded());
    // Six calls give two signals, for the moves to All Tools and to Learn. The first argument is
    // the page being left, which is why the second signal holds All Tools.
    EXPECT_EQ(pages.count(), 2) << "a page notifies only when it changes";
    EXPECT_EQ(pages.at(1).at(0).value<Page>(), Page::AllTools);
}

TEST_F(HomeScreenRules, opensTheSheetForMySarnsWhileSignedOutAndKeepsThePage)
{
    home.toggleAllTools();
    // With a service but nobody signed in, the page is closed to the user. The sheet appears in
    // place of the move, and the open tag list is left as it was.
    actions.service = true;
    home.selectPage(int(Page::MySarns));
    EXPECT_EQ(actions.sheets, 1);
    EXPECT_EQ(navigation.page(), Page::AllTools);
    EXPECT_TRUE(navigation.isAllToolsExpanded());
    actions.signedIn = true;
    home.selectPage(int(Page::MySarns));
    EXPECT_EQ(navigation.page(), Page::MySarns);

    // Without a service the page shows and says why it is empty; the account button is off.
    actions.service = false;
    // Leaves the page first, so that coming back is a real change and not a repeated choice of the
    // current page.
    home.selectPage(int(Page::OpenCreate));
    home.selectPage(int(Page::MySarns));
    EXPECT_EQ(navigation.page(), Page::MySarns);
    EXPECT_FALSE(home.accountUnavailableReason().isEmpty());
    EXPECT_TRUE(home.mySarnsEmptyReason().contains(u"no account service"_s));
    home.presentAccount();
    // Still the one sheet from the beginning: without a service the account button has nothing to
    // open.
    EXPECT_EQ(actions.sheets, 1);
    EXPECT_FALSE(gallery.isAvailable());
    EXPECT_TRUE(gallery.unavailableReason().contains(u"no Sarn.Kelm gallery service"_s));
}

TEST_F(HomeScreenRules, theCreatePageFoldsItsFlowOnLeavingAndAsksTheHomeForTheSheet)
{
    HomeCreateFlowModel &create = *home.create();
    // Set by hand so that the submission gets as far as the sign-in question. Without a sender it
    // would stop earlier and no sheet would be asked for.
    create.setCanSubmit(true);
    create.selectFlow(u"credits"_s);
    create.setPrompt(u"a dial"_s);
    create.submit();
    EXPECT_EQ(actions.sheets, 1) << "nobody is signed in";
    // This move succeeds signed out because the recorder reports no account service. With one, the
    // sheet would come up and the create page would not be left.
    home.selectPage(int(Page::MySarns));
    EXPECT_EQ(create.selectedFlow(), QString());
    EXPECT_EQ(create.prompt(), u"a dial"_s) << "the draft stays";
    home.selectPage(int(Page::OpenCreate));
    create.selectFlow(u"skill"_s);
    create.performSecondaryAction(u"skill"_s);
    // The Skill flow's secondary action asks to learn more, and the screen answers by changing the
    // page, with no outside link involved.
    EXPECT_EQ(navigation.page(), Page::Learn);
}

// The answers depend just on the arguments, so no page has to be opened. The gallery row is
// selected when its page is open and no tag is chosen. A tag row needs the page and its own slug,
// so the two cannot be lit together.
TEST_F(HomeScreenRules, selectsOneRowAtATime)
{
    const int all = int(Page::AllTools);
    EXPECT_TRUE(home.isGalleryRowSelected(all, {}));
    EXPECT_FALSE(home.isGalleryRowSelected(all, u"a"_s));
    EXPECT_FALSE(home.isGalleryRowSelected(int(Page::Learn), {}));
    EXPECT_TRUE(home.isTagRowSelected(all, u"a"_s, u"a"_s));
    EXPECT_FALSE(home.isTagRowSelected(all, u"a"_s, u"b"_s));
    EXPECT_FALSE(home.isTagRowSelected(int(Page::OpenCreate), u"a"_s, u"a"_s));
    // The placeholder rows need both conditions: no tags yet and a load under way. Tags already
    // there stay visible during a reload, and an empty list that is not loading shows nothing.
    EXPECT_TRUE(home.showsTagSkeleton(0, true));
    EXPECT_FALSE(home.showsTagSkeleton(3, true));
    EXPECT_FALSE(home.showsTagSkeleton(0, false));
}

TEST_F(HomeScreenRules, opensOnlyHttpsAndMailLinksAndClosesTheMenuFirst)
{
    home.toggleCreatorMenu();
    EXPECT_TRUE(navigation.isCreatorMenuPresented());
    EXPECT_TRUE(home.hasLink(u"website"_s));
    EXPECT_TRUE(home.hasLink(u"email"_s));
    EXPECT_FALSE(home.hasLink(u"instagram"_s)) << "http is not offered";
    EXPECT_FALSE(home.hasLink(u"linkedIn"_s)) << "file: is not offered";
    EXPECT_FALSE(home.hasLink(u"followUs"_s)) << "no address in this build";
    EXPECT_EQ(home.linkUnavailableReason(u"website"_s), QString());
    // The reason names the page the link leads to. An address that is set but not acceptable, such
    // as the http one, gets the same wording as one that is absent.
    EXPECT_EQ(home.linkUnavailableReason(u"followUs"_s),
              u"This build has no address for the Sarn.Kelm social page."_s);
    EXPECT_EQ(home.linkUnavailableReason(u"instagram"_s),
              u"This build has no address for the maker's Instagram page."_s);
    // Asking for a link that is not offered must do nothing outside, so the recorder holds the
    // website alone afterwards.
    home.openLink(u"instagram"_s);
    home.openLink(u"website"_s);
    EXPECT_FALSE(navigation.isCreatorMenuPresented());
    EXPECT_EQ(actions.links, (QList<QUrl>{QUrl(u"https://maker.example/"_s)}));
    // The spy is made after the menu has closed, so it counts just what dismissing an already
    // closed menu sends.
    QSignalSpy menus(&navigation, &HomeNavigationModel::menusChanged);
    home.dismissMenus();
    EXPECT_EQ(menus.count(), 0) << "nothing open, nothing to animate";
}

TEST_F(HomeScreenRules, signedOutMySarnsCountsNothingAndItsRetryAsksForASignIn)
{
    actions.service = true;
    SarnDesktopGenerationJob job;
    job.id = u"job-1"_s;
    job.status = u"running"_s;
    library.trackSubmittedJob(job);
    // Establishes that the library itself counts the running job. The empty text from the screen
    // then comes from being signed out and not from an empty library.
    ASSERT_EQ(library.countText(), u"1"_s);
    EXPECT_EQ(home.mySarnsCountText(), QString()) << "nobody's library counts nothing";
    home.retryLibrary();
    EXPECT_EQ(actions.sheets, 1);
    EXPECT_FALSE(library.isLoadingInitial()) << "no load that can only fail";
    actions.signedIn = true;
    // The sign-in state is asked for at the time of the call, so the count appears without a
    // notice or a reload.
    EXPECT_EQ(home.mySarnsCountText(), library.countText());
}

TEST_F(HomeScreenRules, theClaudeFlowOpensTheConnectorSignedInAndTheSheetSignedOut)
{
    HomeCreateFlowModel &create = *home.create();
    EXPECT_TRUE(create.canOpenConnector());
    // The sign-in state is set on the create model itself here, as its actions go by that and not
    // by the recorder's flag.
    create.setIsSignedIn(false);
    create.performPrimaryAction(u"claudeMCP"_s);
    EXPECT_EQ(actions.sheets, 1);
    EXPECT_TRUE(actions.links.isEmpty()) << "nothing opens for nobody";
    create.setIsSignedIn(true);
    create.performPrimaryAction(u"claudeMCP"_s);
    ASSERT_EQ(actions.links.size(), 1);
    EXPECT_EQ(actions.links.first().host(), u"claude.example"_s);
    EXPECT_EQ(actions.links.first().path(), u"/customize/connectors"_s);

    // A build without the connector's address offers the flow disabled, saying why.
    HomeScreen without{navigation, gallery, library, status,
                       generation, learn,   actions, HomeLinks{}};
    // This second screen shares the stores, navigation and recorder but has a create model of its
    // own, so the first one's state does not carry over.
    EXPECT_FALSE(without.create()->canOpenConnector());
    EXPECT_EQ(without.create()->connectorUnavailableReason(),
              u"This build has no address for the Claude connector."_s);
    // Signed in, so the absent address is the one thing that can stop the action. The size of 1
    // below is the link opened earlier, and no sheet or link is added.
    without.create()->setIsSignedIn(true);
    without.create()->performPrimaryAction(u"claudeMCP"_s);
    EXPECT_EQ(actions.links.size(), 1);
}

TEST_F(HomeScreenRules, showsTheUpdatePillOnlyForAFoundUpdate)
{
    QSignalSpy changes(&home, &HomeScreen::availableUpdateChanged);
    EXPECT_EQ(home.availableUpdateVersion(), QString());
    home.installUpdate();
    // Installing is passed on as a check for updates, and just while a version is known.
    EXPECT_EQ(actions.updateChecks, 0) << "no feed, no update: nothing to install";
    home.setAvailableUpdateVersion(u"1.3"_s);
    EXPECT_EQ(home.availableUpdateVersion(), u"1.3"_s);
    EXPECT_EQ(home.updateHelpText(), u"Install Sarn.Kelm 1.3"_s);
    home.setAvailableUpdateVersion(u"1.3"_s);
    // Setting the same version again sends no signal, so the pill is not animated or redrawn for
    // nothing.
    EXPECT_EQ(changes.size(), 1);
    home.installUpdate();
    EXPECT_EQ(actions.updateChecks, 1);
    // No version clears the number and the help text together, so no text naming the old version
    // is left behind.
    home.setAvailableUpdateVersion(std::nullopt);
    EXPECT_EQ(home.availableUpdateVersion(), QString());
    EXPECT_EQ(home.updateHelpText(), QString());
}

// The connector page is made of two addresses, the assistant's and the site's, and both must be
// acceptable or the result is an empty URL. The mail link follows the same rule for its address.
TEST(HomeLinkSettings, composeTheConnectorPageAndTheMailLinkOrNothing)
{
    struct Case
    {
        QString assistant;
        QString site;
        QString endpoint; // empty: no connector
    };
    for (const Case &row : QList<Case>{
             {u"https://claude.ai/"_s, u"https://sarn.example/"_s,
              u"https://sarn.example/api/mcp"_s},
             {u"https://claude.ai"_s, u"https://sarn.example/app"_s,
              u"https://sarn.example/app/api/mcp"_s},
             {u"http://127.0.0.1:8765/"_s, u"http://127.0.0.1:8765/"_s,
              u"http://127.0.0.1:8765/api/mcp"_s},
             {u"http://claude.example/"_s, u"https://sarn.example/"_s, QString()},
             {u"https://claude.ai/"_s, u""_s, QString()},
             {u""_s, u"https://sarn.example/"_s, QString()},
             {u"https://claude.ai/"_s, u"file:///etc/"_s, QString()},
         }) {
        SCOPED_TRACE(QString(row.assistant + u" + "_s + row.site).toStdString());
        const QUrl page = sarn::claudeConnectorURL(QUrl(row.assistant), QUrl(row.site));
        if (row.endpoint.isEmpty()) {
            EXPECT_TRUE(page.isEmpty()) << page.toString().toStdString();
            continue;
        }
        EXPECT_EQ(page.path(), u"/customize/connectors"_s);
        const QUrlQuery query(page);
        EXPECT_EQ(query.queryItemValue(u"modal"_s), u"add-custom-connector"_s);
        EXPECT_EQ(query.queryItemValue(u"connectorName"_s), u"Sarn.Kelm"_s);
        // Read fully decoded, because the default form of queryItemValue may leave some characters
        // encoded and would not match the plain endpoint.
        EXPECT_EQ(query.queryItemValue(u"connectorUrl"_s, QUrl::FullyDecoded), row.endpoint);
        // The endpoint travels percent-encoded whole: no ":" or "/" of it is left bare.
        const QString raw = page.toString(QUrl::FullyEncoded);
        // Looks from the parameter's name to the end of the address, since the page's own scheme
        // and path before it do contain slashes.
        EXPECT_FALSE(raw.mid(raw.indexOf(u"connectorUrl="_s)).contains(u'/')) << raw.toStdString();
    }

    // Blanks around the address are trimmed, and without a subject no query is added.
    EXPECT_EQ(sarn::mailLink(u" hello@maker.example "_s, QString()),
              QUrl(u"mailto:hello@maker.example"_s));
    // The ampersand would end the subject and start another field if it were written bare. Reading
    // the whole text back shows that it was encoded.
    const QUrl withSubject = sarn::mailLink(u"hello@maker.example"_s, u"Hi & bye"_s);
    EXPECT_EQ(QUrlQuery(withSubject).queryItemValue(u"subject"_s, QUrl::FullyDecoded),
              u"Hi & bye"_s);
    // None of these is one plain address. A question mark would start the mail link's header
    // fields, here a cc, and a second at sign, an inner space or a slash make the address
    // ambiguous. They are refused outright and not repaired.
    for (const QString &hostile :
         {u""_s, u"no-at-sign"_s, u"a@b?cc=x@y"_s, u"a b@c"_s, u"a@b@c"_s, u"x@y/z"_s}) {
        SCOPED_TRACE(hostile.toStdString());
        EXPECT_TRUE(sarn::mailLink(hostile, QString()).isEmpty());
    }
}

TEST(CreatorMenuOutline, pointsAtItsPillAndKeepsClearOfTheCorners)
{
    const SarnCreatorMenuGeometry usual = sarn::creatorMenuGeometry(QRectF(0, 0, 136, 145));
    EXPECT_DOUBLE_EQ(usual.cornerRadius, 15);
    EXPECT_DOUBLE_EQ(usual.pointerWidth, 24);
    // The tip sits in the middle of the width, 136 / 2 = 68, and the body ends 9 above the bottom,
    // 145 - 9 = 136, which leaves that strip for the pointer.
    EXPECT_DOUBLE_EQ(usual.tipX, 68);
    EXPECT_DOUBLE_EQ(usual.bodyBottom, 136);
    const SarnCreatorMenuGeometry narrow = sarn::creatorMenuGeometry(QRectF(0, 0, 20, 145));
    EXPECT_DOUBLE_EQ(narrow.cornerRadius, 10);
    // A width of 20 has no room for both corners and the pointer. The lower bound is the radius
    // 10, half the pointer 1.8 and a margin of 4, so the tip lands at 15.8, right of the middle.
    EXPECT_DOUBLE_EQ(narrow.tipX, 10 + 1.8 + 4) << "the lower bound wins";
    // A height of 8 is less than the pointer's 9, so no body is left. The radius must then be 0
    // and not negative.
    EXPECT_DOUBLE_EQ(sarn::creatorMenuGeometry(QRectF(0, 0, 136, 8)).cornerRadius, 0);
}

} // namespace homescreen_test

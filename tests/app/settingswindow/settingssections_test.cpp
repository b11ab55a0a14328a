// The settings window's categories, the update card's states and actions over a stand-in updater,
// the controls' texts while the inputs are not built, and the About credits.
#include "support/recordedpages.h"

#include <app/settingswindow/aboutpanel.h>
#include <app/settingswindow/controlssettings.h>
#include <app/settingswindow/sessionbindssource.h>
#include <app/settingswindow/settingscategory.h>
#include <app/settingswindow/singlewindow.h>
#include <app/settingswindow/updatesettings.h>
#include <app/shell/softwareupdatecontroller.h>
#include <editor/externalcontrol/externalcontrolsessions.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace settingssections_test {

// The raw values are what turns text back into a category, so each one has to lead back to its own
// entry. The expected lists also pin the order.
TEST(SettingsCategories, areListedInTheSelectorsOrderAndReadOnlyFromTheirRawValues)
{
    QStringList raw;
    QStringList headings;
    for (const SarnSettingsCategoryInfo &info : sarn::allSettingsCategories()) {
        raw << info.rawValue;
        headings << info.heading;
        EXPECT_EQ(sarn::settingsCategoryFromRawValue(info.rawValue), info.category);
    }
    EXPECT_EQ(raw,
              (QStringList{u"appearance"_s, u"captureAndFiles"_s, u"controls"_s, u"update"_s}));
    // The controls category has an empty heading; the other three have a text.
    EXPECT_EQ(headings, (QStringList{u"Appearance"_s, u"Capture and Files"_s, QString(),
                                     u"Software Update"_s}));
    EXPECT_EQ(sarn::settingsCategoryInfo(SarnSettingsCategory::CaptureAndFiles).label,
              u"Capture & Files"_s);
    // Matching is exact: a capital letter, a mere beginning of captureAndFiles and a null string
    // all give no category.
    for (const QString &text : {u"Appearance"_s, u"capture"_s, QString()})
        EXPECT_EQ(sarn::settingsCategoryFromRawValue(text), std::nullopt) << text.toStdString();
}

// The window is centred across the asking window and placed a third of the spare height down, but
// at least 120 px below that window's top. The result is then moved onto the screen. Without an
// asking window, the screen takes its place.
TEST(SingleWindowPosition, isCentredUnderTheAskingWindowsTopBarAndOnTheScreen)
{
    // A 640 by 620 window fits this screen with its left edge from 0 to 1280 and its top from 0 to
    // 460. The low window would give 900 + 120 = 1020, which is cut to 460, and the one off the
    // left gives -700 + 80 = -620, which becomes 0.
    const QRect screen(0, 0, 1920, 1080);
    const QSize settings(640, 620);
    // For the tall window, x is 100 + (1400 - 640) / 2 = 480 and y is 50 + (1000 - 620) / 3,
    // rounded down to 176. The short one has only 100 px to spare, a third of which is 33, so the
    // 120 px minimum wins: 24 + 120 = 144. With no asking window, y is 460 / 3, or 153.
    const struct
    {
        const char *name;
        QRect anchor;
        QPoint expected;
    } rows[] = {
        // The top bar and its menus take the first 80 px of the window.
        {"a tall window: a third of the room above", QRect(100, 50, 1400, 1000), QPoint(480, 176)},
        {"a short window: clear of its top bar", QRect(24, 24, 1280, 720), QPoint(344, 144)},
        {"no asking window: over the screen", QRect(), QPoint(640, 153)},
        {"a window low on the screen: kept on it", QRect(0, 900, 800, 600), QPoint(80, 460)},
        {"a window off the left: kept on it", QRect(-700, 0, 800, 700), QPoint(0, 120)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sarn::singleWindowPosition(row.anchor, settings, screen), row.expected)
            << row.name;
}

// Counts the two kinds of check and does nothing else, so no result ever arrives by itself. Tests
// report results by calling the controller's handlers, and set the flags to play an updater
// without a feed or one that is busy.
class FakeUpdater : public SarnUpdater
{
public:
    bool hasFeed() const override { return feed; }
    bool canCheckForUpdates() const override { return canCheck; }
    bool sessionInProgress() const override { return false; }
    void checkForUpdateInformation() override { ++informationChecks; }
    void checkForUpdates() override { ++userChecks; }

    bool feed = true;
    bool canCheck = true;
    int informationChecks = 0;
    int userChecks = 0;
};

class UpdateCard : public testing::Test
{
protected:
    // The controller and the test work on the same updater: the fixture keeps the pointer to read
    // the counters and change the flags. The pair 1.4 and 41 is the running version, shown as "1.4
    // (41)".
    UpdateCard()
        : updater(new FakeUpdater)
        , controller(updater, clock, {u"1.4"_s, u"41"_s})
        , card(controller, pages)
    {}

    // Mind the order: the download comes before the notes in the parameters, but the item takes
    // the notes first. An empty URL passed here is still a present value, unlike the missing date.
    SarnAppcastItem item(const QString &build, const QUrl &download, const QUrl &notes) const
    {
        return {u"Sarn.Kelm"_s, u"2.0"_s, build, notes, download, std::nullopt};
    }

    ManualEditorClock clock;
    FakeUpdater *updater;
    SarnSoftwareUpdateController controller;
    sarn::test::RecordedPages pages;
    // Refers to the list inside pages, so it has to be declared after it, and clearing it clears
    // the record itself.
    QList<QUrl> &opened = pages.opened;
    SarnUpdateSettings card;
};

TEST_F(UpdateCard, showsTheFirstStateThatHolds)
{
    // No check yet and no error: up to date, as the controller keeps no date across runs.
    EXPECT_EQ(card.title(), u"Up to date"_s);
    EXPECT_EQ(card.detail(), u"No newer build found."_s);
    EXPECT_EQ(card.lastCheckText(), u"Not checked yet"_s);
    EXPECT_EQ(card.versionText(), u"1.4 (41)"_s);

    // With no update found, the button starts the quiet information check and not the user check.
    card.performAction();
    EXPECT_EQ(updater->informationChecks, 1);
    EXPECT_EQ(card.title(), u"Checking"_s);
    EXPECT_EQ(card.actionTitle(), u"Checking"_s);
    EXPECT_FALSE(card.isActionEnabled());
    card.performAction();
    EXPECT_EQ(updater->informationChecks, 1) << "a second click while checking does nothing";

    // The abort with its message comes first and the end of the cycle second, the two steps of a
    // check that failed.
    controller.handleCheckAborted(u"The feed could not be reached."_s);
    controller.handleUpdateCycleFinished(u"The feed could not be reached."_s);
    EXPECT_EQ(card.state(), u"failed"_s);
    EXPECT_EQ(card.title(), u"Couldn't check"_s);
    EXPECT_EQ(card.detail(), u"The feed could not be reached."_s);
    // A failed check still counts as one: the text moves on from "Not checked yet".
    EXPECT_TRUE(card.lastCheckText().startsWith(u"Last checked "_s));

    // A found update wins over a recorded error.
    controller.handleFoundUpdate(item(u""_s, QUrl(u"https://example.org/get"_s), {}));
    EXPECT_EQ(card.title(), u"Update ready"_s);
    EXPECT_EQ(card.detail(), u"Sarn.Kelm 2.0 is available."_s);
    EXPECT_EQ(card.actionTitle(), u"Install"_s);
}

// An https download page is preferred, then https notes. With neither, the button is disabled, and
// pressing it anyway opens nothing.
TEST_F(UpdateCard, installOpensTheReleasesSecurePageAndRunsNothing)
{
    const struct
    {
        const char *name;
        QUrl download;
        QUrl notes;
        QUrl opened;
    } rows[] = {
        {"the download page", QUrl(u"https://example.org/get"_s),
         QUrl(u"https://example.org/notes"_s), QUrl(u"https://example.org/get"_s)},
        {"the notes when the download is no https page", QUrl(u"http://example.org/get"_s),
         QUrl(u"https://example.org/notes"_s), QUrl(u"https://example.org/notes"_s)},
        {"nothing without an https page", QUrl(u"file:///tmp/get.sh"_s), QUrl(), QUrl()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The pages and the card are shared by the rows, so the record of the row before has to go
        // first.
        opened.clear();
        controller.handleFoundUpdate(item(u"77"_s, row.download, row.notes));
        EXPECT_EQ(card.detail(), u"Sarn.Kelm 2.0 build 77 is available."_s);
        EXPECT_EQ(card.isActionEnabled(), !row.opened.isEmpty());
        card.performAction();
        EXPECT_EQ(opened, row.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{row.opened});
        // Installing opens a page and is never passed on to the updater.
        EXPECT_EQ(updater->userChecks, 0);
    }
    updater->canCheck = false;
    Q_EMIT updater->canCheckForUpdatesChanged(false);
    EXPECT_FALSE(card.isActionEnabled());
}

QStringList chipTitles(const SarnUpdateSettings &card)
{
    QStringList titles;
    for (const QVariant &chip : card.chips())
        titles << chip.toMap().value(u"title"_s).toString();
    return titles;
}

// Every way to start a check is tried: showing the section, letting time pass, the button and the
// controller's own call. The updater must see none of them, and no text may sound as if a check
// had taken place.
TEST(UpdateCardWithoutAFeed, saysSoAndNeverClaimsACheck)
{
    ManualEditorClock clock;
    auto *updater = new FakeUpdater;
    updater->feed = false;
    updater->canCheck = false;
    SarnSoftwareUpdateController controller(updater, clock, {u"1.4"_s, u"41"_s});
    sarn::test::RecordedPages pages;
    SarnUpdateSettings card(controller, pages);

    card.sectionAppeared();
    // Twice the delay is well past the moment at which an automatic check would have come.
    clock.advance(SarnSoftwareUpdateController::automaticProbeDelay * 2);
    card.performAction();
    controller.checkForUpdates();
    EXPECT_EQ(updater->informationChecks, 0);
    EXPECT_EQ(updater->userChecks, 0);

    EXPECT_EQ(card.state(), u"noFeed"_s);
    EXPECT_EQ(card.title(), u"No update feed"_s);
    EXPECT_TRUE(card.detail().contains(u"no update feed"_s)) << card.detail().toStdString();
    EXPECT_FALSE(card.isActionEnabled());
    // Only two chips: the one about the last check is left out, while the card with a feed shows
    // three.
    EXPECT_EQ(chipTitles(card), (QStringList{u"1.4 (41)"_s, u"Auto check off"_s}));
    for (const QString &text : {card.title(), card.detail(), chipTitles(card).join(u' ')}) {
        EXPECT_FALSE(text.contains(u"Up to date"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"Last checked"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"No newer build found"_s)) << text.toStdString();
    }
}

TEST_F(UpdateCard, withAFeedShowsTheLastCheckAndTheAutomaticCheck)
{
    EXPECT_EQ(chipTitles(card),
              (QStringList{u"1.4 (41)"_s, u"Not checked yet"_s, u"Auto check on"_s}));
    card.sectionAppeared();
    // The clock is moved by hand, so the test does not wait. Reaching the delay exactly is enough
    // for the one automatic check.
    clock.advance(SarnSoftwareUpdateController::automaticProbeDelay);
    EXPECT_EQ(updater->informationChecks, 1);
}

// One channel object serves as both MIDI and gamepad, yet the headings differ, so they come from
// the section and not from the channel.
TEST(ControlsSection, saysEachInputIsNotAvailableAndOffersNoAction)
{
    SarnUnavailableControlChannel channel;
    SarnUnavailableSessionBinds binds;
    SarnControlsSettings section(nullptr, channel, channel, binds);
    QStringList headings;
    for (const QVariant &group : section.channels()) {
        const QVariantMap map = group.toMap();
        headings << map[u"heading"_s].toString();
        EXPECT_EQ(map[u"pill"_s].toString(), u"Not available"_s);
        EXPECT_FALSE(map[u"isReady"_s].toBool());
    }
    EXPECT_EQ(headings, (QStringList{u"MIDI Controller"_s, u"Gamepad Controller"_s}));
    EXPECT_FALSE(section.canClearSession());
    EXPECT_EQ(section.lastInputDevice(), u"None"_s);

    // Only a count of one takes the singular; zero has a sentence of its own.
    const struct
    {
        int count;
        QString text;
    } rows[] = {{0, u"No temporary binds in this session."_s},
                {1, u"1 temporary bind active."_s},
                {12, u"12 temporary binds active."_s}};
    for (const auto &row : rows)
        EXPECT_EQ(SarnControlsSettings::bindsText(row.count), row.text);
}

// The section is built before the store and never receives it, so the binds reach it through the
// shared sessions.
TEST(ControlsSection, sessionRowsShowTheLastInputAndClearTheOpenSessionsBinds)
{
    SarnUnavailableControlChannel channel;
    SarnOpenSessionBinds binds;
    SarnControlsSettings section(nullptr, channel, channel, binds);
    // The shared sessions outlive a single test, so binds left by an earlier one are cleared
    // before anything is counted.
    ExternalControlSessions::shared().clearSessionBindings();
    ExternalControlSessionStore store;
    EXPECT_FALSE(section.canClearSession());

    // The blanks around the name are deliberate input: the row must show "Knob Box" without them.
    // Channel 2 and note 36 return in the detail text.
    const SarnExternalControlInputDescriptor input{SarnExternalControlSourceKind::Midi, u"box"_s,
                                                   u" Knob Box "_s, 2,
                                                   SarnExternalControlInputKind::midiNote(36)};
    // Opens the bind for the speed value. The event that follows is the input it takes, which
    // makes one bind, so the order of the two calls matters.
    store.beginBind(SarnExternalControlBindingTarget::controlValue(u"speed"_s), u"Speed"_s);
    store.handle(
        SarnExternalControlEvent::make(input, 0, 0, SarnExternalControlEventKind::Button, false));
    EXPECT_EQ(section.lastInputDetail(), u"MIDI - Ch 2 - Note 36"_s);
    EXPECT_EQ(section.lastInputDevice(), u"Knob Box"_s);
    EXPECT_EQ(section.bindsDetail(), u"1 temporary bind active."_s);
    ASSERT_TRUE(section.canClearSession());

    section.clearSession();
    EXPECT_EQ(store.bindingCount(), 0);
    EXPECT_FALSE(section.canClearSession());
    EXPECT_EQ(section.lastInputDevice(), u"Knob Box"_s) << "the last input outlives the binds";
}

TEST(AboutPanel, linksOnlyTheMakersNameAndOnlyToAnHttpsSite)
{
    // The query holds an ampersand, which has to appear as &amp; inside the href for the markup to
    // stay valid.
    const SarnAboutPanel linked(u"1.4 (41)"_s, QUrl(u"https://maker.example/?a=1&b=2"_s));
    EXPECT_EQ(linked.versionText(), u"Version 1.4 (41)"_s);
    EXPECT_TRUE(linked.creditsText().startsWith(
        u"Sarn.Kelm is a project by <a href=\"https://maker.example/?a=1&amp;b=2\"><b>Dara Fenn"
        "</b></a>, a graphic designer"_s))
        << linked.creditsText().toStdString();
    EXPECT_EQ(linked.creditsText().count(u"<a "_s), 1);
    EXPECT_TRUE(SarnAboutPanel::plainCredits().startsWith(
        u"Sarn.Kelm is a project by Dara Fenn, a graphic designer and creative director.\n\n"_s));
    EXPECT_TRUE(
        SarnAboutPanel::plainCredits().endsWith(u"without ever touching code or complex tools."_s));

    // Plain http, a script address and an empty URL all leave the credits without a link.
    for (const QUrl &site :
         {QUrl(u"http://maker.example"_s), QUrl(u"javascript:alert(1)"_s), QUrl()}) {
        const SarnAboutPanel plain(u"1.4"_s, site);
        EXPECT_FALSE(plain.creditsText().contains(u"<a "_s)) << site.toString().toStdString();
    }
}

} // namespace settingssections_test

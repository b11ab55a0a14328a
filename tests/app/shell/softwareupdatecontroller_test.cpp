/*
 * Drives the update controller with an updater that counts requests and a clock that a test
 * advances by hand, so waits of half an hour are checked to the second without sleeping. Requests
 * go from the controller to the fake, whose counters show what got through. Reports come back in
 * two ways: some tests call the controller's handlers directly, while the last one emits the
 * updater's signals and so covers the connections too.
 */
#include <app/shell/softwareupdatecontroller.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An updater that only counts what it is asked and reports what the test tells it to.
class FakeUpdater : public SarnUpdater
{
public:
    bool hasFeed() const override { return true; }
    bool canCheckForUpdates() const override { return canCheck; }
    bool sessionInProgress() const override { return inProgress; }
    void checkForUpdateInformation() override { ++informationChecks; }
    void checkForUpdates() override { ++userChecks; }

    void setCanCheck(bool value)
    {
        canCheck = value;
        Q_EMIT canCheckForUpdatesChanged(value);
    }

    // Stays false in the tests of automatic probes, which therefore also show that a probe does
    // not depend on it.
    bool canCheck = false;
    bool inProgress = false;
    int informationChecks = 0;
    int userChecks = 0;
};

// Derives the fields from the build, so a test can tell items apart by one number: build 53 gives
// the display version "2.53" and the build version "53".
SarnAppcastItem itemOfBuild(const QString &build)
{
    return {u"Sarn.Kelm "_s + build,
            u"2."_s + build,
            build,
            QUrl(u"https://example.org/notes/"_s + build),
            QUrl(u"https://example.org/download/"_s + build),
            QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC)};
}

class SoftwareUpdateController : public testing::Test
{
protected:
    SoftwareUpdateController()
        : m_updater(new FakeUpdater)
        , m_controller(m_updater, m_clock, {u"1.4"_s, u"41"_s})
    {}

    // Lets the controller see the end of a cycle at the clock's current time.
    void finishCycle() { m_controller.handleUpdateCycleFinished(std::nullopt); }

    // Declared before the controller because members are constructed in declaration order and the
    // controller is given both the clock and the updater.
    ManualEditorClock m_clock;
    FakeUpdater *m_updater;
    SarnSoftwareUpdateController m_controller;
};

} // namespace

TEST(SoftwareUpdateVersion, describesShortVersionAndBuild)
{
    // An empty build counts as a missing one, so neither leaves empty brackets behind "1.4". A
    // missing short version becomes "Unknown" but keeps a known build, as in "Unknown (41)".
    const struct
    {
        std::optional<QString> shortVersion;
        std::optional<QString> build;
        const char *expected;
    } rows[] = {
        {u"1.4"_s, u"41"_s, "1.4 (41)"},         {u"1.4"_s, u""_s, "1.4"},
        {u"1.4"_s, std::nullopt, "1.4"},         {std::nullopt, u"41"_s, "Unknown (41)"},
        {std::nullopt, std::nullopt, "Unknown"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SarnSoftwareUpdateController::versionDescription({row.shortVersion, row.build}),
                  QString::fromUtf8(row.expected));
}

TEST_F(SoftwareUpdateController, checkingIsOffUntilTheUpdaterReportsItCan)
{
    EXPECT_EQ(m_controller.currentVersionDescription(), u"1.4 (41)"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_controller.canCheckForUpdates());

    m_updater->setCanCheck(true);
    // Observed on the event loop, not inside the updater's call.
    EXPECT_FALSE(m_controller.canCheckForUpdates());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_controller.canCheckForUpdates());

    m_controller.checkForUpdates();
    EXPECT_EQ(m_updater->userChecks, 1);
}

TEST_F(SoftwareUpdateController, twoRequestsWithinTheWaitStartOneProbe)
{
    // Gives the probe an error to clear; without it the check for no message further down would
    // prove nothing.
    m_controller.describeError(u"Connection refused"_s);
    m_controller.scheduleAutomaticProbe();
    // The wait is 1200 ms from the first request. The second request comes at 600 ms and does not
    // restart it: at 600 + 599 = 1199 ms nothing has been asked, and 1 ms later the single probe
    // starts.
    m_clock.advance(600ms);
    m_controller.scheduleAutomaticProbe();
    EXPECT_EQ(m_clock.pendingCount(), 1);

    m_clock.advance(599ms);
    EXPECT_EQ(m_updater->informationChecks, 0);
    m_clock.advance(1ms);
    EXPECT_EQ(m_updater->informationChecks, 1);
    EXPECT_FALSE(m_controller.automaticProbeScheduled());
    EXPECT_TRUE(m_controller.isCheckingForUpdateInformation());
    EXPECT_EQ(m_controller.lastCheckErrorMessage(), std::nullopt);

    m_clock.advance(5s);
    EXPECT_EQ(m_updater->informationChecks, 1);
}

TEST_F(SoftwareUpdateController, probesAgainOnlyWhenTheLastCycleIsHalfAnHourOld)
{
    finishCycle();
    EXPECT_EQ(m_controller.lastCheckDate(), m_clock.currentDateTime());
    // The limit is 1800 s, and reaching it is enough: a request at 1799 s schedules nothing, one
    // at 1800 s does. The earlier request is not kept for later, so the test asks again after
    // moving the clock.
    m_clock.advance(1799s);
    m_controller.scheduleAutomaticProbe();
    EXPECT_FALSE(m_controller.automaticProbeScheduled());

    m_clock.advance(1s);
    m_controller.scheduleAutomaticProbe();
    EXPECT_TRUE(m_controller.automaticProbeScheduled());
    m_clock.advance(1200ms);
    EXPECT_EQ(m_updater->informationChecks, 1);
}

TEST_F(SoftwareUpdateController, aProbeDuringAnUpdateChangesNothing)
{
    m_updater->inProgress = true;
    m_controller.describeError(u"Offline"_s);
    QSignalSpy checking(&m_controller,
                        &SarnSoftwareUpdateController::isCheckingForUpdateInformationChanged);
    QSignalSpy error(&m_controller, &SarnSoftwareUpdateController::lastCheckErrorMessageChanged);

    m_controller.checkForUpdateInformation();
    EXPECT_EQ(m_updater->informationChecks, 0);
    EXPECT_EQ(checking.count(), 0);
    EXPECT_EQ(error.count(), 0);
    EXPECT_EQ(m_controller.lastCheckErrorMessage(), u"Offline"_s);
}

TEST_F(SoftwareUpdateController, noUpdateWordingInAnyLetterCaseIsNoError)
{
    const char *const rows[] = {"You're UP TO DATE!", "No Update is available.",
                                "You already have the Latest Version."};
    for (const char *description : rows) {
        // Each round first sets an update and starts a check, so that the abort has both to undo.
        // A round leaves neither behind, which is why this is repeated for every wording.
        m_controller.handleFoundUpdate(itemOfBuild(u"50"_s));
        m_controller.checkForUpdateInformation();
        m_controller.handleCheckAborted(QString::fromUtf8(description));
        EXPECT_EQ(m_controller.availableUpdate(), std::nullopt) << description;
        EXPECT_EQ(m_controller.lastCheckErrorMessage(), std::nullopt) << description;
        EXPECT_FALSE(m_controller.isCheckingForUpdateInformation());
    }
}

TEST_F(SoftwareUpdateController, otherErrorsAreKeptAsWrittenBesideTheUpdateFound)
{
    const SarnAppcastItem item = itemOfBuild(u"50"_s);
    m_controller.handleFoundUpdate(item);
    // The no-update wording is matched without regard to case, yet what is kept of another error
    // is the original text, capitals included. The update found earlier survives because this
    // wording is not a no-update answer.
    m_controller.handleCheckAborted(u"The Server Could Not Be Reached."_s);
    EXPECT_EQ(m_controller.lastCheckErrorMessage(), u"The Server Could Not Be Reached."_s);
    ASSERT_TRUE(m_controller.availableUpdate());
    EXPECT_EQ(*m_controller.availableUpdate(), SarnAvailableUpdate::fromItem(item));
    EXPECT_EQ(m_controller.availableUpdate()->downloadURL, item.downloadURL);

    // A cycle ending with an error dates the check and describes the error too.
    m_clock.advance(10s);
    m_controller.handleUpdateCycleFinished(u"Timed out"_s);
    EXPECT_EQ(m_controller.lastCheckDate(), m_clock.currentDateTime());
    EXPECT_EQ(m_controller.lastCheckErrorMessage(), u"Timed out"_s);
}

TEST_F(SoftwareUpdateController, announcesEveryAssignmentEvenOfTheSameValue)
{
    QSignalSpy update(&m_controller, &SarnSoftwareUpdateController::availableUpdateChanged);
    QSignalSpy error(&m_controller, &SarnSoftwareUpdateController::lastCheckErrorMessageChanged);
    // The second call assigns no update and no error over values that are already empty, and still
    // emits both signals. A listener must therefore not take a signal as proof of a changed value.
    m_controller.handleNoUpdateFound();
    m_controller.handleNoUpdateFound();
    EXPECT_EQ(update.count(), 2);
    EXPECT_EQ(error.count(), 2);
}

TEST_F(SoftwareUpdateController, followsTheUpdaterReportsThroughACycle)
{
    // The outer optional tells whether the signal came at all, the inner one whether it carried an
    // update; a single optional could not tell silence from an answer without an update.
    std::optional<std::optional<SarnAvailableUpdate>> shown;
    QObject::connect(&m_controller, &SarnSoftwareUpdateController::userCheckFinished,
                     [&shown](const std::optional<SarnAvailableUpdate> &update,
                              const std::optional<QString> &) { shown = update; });

    m_controller.checkForUpdateInformation();
    Q_EMIT m_updater->foundValidUpdate(itemOfBuild(u"52"_s));
    Q_EMIT m_updater->didFinishUpdateCycle(std::nullopt);
    ASSERT_TRUE(m_controller.availableUpdate());
    EXPECT_EQ(m_controller.availableUpdate()->buildVersion, u"52"_s);
    EXPECT_FALSE(m_controller.isCheckingForUpdateInformation());
    EXPECT_TRUE(m_controller.lastCheckDate());

    // A no-update answer carrying an error is a plain no-update answer.
    Q_EMIT m_updater->didNotFindUpdate(u"Feed unreachable"_s);
    EXPECT_EQ(m_controller.availableUpdate(), std::nullopt);
    EXPECT_EQ(m_controller.lastCheckErrorMessage(), std::nullopt);

    Q_EMIT m_updater->userCheckFinished({itemOfBuild(u"53"_s), std::nullopt});
    ASSERT_TRUE(shown && *shown);
    EXPECT_EQ((*shown)->displayVersion, u"2.53"_s);
}

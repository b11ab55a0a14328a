/*
 * Holds the state of software update checks for observers and translates an updater's signals into
 * it. A check starts in checkForUpdates or checkForUpdateInformation, and scheduleAutomaticProbe
 * reaches the latter after a delay. Answers come back through the handle methods, which write the
 * state through setters that signal the change. The date of the last finished cycle feeds back
 * into the decision whether an automatic probe is due.
 */
#include "softwareupdatecontroller.h"

#include <buildsettings.h>

using namespace Qt::Literals::StringLiterals;

SarnAvailableUpdate SarnAvailableUpdate::fromItem(const SarnAppcastItem &item)
{
    return {item.displayVersion, item.buildVersion, item.releaseNotesURL, item.downloadURL,
            item.date};
}

SarnAppVersionTexts SarnAppVersionTexts::ofThisBuild()
{
    return {QString::fromUtf8(SARN_VERSION), QString::fromUtf8(SARN_BUILD_VERSION)};
}

SarnSoftwareUpdateController::SarnSoftwareUpdateController(SarnUpdater *updater, EditorClock &clock,
                                                           const SarnAppVersionTexts &versions,
                                                           QObject *parent)
    : QObject(parent)
    , m_updater(updater)
    , m_clock(clock)
    , m_versions(versions)
{
    // The controller takes ownership, so the updater lives as long as the controller's pointer to
    // it is used.
    m_updater->setParent(this);

    // The updater's may-check value is observed on the event loop: its value now first, then
    // every change, each delivered on a later turn.
    const bool initial = m_updater->canCheckForUpdates();
    QMetaObject::invokeMethod(
        this, [this, initial] { setCanCheckForUpdates(initial); }, Qt::QueuedConnection);
    connect(m_updater, &SarnUpdater::canCheckForUpdatesChanged, this,
            &SarnSoftwareUpdateController::setCanCheckForUpdates, Qt::QueuedConnection);

    connect(m_updater, &SarnUpdater::foundValidUpdate, this,
            &SarnSoftwareUpdateController::handleFoundUpdate);
    // A no-update answer that carries an error is a plain no-update answer.
    connect(m_updater, &SarnUpdater::didNotFindUpdate, this, [this] { handleNoUpdateFound(); });
    connect(m_updater, &SarnUpdater::didAbort, this,
            &SarnSoftwareUpdateController::handleCheckAborted);
    connect(m_updater, &SarnUpdater::didFinishUpdateCycle, this,
            &SarnSoftwareUpdateController::handleUpdateCycleFinished);
    connect(m_updater, &SarnUpdater::userCheckFinished, this,
            [this](const SarnUserUpdateCheckResult &result) {
                std::optional<SarnAvailableUpdate> update;
                if (result.update)
                    update = SarnAvailableUpdate::fromItem(*result.update);
                Q_EMIT userCheckFinished(update, result.errorMessage);
            });

    // The queued deliveries wait for the event loop; this call makes the property correct as soon
    // as construction ends.
    setCanCheckForUpdates(m_updater->canCheckForUpdates());
}

SarnSoftwareUpdateController &SarnSoftwareUpdateController::shared()
{
    // Never destroyed: it lives until the process ends, past the application object.
    static SarnSoftwareUpdateController *const instance = new SarnSoftwareUpdateController(
        new SarnAppcastUpdater(QUrl(QString::fromUtf8(SARN_UPDATE_FEED_URL)),
                               QString::fromUtf8(SARN_BUILD_VERSION)),
        EditorClock::system(), SarnAppVersionTexts::ofThisBuild());
    return *instance;
}

QString SarnSoftwareUpdateController::currentVersionDescription() const
{
    return versionDescription(m_versions);
}

QString SarnSoftwareUpdateController::versionDescription(const SarnAppVersionTexts &versions)
{
    // Version "1.2" with build "34" reads "1.2 (34)", and without a version "Unknown (34)". An
    // empty build text leaves the brackets out.
    QString description = versions.shortVersion.value_or(u"Unknown"_s);
    if (versions.buildVersion && !versions.buildVersion->isEmpty())
        description += u" ("_s + *versions.buildVersion + u')';
    return description;
}

void SarnSoftwareUpdateController::checkForUpdates()
{
    if (!hasUpdateFeed())
        return;
    m_updater->checkForUpdates();
}

void SarnSoftwareUpdateController::checkForUpdateInformation()
{
    // Returning during a session leaves the error message and the checking flag as that session
    // set them.
    if (!hasUpdateFeed() || m_updater->sessionInProgress())
        return;
    // The state is prepared before the updater starts, so an answer given within the call is not
    // overwritten.
    setLastCheckErrorMessage(std::nullopt);
    setIsCheckingForUpdateInformation(true);
    m_updater->checkForUpdateInformation();
}

void SarnSoftwareUpdateController::scheduleAutomaticProbe()
{
    if (!hasUpdateFeed() || m_automaticProbeScheduled)
        return;
    // The difference is in milliseconds, hence the factor: an interval of 3600 seconds is compared
    // as 3600000. With no check recorded yet, the probe goes ahead.
    if (m_lastCheckDate &&
        m_lastCheckDate->msecsTo(m_clock.currentDateTime()) < automaticProbeIntervalSeconds * 1000)
        return;
    m_automaticProbeScheduled = true;
    m_clock.schedule(automaticProbeDelay, this, [this] {
        // Cleared first, so a later call can schedule another probe even if this check returns
        // early.
        m_automaticProbeScheduled = false;
        checkForUpdateInformation();
    });
}

// The checking flag stays as it is here, and in the no-update case too; it falls when the cycle
// finishes or aborts.
void SarnSoftwareUpdateController::handleFoundUpdate(const SarnAppcastItem &item)
{
    setAvailableUpdate(SarnAvailableUpdate::fromItem(item));
    setLastCheckErrorMessage(std::nullopt);
}

void SarnSoftwareUpdateController::handleNoUpdateFound()
{
    setAvailableUpdate(std::nullopt);
    setLastCheckErrorMessage(std::nullopt);
}

// An abort records no check date, so by itself it does not put off the next automatic probe.
void SarnSoftwareUpdateController::handleCheckAborted(const QString &errorDescription)
{
    describeError(errorDescription);
    setIsCheckingForUpdateInformation(false);
}

void SarnSoftwareUpdateController::handleUpdateCycleFinished(
    const std::optional<QString> &errorDescription)
{
    // Recorded for a cycle that ended with an error too, so a failed check also counts towards the
    // probe interval.
    setLastCheckDate(m_clock.currentDateTime());
    setIsCheckingForUpdateInformation(false);
    // Without an error the message is left as the earlier handlers set it.
    if (errorDescription)
        describeError(*errorDescription);
}

void SarnSoftwareUpdateController::describeError(const QString &errorDescription)
{
    // Some errors only say that nothing newer exists, and these count as a no-update answer:
    // "You're Up to Date" clears both the update and the message. The match is on English phrases,
    // so the same notice in another language is kept as an error.
    const QString lowered = errorDescription.toLower();
    if (lowered.contains(u"up to date"_s) || lowered.contains(u"no update"_s) ||
        lowered.contains(u"latest version"_s)) {
        setAvailableUpdate(std::nullopt);
        setLastCheckErrorMessage(std::nullopt);
        return;
    }
    // A real error leaves an update found earlier in place.
    setLastCheckErrorMessage(errorDescription);
}

// Like the setters below, this signals on every call, even when the value is the same. The value
// is stored first, so a listener that reads the property gets the new one.
void SarnSoftwareUpdateController::setCanCheckForUpdates(bool value)
{
    m_canCheckForUpdates = value;
    Q_EMIT canCheckForUpdatesChanged();
}

void SarnSoftwareUpdateController::setIsCheckingForUpdateInformation(bool value)
{
    m_isCheckingForUpdateInformation = value;
    Q_EMIT isCheckingForUpdateInformationChanged();
}

void SarnSoftwareUpdateController::setAvailableUpdate(
    const std::optional<SarnAvailableUpdate> &value)
{
    m_availableUpdate = value;
    Q_EMIT availableUpdateChanged();
}

void SarnSoftwareUpdateController::setLastCheckDate(const std::optional<QDateTime> &value)
{
    m_lastCheckDate = value;
    Q_EMIT lastCheckDateChanged();
}

void SarnSoftwareUpdateController::setLastCheckErrorMessage(const std::optional<QString> &value)
{
    m_lastCheckErrorMessage = value;
    Q_EMIT lastCheckErrorMessageChanged();
}

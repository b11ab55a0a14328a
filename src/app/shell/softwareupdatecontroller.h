// The app's one bridge to its updater: mirrors the updater's state into observed properties,
// runs a silent probe at most once per 1800 s, and reduces the updater's answers to the newer
// build found and a short error text.
#pragma once

#include "appcastfeed.h"

#include <runtime/editorclock.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// A newer build found by a check.
struct SarnAvailableUpdate
{
    QString displayVersion;
    QString buildVersion;
    std::optional<QUrl> releaseNotesURL;
    std::optional<QUrl> downloadURL;
    std::optional<QDateTime> date;

    static SarnAvailableUpdate fromItem(const SarnAppcastItem &item);

    bool operator==(const SarnAvailableUpdate &) const = default;
};

// The version texts of the running app; either may be missing.
struct SarnAppVersionTexts
{
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;

    // The versions this build was made with.
    static SarnAppVersionTexts ofThisBuild();

    bool operator==(const SarnAppVersionTexts &) const = default;
};

class SarnSoftwareUpdateController : public QObject
{
    Q_OBJECT
    // Every assignment is announced, also of an unchanged value.
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool isCheckingForUpdateInformation READ isCheckingForUpdateInformation NOTIFY
                   isCheckingForUpdateInformationChanged)
    Q_PROPERTY(std::optional<SarnAvailableUpdate> availableUpdate READ availableUpdate NOTIFY
                   availableUpdateChanged)
    Q_PROPERTY(
        std::optional<QDateTime> lastCheckDate READ lastCheckDate NOTIFY lastCheckDateChanged)
    Q_PROPERTY(std::optional<QString> lastCheckErrorMessage READ lastCheckErrorMessage NOTIFY
                   lastCheckErrorMessageChanged)

public:
    // Takes ownership of the updater.
    SarnSoftwareUpdateController(SarnUpdater *updater, EditorClock &clock,
                                 const SarnAppVersionTexts &versions, QObject *parent = nullptr);

    // The one instance of the app, over the feed this build names; created on first use.
    static SarnSoftwareUpdateController &shared();

    // The wait before a scheduled probe runs, and the least time between finished checks.
    static constexpr std::chrono::milliseconds automaticProbeDelay{1200};
    static constexpr qint64 automaticProbeIntervalSeconds = 1800;

    // A build without an update feed never checks: no probe, no check date, no result.
    bool hasUpdateFeed() const { return m_updater->hasFeed(); }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    bool isCheckingForUpdateInformation() const { return m_isCheckingForUpdateInformation; }
    const std::optional<SarnAvailableUpdate> &availableUpdate() const { return m_availableUpdate; }
    const std::optional<QDateTime> &lastCheckDate() const { return m_lastCheckDate; }
    const std::optional<QString> &lastCheckErrorMessage() const { return m_lastCheckErrorMessage; }
    bool automaticProbeScheduled() const { return m_automaticProbeScheduled; }

    // "1.2 (45)", "1.2", or "Unknown" for a missing short version.
    QString currentVersionDescription() const;
    static QString versionDescription(const SarnAppVersionTexts &versions);

    // The check the user asked for; its result also arrives as userCheckFinished.
    void checkForUpdates();
    // The silent probe.
    void checkForUpdateInformation();
    void scheduleAutomaticProbe();

    // The updater's reports.
    void handleFoundUpdate(const SarnAppcastItem &item);
    void handleNoUpdateFound();
    void handleCheckAborted(const QString &errorDescription);
    void handleUpdateCycleFinished(const std::optional<QString> &errorDescription);
    // Answers that only say there is nothing newer do not count as errors.
    void describeError(const QString &errorDescription);

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void isCheckingForUpdateInformationChanged();
    void availableUpdateChanged();
    void lastCheckDateChanged();
    void lastCheckErrorMessageChanged();
    // A check the user started has ended: the UI offers the update's pages, or says why not.
    void userCheckFinished(const std::optional<SarnAvailableUpdate> &update,
                           const std::optional<QString> &errorMessage);

private:
    void setCanCheckForUpdates(bool value);
    void setIsCheckingForUpdateInformation(bool value);
    void setAvailableUpdate(const std::optional<SarnAvailableUpdate> &value);
    void setLastCheckDate(const std::optional<QDateTime> &value);
    void setLastCheckErrorMessage(const std::optional<QString> &value);

    SarnUpdater *m_updater;
    EditorClock &m_clock;
    SarnAppVersionTexts m_versions;
    bool m_canCheckForUpdates = false;
    bool m_isCheckingForUpdateInformation = false;
    std::optional<SarnAvailableUpdate> m_availableUpdate;
    std::optional<QDateTime> m_lastCheckDate;
    std::optional<QString> m_lastCheckErrorMessage;
    bool m_automaticProbeScheduled = false;
};

// The app's own software-update framework: an updater that reads an appcast feed (RSS 2.0) and
// tells whether a newer build exists. It never downloads or runs anything: a newer build is
// offered only as the pages its feed item links to.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
struct SarnHttpOutcome;

// One release in the feed.
struct SarnAppcastItem
{
    QString title;
    QString displayVersion; // the short version shown to people
    QString buildVersion;   // the build number compared with ours
    std::optional<QUrl> releaseNotesURL;
    std::optional<QUrl> downloadURL; // a page to open, never fetched by the app
    std::optional<QDateTime> date;

    bool operator==(const SarnAppcastItem &) const = default;
};

// The result of a check the user started, for the UI to show.
struct SarnUserUpdateCheckResult
{
    std::optional<SarnAppcastItem> update;
    std::optional<QString> errorMessage;

    bool operator==(const SarnUserUpdateCheckResult &) const = default;
};

namespace sarn {

// Dotted whole numbers ("1.10.2"); absent for anything else.
std::optional<QList<quint64>> dottedVersion(const QString &text);
// Negative, zero or positive as a is older than, the same as or newer than b; missing parts
// count as 0. Absent when either is not a dotted version.
std::optional<int> compareDottedVersions(const QString &a, const QString &b);

// The items of an RSS 2.0 feed; absent when the text is not a readable feed.
std::optional<QList<SarnAppcastItem>> parseAppcast(const QByteArray &xml);
// The item with the highest build version above the current one.
std::optional<SarnAppcastItem> newestItemAfter(const QList<SarnAppcastItem> &items,
                                               const QString &currentBuildVersion);

// Feeds are fetched over https only; plain http only from this machine (for tests).
bool isAllowedFeedURL(const QUrl &url);

} // namespace sarn

// What the update controller needs of an updater. Results arrive through the four report
// signals, on the object's thread, for checks of either kind.
class SarnUpdater : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether this updater has anywhere to look; one without can never check.
    virtual bool hasFeed() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool sessionInProgress() const = 0;
    // A check that shows nothing and only reports.
    virtual void checkForUpdateInformation() = 0;
    // A check the user asked for: reports, then also ends with userCheckFinished.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void foundValidUpdate(const SarnAppcastItem &item);
    void didNotFindUpdate(const std::optional<QString> &errorDescription);
    void didAbort(const QString &errorDescription);
    void didFinishUpdateCycle(const std::optional<QString> &errorDescription);
    void userCheckFinished(const SarnUserUpdateCheckResult &result);
};

// An updater over an appcast feed. Without an allowed feed address it can never check, and a
// check asked for anyway finds nothing.
class SarnAppcastUpdater : public SarnUpdater
{
    Q_OBJECT

public:
    SarnAppcastUpdater(const QUrl &feedURL, const QString &currentBuildVersion,
                       QObject *parent = nullptr);

    bool hasFeed() const override;
    bool canCheckForUpdates() const override;
    bool sessionInProgress() const override { return !m_session.isNull(); }
    void checkForUpdateInformation() override;
    void checkForUpdates() override;

    // Feeds larger than this are refused.
    static constexpr qint64 maximumFeedBytes = 2 * 1024 * 1024;
    // Redirects followed before a fetch is refused.
    static constexpr int maximumRedirects = 5;

private:
    void startSession(bool userInitiated);
    void fetch(const QUrl &url, int redirects);
    void finishSession(const std::optional<SarnAppcastItem> &update,
                       const std::optional<QString> &error);
    void handleOutcome(const QUrl &url, int redirects, const SarnHttpOutcome &outcome);

    QUrl m_feedURL;
    QString m_currentBuildVersion;
    QNetworkAccessManager *m_network = nullptr;
    // The running fetch's context: deleting it ends the fetch unreported.
    QPointer<QObject> m_session;
    bool m_userInitiated = false;
};
